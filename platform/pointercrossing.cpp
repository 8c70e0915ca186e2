/*
 * Turns a widget's enter and leave events into crossings of an area. A leave while the pointer is
 * still over the area emits nothing and starts a timer; Follow then polls until the pointer is
 * back in the widget, outside the area, or the widget is hidden.
 */
#include <platform/cursor.h>
#include <platform/pointercrossing.h>

#include <QEvent>
#include <QWidget>

TPointerCrossing::TPointerCrossing(QWidget *widget, std::function<bool(QPoint)> over)
    : QObject(widget)
    , m_widget(widget)
    , m_over(std::move(over))
{
    m_follow.setInterval(FollowInterval);
    connect(&m_follow, &QTimer::timeout, this, &TPointerCrossing::Follow);
    widget->installEventFilter(this);
}

bool TPointerCrossing::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_widget) {
        if (e->type() == QEvent::Enter)
            Enter();
        else if (e->type() == QEvent::Leave)
            Leave();
    }
    return QObject::eventFilter(watched, e);
}

void TPointerCrossing::Enter()
{
    m_follow.stop();
    // The pointer never left: a menu or the frame had it for a while.
    if (m_inside)
        return;
    m_inside = true;
    emit entered();
}

void TPointerCrossing::Leave()
{
    if (m_widget->isVisible() && m_over(Win::GetCursorPos())) {
        m_follow.start();
        return;
    }
    m_follow.stop();
    m_inside = false;
    emit left();
}

void TPointerCrossing::Track()
{
    // Set without entered(), so a later Enter() stays silent too.
    m_inside = true;
    if (!m_widget->underMouse())
        m_follow.start();
}

void TPointerCrossing::Follow()
{
    // Hiding while followed ends the stay without left(), whereas a Leave() on a hidden widget
    // does emit it.
    if (!m_widget->isVisible()) {
        m_follow.stop();
        m_inside = false;
        return;
    }
    // Qt has seen the pointer come in: its leave will come as an event.
    if (m_widget->underMouse()) {
        m_follow.stop();
        return;
    }
    if (m_over(Win::GetCursorPos()))
        return;
    m_follow.stop();
    m_inside = false;
    emit left();
}
