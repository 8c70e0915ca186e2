#include <app/sidethread.h>
#include <app/startupthreads.h>
#include <platform/picture.h>

#include <system_error>
#include <utility>

#ifdef CARDSETUP_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

// Loading the image readers on a side thread as well was measured and dropped: it took
// nothing off the first frame and cost the processors about 4 ms more.
TStartupThreads::TStartupThreads()
{
    // On a single processor a side thread only takes turns with its caller: the work is
    // better done where it is needed.
    const bool spare = TSideThread::SpareProcessor();
#ifdef CARDSETUP_HAVE_FONTCONFIG
    // Reading the configuration and the font caches is most of what the toolkit's font
    // database costs at the first text. It is kept once read, for every thread.
    if (spare) {
        try {
            m_fontConfiguration = std::make_unique<TSideThread>([] { FcInit(); });
        } catch (const std::system_error &) {
            // no thread to spare: the first text reads it
        }
    }
#endif
    SetAheadRunner([spare](std::function<void()> work) -> std::shared_ptr<void> {
        if (!spare)
            return nullptr;
        try {
            return std::make_shared<TSideThread>(std::move(work));
        } catch (const std::system_error &) {
            return nullptr; // no thread to spare
        }
    });
}

void TStartupThreads::WaitForFontConfiguration()
{
    m_fontConfiguration.reset();
}

TStartupThreads::~TStartupThreads()
{
    // Graphics that began a decode keep their threads, and wait for them themselves.
    SetAheadRunner(nullptr);
}
