#include <app/sidequeue.h>
#include <app/sidethread.h>
#include <app/startupthreads.h>
#include <platform/picture.h>

#include <utility>

#ifdef CARDSETUP_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

// Loading the image readers on a side thread as well was measured and dropped: it took
// nothing off the first frame and cost the processors about 4 ms more.
TStartupThreads::TStartupThreads()
{
    // Where no processor is free (a single one, or the others busy with other work), a
    // side thread only takes turns: the work is better done where it is needed.
    if (!TSideThread::SpareProcessor())
        return;
    m_queue = std::make_shared<TSideQueue>();
#ifdef CARDSETUP_HAVE_FONTCONFIG
    // Reading the configuration and the font caches is most of what the toolkit's font
    // database costs at the first text. It is kept once read, for every thread; where the
    // toolkit asks for it before it is read, it reads it itself.
    m_queue->Post([] { FcInit(); });
#endif
    // A runner's handle waits for its work when its last copy goes; null: no thread to
    // spare, and the first paint decodes.
    SetAheadRunner(
        [queue = m_queue](std::function<void()> work) { return queue->Run(std::move(work)); });
}

TStartupThreads::~TStartupThreads()
{
    // Graphics that began a decode wait for it themselves.
    SetAheadRunner(nullptr);
}
