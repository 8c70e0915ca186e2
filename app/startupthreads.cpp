#include <app/sidethread.h>
#include <app/startupthreads.h>
#include <platform/picture.h>

#include <system_error>
#include <utility>

// Loading the image readers on a side thread as well was measured and dropped: it took
// nothing off the first frame and cost the processors about 4 ms more.
TStartupThreads::TStartupThreads()
{
    SetAheadRunner([](std::function<void()> work) -> std::shared_ptr<void> {
        // On a single processor a side thread only takes turns with its caller: the work
        // is better done where it is needed.
        if (!TSideThread::SpareProcessor())
            return nullptr;
        try {
            return std::make_shared<TSideThread>(std::move(work));
        } catch (const std::system_error &) {
            return nullptr; // no thread to spare
        }
    });
}

TStartupThreads::~TStartupThreads()
{
    // Graphics that began a decode keep their threads, and wait for them themselves.
    SetAheadRunner(nullptr);
}
