/*
 * Runs a single Qt timer under an identifier chosen by the caller and hands each tick to the
 * window procedure as a message. SetTimer records the identifier, KillTimer checks it, and
 * timerEvent sends it on.
 */
#include <supporter/timerwindow.h>

#include <platform/messages.h>

#include <QTimerEvent>

namespace {
bool &refuseTimers()
{
    static bool refuse = false;
    return refuse;
}
} // namespace

TTimerWindow::TTimerWindow(TWndProc wndProc, QObject *parent)
    : QObject(parent)
    , m_wndProc(std::move(wndProc))
{
    setObjectName(QStringLiteral("TimerWindow"));
}

TTimerWindow::~TTimerWindow()
{
    KillTimer(m_id);
}

void TTimerWindow::SetRefuseTimers(bool refuse)
{
    refuseTimers() = refuse;
}

int TTimerWindow::SetTimer(int id, int milliseconds)
{
    // Setting a running identifier again restarts its period.
    KillTimer(id);
    if (refuseTimers())
        return 0;
    m_qtTimer = startTimer(milliseconds);
    if (m_qtTimer == 0)
        return 0;
    // Recorded only after a successful start; a refused one returns 0 and leaves m_qtTimer at 0,
    // so TimerRunning reports false.
    m_id = id;
    ++m_starts;
    return id;
}

void TTimerWindow::KillTimer(int id)
{
    if (m_qtTimer == 0 || id != m_id)
        return;
    killTimer(m_qtTimer);
    m_qtTimer = 0;
}

void TTimerWindow::timerEvent(QTimerEvent *e)
{
    // Qt's own timer number is compared here, while the message carries the caller's identifier.
    if (e->timerId() != m_qtTimer || m_qtTimer == 0)
        return;
    TMessage msg(WM_TIMER, quintptr(m_id));
    if (m_wndProc)
        m_wndProc(msg);
    else
        DefaultWindowProc(msg);
}

qintptr DefaultWindowProc(TMessage &Msg)
{
    // Nothing of the hidden window's own needs the platform's default handling.
    Msg.Result = 0;
    return 0;
}
