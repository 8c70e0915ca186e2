#pragma once

#include <QtGlobal>

#include <functional>
#include <thread>

// A thread for work that should run beside the calling thread rather than after it.
// Some schedulers start a new thread on its parent's processor, where it waits behind
// the busy parent while another processor idles: on Linux the new thread may run on
// every allowed processor but the caller's. The destructor waits for the work.
class TSideThread final
{
public:
    // Starts work at once; work must not throw. Throws std::system_error when no thread
    // can be started.
    explicit TSideThread(std::function<void()> work);
    ~TSideThread();

    Q_DISABLE_COPY_MOVE(TSideThread)

private:
    std::thread m_thread;
};
