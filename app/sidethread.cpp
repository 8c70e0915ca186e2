#include <app/sidethread.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#ifdef Q_OS_LINUX
#include <cstdio>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>
#endif

namespace {

// The side threads still running, so that exit() waits for them too: a thread whose
// owner is never destroyed (the window system's connection breaks and the toolkit exits)
// would otherwise run on while the process's statics are torn down.
struct Running
{
    std::mutex lock;
    std::vector<std::thread *> threads;
};

void joinAtExit();

Running &running()
{
    // Never destroyed: the exit handler and late destructors still find it.
    static Running *r = [] {
        auto *created = new Running;
        std::atexit(joinAtExit);
        return created;
    }();
    return *r;
}

void joinAtExit()
{
    std::vector<std::thread> left;
    {
        Running &r = running();
        const std::lock_guard<std::mutex> hold(r.lock);
        for (std::thread *t : r.threads)
            left.push_back(std::move(*t));
        r.threads.clear();
    }
    for (std::thread &t : left) {
        if (t.get_id() == std::this_thread::get_id())
            t.detach(); // exit() called by the work itself
        else
            t.join();
    }
}

#ifdef Q_OS_LINUX
bool allowedProcessors(cpu_set_t &allowed)
{
    CPU_ZERO(&allowed);
    return sched_getaffinity(0, sizeof allowed, &allowed) == 0;
}

// The threads on the whole system that are running or ready to run at this moment, the
// caller included; -1 where that cannot be told.
int runnableThreads()
{
    const int fd = ::open("/proc/loadavg", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    char text[128];
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0)
        return -1;
    text[n] = 0;
    // "0.52 0.58 0.59 2/467 12345": the fourth field is runnable/all.
    double load[3];
    int runnable = 0;
    int all = 0;
    if (std::sscanf(text, "%lf %lf %lf %d/%d", &load[0], &load[1], &load[2], &runnable, &all) !=
            5 ||
        runnable < 1)
        return -1;
    return runnable;
}
#endif

} // namespace

bool TSideThread::SpareProcessor()
{
#ifdef Q_OS_LINUX
    cpu_set_t allowed;
    if (!allowedProcessors(allowed) || CPU_COUNT(&allowed) < 2)
        return false;
    const int running = runnableThreads();
    return running < 0 || running < CPU_COUNT(&allowed);
#else
    return std::thread::hardware_concurrency() != 1;
#endif
}

TSideThread::TSideThread(std::function<void()> work)
{
#ifdef Q_OS_LINUX
    cpu_set_t allowed;
    const bool known = allowedProcessors(allowed);
    std::unique_lock<std::mutex> placing(m_placing);
    m_thread = std::thread([this, allowed, known, work = std::move(work)] {
        {
            const std::lock_guard<std::mutex> placed(m_placing);
        }
        // Started away from the caller; from now on free to go where a processor is
        // idle, and so is every thread this one starts.
        if (known)
            sched_setaffinity(0, sizeof allowed, &allowed);
        work();
    });
    const int here = sched_getcpu();
    if (known && here >= 0 && CPU_ISSET(here, &allowed) && CPU_COUNT(&allowed) > 1) {
        cpu_set_t beside = allowed;
        CPU_CLR(here, &beside);
        pthread_setaffinity_np(m_thread.native_handle(), sizeof beside, &beside);
    }
    placing.unlock();
#else
    m_thread = std::thread(std::move(work));
#endif
    try {
        Running &r = running();
        const std::lock_guard<std::mutex> hold(r.lock);
        r.threads.push_back(&m_thread);
    } catch (...) {
        m_thread.join();
        throw;
    }
}

TSideThread::~TSideThread()
{
    std::thread t;
    {
        Running &r = running();
        const std::lock_guard<std::mutex> hold(r.lock);
        r.threads.erase(std::remove(r.threads.begin(), r.threads.end(), &m_thread),
                        r.threads.end());
        // Already joined when the process is ending.
        t = std::move(m_thread);
    }
    if (t.joinable())
        t.join();
}
