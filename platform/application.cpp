#include <platform/application.h>
#include <platform/errors.h>
#include <platform/platformtesting.h>

#include <QAbstractEventDispatcher>
#include <QMessageBox>
#include <QTimer>

namespace {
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
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        HandleException(e);
    } catch (...) {
        HandleException(QStringLiteral("Unknown error"));
    }
    return true;
}

void TApplication::setOnIdle(IdleHandler handler)
{
    m_onIdle = std::move(handler);
}

void TApplication::clearOnIdle()
{
    m_onIdle = nullptr;
}

void TApplication::DoIdle()
{
    if (!m_onIdle)
        return;
    bool done = true;
    // Copy first: the handler may clear or replace itself.
    IdleHandler h = m_onIdle;
    h(done);
}

void TApplication::aboutToBlock()
{
    // The queue has run empty. Run the handler from a fresh event rather than inside
    // the dispatcher, so what it creates is handled like any other event's work.
    if (!m_onIdle || m_idleQueued)
        return;
    m_idleQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_idleQueued = false;
        DoIdle();
    });
}
