/*
 * Exercises TRadioPanel, a panel that can make the TTwoJumper children directly on it behave as a
 * radio group, and that also has a colour, stored text lines, delayed anchors and a signal for the
 * focus coming in. The radio tests mostly share RadioFixture, which sets states as digit strings,
 * clicks a jumper and compares the states and the recorded signals afterwards. The derived classes
 * at the top exist to show that the group works for the exact classes only. The focus and mouse
 * tests wait for their windows to be exposed or active first, because events would otherwise not
 * arrive reliably.
 */
#include <controls/radiopanel.h>
#include <controls/twojumper.h>
#include <platform/anchors.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

// Has a meta-object of its own, so its class name differs from the base's, yet qobject_cast to
// TTwoJumper still succeeds. Together with the plain variant below it rules out both a cast and a
// comparison of meta-objects as the test for the exact class.
class TDerivedJumper : public TTwoJumper
{
    Q_OBJECT
public:
    using TTwoJumper::TTwoJumper;
};

// Derived without a meta-object of its own: it still reports the base class's.
class TPlainDerivedJumper : public TTwoJumper
{
public:
    using TTwoJumper::TTwoJumper;
};

// The panel counterparts of the two jumper classes: this one is distinguishable by its
// meta-object, the next one only by its C++ type.
class TDerivedPanel : public TRadioPanel
{
    Q_OBJECT
public:
    using TRadioPanel::TRadioPanel;
};

class TPlainDerivedPanel : public TRadioPanel
{
public:
    using TRadioPanel::TRadioPanel;
};

namespace {

// A shown panel with jumpers A, B, C side by side; records the radio changes.
struct RadioFixture
{
    // The jumpers are children of the panel, which deletes them; the list merely points at them.
    // They sit at x = 10, 60 and 110. The recording lambda keeps the fixture's address, so a
    // fixture must not be copied or moved.
    RadioFixture()
    {
        panel.resize(200, 40);
        for (int i = 0; i < 3; ++i) {
            jumpers << new TTwoJumper(&panel);
            jumpers.last()->move(10 + i * 50, 10);
        }
        QObject::connect(&panel, &TRadioPanel::radioChanged,
                         [this](TTwoJumper *sender) { senders << sender; });
    }

    // One digit per jumper in the order A, B, C: "100" means A closed, the others open.
    QString States() const
    {
        QString s;
        for (TTwoJumper *j : jumpers)
            s += j->Closed() ? '1' : '0';
        return s;
    }
    // Uses SetClosed() and not clicks, so a state a radio group would not reach by clicking, such
    // as "011", can be set up with radio on. The string needs a digit for each jumper.
    void SetStates(const QString &s)
    {
        for (int i = 0; i < jumpers.size(); ++i)
            jumpers[i]->SetClosed(s[i] == '1');
    }

    TRadioPanel panel;
    QList<TTwoJumper *> jumpers;
    QList<QObject *> senders;
};

// In the widget's own coordinates, which is what QTest::mouseClick() expects.
QPoint Centre(const QWidget *w)
{
    return w->rect().center();
}

} // namespace

class TestRadioPanel : public QObject
{
    Q_OBJECT
private slots:
    // Pins the defaults of a new panel. The anchors start out as left and top in both places: the
    // final ones kept for later and the ones in force.
    void construction()
    {
        TRadioPanel panel;
        QCOMPARE(panel.size(), QSize(194, 100));
        QVERIFY(panel.isHidden());
        QCOMPARE(panel.MemoHeight(), 58);
        QVERIFY(!panel.RadioEnabled());
        QCOMPARE(panel.Color(), clBtnFace);
        QVERIFY(panel.Lines().isEmpty());
        QCOMPARE(panel.FinalAnchors(), TAnchors(akLeft | akTop));
        QCOMPARE(Anchors(&panel), TAnchors(akLeft | akTop));
        QVERIFY(!panel.InPopup());
        QVERIFY(!panel.PopupMemo());
        // Hidden also when its window is shown.
        QWidget window;
        // Qt shows an ordinary child together with its parent, so staying invisible proves that
        // the panel hides itself explicitly.
        auto *inWindow = new TRadioPanel(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!inWindow->isVisible());
    }

    void paintsItsColour()
    {
        // The face colour is the one Qt fills windows with, also when the palette
        // changes, so a panel shows no edge on the window around it.
        TRadioPanel panel;
        // The palette belongs to the whole application. It is put back before the colour is
        // compared, because a failing QCOMPARE returns at once and would leave the changed palette
        // to the tests that follow.
        const QPalette original = QApplication::palette();
        QCOMPARE(panel.grab().toImage().pixel(50, 50), original.color(QPalette::Window).rgb());
        QPalette changed = original;
        changed.setColor(QPalette::Window, QColor(10, 20, 30));
        QApplication::setPalette(changed);
        const QRgb face = panel.grab().toImage().pixel(50, 50);
        QApplication::setPalette(original);
        QCOMPARE(face, qRgb(10, 20, 30));

        panel.SetColor(RGBToColor(200, 10, 20));
        QCOMPARE(panel.grab().toImage().pixel(50, 50), qRgb(200, 10, 20));
    }

    // Jumpers A, B, C with their closed states as "ABC" digits.
    void radioPass_data()
    {
        // The expected values follow from a click that toggles the jumper first and a pass that
        // then closes it and opens the others, with the signal sent only if the pass changed
        // something. Clicking B in "100" gives "110", then "010", and B is reported. Clicking A in
        // "100" gives "000", then "100" again, which is a change as well. Clicking C in "000"
        // gives "001" at once, the pass has nothing left to do, and no signal comes.
        QTest::addColumn<bool>("radio");
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("clicked");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("sender"); // -1: radioChanged is not emitted
        QTest::newRow("radio off: the click toggles B alone") << false << "100" << 1 << "110" << -1;
        QTest::newRow("A closed, click B: B closed, the rest open")
            << true << "100" << 1 << "010" << 1;
        QTest::newRow("click the closed one: it stays closed and fires")
            << true << "100" << 0 << "100" << 0;
        QTest::newRow("none closed, click C: closed, nothing changed in the pass")
            << true << "000" << 2 << "001" << -1;
        QTest::newRow("two closed, click one of them") << true << "011" << 2 << "001" << 2;
    }
    void radioPass()
    {
        QFETCH(bool, radio);
        QFETCH(QString, before);
        QFETCH(int, clicked);
        QFETCH(QString, after);
        QFETCH(int, sender);
        RadioFixture f;
        f.panel.SetRadioEnabled(radio);
        // Radio is already on here, so this also relies on setting a state in code not starting a
        // pass.
        f.SetStates(before);
        QString seenByOnClick;
        TTwoJumper *target = f.jumpers[clicked];
        // Takes a snapshot of all three states at the moment the handler runs, which shows whether
        // the pass was finished by then.
        QObject::connect(target, &TTwoJumper::clicked, [&] { seenByOnClick = f.States(); });
        f.panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.panel));
        // Sends real press and release events, so the panel has to be on screen; other tests call
        // click() and need no window.
        QTest::mouseClick(target, Qt::LeftButton, {}, Centre(target));
        QCOMPARE(f.States(), after);
        // OnClick runs after the radio pass.
        QCOMPARE(seenByOnClick, after);
        if (sender < 0) {
            QVERIFY(f.senders.isEmpty());
        } else {
            // Exactly one signal for one click, however many jumpers changed.
            QCOMPARE(f.senders.size(), 1);
            QCOMPARE(f.senders.first(), f.jumpers[sender]);
        }
    }

    // The three extra jumpers start closed and would be opened if the pass reached them: two are
    // of derived classes, and the third is of the right class but sits on a widget inside the
    // panel.
    void onlyDirectJumpersOfTheExactClassTakePart()
    {
        RadioFixture f;
        f.panel.SetRadioEnabled(true);
        auto *derived = new TDerivedJumper(&f.panel);
        derived->SetClosed(true);
        auto *plainDerived = new TPlainDerivedJumper(&f.panel);
        plainDerived->SetClosed(true);
        auto *group = new QWidget(&f.panel);
        auto *grandchild = new TTwoJumper(group);
        grandchild->SetClosed(true);
        f.SetStates("100");
        f.jumpers[1]->click();
        QCOMPARE(f.States(), QStringLiteral("010"));
        QVERIFY(derived->Closed());
        QVERIFY(plainDerived->Closed());
        QVERIFY(grandchild->Closed());
        QCOMPARE(f.senders, (QList<QObject *>{f.jumpers[1]}));
    }

    void panelOfADerivedClassRunsNoRadioPass_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("derived with its own meta-object") << 0;
        QTest::newRow("derived without one") << 1;
    }

    // Radio is on, yet clicking B must leave A closed as well. With a plain TRadioPanel the same
    // click would open A and send the signal.
    void panelOfADerivedClassRunsNoRadioPass()
    {
        QFETCH(int, kind);
        std::unique_ptr<TRadioPanel> panel;
        if (kind == 0)
            panel = std::make_unique<TDerivedPanel>();
        else
            panel = std::make_unique<TPlainDerivedPanel>();
        panel->SetRadioEnabled(true);
        auto *a = new TTwoJumper(panel.get());
        auto *b = new TTwoJumper(panel.get());
        b->move(50, 0);
        a->SetClosed(true);
        QSignalSpy changes(panel.get(), &TRadioPanel::radioChanged);
        b->click();
        QVERIFY(a->Closed());
        QVERIFY(b->Closed());
        QCOMPARE(changes.count(), 0);
    }

    void radioPassWithoutHandler()
    {
        RadioFixture f;
        // The null receiver and method drop every connection to this signal, including the
        // fixture's recorder, so the pass runs with nobody listening.
        QObject::disconnect(&f.panel, &TRadioPanel::radioChanged, nullptr, nullptr);
        f.panel.SetRadioEnabled(true);
        f.SetStates("100");
        f.jumpers[2]->click();
        QCOMPARE(f.States(), QStringLiteral("001"));
        // No jumper matches null, so all of them end up open.
        f.panel.SelectJumper(nullptr);
        QCOMPARE(f.States(), QStringLiteral("000"));
    }

    // Final anchors are only stored until the panel is told that it is in the popup; afterwards
    // setting them takes effect at once.
    void finalAnchorsWaitForThePopup()
    {
        QWidget popup;
        popup.resize(300, 200);
        auto *panel = new TRadioPanel(&popup);
        panel->setGeometry(0, 0, 194, 100);
        panel->show();
        popup.show();
        QVERIFY(QTest::qWaitForWindowExposed(&popup));

        panel->SetFinalAnchors(akLeft | akTop | akRight);
        QCOMPARE(panel->FinalAnchors(), TAnchors(akLeft | akTop | akRight));
        QCOMPARE(Anchors(panel), TAnchors(akLeft | akTop));
        // 50 pixels wider. With the right edge anchored already, the panel would have grown to
        // 244.
        popup.resize(350, 200);
        QCOMPARE(panel->size(), QSize(194, 100));

        panel->SetInPopup();
        panel->SetFinalAnchors(akLeft | akTop | akRight | akBottom);
        QCOMPARE(Anchors(panel), TAnchors(akLeft | akTop | akRight | akBottom));
        // Growth counts from the popup's size when the anchors took effect, 350 x 200: 50 more
        // across and 60 more down turn 194 x 100 into 244 x 160.
        popup.resize(400, 260);
        QCOMPARE(panel->size(), QSize(244, 160));
    }

    // The caller's list is changed after the call, both in an entry and in its length, and neither
    // may show in the panel.
    void linesAreTheirOwnCopy()
    {
        TRadioPanel panel;
        QStringList source{"Set these jumpers", "to match"};
        panel.SetLines(source);
        source[0] = QStringLiteral("changed");
        source << QStringLiteral("more");
        QCOMPARE(panel.Lines(), (QStringList{"Set these jumpers", "to match"}));
    }

    // The signal reports the focus crossing into the panel from elsewhere in the same window,
    // whether it lands on the panel itself or on a child. Counting the entries after each step
    // tells crossings from moves inside.
    void onEnterFiresWhenTheFocusComesIn()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *outside = new QLineEdit(&window);
        auto *panel = new TRadioPanel(&window);
        auto *inner1 = new QLineEdit(panel);
        auto *inner2 = new QLineEdit(panel);
        inner2->move(0, 30);
        layout->addWidget(outside);
        layout->addWidget(panel);
        // The layout decides the size, so a minimum keeps room for both edits. The panel also
        // needs its own show(), since it starts hidden and a hidden widget cannot take the focus.
        panel->setMinimumSize(194, 100);
        panel->show();
        QList<QObject *> entered;
        QObject::connect(panel, &TRadioPanel::entered, [&] { entered << panel; });
        // Chosen before the window is shown, so the focus starts outside and activating the window
        // is no entry.
        outside->setFocus();
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_VERIFY(outside->hasFocus());
        QVERIFY(entered.isEmpty());

        // Focus given to the panel in code, as the popup does.
        panel->setFocus();
        QTRY_VERIFY(panel->hasFocus());
        QCOMPARE(entered, (QList<QObject *>{panel}));

        // Moves inside the panel are no entry.
        inner1->setFocus();
        inner2->setFocus();
        QCOMPARE(entered.size(), 1);

        // Out and back in again is.
        outside->setFocus();
        QCOMPARE(entered.size(), 1);
        // Lands on a child directly, without the panel itself having the focus first, and still
        // counts as one entry.
        inner1->setFocus();
        QCOMPARE(entered.size(), 2);

        // Another window taking the focus and giving it back is not.
        QWidget other;
        auto *otherEdit = new QLineEdit(&other);
        otherEdit->setFocus();
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QTRY_VERIFY(otherEdit->hasFocus());
        // Qt gives the focus back to the widget that had it, here inner1. The panel sees focus
        // coming in, but the count must stay at 2.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_VERIFY(inner1->hasFocus());
        QCOMPARE(entered.size(), 2);
    }

    // Deleting the panel makes Qt take the focus away while the panel is being torn down. That
    // must neither crash nor count as another entry.
    void destroyedWithTheFocusInside()
    {
        QWidget window;
        auto *panel = new TRadioPanel(&window);
        auto *inner = new QLineEdit(panel);
        panel->show();
        int entered = 0;
        QObject::connect(panel, &TRadioPanel::entered, [&] { ++entered; });
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        inner->setFocus();
        QTRY_COMPARE(entered, 1);
        // Deleting a child also takes it off its parent's list, so the window does not delete it a
        // second time.
        delete panel;
        QCOMPARE(entered, 1);
    }
};

QTEST_MAIN(TestRadioPanel)
#include "tst_radiopanel.moc"
