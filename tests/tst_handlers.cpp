// The main window's handlers: typed values turned into jumper positions and back.
#include <app/mainform.h>
#include <controls/radiopanel.h>
#include <controls/twojumper.h>

#include <QSignalSpy>
#include <QTest>

namespace {

// The address jumper of bit n, once the panel has built it.
TTwoJumper *addressJumper(const TMainForm &f, int n)
{
    return f.Component<TTwoJumper>(QStringLiteral("AddressJumper%1").arg(n));
}

// Closed states of A 5 to A 9 as a string, e.g. "CCCOO".
QString addressJumpers(const TMainForm &f)
{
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
    QString s;
    for (int k = 0; k <= 10; ++k)
        s += f.Component<TTwoJumper>(QStringLiteral("IRQ%1").arg(k))->Closed() ? QLatin1Char('C')
                                                                               : QLatin1Char('O');
    return s;
}

// A choice made by the user in a drop-down list.
void choose(TComboBox *box, int index)
{
    box->setCurrentIndex(index);
    emit box->activated(index);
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

class TestHandlers : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_form = new TMainForm;
        m_form->BasePanelEnter(m_form->ui().BasePanel);
    }
    void cleanup() { delete m_form; }

    void addressJumpersBuiltForTheInitialText()
    {
        QCOMPARE(addressJumpers(*m_form), QStringLiteral("CCCOO"));
        for (int n = 5; n <= 9; ++n) {
            TTwoJumper *j = addressJumper(*m_form, n);
            QCOMPARE(j->parentWidget(), m_form->ui().BasePanel);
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
        QTest::addColumn<QString>("feedback");
        QTest::newRow("300: the initial text") << "300"
                                               << "CCCOO"
                                               << "";
        QTest::newRow("3e0: case ignored") << "3e0"
                                           << "OOOOO"
                                           << "";
        QTest::newRow("3F8 -> 3E0") << "3F8"
                                    << "OOOOO"
                                    << "3E0";
        QTest::newRow("0300 -> 300") << "0300"
                                     << "CCCOO"
                                     << "300";
        QTest::newRow("100") << "100"
                             << "CCCOC"
                             << "";
        QTest::newRow("E0: below 100 accepted") << "E0"
                                                << "OOOCC"
                                                << "";
        QTest::newRow("1000 -> 0, all closed") << "1000"
                                               << "CCCCC"
                                               << "0";
        QTest::newRow("FFFFFFFF -> 3E0") << "FFFFFFFF"
                                         << "OOOOO"
                                         << "3E0";
        QTest::newRow("leading zeros beyond eight digits") << "00000000300"
                                                           << "CCCOO"
                                                           << "300";
    }
    void typedAddress()
    {
        QFETCH(QString, text);
        QFETCH(QString, jumpers);
        QFETCH(QString, feedback);
        m_form->ui().BaseEdit->setText(QStringLiteral("20")); // something else first
        m_form->ui().BaseEdit->setText(text);
        QCOMPARE(addressJumpers(*m_form), jumpers);
        QCOMPARE(m_form->ui().BaseFeedbackLabel->Caption(), feedback);
        QCOMPARE(m_form->ui().BaseEdit->Color(), clWindow);
    }

    void invalidText_data()
    {
        QTest::addColumn<QString>("text");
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
        m_form->ui().BasePanel->SetColor(clYellow);
        m_form->ui().BaseEdit->setText(QStringLiteral("-100"));
        QCOMPARE(m_form->ui().BaseEdit->Color(), clYellow);
        QCOMPARE(m_form->ui().BaseEdit->palette().color(QPalette::Base), toQColor(clYellow));
    }

    void clickOnA5Gives320WithThreeCharactersSelected()
    {
        addressJumper(*m_form, 5)->click();
        QCOMPARE(m_form->ui().BaseEdit->text(), QStringLiteral("320"));
        QCOMPARE(m_form->ui().BaseEdit->selectionStart(), 0);
        QCOMPARE(m_form->ui().BaseEdit->selectedText(), QStringLiteral("320"));
        QCOMPARE(m_form->ui().BaseFeedbackLabel->Caption(), QString());
        QCOMPARE(addressJumpers(*m_form), QStringLiteral("OCCOO"));
    }

    void closingAllJumpersGivesZero()
    {
        for (int n = 5; n <= 9; ++n)
            if (!addressJumper(*m_form, n)->Closed())
                addressJumper(*m_form, n)->click();
        QCOMPARE(m_form->ui().BaseEdit->text(), QStringLiteral("0"));
        QCOMPARE(m_form->ui().BaseEdit->selectedText(), QStringLiteral("0"));
    }

    void clickAfterAnInvalidEntryWritesTheJumpersAddress()
    {
        m_form->ui().BaseEdit->setText(QStringLiteral("x300"));
        QCOMPARE(m_form->ui().BaseEdit->Color(), clBtnFace);
        addressJumper(*m_form, 9)->click(); // A 9 closes: 300 - 200
        QCOMPARE(m_form->ui().BaseEdit->text(), QStringLiteral("100"));
        QCOMPARE(m_form->ui().BaseEdit->Color(), clWindow);
    }

    void changeBeforeTheJumpersExistOnlyUpdatesFeedback()
    {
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
        for (int k = 0; k <= 10; ++k)
            QCOMPARE(m_form->Component<TTwoJumper>(QStringLiteral("IRQ%1").arg(k))->tag(), k + 1);
    }

    void irqChoices_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("jumpers"); // IRQ0 .. IRQ10
        QTest::newRow("IRQ5 closes IRQ2, beside the label 5") << 3 << "OOCOOOOOOOO";
        QTest::newRow("IRQ15 closes IRQ10") << 11 << "OOOOOOOOOOC";
        QTest::newRow("None opens all") << 0 << "OOOOOOOOOOO";
    }
    void irqChoices()
    {
        QFETCH(int, item);
        QFETCH(QString, jumpers);
        m_form->IRQPanelEnter(m_form->ui().IRQPanel);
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
        QTest::keyClicks(m_form->ui().IRQBox->lineEdit(), QStringLiteral("IRQ4"));
        QCOMPARE(m_form->ui().IRQBox->ItemIndex(), 2);
        QCOMPARE(irqJumpers(*m_form), QStringLiteral("OCOOOOOOOOO"));
        QTest::keyClicks(m_form->ui().IRQBox->lineEdit(), QStringLiteral("x"));
        QCOMPARE(m_form->ui().IRQBox->ItemIndex(), -1);
        QCOMPARE(irqJumpers(*m_form), QStringLiteral("OOOOOOOOOOO"));
    }

    void irqBoxChangeBeforeEntryChangesNothing()
    {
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
        TTwoJumper *other = portB ? f.ui().A485 : f.ui().B485;
        auto enter = [&] { portB ? f.B485PanelEnter(panel) : f.A485PanelEnter(panel); };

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
        auto states = [&] {
            return irq ? irqJumpers(f)
                       : QString((portB ? f.ui().B485 : f.ui().A485)->Closed() ? "C" : "O");
        };

        enter();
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
        m_form->ui().B485->click();
        QVERIFY(m_form->ui().B485->Closed());
        QCOMPARE(m_form->ui().B485Box->ItemIndex(), 1);
    }

    void nothingSelectedCountsAsOdd()
    {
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
        f.IRQPanelEnter(ui.IRQPanel);
        f.A485PanelEnter(ui.A485Panel);
        f.B485PanelEnter(ui.B485Panel);
        const auto jumper = [&f](const QString &name) { return f.Component<TTwoJumper>(name); };
        QSignalSpy changed(&f, &TMainForm::settingsChanged);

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

        QVERIFY(!changed.isEmpty());
        const cardsettings::TCardSettings &s = f.Settings();
        for (int n = 5; n <= 9; ++n)
            QCOMPARE(s.Address[n - 5], addressJumper(f, n)->Closed());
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

    // Before the address jumpers exist the settings take the last valid typed address;
    // the jumpers, once built, stand for 300 as they show.
    void addressSettingBeforeAndAfterTheJumpers()
    {
        TMainForm fresh;
        QCOMPARE(fresh.Settings().BaseAddress, quint32(0x300));
        fresh.ui().BaseEdit->setText(QStringLiteral("3F8"));
        QCOMPARE(fresh.Settings().BaseAddress, quint32(0x3E0));
        fresh.ui().BaseEdit->setText(QStringLiteral("x"));
        QCOMPARE(fresh.Settings().BaseAddress, quint32(0x3E0));
        fresh.BasePanelEnter(fresh.ui().BasePanel);
        QCOMPARE(fresh.Settings().BaseAddress, quint32(0x300));
        QCOMPARE(fresh.Settings().Address, cardsettings::JumpersOfAddress(0x300));
    }

    void mirroring()
    {
        TMainForm &f = *m_form;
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
            jumpers[i]->SetClosed(true);
        }
        jumper->SetClosed(true);
        QVERIFY(!check->Checked());
        const auto unchanged = [&jumpers, &checks] {
            for (int i : {0, 3, 15})
                if (!jumpers[i]->Closed() || checks[i]->Checked())
                    return false;
            return true;
        };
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
    TMainForm *m_form = nullptr;
};

QTEST_MAIN(TestHandlers)
#include "tst_handlers.moc"
