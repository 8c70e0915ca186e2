// Program messages and Qt's own events kept apart: keys pressed in a popup reach its
// controls and nothing else, Escape closes it as Done does, and every event type the
// program defines is its own.
#include "shownmainform.h"
#include <app/mainform.h>
#include <controls/boardhighlight.h>
#include <controls/popupform.h>
#include <controls/twojumper.h>
#include <platform/cursor.h>
#include <platform/messages.h>
#include <platform/platformtesting.h>
#include <platform/stdctrls.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// What the user sees of the popup and its circle.
struct PopupState
{
    // The field order matters: stateOf and the expected value in keysInPopupControls fill this
    // struct by position.
    bool visible;
    bool lit;
    bool pinned;
    bool active;
    bool closeOnLeave;
    // QCOMPARE needs this operator. It takes in every field, so a key that disturbs just one of
    // them fails the row.
    bool operator==(const PopupState &o) const
    {
        return visible == o.visible && lit == o.lit && pinned == o.pinned && active == o.active &&
               closeOnLeave == o.closeOnLeave;
    }
};

PopupState stateOf(const TBoardHighlight *h)
{
    const TPopupForm *p = h->Popup();
    // A circle with no popup reads as not visible and not close-on-leave, so this can be called
    // before the popup exists.
    return {p && p->isVisible(), h->Lit(), h->Pinned(), h->PopupActive(), p && p->CloseOnLeave()};
}

// QCOMPARE finds this overload through the argument's namespace and prints both states when they
// differ. Qt Test releases the text with delete[], hence qstrdup.
char *toString(const PopupState &s)
{
    return qstrdup(QStringLiteral("visible %1 lit %2 pinned %3 active %4 close-on-leave %5")
                       .arg(s.visible)
                       .arg(s.lit)
                       .arg(s.pinned)
                       .arg(s.active)
                       .arg(s.closeOnLeave)
                       .toLatin1()
                       .constData());
}

// Gives one letter per jumper, 5 first and 9 last: C closed, O open, - not found. CCCOO means 5, 6
// and 7 closed, 8 and 9 open.
QString addressJumpers(const TMainForm &f)
{
    QString s;
    for (int n = 5; n <= 9; ++n) {
        const auto *j = f.Component<TTwoJumper>(QStringLiteral("AddressJumper%1").arg(n));
        s += j ? (j->Closed() ? QLatin1Char('C') : QLatin1Char('O')) : QLatin1Char('-');
    }
    return s;
}

} // namespace

class TestMessages : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs init and cleanup around every data row as well as every test function, so no
    // row sees a popup or text left by another.
    void init()
    {
        m_form = ShowMainForm();
        QVERIFY(m_form);
    }
    void cleanup() { CloseMainForm(m_form); }

    void keysInPopupControls_data();
    void keysInPopupControls();
    void typingStillMovesTheJumpers();
    void programEventTypesAreRegistered();

private:
    TMainForm *m_form = nullptr;
};

void TestMessages::keysInPopupControls_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("controlUsesIt");
    QTest::addColumn<bool>("closesPopup");

    struct Key
    {
        const char *name;
        int key;
    };
    const Key keys[] = {{"Escape", Qt::Key_Escape},  {"Return", Qt::Key_Return}, {"Up", Qt::Key_Up},
                        {"Page Up", Qt::Key_PageUp}, {"F1", Qt::Key_F1},         {"F5", Qt::Key_F5},
                        {"letter A", Qt::Key_A}};
    // Which keys change what the control shows: the edit and the editable list take
    // letters, the list moves up.
    const auto uses = [](const QString &control, int key) {
        return (control == QLatin1String("edit") && key == Qt::Key_A) ||
               (control == QLatin1String("list") &&
                (key == Qt::Key_A || key == Qt::Key_Up || key == Qt::Key_PageUp));
    };
    // Four controls by seven keys give 28 rows, named like "edit, Escape". Escape is the one key
    // expected to close the popup, whichever control has the focus.
    for (const char *control : {"edit", "list", "button", "memo"})
        for (const Key &k : keys)
            QTest::addRow("%s, %s", control, k.name)
                << QString::fromLatin1(control) << k.key << uses(QLatin1String(control), k.key)
                << (k.key == Qt::Key_Escape);
}

void TestMessages::keysInPopupControls()
{
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(bool, controlUsesIt);
    QFETCH(bool, closesPopup);

    // The list sits in the IRQ circle's popup; the other three controls are reached through the
    // base circle's.
    const bool irq = control == QLatin1String("list");
    TBoardHighlight *h = irq ? m_form->ui().IRQHighlight : m_form->ui().BaseHighlight;
    Win::SendMessage(h, CM_MOUSEENTER);
    h->Click();
    TPopupForm *popup = h->Popup();
    QVERIFY(popup);
    // The window system activates windows asynchronously, and a control cannot take the keyboard
    // focus before its window is active.
    QTRY_VERIFY(popup->isActiveWindow());

    QWidget *target = nullptr;
    // Kept as a function because it is read twice, before and after the key.
    std::function<QString()> shown;
    if (control == QLatin1String("edit")) {
        target = m_form->ui().BaseEdit;
        // The jumpers are part of the text, so a key that moved one without changing the edit
        // would still count as a change.
        shown = [this] { return m_form->ui().BaseEdit->text() + addressJumpers(*m_form); };
    } else if (irq) {
        // Start from the last entry: on the first one Up and Page Up would have nowhere to go, and
        // their rows expect the text to change.
        m_form->ui().IRQBox->setCurrentIndex(m_form->ui().IRQBox->count() - 1);
        target = m_form->ui().IRQBox;
        shown = [this] { return m_form->ui().IRQBox->currentText(); };
    } else if (control == QLatin1String("button")) {
        target = popup->DoneButton();
        shown = [popup] { return popup->DoneButton()->text(); };
    } else {
        target = popup->StatusMemo();
        shown = [popup] { return popup->StatusMemo()->toPlainText(); };
    }
    target->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), target);

    const PopupState before = stateOf(h);
    // Without this check, a popup that never opened fully could pass the unchanged-state
    // comparison below.
    QVERIFY(before.visible && before.lit && before.pinned && before.active);
    const QString shownBefore = shown();

    QTest::keyClick(target, Qt::Key(key));

    if (closesPopup) {
        // Done's path: hidden, dark, the menu item unchecked; the keyboard is back on the
        // circle in the main window.
        QCOMPARE(stateOf(h), (PopupState{false, false, true, false, false}));
        // Closing only hides the popup. The object must survive, since it is used here and shown()
        // reads its controls once more below.
        QVERIFY(!h->Popup()->isVisible());
        QTRY_VERIFY(m_form->isActiveWindow());
        QTRY_COMPARE(QApplication::focusWidget(), h);
    } else {
        // This covers Return on the Done button too: the popup has to stay open.
        QCOMPARE(stateOf(h), before);
    }
    // Checks both directions: a key the control should use must change the text, and any other,
    // Escape included, must leave it alone.
    QCOMPARE(shown() != shownBefore, controlUsesIt);
}

void TestMessages::typingStillMovesTheJumpers()
{
    TBoardHighlight *h = m_form->ui().BaseHighlight;
    Win::SendMessage(h, CM_MOUSEENTER);
    h->Click();
    QTRY_VERIFY(h->Popup()->isActiveWindow());
    QCOMPARE(addressJumpers(*m_form), QStringLiteral("CCCOO"));

    m_form->ui().BaseEdit->setFocus(Qt::OtherFocusReason);
    // With everything selected, the first typed character replaces the old text instead of being
    // inserted into it.
    m_form->ui().BaseEdit->selectAll();
    QTest::keyClicks(m_form->ui().BaseEdit, QStringLiteral("3E0"));
    QCOMPARE(m_form->ui().BaseEdit->text(), QStringLiteral("3E0"));
    // Hexadecimal 3E0 is binary 11 1110 0000, with bits 5 to 9 set, and all five jumpers are
    // expected open.
    QCOMPARE(addressJumpers(*m_form), QStringLiteral("OOOOO"));
    QVERIFY(h->Popup()->isVisible());
}

void TestMessages::programEventTypesAreRegistered()
{
    const QList<QEvent::Type> types = ProgramEventTypes();
    QVERIFY(!types.isEmpty());
    for (QEvent::Type t : types) {
        // QEvent::User itself is refused too, as the comparison is strict.
        QVERIFY2(t > QEvent::User && t <= QEvent::MaxUser, "outside the range Qt hands out");
        // Asking for a registered number gives another one back.
        QVERIFY2(QEvent::registerEventType(int(t)) != int(t), "not a registered type");
        // Two messages sharing one type would give a count of 2.
        QCOMPARE(types.count(t), 1);
    }
    // A message travels as the registered type whatever its number.
    for (int msg : {CM_MOUSEENTER, CM_MOUSELEAVE, WM_SETUP_START, 6 /* a key press's number */}) {
        TMessage m(msg);
        QVERIFY(types.contains(m.type()));
        QCOMPARE(MessageOf(&m), &m);
    }
    QKeyEvent key(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    // A real key press has type 6, the same number as the last message above, yet must not be
    // taken for a program message.
    QCOMPARE(MessageOf(&key), nullptr);
}

QTEST_MAIN(TestMessages)
#include "tst_messages.moc"
