#pragma once

#include <memory>

class TSideThread;

// The work the program's start-up runs beside its own, where a second processor may take
// it:
// - the system's font configuration is read while the application object is built; the
//   first text laid out would otherwise read it then;
// - graphics decode ahead of their first paint; a decode under way is waited for by the
//   graphic that started it.
// Created before the application object: its threads touch nothing of the toolkit's
// until the toolkit asks them to. Each is joined when this goes, and at exit().
class TStartupThreads final
{
public:
    TStartupThreads();
    ~TStartupThreads();

    TStartupThreads(const TStartupThreads &) = delete;
    TStartupThreads &operator=(const TStartupThreads &) = delete;

    // Once the application object is built and before any window: the toolkit reads the
    // configuration itself where it finds none, and would read it a second time.
    void WaitForFontConfiguration();

private:
    std::unique_ptr<TSideThread> m_fontConfiguration;
};
