#include <controls/popupplacement.h>

#include <QTest>

namespace {

const QPoint Asked(280, 390);

// What the X server says of a popup: a window manager framing it with a title bar of 20
// and borders of 1 at place; unmapped while the window manager has not let it on.
TServerPlace Framed(QPoint frameCorner, bool extentsKnown = true)
{
    TServerPlace p;
    p.viewable = true;
    p.managed = true;
    p.client = frameCorner + QPoint(1, 20);
    p.outer = frameCorner;
    if (extentsKnown)
        p.extents = QMargins(1, 20, 1, 5);
    return p;
}

TServerPlace Unmapped()
{
    TServerPlace p;
    p.managed = true;
    p.client = Asked;
    p.outer = Asked;
    return p;
}

// Framed, but not yet reparented into the frame, and the frame's extents not yet set: the
// client still where the program put its corner.
TServerPlace NotYetFramed()
{
    TServerPlace p = Unmapped();
    p.viewable = true;
    return p;
}

TServerPlace Bare(QPoint corner)
{
    TServerPlace p;
    p.viewable = true;
    p.client = corner;
    p.outer = corner;
    return p;
}

using Looks = QList<std::optional<TServerPlace>>;
using Showings = QList<Looks>;

} // namespace

class TestPopupPlacement : public QObject
{
    Q_OBJECT
private slots:
    // Each showing's looks, a moment apart, in order; the note may be due after the last
    // look of the showing given, and never twice.
    void noteOnlyWhenReallyMoved_data()
    {
        QTest::addColumn<Showings>("showings");
        QTest::addColumn<int>("noteAfterShowing"); // -1: never

        const Looks kept{Framed(Asked), Framed(Asked)};
        const Looks moved{Framed(Asked + QPoint(300, 40)), Framed(Asked + QPoint(300, 40)),
                          Framed(Asked + QPoint(300, 40))};
        QTest::newRow("bare server, where asked") << Showings{{Bare(Asked)}, {Bare(Asked)}} << -1;
        QTest::newRow("kept, every showing") << Showings(9, kept) << -1;
        // The title bar counts as a move only while the frame is not known.
        QTest::newRow("frame extents arriving late")
            << Showings(9, Looks{NotYetFramed(), Framed(Asked, false), Framed(Asked)}) << -1;
        QTest::newRow("reparented before the extents are set")
            << Showings(9, Looks{Framed(Asked, false), Framed(Asked)}) << -1;
        QTest::newRow("window manager stopped while the popup opens")
            << Showings{Looks(8, Unmapped()) << Framed(Asked), kept, kept} << -1;
        QTest::newRow("moved for a moment as it is framed")
            << Showings(9, Looks{Framed(Asked + QPoint(0, -20)), Framed(Asked)}) << -1;
        QTest::newRow("moved on one showing only") << Showings{moved, kept, kept, kept} << -1;
        QTest::newRow("moved every time: told at the second")
            << Showings{moved, moved, moved, moved} << 1;
        QTest::newRow("moved twice between kept showings")
            << Showings{kept, moved, kept, moved, moved} << 3;
        QTest::newRow("moved, not framed yet")
            << Showings{Looks{NotYetFramed(), Framed(Asked + QPoint(120, 0), false)} + moved, moved}
            << 1;
        QTest::newRow("bare server, pushed elsewhere")
            << Showings{Looks(3, Bare(Asked + QPoint(50, 0))),
                        Looks(3, Bare(Asked + QPoint(50, 0)))}
            << 1;
        // No X server (Wayland alone): nothing to judge, nothing said.
        QTest::newRow("no X server") << Showings(9, Looks(3, std::nullopt)) << -1;
        QTest::newRow("a pixel off: a fractional scale's rounding")
            << Showings(9, Looks(3, Framed(Asked + QPoint(1, -1)))) << -1;
    }

    void noteOnlyWhenReallyMoved()
    {
        QFETCH(Showings, showings);
        QFETCH(int, noteAfterShowing);
        TPlacementCheck::Tally tally;
        TPlacementCheck check(tally);
        int told = -1;
        for (int s = 0; s < showings.size(); ++s) {
            check.Begin();
            for (const std::optional<TServerPlace> &look : showings[s])
                if (check.Add(Asked, look)) {
                    QCOMPARE(told, -1);
                    told = s;
                }
        }
        QCOMPARE(told, noteAfterShowing);
    }

    // Each popup has its own check; what they find adds up over the run.
    void popupsShareTheRun()
    {
        TPlacementCheck::Tally tally;
        TPlacementCheck first(tally);
        TPlacementCheck second(tally);
        const TServerPlace away = Framed(Asked + QPoint(0, 200));
        first.Begin();
        second.Begin();
        bool due = false;
        for (int i = 0; i < TPlacementCheck::LooksToConfirm; ++i)
            due = first.Add(Asked, away) || due;
        QVERIFY(!due);
        QVERIFY(first.Moved());
        for (int i = 0; i < TPlacementCheck::LooksToConfirm; ++i)
            due = second.Add(Asked, away) || due;
        QVERIFY(due);
        QVERIFY(tally.told);
        // Settled: further looks at a showing change nothing.
        QVERIFY(!second.Add(Asked, Framed(Asked)));
        QVERIFY(second.Moved());
    }
};

QTEST_GUILESS_MAIN(TestPopupPlacement)
#include "tst_popupplacement.moc"
