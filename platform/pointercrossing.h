#pragma once

#include <QObject>
#include <QRect>
#include <QTimer>

#include <functional>

// Tells when the pointer really crosses the edge of an area, from the enter and leave
// events Qt gives a widget, which it watches itself. Qt also reports a leave when a menu opens over
// the window or when the pointer moves onto the window's frame, and then reports nothing more until
// the pointer comes back; after such a leave the pointer is followed until it is either
// outside the area or back in the widget.
class TPointerCrossing final : public QObject
{
    Q_OBJECT
public:
    // over: whether the pointer, at a position in screen coordinates, is over the area.
    TPointerCrossing(QWidget *widget, std::function<bool(QPoint)> over);

    // The pointer's last crossing was into the area.
    bool Inside() const { return m_inside; }
    // The pointer is over the area without Qt having seen it come in (it is on the frame,
    // say): it counts as inside and is followed until it leaves the area or enters the
    // widget, so that its leave is seen.
    void Track();

    // How often the pointer is looked at while it is followed.
    static constexpr int FollowInterval = 40;

signals:
    void entered();
    void left();

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void Enter();
    void Leave();
    void Follow();

    QWidget *m_widget;
    std::function<bool(QPoint)> m_over;
    QTimer m_follow;
    bool m_inside = false;
};
