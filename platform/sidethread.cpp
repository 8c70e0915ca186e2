#include <platform/sidethread.h>

#ifdef Q_OS_LINUX
#include <pthread.h>
#include <sched.h>
#endif

namespace {

// Keeps thread off the processor the caller runs on, where it has another one to go to.
void placeBeside(std::thread &thread)
{
#ifdef Q_OS_LINUX
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return;
    const int here = sched_getcpu();
    if (here < 0 || !CPU_ISSET(here, &allowed) || CPU_COUNT(&allowed) < 2)
        return;
    CPU_CLR(here, &allowed);
    pthread_setaffinity_np(thread.native_handle(), sizeof allowed, &allowed);
#else
    Q_UNUSED(thread);
#endif
}

} // namespace

TSideThread::TSideThread(std::function<void()> work)
    : m_thread(std::move(work))
{
    placeBeside(m_thread);
}

TSideThread::~TSideThread()
{
    m_thread.join();
}
