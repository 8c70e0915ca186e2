// Thousands of random user actions on the real main window, seeded and reproducible,
// with the program's invariants checked after every step. Set STRESS_SEED and
// STRESS_STEPS to replay or lengthen a run.
#include "messageboxwatch.h"
#include <app/mainform.h>
#include <controls/boardhighlight.h>
#include <controls/boardimage.h>
#include <controls/popupform.h>
#include <controls/radiopanel.h>
#include <controls/twojumper.h>
#include <platform/application.h>
#include <platform/cursor.h>
#include <platform/menuitem.h>
#include <platform/messages.h>
#include <platform/platformtesting.h>

#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>

// Sanitizers make every step several times slower; the full run is the normal build's.
#ifdef CARDSETUP_SANITIZED
#define STRESS_DEFAULT_STEPS 4000
#else
#define STRESS_DEFAULT_STEPS 20000
#endif

namespace {

// Four minutes. The loop looks at the clock before each step, so reaching the limit ends the run
// early without failing it, and the closing line tells how many steps were done.
constexpr qint64 kTimeLimitMs = 240000;

// Good and bad addresses mixed, judged by parseAddress: "3F8" is accepted and masked to 3E0,
// "fffffffff" has nine digits and is refused, and the last entry shrinks to "320" once its leading
// zeros go. The empty entry makes the typing step press Delete instead.
const char *const kAddressTexts[] = {"300",
                                     "3e0",
                                     "3F8",
                                     "0300",
                                     "100",
                                     "E0",
                                     "1000",
                                     "FFFFFFFF",
                                     "100000000",
                                     "",
                                     "3 00",
                                     "x300",
                                     "-100",
                                     "2a0",
                                     "0",
                                     "fffffffff",
                                     "00000000000000000320"};

// The same grammar as the program's, written again so that the check is independent.
bool parseAddress(const QString &text, quint32 &address)
{
    bool ok = false;
    // Leading zeros do not count towards the length, but one digit is kept, so "0" is still a
    // number with the value 0.
    QString digits = text;
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    // Eight hexadecimal digits are the most that fit in 32 bits: "FFFFFFFF" passes, "100000000"
    // does not. On a refusal the caller's address is left untouched.
    if (text.isEmpty() || digits.size() > 8)
        return false;
    // Each character is checked before the conversion, so a sign, a blank or an "x" is refused
    // here and does not depend on how leniently toUInt reads it.
    for (QChar c : text)
        if (!QStringLiteral("0123456789abcdefABCDEF").contains(c))
            return false;
    const quint32 v = digits.toUInt(&ok, 16);
    // Keeps bits 5 to 9, the ones that AddressJumper5 to AddressJumper9 stand for. 3F8 becomes
    // 3E0, 2A0 stays as it is, and 1000 becomes 0.
    address = v & 0x3E0;
    return ok;
}

} // namespace

// Plays the user and keeps its own small model beside the form: where the pointer is, the last
// valid address and the errors reported. act() changes the form, and check() compares the form
// with the model after each step.
class TestStress : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Reported errors are gathered here and make the next check() fail. The reporter captures
        // this object, so cleanupTestCase() puts an empty one in its place.
        SetErrorReporter([this](const QString &m) { m_errors << m; });
    }
    void cleanupTestCase()
    {
        SetCursorPosOverride(std::nullopt);
        SetErrorReporter({});
    }

    void randomUserActions();

private:
    struct Step
    {
        int number;
        QString action;
    };

    // Carries out one kind of action, 0 to 12. If what it needs is not there, such as a visible
    // popup, it returns with m_lastAction still empty; the step counts and is checked all the
    // same.
    void act(int kind);
    void check(const Step &step);

    // What lies under the simulated pointer: a circle, a popup, or the photograph.
    void leaveCurrent();
    void hover(TBoardHighlight *h);
    void moveIntoPopup(TPopupForm *p);
    void moveToPhotograph();

    QList<TPopupForm *> visiblePopups() const;
    template <typename T> T *pick(const QList<T *> &list)
    {
        // An empty list gives null and draws no random number, so a replay depends on the form
        // passing through the same states as well as on the seed.
        return list.isEmpty() ? nullptr : list[int(m_rng.bounded(quint32(list.size())))];
    }

    TMainForm *m_form = nullptr;
    QList<TBoardHighlight *> m_circles;
    QRandomGenerator m_rng;
    quint32 m_seed = 0;
    // At most one of these two is set; both null means the pointer is on the photograph. As
    // QPointers they turn null when their widget is destroyed, so no leave message goes to a dead
    // one.
    QPointer<TBoardHighlight> m_underCircle;
    QPointer<TPopupForm> m_underPopup;
    // The model's starting value must match the address the form starts with, since check()
    // compares the two before anything has been typed.
    quint32 m_lastValid = 0x300;
    QStringList m_errors;
    // A box that a step opens is answered with its Escape button.
    TMessageBoxWatch m_boxes;
    QString m_lastAction;
};

QList<TPopupForm *> TestStress::visiblePopups() const
{
    QList<TPopupForm *> out;
    // The list is built afresh at each call because a step can open or close popups. Its order
    // follows the screen's list, and pick() chooses by position in it.
    for (TForm *f : TScreen::Forms())
        if (auto *p = qobject_cast<TPopupForm *>(f); p && p->isVisible())
            out << p;
    return out;
}

void TestStress::leaveCurrent()
{
    // The leave message goes out before the pointers are cleared. A popup that was closed under
    // the pointer is hidden by now and gets no message.
    if (m_underCircle)
        Win::SendMessage(m_underCircle, CM_MOUSELEAVE);
    else if (m_underPopup && m_underPopup->isVisible())
        Win::SendMessage(m_underPopup, CM_MOUSELEAVE);
    m_underCircle = nullptr;
    m_underPopup = nullptr;
}

void TestStress::hover(TBoardHighlight *h)
{
    if (m_underCircle == h)
        return;
    // The new position is set before the leave message, so a handler that asks for the cursor
    // finds it where the pointer has gone, not where it was.
    SetCursorPosOverride(h->mapToGlobal(h->rect().center()));
    leaveCurrent();
    m_underCircle = h;
    Win::SendMessage(h, CM_MOUSEENTER);
}

void TestStress::moveIntoPopup(TPopupForm *p)
{
    // The position is set even if the pointer is already in this popup, as the popup may have
    // moved since. No enter message is sent, only the leave for what was under the pointer before.
    SetCursorPosOverride(p->frameGeometry().center());
    if (m_underPopup == p)
        return;
    leaveCurrent();
    m_underPopup = p;
}

void TestStress::moveToPhotograph()
{
    // The board's top-left corner lies outside every circle.
    SetCursorPosOverride(m_form->ui().BoardImage1->mapToGlobal(QPoint(3, 3)));
    leaveCurrent();
}

void TestStress::act(int kind)
{
    QList<TPopupForm *> popups = visiblePopups();
    // Drawn before the kind is looked at, so a visible popup uses up a random number even in steps
    // that have no need of one.
    TPopupForm *popup = pick(popups);
    switch (kind) {
    case 0: {
        TBoardHighlight *h = pick(m_circles);
        m_lastAction = QStringLiteral("hover %1").arg(h->objectName());
        hover(h);
        break;
    }
    case 1:
        m_lastAction = QStringLiteral("pointer to the photograph");
        moveToPhotograph();
        break;
    case 2:
        if (!popup)
            return;
        m_lastAction = QStringLiteral("pointer into popup %1").arg(popup->Caption());
        moveIntoPopup(popup);
        break;
    case 3: {
        TBoardHighlight *h = pick(m_circles);
        m_lastAction = QStringLiteral("click %1").arg(h->objectName());
        // A click comes with the pointer over the circle, so the enter message goes first unless
        // the pointer is there already.
        hover(h);
        h->Click();
        break;
    }
    case 4: {
        if (!popup)
            return;
        TTwoJumper *j = pick(popup->findChildren<TTwoJumper *>());
        if (!j)
            return;
        m_lastAction = QStringLiteral("click jumper %1").arg(j->objectName());
        moveIntoPopup(popup);
        j->click();
        break;
    }
    case 5: {
        QList<TMenuItem *> items = m_form->findChildren<TMenuItem *>();
        TMenuItem *item = pick(items);
        if (!item)
            return;
        m_lastAction = QStringLiteral("menu %1").arg(item->text());
        item->trigger();
        break;
    }
    case 6: {
        if (!m_form->ui().BaseEdit->isVisible())
            return;
        const char *text = kAddressTexts[m_rng.bounded(quint32(std::size(kAddressTexts)))];
        m_lastAction = QStringLiteral("type \"%1\" as the address").arg(QLatin1String(text));
        m_form->ui().BaseEdit->setFocus();
        // With everything selected, the first key replaces the old text. Each key then changes the
        // text and the model: "3F8" passes through 3, 3F and 3F8, which give the addresses 0, 20
        // and 3E0.
        m_form->ui().BaseEdit->selectAll();
        if (*text)
            QTest::keyClicks(m_form->ui().BaseEdit, QLatin1String(text));
        else
            QTest::keyClick(m_form->ui().BaseEdit, Qt::Key_Delete);
        break;
    }
    case 7: {
        if (!m_form->ui().IRQBox->isVisible())
            return;
        const int i = int(m_rng.bounded(quint32(m_form->ui().IRQBox->count())));
        if (m_rng.bounded(2)) {
            m_lastAction = QStringLiteral("choose IRQ item %1").arg(i);
            m_form->ui().IRQBox->setCurrentIndex(i);
            // Qt emits activated for a user's choice but not for setCurrentIndex(), so the signal
            // is sent by hand to make this look like a pick from the list.
            emit m_form->ui().IRQBox->activated(i);
        } else {
            // Typed, sometimes with a slip of the finger.
            QString text = m_form->ui().IRQBox->itemText(i);
            // One time in four the text gets an extra 7, which tests an entry that may match no
            // item.
            if (m_rng.bounded(4) == 0)
                text += QLatin1Char('7');
            m_lastAction = QStringLiteral("type \"%1\" as the IRQ").arg(text);
            m_form->ui().IRQBox->lineEdit()->setFocus();
            m_form->ui().IRQBox->lineEdit()->selectAll();
            QTest::keyClicks(m_form->ui().IRQBox->lineEdit(), text);
        }
        break;
    }
    case 8: {
        TComboBox *box = m_rng.bounded(2) ? m_form->ui().A485Box : m_form->ui().B485Box;
        if (!box->isVisible())
            return;
        const int i = int(m_rng.bounded(quint32(box->count())));
        m_lastAction = QStringLiteral("choose %1 item %2").arg(box->objectName()).arg(i);
        box->setCurrentIndex(i);
        emit box->activated(i);
        break;
    }
    case 9: {
        if (!popup)
            return;
        const bool memo = m_rng.bounded(2);
        m_lastAction =
            QStringLiteral("focus %1 of %2")
                .arg(memo ? QStringLiteral("memo") : QStringLiteral("panel"), popup->Caption());
        // A widget gets the keyboard focus only in the active window, so the popup is activated
        // first.
        popup->activateWindow();
        if (memo)
            popup->StatusMemo()->setFocus();
        else if (TRadioPanel *panel = popup->findChild<TRadioPanel *>())
            panel->setFocus();
        break;
    }
    case 10: {
        if (!popup)
            return;
        QPushButton *buttons[] = {popup->PreviousButton(), popup->NextButton(),
                                  popup->DoneButton()};
        QPushButton *b = buttons[m_rng.bounded(3)];
        m_lastAction = QStringLiteral("%1 in %2").arg(b->text(), popup->Caption());
        moveIntoPopup(popup);
        b->click();
        break;
    }
    case 11:
        m_lastAction = QStringLiteral("start message");
        Win::SendMessage(m_form->ui().BoardImage1, WM_SETUP_START);
        break;
    case 12:
        if (!popup)
            return;
        m_lastAction = QStringLiteral("close box of %1").arg(popup->Caption());
        // The pointer is left where it was, so m_underPopup may now name a hidden popup;
        // leaveCurrent() allows for that.
        popup->close();
        break;
    }
}

// A failed QVERIFY2 returns from this function only, so the loop that calls it has to ask whether
// the test has failed.
void TestStress::check(const Step &step)
{
    const QString where =
        QStringLiteral("seed %1, step %2 (%3)").arg(m_seed).arg(step.number).arg(step.action);
    auto fail = [&where](const QString &what) {
        return qPrintable(QStringLiteral("%1 at %2").arg(what, where));
    };

    // At most one popup per linked group, whoever created it.
    const QList<TForm *> forms = TScreen::Forms();
    QSet<QString> groups;
    for (TForm *f : forms)
        if (auto *p = qobject_cast<TPopupForm *>(f)) {
            // Hidden popups count too. Two popups may share a caption if their tags differ.
            const QString key = p->Caption() + QLatin1Char('|') + QString::number(p->tag());
            QVERIFY2(!groups.contains(key), fail(QStringLiteral("two popups for ") + key));
            groups.insert(key);
        }

    // A menu item is checked exactly when its popup is pinned and visible.
    for (TMenuItem *item : m_form->findChildren<TMenuItem *>()) {
        // Stays false when no circle with this title has a popup, so such an item must be
        // unchecked.
        bool expected = false;
        for (TBoardHighlight *h : m_circles)
            if (h->Title() == item->text() && h->Popup())
                expected = h->Pinned() && h->Popup()->isVisible();
        QVERIFY2(
            item->Checked() == expected,
            fail(QStringLiteral("menu item %1 checked %2").arg(item->text()).arg(item->Checked())));
    }

    // The address jumpers show the last valid address.
    const auto jumper = [this](const QString &name) { return m_form->Component<TTwoJumper>(name); };
    // The jumpers are compared only once they exist. A set bit means an open jumper: for 300, bits
    // 8 and 9 are set, so jumpers 8 and 9 are open and 5 to 7 closed.
    if (jumper(QStringLiteral("AddressJumper5")))
        for (int n = 5; n <= 9; ++n)
            QVERIFY2(jumper(QStringLiteral("AddressJumper%1").arg(n))->Closed() ==
                         !(m_lastValid & (1u << n)),
                     fail(QStringLiteral("A %1 does not show address %2")
                              .arg(n)
                              .arg(m_lastValid, 0, 16)));

    // Exactly the selected IRQ jumper is closed.
    // The first entry into the panel numbers its jumpers.
    if (jumper(QStringLiteral("IRQ0"))->tag() != 0)
        for (int i = 1; i <= 11; ++i)
            QVERIFY2(jumper(QStringLiteral("IRQ%1").arg(i - 1))->Closed() ==
                         (i == m_form->ui().IRQBox->ItemIndex()),
                     fail(QStringLiteral("IRQ jumper %1 against item %2")
                              .arg(i - 1)
                              .arg(m_form->ui().IRQBox->ItemIndex())));

    QVERIFY2(m_errors.isEmpty(),
             fail(QStringLiteral("error box: ") + m_errors.join(QLatin1String("; "))));
}

void TestStress::randomUserActions()
{
    // The fixed default makes plain runs repeat the same sequence; the seed in use also appears in
    // the failure text and the closing line.
    const quint32 seed = qEnvironmentVariableIsSet("STRESS_SEED")
                             ? quint32(qEnvironmentVariableIntValue("STRESS_SEED"))
                             : 20261215u;
    const int steps = qEnvironmentVariableIsSet("STRESS_STEPS")
                          ? qEnvironmentVariableIntValue("STRESS_STEPS")
                          : STRESS_DEFAULT_STEPS;
    m_rng.seed(seed);
    m_seed = seed;

    TMainForm form;
    m_form = &form;
    TScreen::SetMainForm(&form);
    form.resize(1000, 700);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The first paints add the menu entries; the first idle moment runs the set-up (the
    // test's waits never let the loop block, so the moment is given here).
    TApplication::instance()->DoIdle();
    QVERIFY(!HasIdleHandler());
    // The circles are collected after the window has been shown and set up, and once only, so the
    // list holds for the whole run.
    for (QObject *c : form.ui().BoardImage1->children())
        if (auto *h = qobject_cast<TBoardHighlight *>(c))
            m_circles << h;
    QTRY_COMPARE(form.findChildren<TMenuItem *>().size(), 10);

    // Every text the edit holds counts, also those in the middle of typing.
    connect(form.ui().BaseEdit, &QLineEdit::textChanged, this, [this](const QString &text) {
        // A refused text leaves m_lastValid alone, so the jumpers are expected to go on showing
        // the address before it.
        quint32 address = 0;
        if (parseAddress(text, address))
            m_lastValid = address;
    });

    QElapsedTimer clock;
    clock.start();
    int done = 0;
    for (; done < steps && clock.elapsed() < kTimeLimitMs; ++done) {
        m_lastAction.clear();
        // Gives 0 to 12, one number for each case in act(). A new case needs a higher bound here
        // or it is not reached.
        act(int(m_rng.bounded(13u)));
        // Lets queued events take effect first, so that check() sees the form settled after the
        // action.
        QCoreApplication::processEvents();
        check({done, m_lastAction});
        if (QTest::currentTestFailed())
            return;
    }
    qInfo("stress: %d steps with seed %u in %lld ms", done, seed, clock.elapsed());
    m_form = nullptr;
}

int main(int argc, char **argv)
{
    // Qt needs the application object before any widget is made, and it must outlive the form,
    // which is local to the test.
    TApplication app(argc, argv);
    TestStress tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_stress.moc"
