/*
 * Drives highlight circles on a test board through hovering, leaving, clicking, closing and menu
 * use, then checks light, popup, pin state and the matching menu item. The data-driven tests
 * replay a row of event words or build a circle from the row's values, and compare the outcome
 * with the row's remaining columns. Pointer position comes from a process-wide cursor override,
 * which has to be set before a bare enter or leave event is sent. Other tests cover the grace
 * period after a leave, circles linked by title and type, the names derived from a title, and who
 * may share a radio panel.
 */
#include "highlightboard.h"
#include <controls/boardhighlight_p.h>
#include <platform/menuitem.h>
#include <platform/platformtesting.h>
#include <platform/pointercrossing.h>

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Same title and type as a highlight, but another class: never linked.
class TDerivedHighlight : public TBoardHighlight
{
    Q_OBJECT
public:
    using TBoardHighlight::TBoardHighlight;
};

// Derived without a meta-object of its own: it still reports the base class's.
class TPlainDerivedHighlight : public TBoardHighlight
{
public:
    using TBoardHighlight::TBoardHighlight;
};

// Looks the action up by its exact text, ampersand included, and returns the first match. The
// result is null when the group doesn't exist or holds no such text, so a caller that dereferences
// it directly relies on the circle having its menu item.
QAction *ItemOf(TestBoard &board, const QString &title)
{
    if (QMenu *g = board.group(QStringLiteral("&Settings")))
        for (QAction *a : g->actions())
            if (a->text() == title)
                return a;
    return nullptr;
}

} // namespace

// Qt Test runs the private slots as tests and pairs a slot with the one of the same name plus
// _data, calling it once per row. A renamed test therefore needs its _data slot renamed too.
class TestHover : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this after each test function and data row, also when a failed check has
    // returned early. The override outlives the board, so without this a row would start with the
    // pointer where the previous one left it.
    void cleanup() { SetCursorPosOverride(std::nullopt); }

    // Events are words separated by spaces, carried out from left to right. The five flags
    // describe the state after the last word only, so a step in between needs a row of its own.
    void stateTable_data()
    {
        QTest::addColumn<QString>("events");
        QTest::addColumn<bool>("lit");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("pinned");
        QTest::addColumn<bool>("closeOnLeave");
        QTest::addColumn<bool>("checked");

        // After the events: lit, popup visible, Pinned, CloseOnLeave, menu item checked.
        QTest::newRow("idle") << "" << false << false << false << false << false;
        QTest::newRow("hovered") << "enter" << true << true << false << false << false;
        QTest::newRow("hovered, leave elsewhere")
            << "enter leave-out" << false << false << false << false << false;
        // Moving from the circle into the popup pins it and marks it to close on leave, while a
        // click pins it without that mark. This is the only difference in outcome between this row
        // and "hovered, click".
        QTest::newRow("hovered, leave into popup")
            << "enter leave-in" << true << true << true << true << true;
        QTest::newRow("pinned by cursor, onto a control of the popup")
            << "enter leave-in popup-in" << true << true << true << true << true;
        QTest::newRow("pinned by cursor, leave popup")
            << "enter leave-in popup-out" << true << true << true << true << true;
        // Same events as the row before plus the wait: the popup is still open right after the
        // leave and gone once the grace is over. Pinned stays true on the closed popup, since
        // closing doesn't clear it.
        QTest::newRow("pinned by cursor, leave popup for the grace")
            << "enter leave-in popup-out grace" << false << false << true << false << false;
        // A click on a popup already pinned by the cursor doesn't turn it into one pinned by a
        // click: CloseOnLeave stays true.
        QTest::newRow("pinned by cursor, click")
            << "enter leave-in click" << true << true << true << true << true;
        QTest::newRow("hovered, click") << "enter click" << true << true << true << false << true;
        QTest::newRow("clicked, leave circle elsewhere")
            << "enter click leave-out" << true << true << true << false << true;
        QTest::newRow("clicked, into popup and out")
            << "enter click leave-in popup-out" << true << true << true << false << true;
        QTest::newRow("hovered, done") << "enter done" << false << false << false << false << false;
        QTest::newRow("pinned, done")
            << "enter click done" << false << false << true << false << false;
        QTest::newRow("pinned, close box")
            << "enter click close" << false << false << true << false << false;
        QTest::newRow("pinned, checked menu item")
            << "enter click menu" << false << false << true << false << false;
        // The row "pinned, done" ends with Pinned still true; the extra enter here is what clears
        // it, and the popup is open again as merely hovered.
        QTest::newRow("closed, entered again clears pinned")
            << "enter click done enter" << true << true << false << false << false;
        // The popup was closed while the cursor stayed on the circle (Alt+F4, say): a click
        // there opens it again, pinned, instead of checking the item of a hidden popup.
        QTest::newRow("closed under the cursor, click")
            << "enter click close click" << true << true << true << false << true;
        QTest::newRow("idle, menu item") << "menu" << true << true << true << false << true;
        QTest::newRow("menu item, leave circle and popup")
            << "menu leave-out popup-out" << true << true << true << false << true;
        QTest::newRow("Qt enter") << "qt-enter" << true << true << false << false << false;
        QTest::newRow("Qt enter and leave")
            << "qt-enter qt-leave" << false << false << false << false << false;
    }

    // Replays the row's events on one circle with a radio panel, then compares circle, popup and
    // menu item with the expected flags. A new event word needs a branch here, or the row fails.
    void stateTable()
    {
        QFETCH(QString, events);
        QFETCH(bool, lit);
        QFETCH(bool, visible);
        QFETCH(bool, pinned);
        QFETCH(bool, closeOnLeave);
        QFETCH(bool, checked);

        TestBoard board;
        TRadioPanel *panel = board.panel(QStringLiteral("BasePanel"), QRect(62, 144, 163, 137));
        TBoardHighlight *h = board.circle(QStringLiteral("&Base Address"), htSettings, panel);
        board.prepare();
        // The cast gives null both for a missing action and for one of another class, so the check
        // below stops the test before the menu step could use it.
        auto *item = qobject_cast<TMenuItem *>(ItemOf(board, QStringLiteral("&Base Address")));
        QVERIFY(item);

        // Skipping empty parts lets the "idle" row run no step at all. Otherwise its empty string
        // would split into one empty word and end in the QFAIL branch.
        for (const QString &e : events.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // Read again for each step because an earlier step may have created the popup. The
            // words done and close use it unchecked, so a row has to open the popup with enter,
            // qt-enter or menu before them.
            TPopupForm *popup = h->Popup();
            if (e == QLatin1String("enter")) {
                Enter(h);
            } else if (e == QLatin1String("leave-out")) {
                Leave(h, Outside());
            } else if (e == QLatin1String("leave-in")) {
                QVERIFY(popup);
                Leave(h, Inside(popup));
            } else if (e == QLatin1String("click")) {
                h->Click();
            } else if (e == QLatin1String("popup-out")) {
                LeavePopup(popup, Outside());
            } else if (e == QLatin1String("grace")) {
                // qWait keeps the event loop running, so the timer behind the grace can fire; a
                // plain sleep would hold it back. The extra 100 ms allow for a late timer.
                QTest::qWait(TPopupForm::GraceMs() + 100);
            } else if (e == QLatin1String("popup-in")) {
                LeavePopup(popup, Inside(popup));
            } else if (e == QLatin1String("done")) {
                popup->DoneButton()->click();
            } else if (e == QLatin1String("close")) {
                popup->close();
            } else if (e == QLatin1String("menu")) {
                item->trigger();
            } else if (e == QLatin1String("qt-enter")) {
                QEvent enter(QEvent::Enter);
                QCoreApplication::sendEvent(h, &enter);
            } else if (e == QLatin1String("qt-leave")) {
                // A bare QEvent carries no position, so the cursor has to be elsewhere before the
                // leave is delivered.
                SetCursorPosOverride(Outside());
                QEvent leave(QEvent::Leave);
                QCoreApplication::sendEvent(h, &leave);
            } else {
                // Reports the unknown word as the failure message and returns, so a typing error
                // in a row can't pass as a step that does nothing.
                QFAIL(qPrintable(e));
            }
        }

        TPopupForm *popup = h->Popup();
        QCOMPARE(h->Lit(), lit);
        // A circle that was never entered may have no popup; the null test makes that count as not
        // visible, and below as not closing on leave.
        QCOMPARE(popup && popup->isVisible(), visible);
        QCOMPARE(h->Pinned(), pinned);
        QCOMPARE(popup && popup->CloseOnLeave(), closeOnLeave);
        // The item's own Checked() and the isChecked() of QAction are compared with the same flag,
        // so the two may not drift apart.
        QCOMPARE(item->Checked(), checked);
        QCOMPARE(item->isChecked(), checked);
    }

    // A slot connected to clicked still sees the state before the click: Pinned is read inside the
    // signal and again after Click() has returned. Handlers can thus tell a first click from one
    // on a pinned circle.
    void clickSignalComesBeforePinning()
    {
        TestBoard board;
        TBoardHighlight *h = board.circle(QStringLiteral("&Base Address"));
        board.prepare();
        Enter(h);
        QSignalSpy clicks(h, &TBoardHighlight::clicked);
        // Starts as true, the failing value, so the check below also fails if the lambda never
        // runs.
        bool pinnedWhenClicked = true;
        connect(h, &TBoardHighlight::clicked, this, [&] { pinnedWhenClicked = h->Pinned(); });

        h->Click();
        QCOMPARE(clicks.size(), 1);
        QCOMPARE(clicks.at(0).at(0).value<QObject *>(), h);
        QVERIFY(!pinnedWhenClicked);
        QVERIFY(h->Pinned());
        QVERIFY(ItemOf(board, QStringLiteral("&Base Address"))->isChecked());
    }

    // Hides the popup directly, without closing it through Done or the close box, and enters the
    // circle again. The popup stays hidden and Pinned stays set, unlike the row "closed, entered
    // again clears pinned", where the circle had gone dark first.
    void enteringLitCircleChangesNothing()
    {
        TestBoard board;
        TBoardHighlight *h = board.circle(QStringLiteral("&Base Address"));
        Enter(h);
        h->Click();
        TPopupForm *popup = h->Popup();
        QVERIFY(popup);
        // Counted while the popup already exists, so an equal count at the end means that the
        // second enter created no other form.
        const int forms = int(TScreen::Forms().size());
        popup->hide();

        Enter(h);
        QVERIFY(!popup->isVisible());
        QVERIFY(h->Pinned());
        QCOMPARE(int(TScreen::Forms().size()), forms);
    }

    // Both orders are run because the popup belongs to the circle entered first, whichever was
    // created first.
    void linkedCirclesShareOnePopup_data()
    {
        QTest::addColumn<bool>("bFirst");
        QTest::newRow("A entered first") << false;
        QTest::newRow("B entered first") << true;
    }

    // Two circles with equal title and type share a panel, with an unlinked one created between
    // them. The popup stays with the first circle entered; the second lights up with it and can
    // show it, yet its own Popup() remains null throughout.
    void linkedCirclesShareOnePopup()
    {
        QFETCH(bool, bFirst);
        TestBoard board;
        TRadioPanel *panel = board.panel(QStringLiteral("IRQPanel"), QRect(40, 40, 200, 150));
        TBoardHighlight *a = board.circle(QStringLiteral("&IRQ Level"), htSettings, panel);
        TBoardHighlight *other = board.circle(QStringLiteral("&Base Address"));
        TBoardHighlight *b = board.circle(QStringLiteral("&IRQ Level"), htSettings, panel);
        QCOMPARE(b->RadioPanel(), panel);
        board.prepare();
        TBoardHighlight *first = bFirst ? b : a;
        TBoardHighlight *second = bFirst ? a : b;
        // Taken after prepare() and before the first enter, so that forms + 1 below stands for the
        // one shared popup.
        const int forms = int(TScreen::Forms().size());

        Enter(first);
        TPopupForm *popup = first->Popup();
        QVERIFY(popup && popup->isVisible());
        QCOMPARE(second->Popup(), nullptr);
        QVERIFY(first->Lit() && second->Lit());
        QVERIFY(!other->Lit());
        QCOMPARE(int(TScreen::Forms().size()), forms + 1);

        // Onto the photograph: the popup closes and both go dark.
        Leave(first, Outside());
        QVERIFY(!popup->isVisible());
        QVERIFY(!first->Lit() && !second->Lit());

        // The other one finds the hidden popup and creates none.
        Enter(second);
        QCOMPARE(second->Popup(), nullptr);
        QCOMPARE(first->Popup(), popup);
        QVERIFY(popup->isVisible());
        QVERIFY(first->Lit() && second->Lit());
        QCOMPARE(int(TScreen::Forms().size()), forms + 1);

        // From the circle without a popup into the shared one: its owner pins it.
        Leave(second, Inside(popup));
        QVERIFY(popup->isVisible());
        QVERIFY(first->Pinned());
        QVERIFY(popup->CloseOnLeave());
        QVERIFY(ItemOf(board, QStringLiteral("&IRQ Level"))->isChecked());

        LeavePopup(popup, Outside());
        // The popup was pinned by moving in, so it closes only after the grace. The macro polls
        // with the event loop running and goes on as soon as the popup is hidden, with 500 ms to
        // spare.
        QTRY_VERIFY_WITH_TIMEOUT(!popup->isVisible(), TPopupForm::GraceMs() + 500);
        QVERIFY(!first->Lit() && !second->Lit());
        QVERIFY(!ItemOf(board, QStringLiteral("&IRQ Level"))->isChecked());
    }

    // The group is found once and kept: hovering and closing find nothing again; a new
    // title finds it again, and a circle brought to the front keeps its group in the
    // board's child order.
    void groupFoundOnceAndKeptInChildOrder()
    {
        TestBoard board;
        TRadioPanel *panel = board.panel(QStringLiteral("IRQPanel"), QRect(40, 40, 200, 150));
        TBoardHighlight *a = board.circle(QStringLiteral("&IRQ Level"), htSettings, panel);
        TBoardHighlight *other = board.circle(QStringLiteral("&Base Address"));
        TBoardHighlight *b = board.circle(QStringLiteral("&IRQ Level"), htSettings, panel);
        board.prepare();
        // This call also makes sure the group has been found before the count is taken, so the
        // loop below measures only what hovering adds.
        QCOMPARE(THighlightGroup(a).Members(), (QList<TBoardHighlight *>{a, b}));
        const int finds = THighlightGroups::Finds();
        for (int i = 0; i < 3; ++i) {
            Enter(a);
            Leave(a, Outside());
            Enter(b);
            Leave(b, Outside());
        }
        QCOMPARE(THighlightGroups::Finds(), finds);

        // raise() moves a widget to the end of its parent's child list and lower() to the front.
        // The members follow: {a, b} becomes {b, a} and then {a, b} again, with no new find.
        a->raise();
        QCOMPARE(THighlightGroup(b).Members(), (QList<TBoardHighlight *>{b, a}));
        a->lower();
        QCOMPARE(THighlightGroup(b).Members(), (QList<TBoardHighlight *>{a, b}));
        QCOMPARE(THighlightGroups::Finds(), finds);

        // After lower() the child order is a, other, b, so the newly linked circle appears in the
        // middle and not at the end.
        other->SetTitle(QStringLiteral("&IRQ Level"));
        QCOMPARE(THighlightGroup(a).Members(), (QList<TBoardHighlight *>{a, other, b}));
        delete other;
        QCOMPARE(THighlightGroup(a).Members(), (QList<TBoardHighlight *>{a, b}));
        // Membership changed twice, by the new title and by the deletion, and the two together
        // cost exactly two finds. A stale group would still list the deleted circle.
        QCOMPARE(THighlightGroups::Finds(), finds + 2);
    }

    // After the pointer leaves a popup it pinned by moving in: the popup waits out the
    // grace for the pointer to come back, closes at once when it enters another circle
    // or popup, and a popup the pointer only reached on its frame closes as any leave does.
    void graceAfterLeave_data()
    {
        // visibleAtOnce is read right after the last event and visibleAfterGrace after the wait. A
        // row whose first word is frame also reaches the popup on its frame instead of its inside.
        QTest::addColumn<QString>("events");
        QTest::addColumn<bool>("visibleAtOnce");
        QTest::addColumn<bool>("visibleAfterGrace");
        QTest::addColumn<bool>("pinned");

        QTest::newRow("left") << "out" << true << false << true;
        QTest::newRow("overshoot and back") << "out in" << true << true << true;
        QTest::newRow("out, back and out again") << "out in out" << true << false << true;
        // The popup closes without waiting, but Pinned stays true, as it does after other ways of
        // closing.
        QTest::newRow("onto another circle") << "out other-circle" << false << false << true;
        QTest::newRow("into another popup") << "out other-popup" << false << false << true;
        // Back on its own circle the popup waits as it did when the circle was hovered.
        QTest::newRow("back onto its circle") << "out own-circle" << true << true << false;
        // Entering its own circle has cleared Pinned, so the popup is a hovered one again and the
        // next leave closes it at once, without a grace.
        QTest::newRow("back onto its circle, then away")
            << "out own-circle leave-circle" << false << false << false;
        // Reached on the frame only: Qt tells no enter there, nor a leave later.
        QTest::newRow("frame crossed") << "frame gone" << true << false << true;
        QTest::newRow("resting on the frame") << "frame" << true << true << true;
        QTest::newRow("back on the frame when the grace ends")
            << "out frame" << true << true << true;
    }

    // Opens two popups: the one under test, pinned by moving in, and another pinned by a click.
    // The second serves as a target for the pointer and as a control that must survive the row.
    void graceAfterLeave()
    {
        QFETCH(QString, events);
        QFETCH(bool, visibleAtOnce);
        QFETCH(bool, visibleAfterGrace);
        QFETCH(bool, pinned);
        TestBoard board;
        TBoardHighlight *h = board.circle(QStringLiteral("&Base Address"));
        TBoardHighlight *other = board.circle(QStringLiteral("&IRQ Level"));
        board.prepare();
        Enter(other);
        other->Click();
        TPopupForm *otherPopup = other->Popup();
        Enter(h);
        TPopupForm *popup = h->Popup();
        QVERIFY(popup && otherPopup && popup->isVisible() && otherPopup->isVisible());
        const QRect frame = popup->frameGeometry();
        // frameGeometry() includes the title bar and borders, so the middle of its top row lies on
        // the frame and outside the area where Qt reports an enter.
        const QPoint onFrame(frame.center().x(), frame.top());
        // True for "frame" and "frame gone" but not for "out frame", which goes inside first and
        // comes back to the frame later.
        Leave(h, events.startsWith(QLatin1String("frame")) ? onFrame : Inside(popup));
        QVERIFY(h->Pinned() && popup->CloseOnLeave());

        // sendEvent delivers before it returns, so the handlers have run when the next step
        // starts. That also permits an event on the stack, which postEvent would not.
        auto qtEvent = [](QWidget *w, QEvent::Type type) {
            QEvent e(type);
            QCoreApplication::sendEvent(w, &e);
        };
        for (const QString &e : events.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (e == QLatin1String("out")) {
                LeavePopup(popup, Outside());
            } else if (e == QLatin1String("in")) {
                SetCursorPosOverride(Inside(popup));
                qtEvent(popup, QEvent::Enter);
            } else if (e == QLatin1String("frame")) {
                // Only the position changes here and in the next branch; no event is sent. The
                // popup can learn of it only by looking at the cursor itself.
                SetCursorPosOverride(onFrame);
            } else if (e == QLatin1String("gone")) {
                SetCursorPosOverride(Outside());
            } else if (e == QLatin1String("other-circle")) {
                SetCursorPosOverride(other->mapToGlobal(QPoint(5, 5)));
                qtEvent(other, QEvent::Enter);
            } else if (e == QLatin1String("other-popup")) {
                SetCursorPosOverride(Inside(otherPopup));
                qtEvent(otherPopup, QEvent::Enter);
            } else if (e == QLatin1String("own-circle")) {
                SetCursorPosOverride(h->mapToGlobal(QPoint(5, 5)));
                qtEvent(h, QEvent::Enter);
            } else if (e == QLatin1String("leave-circle")) {
                SetCursorPosOverride(Outside());
                qtEvent(h, QEvent::Leave);
            } else {
                QFAIL(qPrintable(e));
            }
        }
        // Nothing has run the event loop since the last event, so this shows what the handlers did
        // directly and not what a timer did.
        QCOMPARE(popup->isVisible(), visibleAtOnce);
        // The two follow intervals leave time for a pointer that went away without an event to be
        // noticed before the grace runs, as in "frame gone".
        QTest::qWait(TPopupForm::GraceMs() + 2 * TPointerCrossing::FollowInterval + 100);
        QCOMPARE(popup->isVisible(), visibleAfterGrace);
        QCOMPARE(h->Lit(), visibleAfterGrace);
        QCOMPARE(h->Pinned(), pinned);
        // The mark holds only while the popup is open and pinned. In "back onto its circle" the
        // popup is visible but no longer pinned, so false is expected.
        QCOMPARE(popup->CloseOnLeave(), visibleAfterGrace && pinned);
        // The other popup, pinned by a click, stays whatever the pointer does.
        QVERIFY(otherPopup->isVisible());
    }

    // Rows other than the first change one condition each, so a failure names the condition that
    // was not respected.
    void linkingNeedsExactClassesAndEqualTitleAndType_data()
    {
        QTest::addColumn<QString>("partner");
        QTest::addColumn<bool>("linked");
        QTest::newRow("same title and type") << "same" << true;
        QTest::newRow("other type") << "type" << false;
        QTest::newRow("title differs in case") << "case" << false;
        QTest::newRow("derived class") << "derived" << false;
        QTest::newRow("derived class without Q_OBJECT") << "plain derived" << false;
        QTest::newRow("parent is no board image") << "plain parent" << false;
    }

    // Builds a circle and a partner, enters the circle, and checks the link in two ways: the
    // partner lights up, and the group lists it.
    void linkingNeedsExactClassesAndEqualTitleAndType()
    {
        QFETCH(QString, partner);
        QFETCH(bool, linked);
        TestBoard board;
        QWidget *parent = board.image;
        // Both circles get this parent, so they are still siblings with equal title and type; only
        // the class of the parent differs from the linked case.
        if (partner == QLatin1String("plain parent"))
            parent = new QWidget(board.form->client());
        TBoardHighlight *h =
            board.circle(QStringLiteral("&Com A 485"), htSettings, nullptr, parent);
        TBoardHighlight *p = nullptr;
        // These partners get the same title and type as the circle, so the class alone keeps them
        // apart. The plain one reports the base class's meta-object, so comparing meta-objects
        // alone would link it.
        if (partner == QLatin1String("derived") || partner == QLatin1String("plain derived")) {
            if (partner == QLatin1String("derived"))
                p = new TDerivedHighlight(parent);
            else
                p = new TPlainDerivedHighlight(parent);
            p->SetTitle(QStringLiteral("&Com A 485"));
            p->SetHighlightType(htSettings);
        } else {
            p = board.circle(partner == QLatin1String("case") ? QStringLiteral("&com A 485")
                                                              : QStringLiteral("&Com A 485"),
                             partner == QLatin1String("type") ? htOptions : htSettings, nullptr,
                             parent);
        }
        p->SetCreatePopup(false);

        Enter(h);
        QCOMPARE(p->Lit(), linked);
        QCOMPARE(THighlightGroup(h).Members().contains(p), linked);
    }

    void setupStartOpensFirstPinned_data()
    {
        QTest::addColumn<bool>("withFirst");
        QTest::newRow("First set") << true;
        QTest::newRow("no First") << false;
    }

    // Sends the setup message to the board image and expects the circle set as First to open
    // pinned, with its twin lit and the menu item checked. With no First nothing may open.
    void setupStartOpensFirstPinned()
    {
        QFETCH(bool, withFirst);
        TestBoard board;
        TRadioPanel *panel = board.panel(QStringLiteral("BasePanel"), QRect(62, 144, 163, 137));
        TBoardHighlight *h = board.circle(QStringLiteral("&Base Address"), htSettings, panel);
        TBoardHighlight *twin = board.circle(QStringLiteral("&Base Address"), htSettings, panel);
        board.prepare();
        if (withFirst)
            board.image->SetFirst(h);
        // Keeps the pointer off circle and popup, so what opens below comes from the message and
        // not from hovering.
        SetCursorPosOverride(Outside());

        // SendMessage returns after the message has been handled, so the results can be checked
        // without waiting.
        Win::SendMessage(board.image, WM_SETUP_START, 0, 0);

        if (!withFirst) {
            QCOMPARE(h->Popup(), nullptr);
            QVERIFY(!h->Lit());
            return;
        }
        QVERIFY(h->Popup() && h->Popup()->isVisible());
        QVERIFY(h->Pinned());
        // The popup is pinned as by a click, so it doesn't close when the pointer leaves it.
        QVERIFY(!h->Popup()->CloseOnLeave());
        QVERIFY(h->Lit() && twin->Lit());
        QVERIFY(ItemOf(board, QStringLiteral("&Base Address"))->isChecked());
    }

    // The caption loses only its ampersands. The menu name keeps ASCII letters, digits and
    // underscores, but drops digits until something else has been kept, which makes it usable as
    // an identifier unless it ends up empty.
    void titleDerivesCaptionAndMenuName_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("menuName");
        QTest::newRow("base address") << "&Base Address"
                                      << "Base Address"
                                      << "BaseAddress";
        // The caption keeps the slash and spaces, "Com A / Term I"; the menu name drops them as
        // well and joins the rest to "ComATermI".
        QTest::newRow("slash and spaces") << "Com A / &Term I"
                                          << "Com A / Term I"
                                          << "ComATermI";
        QTest::newRow("irq level") << "&IRQ Level"
                                   << "IRQ Level"
                                   << "IRQLevel";
        // The 1 goes because nothing has been kept before it, giving "stJumper", while the 9 in
        // "_Opt9" below stays.
        QTest::newRow("leading digits") << "1st Jumper"
                                        << "1st Jumper"
                                        << "stJumper";
        // A doubled ampersand is not treated as an escaped one: both go, and the spaces around
        // them stay, hence two spaces in the caption.
        QTest::newRow("doubled ampersand") << "a && b"
                                           << "a  b"
                                           << "ab";
        QTest::newRow("identifier kept") << "_Opt9"
                                         << "_Opt9"
                                         << "_Opt9";
        // The 3 still counts as leading, since 12, the spaces and the slash were all dropped
        // before it, so the menu name is empty.
        QTest::newRow("nothing to keep") << "12 / 3"
                                         << "12 / 3"
                                         << "";
        QTest::newRow("non-ASCII letters dropped")
            << QString::fromUtf8("Über Ä1") << QString::fromUtf8("Über Ä1") << "ber1";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }

    // Checks the two conversion functions by themselves and then through SetTitle(), on a circle
    // that has no board.
    void titleDerivesCaptionAndMenuName()
    {
        QFETCH(QString, title);
        QFETCH(QString, caption);
        QFETCH(QString, menuName);
        QCOMPARE(TBoardHighlight::StripAmpersands(title), caption);
        QCOMPARE(TBoardHighlight::MakeMenuName(title), menuName);

        TBoardHighlight h;
        // A first title makes the tested one a real change, even in the "empty" row, where caption
        // and menu name must be cleared and not left at those of "x".
        h.SetTitle(QStringLiteral("x"));
        h.SetTitle(title);
        QCOMPARE(h.Title(), title);
        QCOMPARE(h.PopupCaption(), caption);
        QCOMPARE(h.MenuName(), menuName);
    }

    // The popup got its caption when it was created on entering. A later title changes only
    // PopupCaption(), so the open popup and its circle can differ.
    void titleChangeLeavesPopupCaption()
    {
        TestBoard board;
        TBoardHighlight *h = board.circle(QStringLiteral("&Base Address"));
        Enter(h);
        h->SetTitle(QStringLiteral("&Other"));
        QCOMPARE(h->Popup()->Caption(), QStringLiteral("Base Address"));
        QCOMPARE(h->PopupCaption(), QStringLiteral("Other"));
    }

    // The type travels as an int column and is cast back to THighlightType in the test.
    void radioPanelSetter_data()
    {
        QTest::addColumn<QString>("ownerTitle");
        QTest::addColumn<int>("ownerType");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("linked circle shares it") << "&IRQ Level" << int(htSettings) << true;
        QTest::newRow("other title refused") << "&Base Address" << int(htSettings) << false;
        QTest::newRow("other type refused") << "&IRQ Level" << int(htOptions) << false;
    }

    // A panel already held by another circle is accepted only if that circle has the same title
    // and type. A refused panel leaves the old one in place, so RadioPanel() still returns own.
    void radioPanelSetter()
    {
        QFETCH(QString, ownerTitle);
        QFETCH(int, ownerType);
        QFETCH(bool, accepted);
        TestBoard board;
        TRadioPanel *taken = board.panel(QStringLiteral("Taken"), QRect(0, 0, 100, 100));
        TRadioPanel *own = board.panel(QStringLiteral("Own"), QRect(0, 0, 100, 100));
        board.circle(ownerTitle, THighlightType(ownerType), taken);
        TBoardHighlight *h = board.circle(QStringLiteral("&IRQ Level"), htSettings, own);

        h->SetRadioPanel(taken);
        QCOMPARE(h->RadioPanel(), accepted ? taken : own);

        // Null is accepted in all rows, whether the circle holds the shared panel or its own.
        h->SetRadioPanel(nullptr);
        QCOMPARE(h->RadioPanel(), nullptr);
    }
};

// Supplies main() with the application object that widgets need. The moc include after it has to
// stay below the classes, since it defines the meta-object code for the Q_OBJECT classes declared
// in this source.
QTEST_MAIN(TestHover)
#include "tst_hover.moc"
