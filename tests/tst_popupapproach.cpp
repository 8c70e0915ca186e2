#include <controls/popupapproach.h>

#include <QTest>

#include <cmath>

Q_DECLARE_METATYPE(TPopupApproach::Verdict)

namespace {

using Verdict = TPopupApproach::Verdict;

// A circle of the board's size and popups around it at the distances the layout gives
// them (a popup may lie 20 to 200 pixels off its circle, on any side).
const QRectF Circle(300, 300, 65, 65);

QRectF PopupBeside(const QString &side, qreal gap)
{
    const QSizeF size(194, 246);
    if (side == QLatin1String("right"))
        return QRectF(QPointF(Circle.right() + gap, Circle.top() - 60), size);
    if (side == QLatin1String("left"))
        return QRectF(QPointF(Circle.left() - gap - size.width(), Circle.top() - 100), size);
    if (side == QLatin1String("above"))
        return QRectF(QPointF(Circle.left() - 40, Circle.top() - gap - size.height()), size);
    if (side == QLatin1String("below"))
        return QRectF(QPointF(Circle.left() + 30, Circle.bottom() + gap), size);
    // Off a corner.
    return QRectF(QPointF(Circle.right() + gap, Circle.bottom() + gap), size);
}

QPointF Unit(QPointF v)
{
    const qreal l = std::hypot(v.x(), v.y());
    return l > 0 ? v / l : v;
}

struct Glide
{
    Verdict verdict = Verdict::Travelling;
    qint64 ms = 0; // from the leave to the verdict
    bool headed = false;
};

// The pointer starts at the circle's centre and moves with the given speed along
// direction dir for `travel` pixels, then stays (or, with `turn`, goes on along `turn`).
// It is sampled every `sample` ms, as the watch does; with `step` it moves in jumps of
// that many pixels, as a coarse mouse reports.
Glide Run(QRectF popup, QPointF dir, qreal speed, qreal travel, qreal step = 0,
          QPointF turn = QPointF(), qreal sample = 15)
{
    dir = Unit(dir);
    const QPointF start = Circle.center();
    auto at = [&](qreal ms) {
        qreal d = speed * ms / 1000;
        if (step > 0)
            d = std::floor(d / step) * step;
        if (d <= travel)
            return start + dir * d;
        return start + dir * travel + Unit(turn) * (d - travel);
    };
    // The first point off the circle; the way there started at the centre.
    qreal t = 0;
    while (Circle.contains(at(t)) && t < 5000)
        t += 1;
    const qint64 t0 = qint64(t);
    TPopupApproach approach(start, at(t), popup, t0);
    Glide g;
    g.headed = approach.HeadingForTarget();
    if (!g.headed)
        return g;
    for (qreal s = t0 + sample; s < t0 + 5000; s += sample) {
        const Verdict v = approach.Move(at(s), qint64(s));
        if (v != Verdict::Travelling) {
            g.verdict = v;
            g.ms = qint64(s) - t0;
            return g;
        }
    }
    return g;
}

} // namespace

class TestPopupApproach : public QObject
{
    Q_OBJECT
private slots:
    void glides_data()
    {
        QTest::addColumn<QRectF>("popup");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qreal>("speed");

        const QList<QPair<QString, qreal>> places{{"right", 84},  {"left", 35},   {"above", 166},
                                                  {"below", 198}, {"corner", 60}, {"right", 20},
                                                  {"above", 450}};
        const QStringList kinds{"straight to the centre", "five steps of 40 px",
                                "straight away",          "sideways out of the triangle",
                                "stops halfway",          "turns back halfway"};
        for (const auto &[side, gap] : places)
            for (const QString &kind : kinds)
                for (qreal speed : {400.0, 800.0, 1600.0})
                    QTest::addRow("%s %d px, %s, %d px/s", qPrintable(side), int(gap),
                                  qPrintable(kind), int(speed))
                        << PopupBeside(side, gap) << kind << speed;
    }

    // A hand that glides to the popup keeps it at every speed; one that goes elsewhere,
    // stops or turns loses it within the time limit.
    void glides()
    {
        QFETCH(QRectF, popup);
        QFETCH(QString, kind);
        QFETCH(qreal, speed);

        const QPointF toCentre = popup.center() - Circle.center();
        const qreal whole = std::hypot(toCentre.x(), toCentre.y());
        // How far along the straight way the pointer leaves the circle and enters the popup.
        auto along = [&](const QRectF &r, bool in) {
            qreal d = 0;
            while (r.contains(Circle.center() + Unit(toCentre) * d) != in && d < whole)
                d += 1;
            return d;
        };
        const qreal leaving = along(Circle, false);
        const qreal halfway = (leaving + along(popup, true)) / 2;
        const TPopupApproach::Limits limits;
        Glide g;
        if (kind == QLatin1String("straight to the centre")) {
            g = Run(popup, toCentre, speed, whole);
        } else if (kind == QLatin1String("five steps of 40 px")) {
            g = Run(popup, toCentre, speed, whole, 40);
        } else if (kind == QLatin1String("straight away")) {
            g = Run(popup, -toCentre, speed, 1000);
            QVERIFY(!g.headed);
            return;
        } else if (kind == QLatin1String("sideways out of the triangle")) {
            // Leaves toward the popup, then turns square to that way for good.
            g = Run(popup, toCentre, speed, leaving + 5, 0, QPointF(-toCentre.y(), toCentre.x()));
        } else if (kind == QLatin1String("stops halfway")) {
            g = Run(popup, toCentre, speed, halfway);
        } else {
            g = Run(popup, toCentre, speed, halfway, 0, -toCentre);
        }
        QVERIFY(g.headed);
        if (kind.startsWith(QLatin1String("straight to")) ||
            kind.startsWith(QLatin1String("five"))) {
            QCOMPARE(g.verdict, Verdict::Arrived);
            return;
        }
        QCOMPARE(g.verdict, Verdict::Abandoned);
        QVERIFY2(g.ms <= std::max<qreal>(limits.timeoutMs, whole / limits.slowestSpeed * 1000),
                 qPrintable(QString::number(g.ms)));
    }

    // Where the pointer heads when it leaves decides whether the popup may wait at all.
    void heading_data()
    {
        QTest::addColumn<QPointF>("from");
        QTest::addColumn<QPointF>("leave");
        QTest::addColumn<bool>("headed");

        // The popup lies to the right, 300..494 x 240..486.
        QTest::newRow("straight at it") << QPointF(350, 330) << QPointF(366, 330) << true;
        QTest::newRow("at its top corner, within the slack")
            << QPointF(350, 330) << QPointF(366, 322) << true;
        QTest::newRow("straight away") << QPointF(350, 330) << QPointF(299, 330) << false;
        QTest::newRow("square to it") << QPointF(330, 330) << QPointF(330, 366) << false;
        QTest::newRow("no way behind it") << QPointF(366, 330) << QPointF(366, 330) << false;
    }

    void heading()
    {
        QFETCH(QPointF, from);
        QFETCH(QPointF, leave);
        QFETCH(bool, headed);
        const QRectF popup(449, 240, 194, 246);
        QCOMPARE(TPopupApproach(from, leave, popup, 0).HeadingForTarget(), headed);
    }

    // The time limit holds for a pointer that crawls on, and the stop for one that waits.
    void limits_data()
    {
        QTest::addColumn<qreal>("speed");
        QTest::addColumn<Verdict>("verdict");
        QTest::addColumn<int>("withinMs");

        const TPopupApproach::Limits limits;
        QTest::newRow("crawling: the time limit")
            << 50.0 << Verdict::Abandoned << limits.timeoutMs + 15;
        QTest::newRow("standing: the stop") << 0.0 << Verdict::Abandoned << limits.stopMs + 15;
    }

    void limits()
    {
        QFETCH(qreal, speed);
        QFETCH(Verdict, verdict);
        QFETCH(int, withinMs);
        const QRectF popup = PopupBeside(QStringLiteral("right"), 198);
        TPopupApproach approach(QPointF(340, 330), QPointF(366, 330), popup, 0);
        QVERIFY(approach.HeadingForTarget());
        qint64 ms = 0;
        Verdict v = Verdict::Travelling;
        while (v == Verdict::Travelling && ms < 5000) {
            ms += 15;
            v = approach.Move(QPointF(366 + speed * ms / 1000, 330), ms);
        }
        QCOMPARE(v, verdict);
        QVERIFY2(ms <= withinMs, qPrintable(QString::number(ms)));
    }

    // A hand seen again only after a long pause, because the program could not look, has
    // not stopped if it moved on meanwhile.
    void aLateLookIsNoStop()
    {
        const QRectF popup = PopupBeside(QStringLiteral("right"), 198);
        TPopupApproach approach(QPointF(340, 330), QPointF(366, 330), popup, 0);
        QCOMPARE(approach.Move(QPointF(370, 330), 15), Verdict::Travelling);
        QCOMPARE(approach.Move(QPointF(370, 330), 400), Verdict::Travelling);
        QCOMPARE(approach.Move(QPointF(500, 330), 410), Verdict::Travelling);
    }

    // Once decided, a verdict stays, whatever the pointer does after.
    void verdictStays()
    {
        const QRectF popup(449, 240, 194, 246);
        TPopupApproach approach(QPointF(340, 330), QPointF(366, 330), popup, 0);
        QCOMPARE(approach.Move(QPointF(500, 330), 50), Verdict::Arrived);
        QCOMPARE(approach.Move(QPointF(0, 0), 60), Verdict::Arrived);
        QCOMPARE(approach.Wait(5000), Verdict::Arrived);
    }

    void geometry_data()
    {
        QTest::addColumn<QPointF>("p");
        QTest::addColumn<bool>("inTriangle");
        QTest::addColumn<qreal>("distance");

        // Triangle (0,0) (10,0) (0,10); rectangle (20,20) to (30,30).
        QTest::newRow("inside") << QPointF(2, 2) << true << std::hypot(18.0, 18.0);
        QTest::newRow("on an edge") << QPointF(5, 5) << true << std::hypot(15.0, 15.0);
        QTest::newRow("outside") << QPointF(8, 8) << false << std::hypot(12.0, 12.0);
        QTest::newRow("in the rectangle") << QPointF(25, 25) << false << 0.0;
        QTest::newRow("beside the rectangle") << QPointF(35, 25) << false << 5.0;
    }

    void geometry()
    {
        QFETCH(QPointF, p);
        QFETCH(bool, inTriangle);
        QFETCH(qreal, distance);
        QCOMPARE(TPopupApproach::InTriangle(p, QPointF(0, 0), QPointF(10, 0), QPointF(0, 10)),
                 inTriangle);
        QCOMPARE(TPopupApproach::Distance(p, QRectF(20, 20, 10, 10)), distance);
    }
};

QTEST_APPLESS_MAIN(TestPopupApproach)
#include "tst_popupapproach.moc"
