#pragma once

// The work the program's start-up runs beside the building of its first window: graphics
// decode ahead of their first paint on a side thread, where a second processor may take
// it. Created once the application object is built, and gone before it goes; a decode
// under way is waited for by the graphic that started it.
class TStartupThreads final
{
public:
    TStartupThreads();
    ~TStartupThreads();

    TStartupThreads(const TStartupThreads &) = delete;
    TStartupThreads &operator=(const TStartupThreads &) = delete;
};
