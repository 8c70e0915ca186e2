#include <controls/approachwatch.h>
#include <platform/cursor.h>

#include <QApplication>
#include <QStyle>
#include <QWidget>

#include <utility>

namespace {

struct Sample
{
    QPoint pos;
    qint64 ms = 0;
};

// The pointer's way over the circles, newest last, and the clock that stamps it.
struct Track
{
    static constexpr int Size = 32;
    Sample samples[Size];
    int count = 0;
    QElapsedTimer clock;
};

Track &track()
{
    static Track t;
    if (!t.clock.isValid())
        t.clock.start();
    return t;
}

QPointer<TApproachWatch> &current()
{
    static QPointer<TApproachWatch> w;
    return w;
}

// A hand's way is judged from a stretch of it, not from a pixel's jitter: the newest
// point far enough back, but none older than a tenth of a second unless no other is left.
constexpr int StretchMs = 100;
constexpr int MinimumStretch = 12;

// The point of the track where the pointer's last stretch begins.
std::optional<QPoint> HeadingFrom(QPoint leave, qint64 now)
{
    Track &t = track();
    if (t.count == 0)
        return std::nullopt;
    int i = t.count - 1;
    while (i > 0 && now - t.samples[i].ms < StretchMs &&
           (t.samples[i].pos - leave).manhattanLength() < MinimumStretch)
        --i;
    return t.samples[i].pos;
}

} // namespace

void TApproachWatch::NotePointer(QPoint global, bool entered)
{
    Track &t = track();
    if (entered)
        t.count = 0;
    if (t.count == Track::Size) {
        std::move(t.samples + 1, t.samples + Track::Size, t.samples);
        --t.count;
    }
    t.samples[t.count++] = {global, t.clock.elapsed()};
}

TApproachWatch *TApproachWatch::Begin(QWidget *popup)
{
    Track &t = track();
    const QPoint leave = Win::GetCursorPos();
    const std::optional<QPoint> heading = HeadingFrom(leave, t.clock.elapsed());
    // The track serves one leave.
    t.count = 0;
    if (!popup || !heading)
        return nullptr;
    TPopupApproach::Limits limits;
    // As long as a menu waits for the pointer crossing to its submenu.
    limits.timeoutMs = QApplication::style()->styleHint(QStyle::SH_Menu_SubMenuSloppyCloseTimeout);
    if (limits.timeoutMs <= 0)
        limits.timeoutMs = TPopupApproach::Limits().timeoutMs;
    const TPopupApproach approach(*heading, leave, QRectF(popup->frameGeometry()),
                                  t.clock.elapsed(), limits);
    if (!approach.HeadingForTarget())
        return nullptr;
    if (TApproachWatch *old = current())
        old->Abandon();
    auto *watch = new TApproachWatch(popup, approach);
    current() = watch;
    return watch;
}

TApproachWatch *TApproachWatch::Of(const QWidget *popup)
{
    TApproachWatch *w = current();
    return w && popup && w->m_popup == popup ? w : nullptr;
}

TApproachWatch *TApproachWatch::Current()
{
    return current();
}

TApproachWatch::TApproachWatch(QWidget *popup, const TPopupApproach &approach)
    : QObject(popup)
    , m_popup(popup)
    , m_approach(approach)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(SampleInterval);
    connect(&m_timer, &QTimer::timeout, this, &TApproachWatch::Sample);
    m_timer.start();
}

void TApproachWatch::Sample()
{
    // Closed or pinned meanwhile by other means: nothing is left to decide.
    if (!m_popup || !m_popup->isVisible()) {
        Cancel();
        return;
    }
    Finish(m_approach.Move(QPointF(Win::GetCursorPos()), track().clock.elapsed()));
}

bool TApproachWatch::Travelling()
{
    if (m_timer.isActive())
        Sample();
    return m_timer.isActive();
}

void TApproachWatch::DeferEnter(QObject *circle, std::function<void()> enter)
{
    m_deferred = circle;
    m_deferredEnter = std::move(enter);
}

void TApproachWatch::DropEnter(QObject *circle)
{
    if (m_deferred == circle) {
        m_deferred = nullptr;
        m_deferredEnter = nullptr;
    }
}

void TApproachWatch::Finish(TPopupApproach::Verdict verdict)
{
    if (verdict == TPopupApproach::Verdict::Travelling)
        return;
    m_timer.stop();
    if (current() == this)
        current() = nullptr;
    deleteLater();
    // Told after the watch is done, so the receivers may start a new one.
    if (verdict == TPopupApproach::Verdict::Arrived) {
        emit arrived();
        return;
    }
    emit abandoned();
    // The pointer stopped on a circle it crossed: that circle opens as a hover opens it.
    if (m_deferred && m_deferredEnter)
        std::exchange(m_deferredEnter, nullptr)();
}

void TApproachWatch::Cancel()
{
    m_timer.stop();
    m_deferredEnter = nullptr;
    if (current() == this)
        current() = nullptr;
    deleteLater();
}

void TApproachWatch::Abandon()
{
    if (!m_timer.isActive())
        return;
    Finish(TPopupApproach::Verdict::Abandoned);
}
