/*
 * Checks the menu items that circles on a board add to the main menu, and how those items steer
 * the circles' popups. A test builds a TestBoard, adds circles with a title and a group type, then
 * prepares them, since preparing is what creates the groups and items. From there it reads
 * captions and object names back from the menus, or triggers an item and compares three things
 * that must move together: the popup's visibility, the circle's pinned and lit state, and the
 * item's check mark. The faked cursor position is shared state, parked far outside before a test
 * and dropped afterwards. The last test needs no board and tries a bare TMenuItem.
 */
#include "highlightboard.h"
#include <platform/menuitem.h>
#include <platform/platformtesting.h>

#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

namespace {

// Texts in menu order with their ampersands kept, so a comparison covers order, count and shortcut
// letters at once.
QStringList Captions(const QMenu *menu)
{
    QStringList out;
    for (QAction *a : menu->actions())
        out << a->text();
    return out;
}

QStringList Names(const QMenu *menu)
{
    QStringList out;
    for (QAction *a : menu->actions())
        out << a->objectName();
    return out;
}

// Takes the first entry whose text matches exactly, ampersand included. The result is null when
// nothing matches or the entry is no TMenuItem, and callers use it unchecked, so the circle must
// have been prepared first.
TMenuItem *Item(const QMenu *menu, const QString &caption)
{
    for (QAction *a : menu->actions())
        if (a->text() == caption)
            return qobject_cast<TMenuItem *>(a);
    return nullptr;
}

// Any letter other than o or c, s among them, falls through to the settings group.
THighlightType TypeOf(QChar c)
{
    return c == QLatin1Char('o') ? htOptions : c == QLatin1Char('c') ? htCalibration : htSettings;
}

} // namespace

// QTest calls init and cleanup around each data row, so rows share neither a board nor a cursor
// position.
class TestHighlightMenu : public QObject
{
    Q_OBJECT
private slots:
    // Keeps the real mouse from hovering over a circle or popup and changing what a test sees.
    void init() { SetCursorPosOverride(QPoint(-30000, -30000)); }
    void cleanup() { SetCursorPosOverride(std::nullopt); }

    void layoutTitlesMakeSettingsMenu()
    {
        TestBoard board;
        // Five circles but four captions: the repeated "&IRQ Level" must end up as a single item,
        // at the place of its first circle.
        const QStringList titles{QStringLiteral("&Base Address"), QStringLiteral("&IRQ Level"),
                                 QStringLiteral("&IRQ Level"), QStringLiteral("Com A / &Term I"),
                                 QStringLiteral("&Com B 485")};
        for (const QString &t : titles)
            board.circle(t);
        board.prepare();

        QCOMPARE(board.topCaptions(),
                 QStringList({QStringLiteral("&File"), QStringLiteral("&Settings"),
                              QStringLiteral("&Help")}));
        QMenu *group = board.group(QStringLiteral("&Settings"));
        QCOMPARE(group->objectName(), QStringLiteral("Settings1"));
        // The form is the parent of the group, and below of its items too, rather than the menu
        // bar or the group.
        QCOMPARE(group->parent(), board.form.get());
        QCOMPARE(Captions(group),
                 QStringList({QStringLiteral("&Base Address"), QStringLiteral("&IRQ Level"),
                              QStringLiteral("Com A / &Term I"), QStringLiteral("&Com B 485")}));
        // A name is the caption without ampersands, spaces and slashes, followed by a number.
        // "&Com B 485" becomes ComB485, and the number 1 makes it ComB4851.
        QCOMPARE(Names(group),
                 QStringList({QStringLiteral("BaseAddress1"), QStringLiteral("IRQLevel1"),
                              QStringLiteral("ComATermI1"), QStringLiteral("ComB4851")}));
        for (QAction *a : group->actions()) {
            // Compares the exact class name, so a subclass of TMenuItem would fail here as well as
            // a plain QAction.
            QCOMPARE(a->metaObject()->className(), "TMenuItem");
            QCOMPARE(a->parent(), board.form.get());
            QVERIFY(!a->isChecked());
        }
    }

    void groupsGoBeforeHelpInFixedOrder_data()
    {
        QTest::addColumn<QString>("types");
        QTest::addColumn<bool>("withHelp");
        QTest::addColumn<QStringList>("captions");
        const QString f = QStringLiteral("&File"), s = QStringLiteral("&Settings"),
                      c = QStringLiteral("&Calibration"), o = QStringLiteral("&Options"),
                      h = QStringLiteral("&Help");
        // s: settings, c: calibration, o: options, in the order the circles paint.
        QTest::newRow("settings, calibration, options")
            << "sco" << true << QStringList{f, s, c, o, h};
        // The reverse of the menu order: options comes first, then calibration and settings must
        // each be placed in front of a group that already exists.
        QTest::newRow("options, calibration, settings")
            << "ocs" << true << QStringList{f, s, c, o, h};
        QTest::newRow("calibration, settings") << "cs" << true << QStringList{f, s, c, h};
        QTest::newRow("options, settings") << "os" << true << QStringList{f, s, o, h};
        QTest::newRow("no help menu: appended") << "s" << false << QStringList{f, s};
        QTest::newRow("no help menu, options then settings")
            << "os" << false << QStringList{f, s, o};
        // With no Help entry to insert before, calibration still has to go ahead of options rather
        // than at the end.
        QTest::newRow("no help menu, options then calibration")
            << "oc" << false << QStringList{f, c, o};
    }

    void groupsGoBeforeHelpInFixedOrder()
    {
        QFETCH(QString, types);
        QFETCH(bool, withHelp);
        QFETCH(QStringList, captions);
        TestBoard board;
        // Takes Help, the last entry, off the bar before any circle is prepared, because the
        // groups are placed at that moment.
        if (!withHelp)
            board.bar->removeAction(board.bar->actions().last());
        // Preparing each circle as soon as it is made turns the order of the letters into the
        // order in which groups are created.
        for (QChar t : types)
            board.circle(QStringLiteral("Spot"), TypeOf(t))->PrepareFirstPaint();
        QCOMPARE(board.topCaptions(), captions);
    }

    void namesTakeSmallestFreeNumber_data()
    {
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("groupName");
        QTest::addColumn<QString>("itemName");
        QTest::newRow("nothing taken") << QStringList{} << "Settings1"
                                       << "BaseAddress1";
        QTest::newRow("item name taken") << QStringList{"BaseAddress1"} << "Settings1"
                                         << "BaseAddress2";
        // With 1 and 3 taken the answer is 2, not 4: the search starts at 1 and doesn't continue
        // from the highest number.
        QTest::newRow("gap is filled") << QStringList{"BaseAddress1", "BaseAddress3"} << "Settings1"
                                       << "BaseAddress2";
        // Group and item names are numbered separately, so Settings moves on to 3 while the item
        // keeps 1.
        QTest::newRow("group name taken") << QStringList{"Settings1", "Settings2"} << "Settings3"
                                          << "BaseAddress1";
    }

    void namesTakeSmallestFreeNumber()
    {
        QFETCH(QStringList, taken);
        QFETCH(QString, groupName);
        QFETCH(QString, itemName);
        TestBoard board;
        // Objects anywhere under the main window count, also deep inside the board.
        for (const QString &name : taken)
            (new QObject(board.image))->setObjectName(name);
        board.circle(QStringLiteral("&Base Address"))->PrepareFirstPaint();
        QMenu *group = board.group(QStringLiteral("&Settings"));
        QCOMPARE(group->objectName(), groupName);
        QCOMPARE(Names(group), QStringList{itemName});
    }

    void secondMenuNameTakesNumberTwo()
    {
        TestBoard board;
        // Both captions reduce to BaseAddress. The settings circle is prepared first and gets 1,
        // so the options item gets 2 although it sits in another menu.
        board.circle(QStringLiteral("&Base Address"), htSettings)->PrepareFirstPaint();
        board.circle(QStringLiteral("Base Address"), htOptions)->PrepareFirstPaint();
        board.circle(QStringLiteral("12"), htOptions)->PrepareFirstPaint();
        QCOMPARE(Names(board.group(QStringLiteral("&Settings"))),
                 QStringList{QStringLiteral("BaseAddress1")});
        // A title without a letter gives a name of the number alone.
        QCOMPARE(Names(board.group(QStringLiteral("&Options"))),
                 QStringList({QStringLiteral("BaseAddress2"), QStringLiteral("1")}));
    }

    void emptyTitleMakesOnlyTheGroup()
    {
        TestBoard board;
        TBoardHighlight *h = board.circle(QString());
        board.prepare();
        QMenu *group = board.group(QStringLiteral("&Settings"));
        // Stops here if the group is absent, since the next line dereferences it.
        QVERIFY(group);
        QVERIFY(group->actions().isEmpty());

        // Its popup's Previous and Next find no item and leave it open.
        Enter(h);
        h->Click();
        TPopupForm *popup = h->Popup();
        popup->PreviousButton()->click();
        QVERIFY(popup->isVisible());
        popup->NextButton()->click();
        QVERIFY(popup->isVisible());
    }

    void noMenuNoItems_data()
    {
        // Two ways for a circle to be without a menu: its board image has none, or its parent is a
        // plain widget.
        QTest::addColumn<bool>("onBoard");
        QTest::newRow("board image without a menu") << true;
        QTest::newRow("parent is no board image") << false;
    }

    void noMenuNoItems()
    {
        QFETCH(bool, onBoard);
        TestBoard board;
        board.image->SetMenu(nullptr);
        QWidget *parent =
            onBoard ? static_cast<QWidget *>(board.image) : new QWidget(board.form->client());
        TBoardHighlight *h =
            board.circle(QStringLiteral("&Base Address"), htSettings, nullptr, parent);
        h->PrepareFirstPaint();
        QCOMPARE(h->BoardMenu(), nullptr);
        // File and Help alone, so no group was added.
        QCOMPARE(board.topCaptions().size(), 2);

        Enter(h);
        h->Click();
        // The click still pins the popup, so opening doesn't depend on a menu item.
        QVERIFY(h->Pinned());
        h->Popup()->NextButton()->click();
        QVERIFY(h->Popup()->isVisible());
    }

    void checkedItemClosesItsPopup()
    {
        TestBoard board;
        TBoardHighlight *h = board.circle(QStringLiteral("&Base Address"));
        board.prepare();
        TMenuItem *item =
            Item(board.group(QStringLiteral("&Settings")), QStringLiteral("&Base Address"));

        // Three triggers of one item: open and pinned, closed and unlit, then open again. The
        // third shows that closing leaves nothing behind that would block reopening.
        item->trigger();
        QVERIFY(h->Popup()->isVisible());
        QVERIFY(h->Pinned());
        QVERIFY(item->isChecked());

        item->trigger();
        QVERIFY(!h->Popup()->isVisible());
        QVERIFY(!item->isChecked());
        QVERIFY(!h->Lit());

        item->trigger();
        QVERIFY(h->Popup()->isVisible());
        QVERIFY(h->Pinned());
        QVERIFY(item->isChecked());
    }

    void itemOfLinkedCircleDrivesSharedPopup()
    {
        TestBoard board;
        // Equal titles link the two circles, and the one made first gets the item.
        TBoardHighlight *a = board.circle(QStringLiteral("&IRQ Level"));
        TBoardHighlight *b = board.circle(QStringLiteral("&IRQ Level"));
        board.prepare();
        TMenuItem *item =
            Item(board.group(QStringLiteral("&Settings")), QStringLiteral("&IRQ Level"));
        // B opens first and owns the popup; the item is A's.
        Enter(b);
        Leave(b, QPoint(-30000, -30000));
        TPopupForm *popup = b->Popup();
        // A has no popup of its own, so triggering its item has to reach the one B made.
        QCOMPARE(a->Popup(), nullptr);

        item->trigger();
        QVERIFY(popup->isVisible());
        // The pin lands on B, the popup's owner, while both circles light up and go dark together.
        QVERIFY(b->Pinned());
        QVERIFY(a->Lit() && b->Lit());
        QVERIFY(item->isChecked());

        item->trigger();
        QVERIFY(!popup->isVisible());
        QVERIFY(!item->isChecked());
        QVERIFY(!a->Lit() && !b->Lit());
    }

    void previousAndNextWrapAround_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("next");
        QTest::addColumn<int>("to");
        // Positions count from 0, so with three circles Previous on 0 leads to 2 and Next on 2
        // leads to 0. In a group of one the target is the source itself, and its popup must end up
        // open.
        QTest::newRow("Previous on the first opens the last") << 3 << 0 << false << 2;
        QTest::newRow("Next on the last opens the first") << 3 << 2 << true << 0;
        QTest::newRow("Next in the middle") << 3 << 1 << true << 2;
        QTest::newRow("Previous in the middle") << 3 << 1 << false << 0;
        QTest::newRow("group of one, Previous") << 1 << 0 << false << 0;
        QTest::newRow("group of one, Next") << 1 << 0 << true << 0;
    }

    void previousAndNextWrapAround()
    {
        QFETCH(int, count);
        QFETCH(int, from);
        QFETCH(bool, next);
        QFETCH(int, to);
        TestBoard board;
        QList<TBoardHighlight *> spots;
        // Gives "Spot &0", "Spot &1" and so on. Distinct titles keep the circles unlinked, each
        // with its own item and popup.
        for (int i = 0; i < count; ++i)
            spots << board.circle(QStringLiteral("Spot &%1").arg(i));
        // An item of another group is never a target.
        board.circle(QStringLiteral("Spot &9"), htOptions);
        board.prepare();
        QMenu *group = board.group(QStringLiteral("&Settings"));

        // Opened from the menu: pinned. Then the cursor moves into the popup.
        Item(group, spots.at(from)->Title())->trigger();
        TPopupForm *source = spots.at(from)->Popup();
        SetCursorPosOverride(Inside(source));
        // Set so that the later check means something: the target must not close on leave, and in
        // a group of one that is this same popup, whose flag has to be cleared again.
        source->SetCloseOnLeave(true);
        QPushButton *button = next ? source->NextButton() : source->PreviousButton();
        button->click();

        TBoardHighlight *target = spots.at(to);
        QVERIFY(target->Popup()->isVisible());
        QVERIFY(target->Pinned());
        QVERIFY(!target->Popup()->CloseOnLeave());
        QVERIFY(target->Lit());
        for (int i = 0; i < count; ++i) {
            TBoardHighlight *h = spots.at(i);
            QCOMPARE(Item(group, h->Title())->isChecked(), i == to);
            // A circle that was never opened may have no popup, so the pointer is tested first and
            // null counts as not visible.
            QCOMPARE(h->Popup() && h->Popup()->isVisible(), i == to);
        }
    }

    void previousWithPinnedTargetKeepsItOpen()
    {
        TestBoard board;
        TBoardHighlight *first = board.circle(QStringLiteral("&One"));
        TBoardHighlight *second = board.circle(QStringLiteral("&Two"));
        board.prepare();
        QMenu *group = board.group(QStringLiteral("&Settings"));
        Item(group, QStringLiteral("&One"))->trigger();
        // Leaves both items triggered. Triggering One's item a second time would close its popup,
        // yet stepping back from Two must leave it open and pinned and close Two's.
        Item(group, QStringLiteral("&Two"))->trigger();

        // Its item is checked, but a highlight as sender takes the opening path.
        second->Popup()->PreviousButton()->click();
        QVERIFY(first->Popup()->isVisible());
        QVERIFY(first->Pinned());
        QVERIFY(!second->Popup()->isVisible());
        QVERIFY(Item(group, QStringLiteral("&One"))->isChecked());
        QVERIFY(!Item(group, QStringLiteral("&Two"))->isChecked());
    }

    // The style draws a box beside every checkable entry; only a checked entry shows one,
    // and every entry stays checkable for accessibility clients.
    void onlyCheckedEntriesShowABox()
    {
        TestBoard board;
        board.circle(QStringLiteral("&Base Address"));
        board.circle(QStringLiteral("&IRQ Level"));
        board.prepare();
        QMenu *group = board.group(QStringLiteral("&Settings"));
        auto *checked = qobject_cast<TMenuItem *>(group->actions().at(0));
        auto *unchecked = qobject_cast<TMenuItem *>(group->actions().at(1));
        // Sets the mark directly instead of triggering, so no popup comes into play.
        checked->SetChecked(true);
        QVERIFY(unchecked->isCheckable());
        // The menu is never shown, so it needs its style and size settled before it is grabbed and
        // asked for the places of its entries.
        group->ensurePolished();
        group->adjustSize();
        const QImage shot = group->grab().toImage();
        // The gutter left of the text, where the box goes: one colour, or more.
        const auto colours = [&](QAction *a) {
            const QRect r = group->actionGeometry(a);
            QSet<QRgb> seen;
            // Leaves out two pixel rows at the top and two at the bottom, so an entry's edges
            // don't add colours. QRect's bottom is the last row inside: for rows 0 to 21, y runs
            // from 2 to 19.
            for (int y = r.top() + 2; y < r.bottom() - 1; ++y)
                for (int x = r.left() + 2; x < r.left() + 20; ++x)
                    seen.insert(shot.pixel(x, y));
            return seen.size();
        };
        QVERIFY(colours(checked) > 1);
        QCOMPARE(colours(unchecked), 1);
    }

    void menuItemKeepsCheckUnderProgramControl_data()
    {
        QTest::addColumn<bool>("checked");
        QTest::newRow("unchecked") << false;
        QTest::newRow("checked") << true;
    }

    void menuItemKeepsCheckUnderProgramControl()
    {
        QFETCH(bool, checked);
        TMenuItem item;
        item.SetChecked(checked);
        // Starts as the opposite of the expected value, so the test also fails if the handler
        // never runs.
        bool seen = !checked;
        QSignalSpy clicks(&item, &TMenuItem::clicked);
        connect(&item, &TMenuItem::clicked, this, [&seen, &item] { seen = item.Checked(); });
        // A plain checkable QAction flips its mark when triggered. Here the mark must be unchanged
        // both while clicked is handled and afterwards.
        item.trigger();
        QCOMPARE(clicks.size(), 1);
        // The signal's first argument is the item itself, passed as a QObject pointer.
        QCOMPARE(clicks.at(0).at(0).value<QObject *>(), &item);
        QCOMPARE(seen, checked);
        QCOMPARE(item.Checked(), checked);
        QCOMPARE(item.isChecked(), checked);
        QCOMPARE(item.metaObject()->className(), "TMenuItem");
    }
};

// Supplies main with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file rather than in a header.
QTEST_MAIN(TestHighlightMenu)
#include "tst_highlightmenu.moc"
