#pragma once

#include <memory>

class TSideThread;

// The work the program's start-up runs beside the building of its first window, on
// side threads where a second processor may take it: the image readers are loaded, and
// graphics decode ahead of their first paint. Created once the application object is
// built, and gone before it goes; its threads are joined when it goes.
class TStartupThreads final
{
public:
    TStartupThreads();
    ~TStartupThreads();

    TStartupThreads(const TStartupThreads &) = delete;
    TStartupThreads &operator=(const TStartupThreads &) = delete;

private:
    std::unique_ptr<TSideThread> m_imageReadersLoad;
};
