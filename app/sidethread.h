#pragma once

#include <QtGlobal>

#include <functional>
#include <mutex>
#include <thread>

// A thread for work that should run beside the calling thread rather than after it.
// Some schedulers start a new thread on its parent's processor, where it waits behind
// the busy parent while another processor idles: on Linux the new thread starts on
// another allowed processor than the caller's, and may run on all of them once it runs,
// so that it can move to the caller's processor when the caller waits for it, and any
// thread it starts is as free as the caller.
//
// The destructor waits for the work; so does the end of the process (exit() from
// anywhere), for threads whose owner is never destroyed.
class TSideThread final
{
public:
    // Starts work at once; work must not throw. Throws std::system_error when no thread
    // can be started.
    explicit TSideThread(std::function<void()> work);
    ~TSideThread();

    // Whether a processor the calling thread may use is free at this moment: it may run on
    // more than one, and fewer threads are ready to run than it may use. Where none is, a
    // side thread only takes turns with the caller or with other programs' work, and the
    // work is better done where it is needed.
    static bool SpareProcessor();

    Q_DISABLE_COPY_MOVE(TSideThread)

private:
    // Held while the new thread is placed, which waits for it before it widens itself.
    std::mutex m_placing;
    std::thread m_thread;
};
