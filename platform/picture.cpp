#include <platform/errors.h>
#include <platform/picture.h>

#include <QFile>
#include <QPainter>

#include <atomic>
#include <functional>
#include <future>
#include <mutex>
#include <utility>

namespace {

[[noreturn]] void throwJpegError(const QString &message)
{
    throw EPlatformError(QStringLiteral("JPEG error: %1").arg(message));
}

// Decodes and resamples to size, or throws. Touches nothing but its arguments, so it
// may run on a worker thread.
QImage decodeScaled(const TJpegDecoder &decoder, QSize size)
{
    QString error;
    QImage img = decoder.DecodeScaled(size, &error);
    if (img.isNull())
        throwJpegError(error);
    return img;
}

} // namespace

TJPEGImage::TJPEGImage(const QByteArray &data)
    : m_decoder(data)
{
    if (!m_decoder.IsValid())
        throwJpegError(m_decoder.Error());
}

std::unique_ptr<TGraphic> TJPEGImage::Clone() const
{
    auto copy = std::make_unique<TJPEGImage>(*this);
    return copy;
}

QSize DevicePixels(const QRect &dest, qreal devicePixelRatio)
{
    return dest.size() * devicePixelRatio;
}

QImage TJPEGImage::Decode(QSize atLeast) const
{
    QString error;
    QImage img = m_decoder.Decode(atLeast, &error);
    if (img.isNull())
        throwJpegError(error);
    return img;
}

struct TJPEGImage::AheadWork
{
    explicit AheadWork(std::function<QImage()> f)
        : task(std::move(f))
        , result(task.get_future().share())
    {}

    // Runs the work unless another thread has taken it.
    void Claim()
    {
        if (!claimed.exchange(true))
            task();
    }

    std::atomic<bool> claimed{false};
    std::packaged_task<QImage()> task;
    std::shared_future<QImage> result;
};

namespace {

struct AheadRunnerSlot
{
    std::mutex lock;
    TAheadRunner runner;
};

AheadRunnerSlot &aheadRunner()
{
    static AheadRunnerSlot slot;
    return slot;
}

} // namespace

void SetAheadRunner(TAheadRunner runner)
{
    AheadRunnerSlot &slot = aheadRunner();
    const std::lock_guard<std::mutex> hold(slot.lock);
    slot.runner = std::move(runner);
}

void TJPEGImage::Prepare(QSize size)
{
    if (m_failed || size.isEmpty() || m_scaled.size() == size ||
        (m_ahead.work && m_ahead.size == size))
        return;
    TAheadRunner runner;
    {
        AheadRunnerSlot &slot = aheadRunner();
        const std::lock_guard<std::mutex> hold(slot.lock);
        runner = slot.runner;
    }
    if (!runner)
        return;
    auto work = std::make_shared<AheadWork>(
        [decoder = m_decoder, size] { return decodeScaled(decoder, size); });
    // Declined (one processor, no thread to spare): the first paint decodes instead.
    if (std::shared_ptr<void> running = runner([work] { work->Claim(); }))
        // A decode ahead for another size is waited for and dropped.
        m_ahead = {size, work, std::move(running)};
}

const QImage &TJPEGImage::Scaled(QSize size)
{
    if (m_failed || size.isEmpty()) {
        static const QImage none;
        return none;
    }
    if (m_scaled.size() != size) {
        // The runner is waited for once the result is taken, or dropped for another size.
        const Ahead ahead = std::exchange(m_ahead, {});
        try {
            if (ahead.work && ahead.size == size) {
                // Done here when the runner has not begun it yet.
                ahead.work->Claim();
                m_scaled = ahead.work->result.get();
            } else {
                m_scaled = decodeScaled(m_decoder, size);
            }
        } catch (...) {
            // Report a damaged picture once; afterwards it simply draws nothing.
            m_failed = true;
            m_scaled = QImage();
            throw;
        }
    }
    return m_scaled;
}

void TJPEGImage::Draw(QPainter &painter, const QRect &dest)
{
    if (dest.isEmpty())
        return;
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QImage &img = Scaled(DevicePixels(dest, dpr));
    if (img.isNull())
        return;
    painter.drawImage(dest, img);
}

void TPicture::SetGraphic(std::unique_ptr<TGraphic> g)
{
    m_graphic = std::move(g);
    emit changed();
}

void TPicture::Assign(const TPicture &other)
{
    if (&other == this)
        return;
    SetGraphic(other.m_graphic ? other.m_graphic->Clone() : nullptr);
}

void TPicture::LoadFromData(const QByteArray &data)
{
    std::unique_ptr<TGraphic> g;
    try {
        g = std::make_unique<TJPEGImage>(data);
    } catch (...) {
        SetGraphic(nullptr);
        throw;
    }
    SetGraphic(std::move(g));
}

void TPicture::LoadFromFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        SetGraphic(nullptr);
        throw EPlatformError(QStringLiteral("Cannot open file \"%1\"").arg(path));
    }
    LoadFromData(f.readAll());
}
