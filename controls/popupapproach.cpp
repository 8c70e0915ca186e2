#include <controls/popupapproach.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <QtMath>

namespace {

qreal Cross(QPointF o, QPointF a, QPointF b)
{
    return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
}

// Left and top edges inside, right and bottom outside, as for a window's rectangle.
bool Contains(const QRectF &r, QPointF p)
{
    return p.x() >= r.left() && p.x() < r.right() && p.y() >= r.top() && p.y() < r.bottom();
}

// Whether the ray from origin along dir meets the rectangle.
bool RayMeets(QPointF origin, QPointF dir, const QRectF &r)
{
    qreal near = 0;
    qreal far = std::numeric_limits<qreal>::max();
    const std::array<std::array<qreal, 4>, 2> axes{{
        {origin.x(), dir.x(), r.left(), r.right()},
        {origin.y(), dir.y(), r.top(), r.bottom()},
    }};
    for (const auto &[o, d, lo, hi] : axes) {
        if (qFuzzyIsNull(d)) {
            if (o < lo || o > hi)
                return false;
            continue;
        }
        qreal t1 = (lo - o) / d;
        qreal t2 = (hi - o) / d;
        if (t1 > t2)
            std::swap(t1, t2);
        near = std::max(near, t1);
        far = std::min(far, t2);
        if (near > far)
            return false;
    }
    return true;
}

constexpr int RaysPerSide = 3;

} // namespace

TPopupApproach::TPopupApproach(QPointF heading, QPointF leave, QRectF target, qint64 ms,
                               Limits limits)
    : m_target(target)
    , m_wide(target.adjusted(-limits.slack, -limits.slack, limits.slack, limits.slack))
    , m_apex(leave)
    , m_deadline(ms + std::max<qint64>(limits.timeoutMs, qint64(Distance(leave, target) /
                                                                limits.slowestSpeed * 1000)))
    , m_lastProgress(ms)
    , m_nearest(Distance(leave, target))
    , m_limits(limits)
{
    const QPointF dir = leave - heading;
    const qreal length = std::hypot(dir.x(), dir.y());
    // Without a stretch of way behind it, nothing says where the pointer is going; a
    // short stretch of whole pixels says it only roughly, hence the spread of rays.
    bool meets = false;
    for (int i = -RaysPerSide; i <= RaysPerSide && length >= 1 && !meets; ++i) {
        const qreal a = qDegreesToRadians(limits.spreadDegrees) * i / RaysPerSide;
        const QPointF ray(dir.x() * std::cos(a) - dir.y() * std::sin(a),
                          dir.x() * std::sin(a) + dir.y() * std::cos(a));
        meets = RayMeets(leave, ray, m_wide);
    }
    if (!meets) {
        m_verdict = Verdict::Abandoned;
        return;
    }
    // The apex lies a little behind the point of leaving, so that a hand wobbling just
    // past the circle's edge stays inside.
    m_apex = leave - dir / length * limits.slack;
}

bool TPopupApproach::InTriangle(QPointF p, QPointF a, QPointF b, QPointF c)
{
    const qreal d1 = Cross(a, b, p);
    const qreal d2 = Cross(b, c, p);
    const qreal d3 = Cross(c, a, p);
    const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
    const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
    return !(negative && positive);
}

qreal TPopupApproach::Distance(QPointF p, const QRectF &r)
{
    const qreal dx = std::max({r.left() - p.x(), 0.0, p.x() - r.right()});
    const qreal dy = std::max({r.top() - p.y(), 0.0, p.y() - r.bottom()});
    return std::hypot(dx, dy);
}

// The triangle from the apex to the two corners of the widened popup that lie farthest
// apart as seen from the apex, together with the widened popup itself.
bool TPopupApproach::InCorridor(QPointF p) const
{
    if (Contains(m_wide, p))
        return true;
    if (Contains(m_wide, m_apex))
        return false;
    const std::array<QPointF, 4> corners{m_wide.topLeft(), m_wide.topRight(), m_wide.bottomRight(),
                                         m_wide.bottomLeft()};
    const QPointF towards = m_wide.center() - m_apex;
    qreal lowest = 0;
    qreal highest = 0;
    QPointF low = corners[0];
    QPointF high = corners[0];
    bool first = true;
    for (const QPointF &c : corners) {
        const QPointF v = c - m_apex;
        const qreal angle = std::atan2(towards.x() * v.y() - towards.y() * v.x(),
                                       towards.x() * v.x() + towards.y() * v.y());
        if (first || angle < lowest) {
            lowest = angle;
            low = c;
        }
        if (first || angle > highest) {
            highest = angle;
            high = c;
        }
        first = false;
    }
    return InTriangle(p, m_apex, low, high);
}

TPopupApproach::Verdict TPopupApproach::Move(QPointF p, qint64 ms)
{
    if (m_verdict != Verdict::Travelling)
        return m_verdict;
    if (Contains(m_target, p))
        return m_verdict = Verdict::Arrived;
    if (!InCorridor(p))
        return m_verdict = Verdict::Abandoned;
    const qreal d = Distance(p, m_target);
    if (d < m_nearest - 0.5) {
        m_nearest = d;
        m_lastProgress = ms;
        m_stillLooks = 0;
    } else if (d > m_nearest + m_limits.drift) {
        // Turned away from the popup.
        return m_verdict = Verdict::Abandoned;
    } else {
        ++m_stillLooks;
    }
    return Wait(ms);
}

TPopupApproach::Verdict TPopupApproach::Wait(qint64 ms)
{
    if (m_verdict != Verdict::Travelling)
        return m_verdict;
    const bool stopped =
        ms - m_lastProgress >= m_limits.stopMs && m_stillLooks >= m_limits.stopLooks;
    if (ms >= m_deadline || stopped)
        m_verdict = Verdict::Abandoned;
    return m_verdict;
}
