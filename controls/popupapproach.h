#pragma once

#include <QPointF>
#include <QRectF>
#include <QtGlobal>

// Judges a pointer that has left a circle and may be travelling to the circle's popup,
// the way a menu keeps its submenu open while the pointer crosses to it. The pointer may
// keep the popup while it stays in the triangle from the point where it left to the
// popup's far corners, keeps getting nearer, does not stop, and arrives in time.
// Plain geometry and time, so that every glide can be judged from a table.
class TPopupApproach final
{
public:
    enum class Verdict { Travelling, Arrived, Abandoned };

    struct Limits
    {
        // The whole way to the popup: at least this long, and long enough for the
        // slowest hand that still counts as moving there.
        int timeoutMs = 1000;
        qreal slowestSpeed = 250; // pixels a second
        // A pointer that comes no nearer for this long, over at least this many looks at
        // it, has stopped. Counting the looks keeps a program that was kept from looking
        // for a while from taking a moving hand for a still one.
        int stopMs = 200;
        int stopLooks = 3;
        // The triangle and the popup are widened by this much, for a hand's wobble.
        qreal slack = 12;
        // How much farther the pointer may drift than its nearest point so far.
        qreal drift = 6;
        // How far the last stretch before leaving may point beside the popup.
        qreal spreadDegrees = 15;
    };

    // heading: where the pointer was shortly before it left (any earlier point on its way).
    // target: the popup's frame, in the same coordinates.
    TPopupApproach(QPointF heading, QPointF leave, QRectF target, qint64 ms, Limits limits);
    TPopupApproach(QPointF heading, QPointF leave, QRectF target, qint64 ms)
        : TPopupApproach(heading, leave, target, ms, Limits())
    {}

    // Whether the pointer's last stretch before it left points at the popup at all.
    bool HeadingForTarget() const { return m_verdict == Verdict::Travelling; }

    // A new position of the pointer at the given time.
    Verdict Move(QPointF p, qint64 ms);
    // The time passes without a new position.
    Verdict Wait(qint64 ms);

    Verdict Current() const { return m_verdict; }

    // The point-in-triangle test the judge uses (edges count as inside).
    static bool InTriangle(QPointF p, QPointF a, QPointF b, QPointF c);
    // Distance from a point to a rectangle, 0 inside it.
    static qreal Distance(QPointF p, const QRectF &r);

private:
    bool InCorridor(QPointF p) const;

    QRectF m_target;
    QRectF m_wide;
    QPointF m_apex;
    qint64 m_deadline;
    qint64 m_lastProgress;
    int m_stillLooks = 0;
    qreal m_nearest;
    Limits m_limits;
    Verdict m_verdict = Verdict::Travelling;
};
