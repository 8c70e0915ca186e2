// What accessibility clients and keyboard users meet: names, roles and states of the
// drawn controls, their actions, the announcements of program changes, and the keys.
#include "shownmainform.h"
#include <app/mainform.h>
#include <controls/accessibility.h>
#include <controls/boardhighlight.h>
#include <controls/boardhighlight_p.h>
#include <controls/boardimage.h>
#include <controls/popupform.h>
#include <controls/radiopanel.h>
#include <controls/twojumper.h>
#include <platform/messages.h>
#include <platform/platformtesting.h>
#include <platform/stdctrls.h>
#include <supporter/helpform.h>
#include <supporter/setupsupporter.h>

#include <QAccessible>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

namespace {

// The address jumper of bit n, once the base panel has built it.
TTwoJumper *addressJumper(const TMainForm *form, int n)
{
    // The name is built from the bit number, so bit 5 is AddressJumper5. The jumper exists only
    // after its panel is built, so a test opens the popup first.
    return form->Component<TTwoJumper>(QStringLiteral("AddressJumper%1").arg(n));
}

// Qt's accessibility cache owns the interface, so callers must not delete it. A null object gives
// a null interface, which is how a misspelt component name shows up in a check.
QAccessibleInterface *Iface(QObject *o)
{
    return QAccessible::queryAccessibleInterface(o);
}

// What a paint of the jumper puts on the screen.
QImage Picture(TTwoJumper *j)
{
    // The grabbed pixmap is dropped; the call is there to run a paint, so that the bitmap read
    // next belongs to the current state.
    j->grab();
    return j->OrientedBitmap();
}

} // namespace

// Qt Test runs init() and cleanup() around each data row, so every row starts from a new main
// window with its default settings and no popup left open by an earlier row. The tests find
// controls by component name through named() or Component(), and bring up a panel with
// openPinned().
class TestAccessibility : public QObject
{
    Q_OBJECT
private slots:
    // As the program does at start-up.
    void initTestCase() { InstallAccessibleInterfaces(); }
    // ShowMainForm() returns null if the window is never exposed; the check then ends the row
    // here, before a test can use the pointer.
    void init()
    {
        m_form = ShowMainForm();
        QVERIFY(m_form);
    }
    // Deletes the window and also lifts the pointer override that ShowMainForm() set, which would
    // otherwise outlast the test.
    void cleanup() { CloseMainForm(m_form); }

    void namesRolesDescriptions_data();
    void namesRolesDescriptions();
    void listsAreLabelled_data();
    void listsAreLabelled();
    void toggleActionIsAClick_data();
    void toggleActionIsAClick();
    void typedAddressMovesTheStates();
    void invalidAddressIsDescribed();
    void circleTellsWhetherItsPopupShows();
    void listsReactToEveryTextChange_data();
    void listsReactToEveryTextChange();
    void settingsItemsTellTheirMark();
    void keyboardOpensTogglesAndCloses();
    void arrowsMoveAmongThePanelsJumpers_data();
    void arrowsMoveAmongThePanelsJumpers();
    void focusMarkOnlyWithKeyboardFocus();
    void textsAreNamed();

private:
    // Looks a control up by its component name. The photograph is the one name answered from ui()
    // instead.
    QWidget *named(const QString &name) const
    {
        if (name == QLatin1String("BoardImage1"))
            return m_form->ui().BoardImage1;
        return m_form->Component<QWidget>(name);
    }
    // Opens the popup of a circle and pins it, as hovering and then clicking would. Linked circles
    // share one popup, which may be held by another member of the group, so the group is searched
    // when h itself has none. Returns null if no member has a popup.
    TPopupForm *openPinned(TBoardHighlight *h)
    {
        // The simulated pointer is parked off every window, so the hover has to be sent as a
        // message. It comes before the click, which acts on the popup that hovering brought up.
        Win::SendMessage(h, CM_MOUSEENTER);
        h->Click();
        TPopupForm *popup = h->Popup() ? h->Popup() : nullptr;
        for (TBoardHighlight *l : THighlightGroup(h).Members())
            if (!popup)
                popup = l->Popup();
        return popup;
    }

    // Owned by the fixture: made in init() and deleted in cleanup(), so no pointer to one of its
    // controls may be kept from one row to the next.
    TMainForm *m_form = nullptr;
};

void TestAccessibility::namesRolesDescriptions_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description"); // its beginning
    // The role is stored as an int because the column is declared as int; QFETCH needs the same
    // type, and the test casts the reported role to match.
    const auto row = [](const char *tag, const char *object, QAccessible::Role role,
                        const char *name, const char *description) {
        QTest::newRow(tag) << QString::fromLatin1(object) << int(role) << QString::fromLatin1(name)
                           << QString::fromLatin1(description);
    };
    row("photograph", "BoardImage1", QAccessible::Graphic, "Photograph of the KV-DUO-A card", "");
    row("circle, first", "BaseHighlight", QAccessible::Button, "Base Address", "Setup circle");
    row("circle, title with a slash", "ComATermAHighlight", QAccessible::Button, "Com A / Term I",
        "Setup circle");
    row("circle, linked", "BoardHighlight2", QAccessible::Button, "IRQ Level", "Setup circle");
    // Component numbers are not IRQ levels: IRQ0 to IRQ4 stand for levels 3 to 7, and IRQ5 to
    // IRQ10 for 9, 10, 11, 12, 14 and 15. So IRQ4 must announce itself as 7.
    row("IRQ jumper beside 7", "IRQ4", QAccessible::CheckBox, "IRQ 7 jumper", "");
    row("IRQ jumper beside 15", "IRQ10", QAccessible::CheckBox, "IRQ 15 jumper", "");
    row("single jumper takes its panel's caption", "TwoJumper3", QAccessible::CheckBox, "Com A 422",
        "");
    row("485 jumper", "B485", QAccessible::CheckBox, "Com B 485", "");
    row("address edit", "BaseEdit", QAccessible::EditableText, "Base address, hexadecimal",
        "Enter the base address");
    row("panel", "IRQPanel", QAccessible::Client, "", "Set these jumpers");
}

void TestAccessibility::namesRolesDescriptions()
{
    QFETCH(QString, object);
    QFETCH(int, role);
    QFETCH(QString, name);
    QFETCH(QString, description);
    QAccessibleInterface *iface = Iface(named(object));
    QVERIFY(iface);
    QCOMPARE(int(iface->role()), role);
    QCOMPARE(iface->text(QAccessible::Name), name);
    // Only the beginning is compared, and an empty expectation accepts whatever description there
    // is. The message prints the actual text when the check fails.
    QVERIFY2(description.isEmpty() || iface->text(QAccessible::Description).startsWith(description),
             qPrintable(iface->text(QAccessible::Description)));
    // Whatever claims to be a button or a check box must also be reachable by keyboard and offer
    // actions, or a client could announce it but not operate it.
    if (role == QAccessible::Button || role == QAccessible::CheckBox) {
        QVERIFY(iface->state().focusable);
        QVERIFY(iface->actionInterface());
    }
}

// The label column is expected twice: as the accessible name set on the list and as the name of
// the label related to it.
void TestAccessibility::listsAreLabelled_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("label");
    QTest::newRow("IRQ") << "IRQBox"
                         << "IRQ level";
    QTest::newRow("Com A 485") << "A485Box"
                               << "Com A RS-485 transmit";
    QTest::newRow("Com B 485") << "B485Box"
                               << "Com B RS-485 transmit";
}

// Some platforms name a list by its text; the label then comes by relation.
void TestAccessibility::listsAreLabelled()
{
    QFETCH(QString, list);
    QFETCH(QString, label);
    QWidget *box = named(list);
    // Read from the widget's own property, not from the interface, whose name may be the list's
    // text on some platforms.
    QCOMPARE(box->accessibleName(), label);
    QAccessibleInterface *iface = Iface(box);
    QCOMPARE(iface->role(), QAccessible::ComboBox);
    const auto labels = iface->relations(QAccessible::Label);
    // The size is checked before first() is called, since first() on an empty list is not allowed.
    // Each entry pairs an interface with its relation; .first is the interface.
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.first().first->text(QAccessible::Name), label);
    // The explanation differs from panel to panel, so either of the two beginnings is accepted.
    QVERIFY(iface->text(QAccessible::Description).startsWith(QLatin1String("Set these")) ||
            iface->text(QAccessible::Description).startsWith(QLatin1String("Must Install")));
}

void TestAccessibility::toggleActionIsAClick_data()
{
    // closedAfter also fixes the starting state, which the test expects to be the opposite. At
    // start IRQ 7 is open, while Com A 485 and address bit 5 are closed.
    QTest::addColumn<QString>("circle");
    QTest::addColumn<QString>("jumper");
    QTest::addColumn<bool>("closedAfter");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("shows");
    QTest::newRow("IRQ 7: closed, the list follows") << "IRQHighlight"
                                                     << "IRQ4" << true << "IRQBox"
                                                     << "IRQ7";
    QTest::newRow("Com A 485: opened, the list follows") << "A485Highlight"
                                                         << "A485" << false << "A485Box"
                                                         << "485 Transmit Disable";
    // An open address jumper counts as a 1 bit. The address starts at hexadecimal 300, and opening
    // A 5 adds 20, which gives 320.
    QTest::newRow("A 5: opened, the address follows") << "BaseHighlight"
                                                      << "AddressJumper5" << false << "BaseEdit"
                                                      << "320";
}

// Toggles a jumper through its accessible action and checks that this has the whole effect of a
// mouse click: one clicked signal, the new state in both the jumper and its interface, and the
// panel's list or edit brought into line.
void TestAccessibility::toggleActionIsAClick()
{
    QFETCH(QString, circle);
    QFETCH(QString, jumper);
    QFETCH(bool, closedAfter);
    QFETCH(QString, control);
    QFETCH(QString, shows);
    TPopupForm *popup = openPinned(m_form->Component<TBoardHighlight>(circle));
    QVERIFY(popup);
    // Activation comes from the window system some time after the popup is shown, so it is waited
    // for.
    QTRY_VERIFY(popup->isActiveWindow());
    auto *j = m_form->Component<TTwoJumper>(jumper);
    QVERIFY(j);
    QSignalSpy clicked(j, &TTwoJumper::clicked);
    QAccessibleInterface *iface = Iface(j);
    QVERIFY(iface->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::toggleAction()));
    // Checked before the action, so that a jumper already in the wanted state cannot pass without
    // having moved.
    QCOMPARE(iface->state().checked, !closedAfter);
    iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    // Exactly one signal: a second would toggle the jumper back or run the panel's handler twice.
    // There is no waiting here, so the action has to take effect before doAction() returns.
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(j->Closed(), closedAfter);
    QCOMPARE(iface->state().checked, closedAfter);
    QWidget *c = named(control);
    // The control column must name either a combo box or a line edit; whatever is not a combo box
    // is cast to QLineEdit unchecked.
    const QString text = qobject_cast<QComboBox *>(c) ? static_cast<QComboBox *>(c)->currentText()
                                                      : static_cast<QLineEdit *>(c)->text();
    QCOMPARE(text, shows);
}

// Announcing needs a platform bridge, which the end-to-end test has; here the states.
void TestAccessibility::typedAddressMovesTheStates()
{
    // Opening the popup is what gets the address jumpers built; without it the lookups below would
    // find nothing.
    QVERIFY(openPinned(m_form->ui().BaseHighlight));
    QTRY_VERIFY(addressJumper(m_form, 5));
    // The default address is hexadecimal 300, in which bit 5 is 0, so its jumper starts closed.
    // This makes the change below visible.
    QCOMPARE(Iface(addressJumper(m_form, 5))->state().checked, true);
    // 300 to 3E0: A 5, A 6 and A 7 open; A 8 and A 9 stay open.
    m_form->ui().BaseEdit->setText(QStringLiteral("3E0"));
    // Hexadecimal 3E0 is binary 11 1110 0000, with bits 5 to 9 all set, so all five jumpers must
    // report unchecked.
    for (int n = 5; n <= 9; ++n)
        QVERIFY(!Iface(addressJumper(m_form, n))->state().checked);
}

// The same interface is asked before and after each change, so the description must follow the
// edit's current text and not stay as it was when the interface was made.
void TestAccessibility::invalidAddressIsDescribed()
{
    QAccessibleInterface *edit = Iface(m_form->ui().BaseEdit);
    // The x is no hexadecimal digit, so the text cannot be read as an address.
    m_form->ui().BaseEdit->setText(QStringLiteral("x300"));
    QVERIFY(edit->text(QAccessible::Description).startsWith(QLatin1String("Invalid")));
    m_form->ui().BaseEdit->setText(QStringLiteral("300"));
    QVERIFY(edit->text(QAccessible::Description).startsWith(QLatin1String("Enter the base")));
}

// IRQHighlight and BoardHighlight2 are two circles for one popup. Only the first is opened, yet
// the expanded state has to appear and vanish on both.
void TestAccessibility::circleTellsWhetherItsPopupShows()
{
    TBoardHighlight *h = m_form->ui().IRQHighlight;
    TBoardHighlight *linked = m_form->ui().BoardHighlight2;
    QVERIFY(Iface(h)->state().expandable);
    QVERIFY(!Iface(h)->state().expanded);
    TPopupForm *popup = openPinned(h);
    QVERIFY(popup && popup->isVisible());
    // Both circles of the shared popup say so.
    QVERIFY(Iface(h)->state().expanded);
    QVERIFY(Iface(linked)->state().expanded);
    // The states are read straight after the click, so the popup must already be closed when
    // click() returns.
    popup->DoneButton()->click();
    QVERIFY(!Iface(h)->state().expanded);
    QVERIFY(!Iface(linked)->state().expanded);
}

void TestAccessibility::listsReactToEveryTextChange_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("closed"); // IRQ jumper closed afterwards, -1 none
    // The 2 is the component IRQ2, which is the jumper of level 5.
    QTest::newRow("typed") << "typed" << 2;
    QTest::newRow("set as text") << "text" << 2;
    QTest::newRow("set as text, other case") << "lower" << 2;
    QTest::newRow("through the edit's accessible text") << "accessible" << 2;
    QTest::newRow("picked") << "picked" << 2;
    QTest::newRow("a text that names no level") << "unknown" << -1;
}

// Puts IRQ5 into the list in several ways and expects the same outcome from each: one change
// signal, one closed jumper and the matching list entry. The start is IRQ7, so a way that triggers
// nothing leaves the wrong jumper closed and fails.
void TestAccessibility::listsReactToEveryTextChange()
{
    QFETCH(QString, how);
    QFETCH(int, closed);
    // The form's handlers are called directly, so the panel is ready without its popup being
    // shown.
    m_form->IRQPanelEnter(m_form->ui().IRQPanel);
    m_form->ui().IRQBox->SetItemIndex(5); // IRQ7, in code: no handler runs
    // Called by hand because setting the index in code does not run it; it brings the jumpers into
    // step with IRQ7.
    m_form->IRQBoxChange(m_form->ui().IRQBox);
    // Created after the preparation, so that only changes made by the way under test are counted.
    QSignalSpy changes(m_form->ui().IRQBox, &TComboBox::changed);
    QLineEdit *edit = m_form->ui().IRQBox->lineEdit();
    if (how == QLatin1String("typed")) {
        // With everything selected, the first key replaces the old text instead of adding to it.
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("IRQ5"));
        // The earlier signals are dropped so that the common check for one change holds for this
        // row too. If typing gave no signal at all, the count stays 0 and that check fails.
        while (changes.size() > 1) // one change per typed character; the last one counts
            changes.removeFirst();
    } else if (how == QLatin1String("text")) {
        edit->setText(QStringLiteral("IRQ5"));
    } else if (how == QLatin1String("lower")) {
        edit->setText(QStringLiteral("irq5"));
        // The match ignores case, but the text must stay as it was written.
        QCOMPARE(edit->text(), QStringLiteral("irq5"));
    } else if (how == QLatin1String("accessible")) {
        QAccessibleInterface *iface = Iface(edit);
        QVERIFY(iface && iface->editableTextInterface());
        // The range covers the whole old text, so nothing of IRQ7 is left beside the new one.
        iface->editableTextInterface()->replaceText(0, edit->text().size(), QStringLiteral("IRQ5"));
    } else if (how == QLatin1String("picked")) {
        // Entry 3 is IRQ5, two before the IRQ7 at entry 5. Unlike SetItemIndex() above, this call
        // is expected to report a change.
        m_form->ui().IRQBox->setCurrentIndex(3);
    } else {
        // The card has no jumper for level 8, so no entry matches and every jumper must end up
        // open.
        edit->setText(QStringLiteral("IRQ8"));
    }
    QCOMPARE(changes.size(), 1);
    // Goes over all eleven jumpers, so one left closed from IRQ7 is caught as well. With -1 no k
    // matches, and all must be open.
    for (int k = 0; k <= 10; ++k)
        QCOMPARE(m_form->Component<TTwoJumper>(QStringLiteral("IRQ%1").arg(k))->Closed(),
                 k == closed);
    // The list entry is one above the jumper number: jumper 2 gives entry 3. A text without a
    // level leaves no entry selected, -1.
    QCOMPARE(m_form->ui().IRQBox->ItemIndex(), closed < 0 ? -1 : closed + 1);
}

// The explanation of every popup and the Help text carry the names a screen-reader user
// hears.
void TestAccessibility::textsAreNamed()
{
    for (TBoardHighlight *h : {m_form->ui().BaseHighlight, m_form->ui().A485Highlight}) {
        TPopupForm *popup = openPinned(h);
        QVERIFY(popup);
        QAccessibleInterface *memo = Iface(popup->StatusMemo());
        QCOMPARE(memo->text(QAccessible::Name), QStringLiteral("Explanation"));
        QVERIFY(memo->state().readOnly);
    }
    // The supporter builds its windows for the application's main window.
    TScreen::SetMainForm(m_form);
    // The main form is registered just for this call and taken back before the next check. A
    // failing check returns from the function at once and would otherwise leave the application
    // pointing at a window that cleanup() deletes.
    m_form->ui().SetSup->BuildWindows();
    TScreen::SetMainForm(nullptr);
    QAccessibleInterface *help = Iface(m_form->ui().SetSup->HelpForm()->HelpRich);
    QCOMPARE(help->text(QAccessible::Name), QStringLiteral("Help"));
}

void TestAccessibility::settingsItemsTellTheirMark()
{
    QMenu *settings = nullptr;
    // The menu may be filled only after the window has been shown, so both the menu and its number
    // of items are waited for.
    QTRY_VERIFY((settings = m_form->findChild<QMenu *>(QStringLiteral("Settings1"))));
    // One item per title: the two IRQ circles share theirs.
    QTRY_COMPARE(settings->actions().size(), 10);
    // The menu itself is never opened: its marks must follow the popup on their own.
    openPinned(m_form->ui().A485Highlight);
    QAccessibleInterface *menu = Iface(settings);
    QCOMPARE(menu->childCount(), 10);
    int checked = 0;
    for (int i = 0; i < menu->childCount(); ++i) {
        QAccessibleInterface *item = menu->child(i);
        QVERIFY(item->state().checkable);
        // The name check alone would pass with no item marked, so the marked ones are counted too
        // and must come to exactly one.
        if (item->state().checked) {
            ++checked;
            QCOMPARE(item->text(QAccessible::Name), QStringLiteral("Com A 485"));
        }
    }
    QCOMPARE(checked, 1);
}

void TestAccessibility::keyboardOpensTogglesAndCloses()
{
    // Focus and key handling depend on the active window, so the form must be active before the
    // first key is sent.
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    // The first circle has the focus; Tab goes to the next one in the layout's order.
    QTRY_COMPARE(QApplication::focusWidget(), m_form->ui().BaseHighlight);
    QTest::keyClick(m_form->ui().BaseHighlight, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), m_form->ui().IRQHighlight);
    QTest::keyClick(m_form->ui().IRQHighlight, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), m_form->ui().BaseHighlight);

    // Return opens and pins the popup; the address edit, its first control, has the focus.
    QTest::keyClick(m_form->ui().BaseHighlight, Qt::Key_Return);
    TPopupForm *popup = m_form->ui().BaseHighlight->Popup();
    QVERIFY(popup && popup->isVisible());
    QVERIFY(m_form->ui().BaseHighlight->Pinned());
    QTRY_COMPARE(QApplication::focusWidget(), m_form->ui().BaseEdit);
    // Qt keeps this attribute on the window whose focus was last moved by keyboard; the jumpers'
    // focus mark depends on it, so opening by key must set it.
    QVERIFY(popup->testAttribute(Qt::WA_KeyboardFocusChange));

    // Tab to A 5; Space clicks it: toggled, the address written back.
    QTest::keyClick(m_form->ui().BaseEdit, Qt::Key_Tab);
    TTwoJumper *a5 = addressJumper(m_form, 5);
    QCOMPARE(QApplication::focusWidget(), a5);
    QSignalSpy clicked(a5, &TTwoJumper::clicked);
    QTest::keyClick(a5, Qt::Key_Space);
    QCOMPARE(clicked.size(), 1);
    QVERIFY(!a5->Closed());
    // A 5 was closed at address 300; opening it sets that bit, giving 320.
    QCOMPARE(m_form->ui().BaseEdit->text(), QStringLiteral("320"));
    // Held down, Space clicks once.
    QTest::keyPress(a5, Qt::Key_Space);
    QTest::keyPress(a5, Qt::Key_Space, Qt::NoModifier, -1);
    // The last argument marks the event as an auto-repeat, which the keyPress() helper above
    // cannot do. Two plain presses, one repeat and one release must raise the count by one, from 1
    // to 2.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(a5, &repeat);
    QTest::keyRelease(a5, Qt::Key_Space);
    QCOMPARE(clicked.size(), 2);

    // Escape closes it as Done does; the keyboard is back on the circle.
    QTest::keyClick(a5, Qt::Key_Escape);
    QVERIFY(!popup->isVisible());
    // The popup is hidden at once, but the main window gets its activation back from the window
    // system later, hence the waiting.
    QTRY_VERIFY(m_form->isActiveWindow());
    QTRY_COMPARE(QApplication::focusWidget(), m_form->ui().BaseHighlight);
}

void TestAccessibility::arrowsMoveAmongThePanelsJumpers_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("to");
    // The IRQ column from the top: 9, 10, 11, 12, 14, 15, 7, 6, 5, 4, 3.
    QTest::newRow("down from 9 to 10") << "IRQ5" << int(Qt::Key_Down) << "IRQ6";
    // From the top the component numbers run 5 to 10 and then 4 down to 0, so the move must follow
    // the position on the panel and not the number: after IRQ10 comes IRQ4.
    QTest::newRow("right from 15 to 7") << "IRQ10" << int(Qt::Key_Right) << "IRQ4";
    QTest::newRow("up from 7 to 15") << "IRQ4" << int(Qt::Key_Up) << "IRQ10";
    QTest::newRow("left from 10 to 9") << "IRQ6" << int(Qt::Key_Left) << "IRQ5";
    // The ends do not wrap round: the focus stays on the first or last jumper.
    QTest::newRow("up at the top stays") << "IRQ5" << int(Qt::Key_Up) << "IRQ5";
    QTest::newRow("down at the bottom stays") << "IRQ0" << int(Qt::Key_Down) << "IRQ0";
}

void TestAccessibility::arrowsMoveAmongThePanelsJumpers()
{
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(QString, to);
    TPopupForm *popup = openPinned(m_form->ui().IRQHighlight);
    QTRY_VERIFY(popup->isActiveWindow());
    // A pinned popup starts at its list.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(m_form->ui().IRQBox));
    // Kept to compare after the key: an arrow that toggled a jumper would change the list's text.
    const QString states = m_form->ui().IRQBox->currentText();
    auto *start = m_form->Component<TTwoJumper>(from);
    start->setFocus(Qt::TabFocusReason);
    QTest::keyClick(start, Qt::Key(key));
    QCOMPARE(QApplication::focusWidget(), m_form->Component<QWidget>(to));
    // Moving is not choosing.
    QCOMPARE(m_form->ui().IRQBox->currentText(), states);
}

// The focus stays on one jumper while only the window's keyboard attribute is switched, so any
// difference between the two pictures comes from the mark alone.
void TestAccessibility::focusMarkOnlyWithKeyboardFocus()
{
    TPopupForm *popup = openPinned(m_form->ui().IRQHighlight);
    QTRY_VERIFY(popup->isActiveWindow());
    auto *j = m_form->Component<TTwoJumper>(QStringLiteral("IRQ5"));
    // A reason other than Tab, so that the focus does not itself count as moved by keyboard; the
    // attribute is then set by hand both ways.
    j->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(j->hasFocus());
    popup->setAttribute(Qt::WA_KeyboardFocusChange, false);
    QVERIFY(!j->ShowsFocusMark());
    const QImage plain = Picture(j);
    popup->setAttribute(Qt::WA_KeyboardFocusChange, true);
    QVERIFY(j->ShowsFocusMark());
    const QImage marked = Picture(j);
    QVERIFY(plain != marked);
    const QRgb highlight = j->palette().color(QPalette::Highlight).rgb();
    // The mark is drawn in the highlight colour and reaches the corner. Alpha is forced to opaque
    // on both sides, so only the colour is compared.
    QCOMPARE(marked.pixel(0, 0) | 0xFF000000u, highlight | 0xFF000000u);
    // A pixel further in must be the same in both pictures: the mark may not cover the jumper.
    QCOMPARE(marked.pixel(17, 9), plain.pixel(17, 9));
}

// Creates a full QApplication, which widgets need. The generated moc code is included below it
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
