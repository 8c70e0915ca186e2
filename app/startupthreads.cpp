#include <app/sidethread.h>
#include <app/startupthreads.h>
#include <platform/picture.h>

#include <QBuffer>
#include <QImageReader>

#include <system_error>
#include <utility>

namespace {

// A side thread for work, or null where the work is better done where it is needed:
// on a single processor a side thread only takes turns with its caller.
std::unique_ptr<TSideThread> startAside(std::function<void()> work)
{
    if (!TSideThread::SpareProcessor())
        return nullptr;
    try {
        return std::make_unique<TSideThread>(std::move(work));
    } catch (const std::system_error &) {
        return nullptr; // no thread to spare
    }
}

} // namespace

TStartupThreads::TStartupThreads()
{
    // The first image read of a process asks every image-format plugin whether it knows
    // the data, which loads them all; the main window's menu bar reads one for its
    // extension button while it is built. Loading them beside that work takes it off
    // the first frame.
    m_imageReadersLoad = startAside([] {
        QBuffer nothing;
        nothing.open(QIODevice::ReadOnly);
        QImageReader(&nothing).format();
    });
    SetAheadRunner([](std::function<void()> work) -> std::shared_ptr<void> {
        return startAside(std::move(work));
    });
}

TStartupThreads::~TStartupThreads()
{
    // Graphics that began a decode keep their threads, and wait for them themselves.
    SetAheadRunner(nullptr);
}
