#include <app/sidequeue.h>
#include <app/sidethread.h>

#include <future>
#include <system_error>
#include <utility>

TSideQueue::TSideQueue() = default;

TSideQueue::~TSideQueue()
{
    std::unique_ptr<TSideThread> last;
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        last = std::move(m_thread);
    }
    // Joined here: it takes what is left and ends.
}

bool TSideQueue::Post(std::function<void()> work)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    m_work.push_back(std::move(work));
    if (m_taking)
        return true;
    try {
        // The last thread has taken all its work and is ending, or has ended: it no
        // longer needs the lock held here.
        m_thread.reset();
        m_thread = std::make_unique<TSideThread>([this] { takeWork(); });
    } catch (const std::system_error &) {
        m_work.pop_back();
        return false;
    }
    m_taking = true;
    return true;
}

std::shared_ptr<void> TSideQueue::Run(std::function<void()> work)
{
    auto done = std::make_shared<std::promise<void>>();
    auto finished = std::make_shared<std::shared_future<void>>(done->get_future().share());
    if (!Post([work = std::move(work), done] {
            work();
            done->set_value();
        }))
        return nullptr;
    return std::shared_ptr<void>(finished.get(), [finished](void *) { finished->wait(); });
}

void TSideQueue::takeWork()
{
    for (;;) {
        std::function<void()> work;
        {
            const std::lock_guard<std::mutex> hold(m_lock);
            if (m_work.empty()) {
                m_taking = false;
                return;
            }
            work = std::move(m_work.front());
            m_work.pop_front();
        }
        work();
    }
}
