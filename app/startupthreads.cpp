#include <app/sidethread.h>
#include <app/startupthreads.h>
#include <platform/picture.h>

#include <deque>
#include <future>
#include <mutex>
#include <system_error>
#include <utility>

#ifdef CARDSETUP_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

// Work done in turn on one side thread. The thread ends once it runs out of work, so
// that nothing waits on it at exit(); work handed in after that starts another. One
// thread rather than one for each piece: the pieces then never take the second processor
// from each other, nor the first from the caller.
class TStartupThreads::TQueue final
{
public:
    // Runs work on the side thread, after what was handed in before; false where no
    // thread can be started.
    bool Post(std::function<void()> work)
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_work.push_back(std::move(work));
        if (m_taking)
            return true;
        try {
            // The last thread has taken all its work and is ending, or has ended.
            m_thread.reset();
            m_thread = std::make_unique<TSideThread>([this] { takeWork(); });
        } catch (const std::system_error &) {
            m_work.pop_back();
            return false;
        }
        m_taking = true;
        return true;
    }

    ~TQueue()
    {
        std::unique_ptr<TSideThread> last;
        {
            const std::lock_guard<std::mutex> hold(m_lock);
            last = std::move(m_thread);
        }
        // Joined here: it takes what is left and ends.
    }

private:
    void takeWork()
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

    std::mutex m_lock;
    std::deque<std::function<void()>> m_work;
    bool m_taking = false;
    std::unique_ptr<TSideThread> m_thread;
};

// Loading the image readers on a side thread as well was measured and dropped: it took
// nothing off the first frame and cost the processors about 4 ms more.
TStartupThreads::TStartupThreads()
{
    // On a single processor a side thread only takes turns with its caller: the work is
    // better done where it is needed.
    if (!TSideThread::SpareProcessor())
        return;
    m_queue = std::make_shared<TQueue>();
#ifdef CARDSETUP_HAVE_FONTCONFIG
    // Reading the configuration and the font caches is most of what the toolkit's font
    // database costs at the first text. It is kept once read, for every thread; where the
    // toolkit asks for it before it is read, it reads it itself.
    m_queue->Post([] { FcInit(); });
#endif
    SetAheadRunner([queue = m_queue](std::function<void()> work) -> std::shared_ptr<void> {
        auto done = std::make_shared<std::promise<void>>();
        auto finished = std::make_shared<std::shared_future<void>>(done->get_future().share());
        if (!queue->Post([work = std::move(work), done] {
                work();
                done->set_value();
            }))
            return nullptr; // no thread to spare
        // The handle waits for this work when its last copy goes.
        return std::shared_ptr<void>(finished.get(), [finished](void *) { finished->wait(); });
    });
}

TStartupThreads::~TStartupThreads()
{
    // Graphics that began a decode wait for it themselves.
    SetAheadRunner(nullptr);
}
