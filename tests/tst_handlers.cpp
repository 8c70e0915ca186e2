// The main window's handlers: typed values turned into jumper positions and back.
#include "testsdir.h"
#include <app/mainform.h>
#include <card/cardtable.h>
#include <card/resourcecheck.h>
#include <card/settingsfile.h>
#include <controls/radiopanel.h>
#include <controls/twojumper.h>
#include <hostcheck/hostchecktesting.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

// The address jumper of bit n, once the panel has built it.
TTwoJumper *addressJumper(const TMainForm &f, int n)
{
    // Gives nullptr as long as BasePanelEnter has not run on the form, because the address jumpers
    // are created there.
    return f.Component<TTwoJumper>(QStringLiteral("AddressJumper%1").arg(n));
}

// Closed states of A 5 to A 9 as a string, e.g. "CCCOO".
QString addressJumpers(const TMainForm &f)
{
    // The leftmost character is A 5. An open jumper stands for a 1 bit: 300 has bits 8 and 9 set,
    // so it reads "CCCOO". A jumper not built yet shows as a dash, which keeps the positions
    // aligned.
    QString s;
    for (int n = 5; n <= 9; ++n) {
        const TTwoJumper *j = addressJumper(f, n);
        s += j ? (j->Closed() ? QLatin1Char('C') : QLatin1Char('O')) : QLatin1Char('-');
    }
    return s;
}

// Closed states of IRQ0 to IRQ10.
QString irqJumpers(const TMainForm &f)
{
    // These eleven jumpers are there before the IRQ panel is first entered, unlike the address
    // jumpers, so there is no character for a missing one.
    QString s;
    for (int k = 0; k <= 10; ++k)
        s += f.Component<TTwoJumper>(QStringLiteral("IRQ%1").arg(k))->Closed() ? QLatin1Char('C')
                                                                               : QLatin1Char('O');
    return s;
}

// A choice made by the user in a drop-down list.
void choose(TComboBox *box, int index)
{
    // Setting the index in code does not make Qt emit activated, which is kept for the user's own
    // choices. It is emitted by hand so that the form sees what a real selection sends.
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// The user replaces what a line shows by typing.
void typeOver(QLineEdit *edit, const QString &text)
{
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// The options whose flag is set, e.g. "BaseAddress Irq"; the names in the Settings menu's
// order.
QString chosen(const cardsettings::TCardSettings &s)
{
    // The names are looked up by the index of the flag, so their order has to follow that of the
    // Chosen array. A new option needs its name at the matching place.
    static const char *const names[cardsettings::kOptionCount] = {
        "BaseAddress", "Irq",       "ComA485",   "ComA422", "ComATermI",
        "ComATermO",   "ComBTermI", "ComBTermO", "ComB422", "ComB485"};
    QStringList set;
    for (int i = 0; i < cardsettings::kOptionCount; ++i)
        if (s.Chosen[size_t(i)])
            set << QLatin1String(names[i]);
    return set.join(QLatin1Char(' '));
}

// A check box of the host's own kind; the class tests accept only TCheckBox itself.
class TMyCheckBox : public TCheckBox
{
    Q_OBJECT
public:
    using TCheckBox::TCheckBox;
};

// The same without a meta-object of its own: it still reports the base class's.
class TMyPlainCheckBox : public TCheckBox
{
public:
    using TCheckBox::TCheckBox;
};

} // namespace

// Each test function, and each data row, runs on a new TMainForm whose address panel was already
// entered, so the address jumpers exist and stand for 300. The IRQ and 485 panels are untouched at
// that point, and tests that need their first entry call it themselves. Tests about the time
// before any entry create a form of their own.
class TestHandlers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The resource check looks at a known computer.
        hostcheck::SetHostRootOverride(TestsDir() + QStringLiteral("/data/host/root"));
    }
    void cleanupTestCase() { hostcheck::SetHostRootOverride(QString()); }

    // The handler is called directly with its panel, so the window need not be shown or have the
    // focus.
    void init()
    {
        m_form = new TMainForm;
        m_form->BasePanelEnter(m_form->ui().BasePanel);
    }
    // Runs after a failed test as well, so no state of one row reaches the next.
    void cleanup() { delete m_form; }

    void addressJumpersBuiltForTheInitialText()
    {
        QCOMPARE(addressJumpers(*m_form), QStringLiteral("CCCOO"));
        for (int n = 5; n <= 9; ++n) {
            TTwoJumper *j = addressJumper(*m_form, n);
            QCOMPARE(j->parentWidget(), m_form->ui().BasePanel);
            // The jumpers sit 17 apart but are 18 high, so neighbours share one line of pixels. A
            // 5 is at y 17 and A 9 at y 85, and each label starts one pixel below the top of its
            // jumper.
            QCOMPARE(j->geometry(), QRect(16, 17 * (n - 4), 34, 18));
            QCOMPARE(j->tag(), n);
            QCOMPARE(j->Orientation(), otUp);
            auto *l = m_form->Component<TLabel>(QStringLiteral("AddressLabel%1").arg(n));
            QCOMPARE(l->Caption(), QStringLiteral("A %1").arg(n));
            QCOMPARE(l->pos(), QPoint(53, 17 * (n - 4) + 1));
            QVERIFY(l->font().bold());
        }
    }

    void secondEntryBuildsNothingNew()
    {
        // The address is moved away from 300 first. A second entry that set the jumpers up again
        // would bring back the starting state, and the last check would show it.
        m_form->ui().BaseEdit->setText(QStringLiteral("3E0"));
        const int before = m_form->ui().BasePanel->findChildren<TTwoJumper *>().size();
        m_form->BasePanelEnter(m_form->ui().BasePanel);
        QCOMPARE(m_form->ui().BasePanel->findChildren<TTwoJumper *>().size(), before);
        QCOMPARE(before, 5);
        QCOMPARE(addressJumpers(*m_form), QStringLiteral("OOOOO"));
    }

    void typedAddress_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("jumpers"); // A 5 .. A 9, C closed, O open
        // The feedback column is empty when the text already is the address the card gets, and
        // otherwise holds that address.
        QTest::addColumn<QString>("feedback");
        QTest::newRow("300: the initial text") << "300"
                                               << "CCCOO"
                                               << "";
        QTest::newRow("3e0: case ignored") << "3e0"
                                           << "OOOOO"
                                           << "";
        // Only bits 5 to 9 have jumpers. 3F8 is 11 1111 1000 in binary; dropping the five low bits
        // leaves 3E0, with all five jumper bits set and so all five open.
        QTest::newRow("3F8 -> 3E0") << "3F8"
                                    << "OOOOO"
                                    << "3E0";
        // The value is the same as 300, but the text is not, and the feedback goes by the text.
        QTest::newRow("0300 -> 300") << "0300"
                                     << "CCCOO"
                                     << "300";
        QTest::newRow("100") << "100"
                             << "CCCOC"
                             << "";
        // E0 sets bits 5, 6 and 7, so A 5 to A 7 are open and A 8 and A 9 closed.
        QTest::newRow("E0: below 100 accepted") << "E0"
                                                << "OOOCC"
                                                << "";
        // The only bit set is bit 12, above the jumpers, so nothing of the number is left and the
        // address becomes 0.
        QTest::newRow("1000 -> 0, all closed") << "1000"
                                               << "CCCCC"
                                               << "0";
        QTest::newRow("FFFFFFFF -> 3E0") << "FFFFFFFF"
                                         << "OOOOO"
                                         << "3E0";
        // Eleven characters, but the zeros in front do not count towards the limit of eight
        // digits. Compare the nine significant digits that invalidText rejects.
        QTest::newRow("leading zeros beyond eight digits") << "00000000300"
                                                           << "CCCOO"
                                                           << "300";
    }
    void typedAddress()
    {
        QFETCH(QString, text);
        QFETCH(QString, jumpers);
        QFETCH(QString, feedback);
        // The line edit reports a change only if the text differs, and the form already shows 300.
        // Going through 20, which opens A 5 alone, makes that row a real change and forces the
        // jumpers to move in each row.
        m_form->ui().BaseEdit->setText(QStringLiteral("20")); // something else first
        m_form->ui().BaseEdit->setText(text);
        QCOMPARE(addressJumpers(*m_form), jumpers);
        QCOMPARE(m_form->ui().BaseFeedbackLabel->Caption(), feedback);
        QCOMPARE(m_form->ui().BaseEdit->Color(), clWindow);
    }

    void invalidText_data()
    {
        QTest::addColumn<QString>("text");
        // One digit more than a 32-bit value can hold in hexadecimal.
        QTest::newRow("nine significant digits") << "100000000";
        QTest::newRow("empty") << "";
        QTest::newRow("blank inside") << "3 00";
        QTest::newRow("leading x") << "x300";
        QTest::newRow("minus sign") << "-100";
        QTest::newRow("0x prefix") << "0x300";
        QTest::newRow("dollar prefix") << "$300";
        QTest::newRow("trailing blank") << "300 ";
    }
    void invalidText()
    {
        QFETCH(QString, text);
        // A valid entry first leaves 3E0 in the feedback and all five jumpers open. The invalid
        // text must leave both as they are, so the card keeps the last valid address while the
        // edit shows something else.
        m_form->ui().BaseEdit->setText(QStringLiteral("3F8"));
        m_form->ui().BaseEdit->setText(text);
        // Only the edit's colour tells: it takes the panel's colour.
        QCOMPARE(m_form->ui().BaseEdit->Color(), clBtnFace);
        QCOMPARE(m_form->ui().BaseFeedbackLabel->Caption(), QStringLiteral("3E0"));
        QCOMPARE(addressJumpers(*m_form), QStringLiteral("OOOOO"));
        m_form->ui().BaseEdit->setText(QStringLiteral("300"));
        QCOMPARE(m_form->ui().BaseEdit->Color(), clWindow);
    }

    void invalidTextTakesThePanelsOwnColour()
    {
        // The panel's colour is changed first, which proves that the edit takes whatever the panel
        // has and not a fixed colour. The palette is compared as well, because that is what gets
        // painted.
        m_form->ui().BasePanel->SetColor(clYellow);
        m_form->ui().BaseEdit->setText(QStringLiteral("-100"));
        QCOMPARE(m_form->ui().BaseEdit->Color(), clYellow);
        QCOMPARE(m_form->ui().BaseEdit->palette().color(QPalette::Base), toQColor(clYellow));
    }

    void clickOnA5Gives320WithThreeCharactersSelected()
    {
        // From 300, opening A 5 adds 20. The handler writes the new address into the edit and
        // selects it, so that the next key typed replaces it; the feedback stays empty because the
        // text is exact.
        addressJumper(*m_form, 5)->click();
        QCOMPARE(m_form->ui().BaseEdit->text(), QStringLiteral("320"));
        QCOMPARE(m_form->ui().BaseEdit->selectionStart(), 0);
        QCOMPARE(m_form->ui().BaseEdit->selectedText(), QStringLiteral("320"));
        QCOMPARE(m_form->ui().BaseFeedbackLabel->Caption(), QString());
        QCOMPARE(addressJumpers(*m_form), QStringLiteral("OCCOO"));
    }

    void closingAllJumpersGivesZero()
    {
        // At the start only A 8 and A 9 are open. Closing A 8 takes 100 away and gives 200, and
        // closing A 9 takes away the other 200. The result is written as a single "0", without
        // padding.
        for (int n = 5; n <= 9; ++n)
            if (!addressJumper(*m_form, n)->Closed())
                addressJumper(*m_form, n)->click();
        QCOMPARE(m_form->ui().BaseEdit->text(), QStringLiteral("0"));
        QCOMPARE(m_form->ui().BaseEdit->selectedText(), QStringLiteral("0"));
    }

    void clickAfterAnInvalidEntryWritesTheJumpersAddress()
    {
        // The invalid text does not move the jumpers, which still stand for 300. The click
        // therefore counts from them and not from the text, and the valid address it writes gives
        // the edit its window colour back.
        m_form->ui().BaseEdit->setText(QStringLiteral("x300"));
        QCOMPARE(m_form->ui().BaseEdit->Color(), clBtnFace);
        addressJumper(*m_form, 9)->click(); // A 9 closes: 300 - 200
        QCOMPARE(m_form->ui().BaseEdit->text(), QStringLiteral("100"));
        QCOMPARE(m_form->ui().BaseEdit->Color(), clWindow);
    }

    void changeBeforeTheJumpersExistOnlyUpdatesFeedback()
    {
        // This form has not had its address panel entered, so the handler has no jumpers to move
        // and must cope with that.
        TMainForm fresh;
        fresh.ui().BaseEdit->setText(QStringLiteral("3F8"));
        QCOMPARE(fresh.ui().BaseFeedbackLabel->Caption(), QStringLiteral("3E0"));
        QCOMPARE(addressJumper(fresh, 5), nullptr);
    }

    void irqEntrySelectsNoneAndOpensAll()
    {
        m_form->IRQPanelEnter(m_form->ui().IRQPanel);
        QCOMPARE(m_form->ui().IRQBox->ItemIndex(), 0);
        QCOMPARE(irqJumpers(*m_form), QStringLiteral("OOOOOOOOOOO"));
        // The tag of a jumper is the index of its item in the IRQ list, one above its own number
        // because item 0 is None.
        for (int k = 0; k <= 10; ++k)
            QCOMPARE(m_form->Component<TTwoJumper>(QStringLiteral("IRQ%1").arg(k))->tag(), k + 1);
    }

    void irqChoices_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("jumpers"); // IRQ0 .. IRQ10
        // The jumpers are numbered by position and not by level. After None the list runs 3, 4, 5,
        // 6, 7, 9, 10, 11, 12, 14, 15, so item 3 is IRQ5 and closes the jumper named IRQ2, while
        // item 11 is IRQ15 and closes IRQ10.
        QTest::newRow("IRQ5 closes IRQ2, beside the label 5") << 3 << "OOCOOOOOOOO";
        QTest::newRow("IRQ15 closes IRQ10") << 11 << "OOOOOOOOOOC";
        QTest::newRow("None opens all") << 0 << "OOOOOOOOOOO";
    }
    void irqChoices()
    {
        QFETCH(int, item);
        QFETCH(QString, jumpers);
        m_form->IRQPanelEnter(m_form->ui().IRQPanel);
        // Item 7 closes the jumper IRQ6 first, so each row also has to open a jumper again, and
        // None is a real change.
        choose(m_form->ui().IRQBox, 7);
        choose(m_form->ui().IRQBox, item);
        QCOMPARE(irqJumpers(*m_form), jumpers);
    }

    void irqJumperClicks()
    {
        m_form->IRQPanelEnter(m_form->ui().IRQPanel);
        choose(m_form->ui().IRQBox, 3);
        // The open jumper beside "10" closes and takes over.
        m_form->Component<TTwoJumper>(QStringLiteral("IRQ6"))->click();
        QCOMPARE(m_form->ui().IRQBox->currentText(), QStringLiteral("IRQ10"));
        QCOMPARE(irqJumpers(*m_form), QStringLiteral("OOOOOOCOOOO"));
        // Clicking the closed one opens it and selects None.
        m_form->Component<TTwoJumper>(QStringLiteral("IRQ6"))->click();
        QCOMPARE(m_form->ui().IRQBox->ItemIndex(), 0);
        QCOMPARE(irqJumpers(*m_form), QStringLiteral("OOOOOOOOOOO"));
    }

    void irqTypedText()
    {
        m_form->IRQPanelEnter(m_form->ui().IRQPanel);
        // The user selects "None" and types over it.
        m_form->ui().IRQBox->lineEdit()->selectAll();
        // The keys arrive one by one, and I, IR and IRQ name no level. Only the last key makes it
        // IRQ4, which is item 2 and closes the jumper IRQ1. The x typed after it makes the text
        // invalid, which clears the selection and opens the jumper again.
        QTest::keyClicks(m_form->ui().IRQBox->lineEdit(), QStringLiteral("IRQ4"));
        QCOMPARE(m_form->ui().IRQBox->ItemIndex(), 2);
        QCOMPARE(irqJumpers(*m_form), QStringLiteral("OCOOOOOOOOO"));
        QTest::keyClicks(m_form->ui().IRQBox->lineEdit(), QStringLiteral("x"));
        QCOMPARE(m_form->ui().IRQBox->ItemIndex(), -1);
        QCOMPARE(irqJumpers(*m_form), QStringLiteral("OOOOOOOOOOO"));
    }

    void irqBoxChangeBeforeEntryChangesNothing()
    {
        // Without the first entry the list does not act on the jumpers. chosenFlags has the
        // matching row, where the IRQ option stays unchosen.
        choose(m_form->ui().IRQBox, 3);
        QCOMPARE(irqJumpers(*m_form), QStringLiteral("OOOOOOOOOOO"));
    }

    void rs485_data()
    {
        QTest::addColumn<bool>("portB");
        QTest::newRow("Com A") << false;
        QTest::newRow("Com B") << true;
    }
    void rs485()
    {
        QFETCH(bool, portB);
        TMainForm &f = *m_form;
        TRadioPanel *panel = portB ? f.ui().B485Panel : f.ui().A485Panel;
        TComboBox *box = portB ? f.ui().B485Box : f.ui().A485Box;
        TTwoJumper *jumper = portB ? f.ui().B485 : f.ui().A485;
        // Both ports run through the same steps, and the jumper of the port not under test is
        // watched for crossed wiring. Its own panel is never entered, so it must stay open
        // throughout.
        TTwoJumper *other = portB ? f.ui().A485 : f.ui().B485;
        auto enter = [&] { portB ? f.B485PanelEnter(panel) : f.A485PanelEnter(panel); };

        // The first entry selects item 1, Transmit Enable, and closes the jumper. Item 0 opens it,
        // and a click on the jumper moves the list to match.
        enter();
        QCOMPARE(box->currentText(), QStringLiteral("485 Transmit Enable"));
        QVERIFY(jumper->Closed());
        choose(box, 0);
        QVERIFY(!jumper->Closed());
        jumper->click();
        QVERIFY(jumper->Closed());
        QCOMPARE(box->ItemIndex(), 1);
        jumper->click();
        QVERIFY(!jumper->Closed());
        QCOMPARE(box->ItemIndex(), 0);
        // The other port never moves.
        QVERIFY(!other->Closed());
        // A later entry keeps the user's choice.
        enter();
        QVERIFY(!jumper->Closed());
        QCOMPARE(box->ItemIndex(), 0);
        QVERIFY(!other->Closed());
    }

    // Only the first entry starts the user off; every later one keeps the choice and the
    // jumpers in step with it.
    void laterEntryKeepsTheChoice_data()
    {
        QTest::addColumn<QString>("panel");
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("jumpers"); // after the second entry

        QTest::newRow("IRQ5") << "IRQPanel" << 3 << "OOCOOOOOOOO";
        QTest::newRow("IRQ15") << "IRQPanel" << 11 << "OOOOOOOOOOC";
        QTest::newRow("IRQ None") << "IRQPanel" << 0 << "OOOOOOOOOOO";
        QTest::newRow("Com A 485 Transmit Disable") << "A485Panel" << 0 << "O";
        QTest::newRow("Com B 485 Transmit Disable") << "B485Panel" << 0 << "O";
        // The third item of the Com B list has no text and counts like Disable, so the jumper is
        // open.
        QTest::newRow("Com B empty item") << "B485Panel" << 2 << "O";
        QTest::newRow("Com B 485 Transmit Enable") << "B485Panel" << 1 << "C";
    }

    void laterEntryKeepsTheChoice()
    {
        QFETCH(QString, panel);
        QFETCH(int, choice);
        QFETCH(QString, jumpers);
        TMainForm &f = *m_form;
        const bool irq = panel == QLatin1String("IRQPanel");
        const bool portB = panel == QLatin1String("B485Panel");
        TComboBox *box = irq ? f.ui().IRQBox : portB ? f.ui().B485Box : f.ui().A485Box;
        auto enter = [&] {
            if (irq)
                f.IRQPanelEnter(f.ui().IRQPanel);
            else if (portB)
                f.B485PanelEnter(f.ui().B485Panel);
            else
                f.A485PanelEnter(f.ui().A485Panel);
        };
        // Gives the state in the form the data rows use: eleven characters for the IRQ panel, a
        // single one for a 485 panel.
        auto states = [&] {
            return irq ? irqJumpers(f)
                       : QString((portB ? f.ui().B485 : f.ui().A485)->Closed() ? "C" : "O");
        };

        enter();
        // The first entry sets the starting choice: None for the IRQ list, Transmit Enable for
        // both 485 lists. Without this check a row could pass because the first entry did nothing.
        QCOMPARE(box->ItemIndex(), irq ? 0 : 1);
        choose(box, choice);
        enter();
        QCOMPARE(box->ItemIndex(), choice);
        QCOMPARE(states(), jumpers);
    }

    void emptyThirdItemOfComB()
    {
        m_form->B485PanelEnter(m_form->ui().B485Panel);
        choose(m_form->ui().B485Box, 2);
        QVERIFY(!m_form->ui().B485->Closed());
        // From the empty item a click closes the jumper and selects item 1. The list never goes
        // back to the empty item through the jumper.
        m_form->ui().B485->click();
        QVERIFY(m_form->ui().B485->Closed());
        QCOMPARE(m_form->ui().B485Box->ItemIndex(), 1);
    }

    void nothingSelectedCountsAsOdd()
    {
        // The jumper closes for an odd index: open for 0 and 2, closed for 1. With nothing
        // selected the index is -1, which is odd as well, so the jumper closes.
        m_form->ui().A485Box->SetItemIndex(-1);
        m_form->A485BoxChange(m_form->ui().A485Box);
        QVERIFY(m_form->ui().A485->Closed());
    }

    // The settings value says what the controls show, whoever changed them.
    void settingsFollowTheControls_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("typed address") << "typed 2E8";
        QTest::newRow("click on A 5") << "click A5";
        QTest::newRow("IRQ chosen") << "IRQ5";
        QTest::newRow("IRQ jumper clicked") << "click IRQ6";
        QTest::newRow("Com A mode chosen") << "Com A disable";
        QTest::newRow("Com B jumper clicked") << "click B485";
        QTest::newRow("Com B empty item") << "Com B empty";
        QTest::newRow("termination jumper clicked") << "click TwoJumper5";
        QTest::newRow("422 jumper set in code") << "set TwoJumper8";
    }
    void settingsFollowTheControls()
    {
        QFETCH(QString, action);
        TMainForm &f = *m_form;
        const TMainFormUi &ui = f.ui();
        // Entering the three panels first gives each control its starting value and brings the IRQ
        // list to the point where it moves jumpers.
        f.IRQPanelEnter(ui.IRQPanel);
        f.A485PanelEnter(ui.A485Panel);
        f.B485PanelEnter(ui.B485Panel);
        const auto jumper = [&f](const QString &name) { return f.Component<TTwoJumper>(name); };
        QSignalSpy changed(&f, &TMainForm::settingsChanged);

        // The order of the branches matters. "click A5" starts like the general click rows, but A5
        // is not the name of a component, so it has to be caught before them. What remains is
        // "set" and a name, which begins at the fifth character.
        if (action == QLatin1String("typed 2E8"))
            ui.BaseEdit->setText(QStringLiteral("2E8"));
        else if (action == QLatin1String("click A5"))
            addressJumper(f, 5)->click();
        else if (action == QLatin1String("IRQ5"))
            choose(ui.IRQBox, 3);
        else if (action == QLatin1String("Com A disable"))
            choose(ui.A485Box, 0);
        else if (action == QLatin1String("Com B empty"))
            choose(ui.B485Box, 2);
        else if (action.startsWith(QLatin1String("click ")))
            jumper(action.mid(6))->click();
        else
            jumper(action.mid(4))->SetClosed(true);

        // A jumper set in code outside any handler is announced once the code is done.
        QTRY_VERIFY(!changed.isEmpty());
        const cardsettings::TCardSettings &s = f.Settings();
        // Element 0 of Address belongs to A 5, so bit n is found at n - 5.
        for (int n = 5; n <= 9; ++n)
            QCOMPARE(s.Address[n - 5], addressJumper(f, n)->Closed());
        // The number must agree with the jumpers and not with the text: for the typed 2E8 it is
        // 2E0.
        QCOMPARE(s.BaseAddress, cardsettings::AddressOfJumpers(s.Address));
        for (int k = 0; k <= 10; ++k)
            QCOMPARE(s.Irq[k], jumper(QStringLiteral("IRQ%1").arg(k))->Closed());
        QCOMPARE(s.A485, ui.A485->Closed());
        QCOMPARE(s.B485, ui.B485->Closed());
        QCOMPARE(s.A485Text, ui.A485Box->currentText());
        QCOMPARE(s.B485Text, ui.B485Box->currentText());
        const struct
        {
            const char *name;
            bool closed;
        } plain[] = {{"TwoJumper3", s.ComA422},   {"TwoJumper4", s.ComATermI},
                     {"TwoJumper5", s.ComATermO}, {"TwoJumper6", s.ComBTermO},
                     {"TwoJumper7", s.ComBTermI}, {"TwoJumper8", s.ComB422}};
        for (const auto &p : plain)
            QVERIFY2(p.closed == jumper(QLatin1String(p.name))->Closed(), p.name);
    }

    // One user change is one announcement and one look at the computer, however many
    // jumpers it moves; what changes nothing announces nothing.
    void oneChangeOneAnnouncement_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("changes");
        QTest::newRow("a key moves five address jumpers: 3E0 -> 0") << "type 0" << 1;
        // Each key is a change of its own, and each gives another address after the bits without
        // jumpers are dropped: 2 gives 0, 2E gives 20 and 2E8 gives 2E0.
        QTest::newRow("three keys, three addresses: 2, 2E, 2E8") << "type 2E8" << 3;
        QTest::newRow("a key that keeps the address: 3E0 -> 03E0") << "prepend 0" << 0;
        // An invalid text keeps the last valid address, so the settings stay equal and nothing is
        // announced although the edit changes colour.
        QTest::newRow("an invalid key: 3E0 -> 3E0x") << "append x" << 0;
        QTest::newRow("click on an address jumper") << "click AddressJumper5" << 1;
        // The setup left the jumper IRQ2 closed. The click closes IRQ6 and opens IRQ2, which has
        // to count as one change.
        QTest::newRow("click on an IRQ jumper moves two") << "click IRQ6" << 1;
        QTest::newRow("IRQ list: IRQ5 -> IRQ7") << "choose IRQ 5" << 1;
        QTest::newRow("IRQ level typed: 9") << "irq 9" << 1;
        // The single key replaces IRQ5 by a text that names no level, so the closed jumper opens
        // and the settings change once.
        QTest::newRow("IRQ text naming no level: 8") << "irq 8" << 1;
        QTest::newRow("485 list: text and jumper") << "choose A485 0" << 1;
        QTest::newRow("485 jumper: jumper and text") << "click B485" << 1;
        QTest::newRow("termination jumper") << "click TwoJumper6" << 1;
        QTest::newRow("first entry: chosen, text and jumper") << "enter 485" << 1;
    }
    void oneChangeOneAnnouncement()
    {
        QFETCH(QString, action);
        QFETCH(int, changes);
        TMainForm &f = *m_form;
        const TMainFormUi &ui = f.ui();
        // The setup puts the form at IRQ5, Com B at Transmit Enable and the address 3E0, the
        // starting points the row names refer to. Com A's 485 panel is left out on purpose of the
        // row that tests its first entry.
        f.IRQPanelEnter(ui.IRQPanel);
        choose(ui.IRQBox, 3);
        f.B485PanelEnter(ui.B485Panel);
        ui.BaseEdit->setText(QStringLiteral("3E0"));
        // Announcements still waiting from the setup are delivered here, before the spies exist,
        // so the counts below cover the action alone.
        QCoreApplication::processEvents();
        QSignalSpy changed(&f, &TMainForm::settingsChanged);
        QSignalSpy checked(f.ResourceCheck(), &TResourceCheck::checked);

        // Everything after the first word. For "choose IRQ 5" that holds a name and an index,
        // which the branch takes apart itself: the list IRQBox, item 5.
        const QString arg = action.section(QLatin1Char(' '), 1);
        if (action.startsWith(QLatin1String("type "))) {
            typeOver(ui.BaseEdit, arg);
        } else if (action.startsWith(QLatin1String("prepend "))) {
            ui.BaseEdit->home(false);
            QTest::keyClicks(ui.BaseEdit, arg);
        } else if (action.startsWith(QLatin1String("append "))) {
            ui.BaseEdit->end(false);
            QTest::keyClicks(ui.BaseEdit, arg);
        } else if (action.startsWith(QLatin1String("click "))) {
            f.Component<TTwoJumper>(arg)->click();
        } else if (action.startsWith(QLatin1String("choose "))) {
            choose(f.Component<TComboBox>(action.section(QLatin1Char(' '), 1, 1) +
                                          QStringLiteral("Box")),
                   action.section(QLatin1Char(' '), 2).toInt());
        } else if (action.startsWith(QLatin1String("irq "))) {
            typeOver(ui.IRQBox->lineEdit(), arg);
        } else if (action == QLatin1String("enter 485")) {
            ui.A485Panel->EnterWithoutFocus();
        }
        // Counted before the event loop runs, so a change made through a handler has to be
        // announced by the time the handler returns. The second pair of checks catches
        // announcements that were posted for later.
        QCOMPARE(changed.count(), changes);
        QCOMPARE(checked.count(), changes);
        // Nothing more follows once control is back in the event loop.
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), changes);
        QCOMPARE(checked.count(), changes);
        // The resource check must have looked at the new settings and not at those from before the
        // change.
        if (changes > 0)
            QCOMPARE(f.ResourceCheck()->Settings().BaseAddress, f.Settings().BaseAddress);
    }

    // A handler that fails half-way announces what it changed once the error is out of
    // the way, not while it is on its way out.
    void failedHandlerAnnouncesLater()
    {
        TMainForm &f = *m_form;
        f.IRQPanelEnter(f.ui().IRQPanel);
        QCoreApplication::processEvents();
        // Item 3 of the list is IRQ5, which closes this jumper. The slot added here throws when
        // the jumper toggles, so the error comes up in the middle of the form's own handler.
        auto *irq5 = f.Component<TTwoJumper>(QStringLiteral("IRQ2"));
        const QMetaObject::Connection fail = connect(irq5, &QAbstractButton::toggled, this, [] {
            throw std::runtime_error("the jumper failed");
        });
        QSignalSpy changed(&f, &TMainForm::settingsChanged);
        bool thrown = false;
        try {
            choose(f.ui().IRQBox, 3);
        } catch (const std::runtime_error &) {
            thrown = true;
        }
        // The slot is removed before anything else can toggle the jumper and throw outside the try
        // block.
        disconnect(fail);
        QVERIFY(thrown);
        // Nothing may have been announced while the exception passed through. The event loop then
        // delivers a single announcement, and the settings hold the closed jumper, since it had
        // already moved when the slot threw.
        QCOMPARE(changed.count(), 0);
        QTRY_COMPARE(changed.count(), 1);
        QVERIFY(f.Settings().Irq[2]);
    }

    // What the IRQ box shows is what the card gets: a text naming a level of the card
    // selects it, and shows as its item once the user is done; any other text sets no level.
    void irqTypedTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("item");   // -1: names no level
        QTest::addColumn<bool>("leave"); // finished by leaving the list, else by Return
        QTest::newRow("5") << "5" << 3 << false;
        QTest::newRow("IRQ 5") << "IRQ 5" << 3 << false;
        QTest::newRow("irq5") << "irq5" << 3 << false;
        QTest::newRow("' IRQ5 ', left") << " IRQ5 " << 3 << true;
        QTest::newRow("IRQ5, the item itself") << "IRQ5" << 3 << false;
        // One or two digits are accepted, with or without IRQ in front, and a leading zero does
        // not matter. A third digit makes the text invalid, as the row 005 shows.
        QTest::newRow("05") << "05" << 3 << false;
        QTest::newRow("15, left") << "15" << 11 << true;
        QTest::newRow("none") << "none" << 0 << false;
        // A plain number is read as an interrupt level and not as an index in the list. The second
        // item would exist, but the card has no level 2.
        QTest::newRow("2: no level of this card") << "2" << -1 << false;
        QTest::newRow("8: no level of this card") << "8" << -1 << true;
        QTest::newRow("IRQ 16") << "IRQ 16" << -1 << false;
        QTest::newRow("IRQ alone") << "IRQ" << -1 << false;
        QTest::newRow("two numbers") << "IRQ 5 5" << -1 << false;
        QTest::newRow("sign") << "+5" << -1 << false;
        QTest::newRow("IRQ-5") << "IRQ-5" << -1 << false;
        QTest::newRow("three digits") << "005" << -1 << false;
        QTest::newRow("letters") << "x" << -1 << false;
    }
    void irqTypedTexts()
    {
        QFETCH(QString, text);
        QFETCH(int, item);
        QFETCH(bool, leave);
        TMainForm &f = *m_form;
        TComboBox *box = f.ui().IRQBox;
        f.IRQPanelEnter(f.ui().IRQPanel);
        choose(box, 7); // IRQ10 first: every row moves the jumpers
        typeOver(box->lineEdit(), text);

        // While typing, the card already gets what the text names.
        QString expected(11, QLatin1Char('O'));
        // Item 3 puts the C at position 2, which is the jumper IRQ2. For None and for a text
        // naming no level the jumpers look the same, all open.
        if (item > 0)
            expected[item - 1] = QLatin1Char('C');
        QCOMPARE(irqJumpers(f), expected);
        // This flag is what keeps None apart from an invalid text, since the jumpers cannot. The
        // summary then shows "not set" for the invalid text and the item's own text otherwise.
        QCOMPARE(f.Settings().IrqNamed, item >= 0);
        const QList<cardsettings::TSummaryRow> rows = cardsettings::SummaryRows(f.Settings());
        QCOMPARE(rows[1].Setting.startsWith(QLatin1String("not set")), item < 0);
        if (item >= 0)
            QCOMPARE(rows[1].Setting, box->itemText(item));
        // Invalid text shows as the address edit's does: the panel's colour.
        QCOMPARE(box->palette().color(QPalette::Base),
                 toQColor(item >= 0 ? clWindow : f.ui().IRQPanel->Color()));
        // The tool tip names the valid levels, and the accessible description begins with
        // "Invalid", only while the text is wrong. This way the colour is not the only sign.
        QCOMPARE(box->toolTip().contains(QLatin1String("3, 4, 5, 6, 7, 9, 10, 11, 12, 14 and 15")),
                 item < 0);
        QCOMPARE(box->accessibleDescription().startsWith(QLatin1String("Invalid")), item < 0);

        if (leave) {
            // The event goes straight to the line edit, because the form is not shown here and
            // cannot have a real focus to lose.
            QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
            QCoreApplication::sendEvent(box->lineEdit(), &out);
        } else {
            QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        }
        // Finishing replaces a valid text by its item, so 05 becomes IRQ5. An invalid text stays
        // as typed for the user to correct, and the jumpers do not move in either case.
        QCOMPARE(box->currentText(), item >= 0 ? box->itemText(item) : text);
        QCOMPARE(box->ItemIndex(), item);
        QCOMPARE(irqJumpers(f), expected);

        // A jumper click puts a valid item back.
        f.Component<TTwoJumper>(QStringLiteral("IRQ4"))->click();
        // The jumper IRQ4 carries tag 5, and item 5 of the list is IRQ7.
        QCOMPARE(box->currentText(), QStringLiteral("IRQ7"));
        QVERIFY(f.Settings().IrqNamed);
        QCOMPARE(box->palette().color(QPalette::Base), toQColor(clWindow));
    }

    // An option is chosen once its panel was entered or its input or a jumper changed;
    // a flag once set stays.
    void chosenFlags_data()
    {
        // An action is a series of pairs, a verb and the name of a component. The second column
        // lists the flags expected afterwards, in the order chosen returns them.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("nothing done") << ""
                                      << "";
        // Entering a panel starts the user off with a value, which chooses nothing.
        QTest::newRow("address panel entered") << "enter BasePanel"
                                               << "";
        QTest::newRow("IRQ panel entered") << "enter IRQPanel"
                                           << "";
        QTest::newRow("Com B 485 panel entered") << "enter B485Panel"
                                                 << "";
        QTest::newRow("Com A Term O panel entered") << "enter ComATermBPanel"
                                                    << "";
        QTest::newRow("Com B 422 jumper clicked") << "click TwoJumper8"
                                                  << "ComB422";
        QTest::newRow("Com A Term I jumper set in code") << "set TwoJumper4"
                                                         << "ComATermI";
        QTest::newRow("address typed") << "type"
                                       << "BaseAddress";
        // The second word is the text put into the edit. It is no hexadecimal number, so the
        // address is not changed and not chosen.
        QTest::newRow("invalid address typed") << "type invalid"
                                               << "";
        // This list acts on its jumper without a previous entry of its panel, so the choice counts
        // at once. The IRQ list in the next row behaves differently.
        QTest::newRow("Com A 485 list chosen") << "choose A485Box"
                                               << "ComA485";
        // Before its first entry the IRQ list moves no jumper: the card gets nothing.
        QTest::newRow("IRQ list before the panel") << "choose IRQBox"
                                                   << "";
        QTest::newRow("two panels") << "enter A485Panel enter ComA422"
                                    << "";
        QTest::newRow("address jumper clicked after the entry")
            << "enter BasePanel click AddressJumper7"
            << "BaseAddress";
        QTest::newRow("IRQ jumper clicked after the entry") << "enter IRQPanel click IRQ3"
                                                            << "Irq";
        QTest::newRow("Com A 485 list chosen after the entry") << "enter A485Panel choose A485Box"
                                                               << "ComA485";
        QTest::newRow("Com B 485 jumper clicked after the entry") << "enter B485Panel click B485"
                                                                  << "ComB485";
    }
    void chosenFlags()
    {
        QFETCH(QString, action);
        QFETCH(QString, chosen);
        // The form from init had its address panel entered already. The rows need one on which
        // nothing was done, so that an entry in the action is the first one.
        TMainForm f;
        QCOMPARE(::chosen(f.Settings()), QString());
        QSignalSpy changed(&f, &TMainForm::settingsChanged);
        const QStringList words = action.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Steps over two words at a time. The verb "type" may stand alone at the end, and then the
        // name is empty and 2E8 is typed. Empty parts are dropped when splitting, so an empty
        // action runs no step at all.
        for (int i = 0; i < words.size(); i += 2) {
            const QString what = words[i];
            const QString name = i + 1 < words.size() ? words[i + 1] : QString();
            if (what == QLatin1String("enter"))
                f.Component<TRadioPanel>(name)->EnterWithoutFocus();
            else if (what == QLatin1String("click"))
                f.Component<TTwoJumper>(name)->click();
            else if (what == QLatin1String("set"))
                f.Component<TTwoJumper>(name)->SetClosed(true);
            else if (what == QLatin1String("choose"))
                choose(f.Component<TComboBox>(name), 0);
            else if (what == QLatin1String("type"))
                f.ui().BaseEdit->setText(name.isEmpty() ? QStringLiteral("2E8") : name);
        }
        // The global qualifier is needed because the fetched column of the same name hides the
        // function.
        QCOMPARE(::chosen(f.Settings()), chosen);
        // What nobody chose is not written: a file would stay as it was.
        if (chosen.isEmpty())
            QCOMPARE(settingsfile::Document(f.Settings()),
                     settingsfile::Document(cardsettings::TCardSettings()));
        else
            QTRY_VERIFY(!changed.isEmpty());
        // Later entries and changes keep every flag.
        for (const char *panel : {"BasePanel", "IRQPanel", "A485Panel"})
            f.Component<TRadioPanel>(QLatin1String(panel))->EnterWithoutFocus();
        // An invalid address comes last, so a flag that was set must survive both the first
        // entries of the panels and a text that is no address.
        f.ui().BaseEdit->setText(QStringLiteral("x"));
        for (const QString &option : chosen.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            QVERIFY2(::chosen(f.Settings()).contains(option), qPrintable(option));
    }

    // Before the address jumpers exist the settings take the last valid typed address;
    // the jumpers, once built, stand for 300 as they show.
    void addressSettingBeforeAndAfterTheJumpers()
    {
        TMainForm fresh;
        // QCOMPARE takes two values of the same type, hence the conversion of the literal.
        QCOMPARE(fresh.Settings().BaseAddress, quint32(0x300));
        fresh.ui().BaseEdit->setText(QStringLiteral("3F8"));
        QCOMPARE(fresh.Settings().BaseAddress, quint32(0x3E0));
        fresh.ui().BaseEdit->setText(QStringLiteral("x"));
        QCOMPARE(fresh.Settings().BaseAddress, quint32(0x3E0));
        // Until now the settings followed the text. From this entry on they are read from the new
        // jumpers, so the address goes from 3E0 to 300 although the edit holds neither.
        fresh.BasePanelEnter(fresh.ui().BasePanel);
        QCOMPARE(fresh.Settings().BaseAddress, quint32(0x300));
        QCOMPARE(fresh.Settings().Address, cardsettings::JumpersOfAddress(0x300));
    }

    void mirroring()
    {
        TMainForm &f = *m_form;
        // Both controls are children of the form's client area and are deleted with the form. The
        // tag they share is the index of the pair in the form's tables, and the lambdas pass each
        // click to the handler together with its sender.
        auto *jumper = new TTwoJumper(f.client());
        auto *check = new TCheckBox(f.client());
        jumper->setTag(3);
        check->setTag(3);
        QObject::connect(jumper, &TTwoJumper::clicked, [&f, jumper] { f.TwoJumperClick(jumper); });
        QObject::connect(check, &QCheckBox::stateChanged,
                         [&f, check] { f.FilterCheckClick(check); });

        // Unfilled tables: nothing happens, nothing crashes.
        jumper->click();
        QVERIFY(!check->Checked());
        f.SetMirrorPair(3, jumper, check);
        jumper->click(); // opens
        jumper->click(); // closes and checks the box; the box's click finds it closed
        QVERIFY(jumper->Closed());
        QVERIFY(check->Checked());
        check->SetChecked(false);
        QVERIFY(!jumper->Closed());
        // The third state of the check box does not count as checked, so the jumper stays open.
        check->setCheckState(Qt::PartiallyChecked);
        QVERIFY(!jumper->Closed());

        // A tag outside the tables, or a sender of another class, does nothing. Pairs at
        // both ends of the tables and pair 3 are out of step, so any pair that a stray
        // click reached would show it.
        TTwoJumper *jumpers[16] = {};
        TCheckBox *checks[16] = {};
        jumpers[3] = jumper;
        checks[3] = check;
        for (int i : {0, 15}) {
            jumpers[i] = new TTwoJumper(f.client());
            checks[i] = new TCheckBox(f.client());
            f.SetMirrorPair(i, jumpers[i], checks[i]);
            // Setting the state in code emits no click, so the check box does not follow. The pair
            // is left with a closed jumper and an unchecked box, and a handler that reached it
            // would bring the two into line.
            jumpers[i]->SetClosed(true);
        }
        jumper->SetClosed(true);
        QVERIFY(!check->Checked());
        // True while the three pairs are still out of step. A change on either side of a pair, in
        // either direction the mirroring works, makes it false.
        const auto unchanged = [&jumpers, &checks] {
            for (int i : {0, 3, 15})
                if (!jumpers[i]->Closed() || checks[i]->Checked())
                    return false;
            return true;
        };
        // The first tag beyond each end of the tables. The handlers are called directly, so the
        // sender's own state does not change and only an access to the wrong pair could.
        for (int tag : {16, -1}) {
            jumper->setTag(tag);
            f.TwoJumperClick(jumper);
            QVERIFY2(unchanged(), qPrintable(QStringLiteral("jumper tag %1").arg(tag)));
            check->setTag(tag);
            f.FilterCheckClick(check);
            QVERIFY2(unchanged(), qPrintable(QStringLiteral("check box tag %1").arg(tag)));
        }
        // Senders of another class (an edit), and check boxes of a derived class with
        // pair 3's tag.
        f.FilterCheckClick(f.ui().BaseEdit);
        f.TwoJumperClick(f.ui().BaseEdit);
        // The handler has to turn down derived classes although their tag is valid. The second one
        // has no meta-object of its own and reports the name of its base, so a test by class name
        // alone would let it through.
        TMyCheckBox derived;
        derived.setTag(3);
        f.FilterCheckClick(&derived);
        TMyPlainCheckBox plainDerived;
        plainDerived.setTag(3);
        f.FilterCheckClick(&plainDerived);
        f.FilterCheckClick(nullptr);
        f.TwoJumperClick(nullptr);
        QVERIFY(unchanged());
    }

private:
    // Created by init and deleted by cleanup, so it is valid only inside a test function.
    TMainForm *m_form = nullptr;
};

// Creates a full widget application, which the forms need before they can be constructed.
QTEST_MAIN(TestHandlers)
#include "tst_handlers.moc"
