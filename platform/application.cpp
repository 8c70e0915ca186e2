#include <platform/application.h>
#include <platform/errors.h>
#include <platform/platformtesting.h>

#include <QAbstractEventDispatcher>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <limits>
#include <utility>

namespace {

// A shown window that the window system never exposes (minimised, on another desktop)
// holds the idle handler back no longer than this.
constexpr int MaxExposeWaitMs = 1000;

bool isInputOrPaint(QEvent::Type t)
{
    switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::Expose:
    case QEvent::Paint:
    case QEvent::UpdateRequest:
    case QEvent::UpdateLater:
        return true;
    default:
        return false;
    }
}

ErrorReporter &reporter()
{
    static ErrorReporter r;
    return r;
}

QString messageOf(const std::exception &e)
{
    if (auto *pe = dynamic_cast<const EPlatformError *>(&e))
        return pe->message();
    return QString::fromLocal8Bit(e.what());
}
} // namespace

void SetErrorReporter(ErrorReporter r)
{
    reporter() = std::move(r);
}

void HandleException(const QString &message)
{
    if (reporter()) {
        reporter()(message);
        return;
    }
    QString text = message;
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    QMessageBox::critical(nullptr, QCoreApplication::applicationName(), text);
}

void HandleException(const std::exception &e)
{
    HandleException(messageOf(e));
}

void HandleExceptionLater(const QString &message)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [message] { HandleException(message); }, Qt::QueuedConnection);
    else
        HandleException(message);
}

void HandleExceptionLater(const std::exception &e)
{
    HandleExceptionLater(messageOf(e));
}

QEvent::Type TApplication::IdleCheckType()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

TApplication::TApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    if (auto *d = QAbstractEventDispatcher::instance())
        connect(d, &QAbstractEventDispatcher::aboutToBlock, this, &TApplication::aboutToBlock);
}

TApplication::~TApplication() = default;

TApplication *TApplication::instance()
{
    return qobject_cast<TApplication *>(QCoreApplication::instance());
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    if (event->type() != IdleCheckType()) {
        m_woken.store(true, std::memory_order_relaxed);
        if (isInputOrPaint(event->type()))
            m_busy.store(true, std::memory_order_relaxed);
    }
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        HandleException(e);
    } catch (...) {
        HandleException(QStringLiteral("Unknown error"));
    }
    return true;
}

void TApplication::runWhenIdle(std::function<void()> task)
{
    m_idleTasks.push_back(std::move(task));
    m_woken.store(true, std::memory_order_relaxed);
}

void TApplication::setOnIdle(IdleHandler handler)
{
    m_onIdle = std::move(handler);
}

void TApplication::clearOnIdle()
{
    m_onIdle = nullptr;
}

bool HasIdleHandler()
{
    const TApplication *app = TApplication::instance();
    return app && app->m_onIdle;
}

void TApplication::DoIdle()
{
    // Taken first: a task may add another, which waits for the next idle moment.
    for (const std::function<void()> &task : std::exchange(m_idleTasks, {}))
        task();
    if (!m_onIdle)
        return;
    bool done = true;
    // Copy first: the handler may clear or replace itself.
    IdleHandler h = m_onIdle;
    h(done);
}

void TApplication::aboutToBlock()
{
    // The loop is about to wait, but input or paints may still be on their way. Check
    // from an event posted behind every other (paints are posted at low priority), and
    // only when something happened since the last check, so a window waiting for its
    // first paint does not keep the loop spinning.
    if (!hasIdleWork() || m_idleQueued || !m_woken.exchange(false, std::memory_order_relaxed))
        return;
    m_busy.store(false, std::memory_order_relaxed);
    m_idleQueued = true;
    postEvent(this, new QEvent(IdleCheckType()), std::numeric_limits<int>::min());
}

bool TApplication::awaitsFirstPaint()
{
    bool waiting = false;
    for (QWidget *w : topLevelWidgets()) {
        const QWindow *window = w->windowHandle();
        if (w->isVisible() && !w->isMinimized() && window && !window->isExposed()) {
            waiting = true;
            break;
        }
    }
    if (!waiting) {
        m_exposeWait.invalidate();
        return false;
    }
    if (!m_exposeWait.isValid()) {
        m_exposeWait.start();
        // Wakes the loop for one more check when the wait is over.
        QTimer::singleShot(MaxExposeWaitMs, this, [] {});
    }
    return m_exposeWait.elapsed() < MaxExposeWaitMs;
}

bool TApplication::event(QEvent *e)
{
    if (e->type() != IdleCheckType())
        return QApplication::event(e);
    m_idleQueued = false;
    // An input or a paint handled since the loop was about to wait: not idle yet, the
    // loop comes round again.
    if (!m_busy.load(std::memory_order_relaxed) && !awaitsFirstPaint())
        DoIdle();
    return true;
}
