#pragma once

#include <memory>

class TSideQueue;

// The work the program's start-up runs beside its own, in turn on one side thread where a
// second processor may take it:
// - first the system's font configuration, read while the application object is built;
//   the first text laid out would otherwise read it then;
// - then graphics that decode ahead of their first paint; a decode under way is waited
//   for by the graphic that started it.
// Created before the application object: nothing it runs touches the toolkit's objects.
// Its threads are joined when it goes, and at exit().
class TStartupThreads final
{
public:
    TStartupThreads();
    ~TStartupThreads();

    TStartupThreads(const TStartupThreads &) = delete;
    TStartupThreads &operator=(const TStartupThreads &) = delete;

private:
    std::shared_ptr<TSideQueue> m_queue;
};
