#pragma once

#include <QtGlobal>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class TSideThread;

// Work done in turn on one side thread, in the order it is handed in. The thread ends
// once it runs out of work, so that nothing waits on it at exit(); work handed in after
// that starts another. One thread rather than one for each piece: the pieces then never
// take the second processor from each other, nor the first from the caller.
//
// The destructor waits for the work handed in so far.
class TSideQueue final
{
public:
    TSideQueue();
    ~TSideQueue();

    // Runs work (which must not throw) after what was handed in before; false where no
    // thread can be started.
    bool Post(std::function<void()> work);
    // The same, with a handle that waits for this work when its last copy goes; null
    // where no thread can be started.
    std::shared_ptr<void> Run(std::function<void()> work);

    Q_DISABLE_COPY_MOVE(TSideQueue)

private:
    void takeWork();

    std::mutex m_lock;
    std::deque<std::function<void()>> m_work;
    // Whether a thread is taking work from the queue.
    bool m_taking = false;
    std::unique_ptr<TSideThread> m_thread;
};
