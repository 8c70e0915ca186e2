// The Settings Summary window: one window owned by the main window, following the
// popups' controls while shown, and its sheet as a PDF with real text.
#include "shownmainform.h"
#include "testsdir.h"
#include <app/mainform.h>
#include <app/settingssummary.h>
#include <card/resourcecheck.h>
#include <controls/boardhighlight.h>
#include <controls/popupform.h>
#include <controls/radiopanel.h>
#include <controls/twojumper.h>
#include <hostcheck/hostchecktesting.h>
#include <hostcheck/hostreader.h>
#include <platform/application.h>
#include <platform/messages.h>

#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

namespace {

// The verdicts on the fixture computer, as the check words them.
QString ioVerdict(quint32 base)
{
    return hostcheck::IoWindowLine(hostcheck::ReadHostReport(), base).verdict;
}

// The address popup's status: the verdict from the range on.
QString ioStatus(quint32 base)
{
    return ioVerdict(base).remove(QRegularExpression(QStringLiteral("^I/O ")));
}

QString irqVerdict(int level)
{
    return hostcheck::IrqLine(hostcheck::ReadHostReport(), level).verdict;
}

const QString kInvalidAddress = QStringLiteral("Invalid: not a hexadecimal address");
// What the check says of an address or a level the user has not chosen.
const QString kAddressNotChosen = QStringLiteral("Not checked: the base address is not chosen yet");
const QString kIrqNotChosen = QStringLiteral("Not checked: the IRQ level is not chosen yet");
const QString kNoLevel = QStringLiteral("Not an IRQ level of this card: choose None or IRQ 3, 4, "
                                        "5, 6, 7, 9, 10, 11, 12, 14 and 15");

} // namespace

class TestSummary : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // A known computer: the fixture of a root's view.
        hostcheck::SetHostRootOverride(TestsDir() + QStringLiteral("/data/host/root"));
    }
    void cleanupTestCase() { hostcheck::SetHostRootOverride(QString()); }

    void oneWindowOwnedByTheMainWindow()
    {
        TMainForm form;
        QCOMPARE(form.ui().File1->actions().indexOf(form.ui().SettingsSummary1),
                 form.ui().File1->actions().indexOf(form.ui().Exit2) - 1);
        QCOMPARE(form.ui().SettingsSummary1->text(), QStringLiteral("Settings S&ummary..."));
        form.ui().SettingsSummary1->trigger();
        TSettingsSummaryForm *summary = form.SummaryForm();
        QVERIFY(summary);
        QVERIFY(summary->isVisible());
        QVERIFY(!summary->isModal());
        QCOMPARE(summary->parentWidget(), &form);
        QCOMPARE(summary->windowTitle(), QStringLiteral("Settings Summary"));
        summary->close();
        form.ui().SettingsSummary1->trigger();
        QCOMPARE(form.SummaryForm(), summary);
        QVERIFY(summary->isVisible());
    }

    void followsTheControls()
    {
        TMainForm form;
        form.ui().SettingsSummary1->trigger();
        TSettingsSummaryForm *summary = form.SummaryForm();
        // A row shows its value once the option is chosen, and says so until then.
        const auto row = [&form](int n, const char *option, cardsettings::TOption o,
                                 const char *value) {
            const QString prefix = QStringLiteral("%1. %2: ").arg(n).arg(QLatin1String(option));
            return prefix + (form.Settings().IsChosen(o) ? QLatin1String(value)
                                                         : QLatin1String("not chosen yet\n"));
        };
        QVERIFY(
            summary->PlainText().contains(row(1, "Base Address", cardsettings::TOption::BaseAddress,
                                              "300 (I/O 300-31F); jumpers: A 5 installed")));
        // Nothing chosen is checked.
        QVERIFY(summary->PlainText().contains(kAddressNotChosen + QLatin1Char('\n')));
        QVERIFY(summary->PlainText().contains(kIrqNotChosen + QLatin1Char('\n')));

        form.BasePanelEnter(form.ui().BasePanel);
        form.ui().BaseEdit->setText(QStringLiteral("3F8"));
        form.IRQPanelEnter(form.ui().IRQPanel);
        form.ui().IRQBox->SetItemIndex(2); // IRQ4
        form.IRQBoxChange(form.ui().IRQBox);
        form.A485PanelEnter(form.ui().A485Panel);
        form.Component<TTwoJumper>(QStringLiteral("TwoJumper5"))->click();
        QTRY_VERIFY(summary->PlainText().contains(
            QLatin1String("I/O 3E0-3FF: in use by serial (ttyS0)\n")));
        const QString text = summary->PlainText();
        QVERIFY2(text.contains(row(1, "Base Address", cardsettings::TOption::BaseAddress,
                                   "3E0 (I/O 3E0-3FF); jumpers: A 5 removed")),
                 qPrintable(text));
        QVERIFY2(text.contains(row(2, "IRQ Level", cardsettings::TOption::Irq,
                                   "IRQ4; jumpers: 4 installed;")),
                 qPrintable(text));
        QVERIFY(text.contains(row(3, "Com A 485", cardsettings::TOption::ComA485,
                                  "485 Transmit Enable; jumpers: 485 installed")));
        QVERIFY(text.contains(row(6, "Com A / Term O", cardsettings::TOption::ComATermO,
                                  "485 termination on; jumpers: Term O installed")));
        QVERIFY(text.contains(QLatin1String("IRQ 4: in use by serial (ttyS0)\n")));
        // The shown text is selectable and the same.
        auto *browser = summary->findChild<QTextBrowser *>(QStringLiteral("SummaryText"));
        QVERIFY(browser->textInteractionFlags() & Qt::TextSelectableByKeyboard);
        QVERIFY(browser->toPlainText().contains(QLatin1String("in use by serial (ttyS0)")));
    }

    void verdictOnTheInputs()
    {
        TMainForm form;
        form.BasePanelEnter(form.ui().BasePanel);
        form.ui().BaseEdit->setText(QStringLiteral("2E8"));
        QVERIFY2(form.ui().BaseEdit->toolTip().startsWith(
                     QLatin1String("I/O 2E0-2FF: in use by serial (ttyS3)\n2E8-2EF is COM4")),
                 qPrintable(form.ui().BaseEdit->toolTip()));
        QVERIFY(form.ui().BaseEdit->accessibleDescription().contains(
            QLatin1String("I/O 2E0-2FF: in use by serial (ttyS3).")));
        form.ui().BaseEdit->setText(QStringLiteral("x"));
        QCOMPARE(form.ui().BaseEdit->accessibleDescription(),
                 QStringLiteral("Invalid: not a hexadecimal address"));

        // The list starts the user off at None, which chooses nothing: nothing to check.
        form.IRQPanelEnter(form.ui().IRQPanel);
        QCOMPARE(form.ui().IRQBox->toolTip(), kIrqNotChosen);
        form.ui().IRQBox->setCurrentIndex(6); // IRQ9
        QCOMPARE(form.ui().IRQBox->toolTip(),
                 QStringLiteral("IRQ 9: in use by acpi\nIRQ 9 is free or a network card (the "
                                "8-bit connector's IRQ 2) on many PCs"));
        QVERIFY(form.ui().IRQBox->accessibleDescription().endsWith(QLatin1String("on many PCs.")));
    }

    // The tooltip and the description of the address edit and the IRQ list say what the
    // current text is worth, also after an invalid entry and back.
    void hintsFollowTheCurrentText_data()
    {
        QTest::addColumn<bool>("irq");
        QTest::addColumn<QStringList>("texts"); // typed one after the other
        QTest::addColumn<QString>("tip");
        QTest::newRow("address") << false << QStringList{"2E8"} << ioVerdict(0x2E0);
        QTest::newRow("address, then invalid")
            << false << QStringList{"2E8", "2E8x"} << kInvalidAddress;
        QTest::newRow("address, invalid, the same address again")
            << false << QStringList{"2E8", "x", "2E0"} << ioVerdict(0x2E0);
        QTest::newRow("address, invalid, another address")
            << false << QStringList{"2E8", "x", "3F8"} << ioVerdict(0x3E0);
        QTest::newRow("IRQ") << true << QStringList{"9"} << irqVerdict(9);
        QTest::newRow("IRQ, then no level") << true << QStringList{"9", "9x"} << kNoLevel;
        QTest::newRow("IRQ, no level, the same level again")
            << true << QStringList{"IRQ9", "IRQ", "irq 9"} << irqVerdict(9);
        QTest::newRow("IRQ None") << true << QStringList{"9", "None"}
                                  << "IRQ None: the card generates no interrupts";
    }
    void hintsFollowTheCurrentText()
    {
        QFETCH(bool, irq);
        QFETCH(QStringList, texts);
        QFETCH(QString, tip);
        TMainForm form;
        form.BasePanelEnter(form.ui().BasePanel);
        form.IRQPanelEnter(form.ui().IRQPanel);
        QLineEdit *edit = irq ? form.ui().IRQBox->lineEdit() : form.ui().BaseEdit;
        QWidget *input = irq ? static_cast<QWidget *>(form.ui().IRQBox) : edit;
        for (const QString &text : texts)
            edit->setText(text);
        QVERIFY2(input->toolTip().startsWith(tip), qPrintable(input->toolTip()));
        const QString description = input->accessibleDescription();
        if (tip == kInvalidAddress)
            QCOMPARE(description, kInvalidAddress);
        else if (tip == kNoLevel)
            QVERIFY2(description.startsWith(QLatin1String("Invalid: names no IRQ level")),
                     qPrintable(description));
        else
            QVERIFY2(description.startsWith(input->parentWidget()->accessibleDescription()) &&
                         description.contains(tip + QLatin1Char('.')),
                     qPrintable(description));
    }

    // The address and IRQ popups' status bars carry the check's verdict in one line; the
    // other popups' stay empty.
    void popupStatusBars_data()
    {
        QTest::addColumn<QString>("circle");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("status");
        // Shown is not chosen: the address the popup starts at is not checked.
        QTest::newRow("300 as shown") << "BaseHighlight"
                                      << "300" << kAddressNotChosen;
        QTest::newRow("100: the card's lowest") << "BaseHighlight"
                                                << "100" << ioStatus(0x100);
        QTest::newRow("20: the system board's")
            << "BaseHighlight"
            << "20" << ioStatus(0x20) + "; below 100 is the system board's";
        QTest::newRow("E0") << "BaseHighlight"
                            << "E0" << ioStatus(0xE0) + "; below 100 is the system board's";
        QTest::newRow("invalid text, nothing chosen") << "BaseHighlight"
                                                      << "3F8x" << kAddressNotChosen;
        QTest::newRow("IRQ4") << "IRQHighlight"
                              << "IRQ4" << irqVerdict(4);
        QTest::newRow("typed 9, second circle") << "BoardHighlight2"
                                                << "9" << irqVerdict(9);
        QTest::newRow("None as shown") << "IRQHighlight"
                                       << "None" << kIrqNotChosen;
        QTest::newRow("None typed") << "IRQHighlight"
                                    << "none"
                                    << "IRQ None: the card generates no interrupts";
        QTest::newRow("no level") << "IRQHighlight"
                                  << "8"
                                  << "IRQ not set: the IRQ box names no level of this card";
        QTest::newRow("Com A 485") << "A485Highlight"
                                   << ""
                                   << "";
    }
    void popupStatusBars()
    {
        QFETCH(QString, circle);
        QFETCH(QString, text);
        QFETCH(QString, status);
        TMainForm *form = ShowMainForm();
        QVERIFY(form);
        const auto close = qScopeGuard([form] { CloseMainForm(form); });
        QSignalSpy checked(form->ResourceCheck(), &TResourceCheck::checked);
        auto *h = form->Component<TBoardHighlight>(circle);
        Win::SendMessage(h, CM_MOUSEENTER);
        h->Click();
        TPopupForm *popup = h->Popup();
        for (TBoardHighlight *other : form->findChildren<TBoardHighlight *>())
            if (!popup && other->Title() == h->Title())
                popup = other->Popup();
        QVERIFY(popup && popup->isVisible());
        // The window keeps its outer size as its frame becomes known, which the client
        // area pays for: sizes are compared from then on.
        QTRY_VERIFY(popup->FrameKnown());
        const QSize size = popup->size();
        const QPoint place = popup->pos();
        // The opening looks at the computer once, also where entering the panel changed
        // the settings meanwhile.
        QCoreApplication::processEvents();
        QCOMPARE(checked.count(), 1);
        if (circle == QLatin1String("BaseHighlight"))
            form->ui().BaseEdit->setText(text);
        else if (!text.isEmpty())
            form->ui().IRQBox->lineEdit()->setText(text);
        QCOMPARE(popup->PopupStatus()->currentMessage(), status);
        QCOMPARE(popup->PopupStatus()->toolTip(), status);
        QCOMPARE(popup->size(), size);
        QCOMPARE(popup->pos(), place);

        // Shown again, the address and IRQ popups look again; the others need no look.
        const int before = checked.count();
        popup->close();
        Win::SendMessage(h, CM_MOUSEENTER);
        h->Click();
        QVERIFY(popup->isVisible());
        QCoreApplication::processEvents();
        QCOMPARE(checked.count(), before + (status.isEmpty() ? 0 : 1));
        QCOMPARE(popup->PopupStatus()->currentMessage(), status);
    }

    // The summary takes the settings and the verdicts from the one check, which looks at
    // the computer again when the summary opens.
    void summaryReadsTheOneCheck()
    {
        TMainForm form;
        QSignalSpy checked(form.ResourceCheck(), &TResourceCheck::checked);
        form.ui().SettingsSummary1->trigger();
        QCOMPARE(checked.count(), 1);
        TSettingsSummaryForm *summary = form.SummaryForm();
        form.BasePanelEnter(form.ui().BasePanel);
        form.ui().BaseEdit->setText(QStringLiteral("2E8"));
        QCOMPARE(checked.count(), 2);
        QTRY_VERIFY(summary->PlainText().contains(ioVerdict(0x2E0) + QLatin1Char('\n')));
        QCOMPARE(checked.count(), 2);
        summary->close();
        form.ui().SettingsSummary1->trigger();
        QCOMPARE(checked.count(), 3);
    }

    // Where a user's view hides the drivers' I/O ranges, the summary's button and the
    // address popup's key read them with administrator rights (a stand-in pkexec here);
    // what pkexec answers ends in the verdict, the button and the sheet.
    void rightsCheck_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("verdict"); // of I/O 300-31F afterwards
        QTest::addColumn<QString>("button");  // "": hidden
        QTest::newRow("granted")
            << QStringLiteral("cat '%1'\n").arg(TestsDir() + "/data/host/root/proc/ioports")
            << "I/O 300-31F: free"
            << "Read &again with administrator rights...";
        QTest::newRow("refused")
            << "echo 'Error executing command as another user: Not authorized' >&2\nexit 127\n"
            << "I/O 300-31F: unknown (/proc/ioports shows its addresses to root only; "
               "administrator rights were refused (Error executing command as another user: "
               "Not authorized))"
            << "Check with &administrator rights...";
        QTest::newRow("dismissed")
            << "exit 126\n"
            << "I/O 300-31F: unknown (/proc/ioports shows its addresses to root only; the "
               "request for administrator rights was dismissed)"
            << "Check with &administrator rights...";
    }
    void rightsCheck()
    {
        QFETCH(QString, script);
        QFETCH(QString, verdict);
        QFETCH(QString, button);
        hostcheck::SetHostRootOverride(TestsDir() + QStringLiteral("/data/host/user"));
        const auto back = qScopeGuard(
            [] { hostcheck::SetHostRootOverride(TestsDir() + QStringLiteral("/data/host/root")); });
        QTemporaryDir bin;
        QFile f(bin.filePath(QStringLiteral("pkexec")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + script.toUtf8());
        f.close();
        QVERIFY(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const QByteArray path = qgetenv("PATH");
        const auto restore = qScopeGuard([&] { qputenv("PATH", path); });
        qputenv("PATH", bin.path().toLocal8Bit() + ':' + path);

        TMainForm *form = ShowMainForm();
        QVERIFY(form);
        const auto close = qScopeGuard([form] { CloseMainForm(form); });
        TResourceCheck *check = form->ResourceCheck();

        // The address popup, with an address chosen, says how, and its key asks.
        auto *h = form->Component<TBoardHighlight>(QStringLiteral("BaseHighlight"));
        Win::SendMessage(h, CM_MOUSEENTER);
        h->Click();
        TPopupForm *popup = h->Popup();
        QVERIFY(popup && popup->isVisible());
        form->ui().BaseEdit->setText(QStringLiteral("2E0"));
        form->ui().BaseEdit->setText(QStringLiteral("300"));
        QVERIFY(check->Result().Io.needsRoot);
        QTRY_COMPARE(popup->PopupStatus()->currentMessage(),
                     QStringLiteral("300-31F: unknown - Ctrl+R: check with administrator rights "
                                    "(/proc/ioports shows its addresses to root only)"));
        QSignalSpy changed(check, &TResourceCheck::rightsCheckChanged);
        popup->activateWindow();
        QTRY_VERIFY(popup->isActiveWindow());
        QTest::keyClick(popup, Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(changed.count(), 1); // started; the window goes on meanwhile
        QVERIFY(check->CheckingWithRights());
        QTRY_COMPARE(changed.count(), 2);
        QCOMPARE(check->Result().Io.verdict, verdict);
        const bool granted = verdict.endsWith(QLatin1String("free"));
        QCOMPARE(popup->PopupStatus()->currentMessage().contains(QLatin1String("Ctrl+R")),
                 !granted);

        // The summary offers it too, and says when administrator rights were used.
        form->ui().SettingsSummary1->trigger();
        TSettingsSummaryForm *summary = form->SummaryForm();
        auto *rights = summary->findChild<QPushButton *>(QStringLiteral("RightsButton"));
        QVERIFY(rights);
        QCOMPARE(check->Result().Io.verdict, verdict);
        QVERIFY(rights->isVisible());
        QCOMPARE(rights->text(), button);
        QVERIFY(rights->isEnabled());
        QCOMPARE(summary->PlainText().contains(
                     QLatin1String("/proc/ioports read with administrator rights on ")),
                 granted);

        // Asked again from the summary, it reads again.
        rights->click();
        QVERIFY(!rights->isEnabled());
        QTRY_COMPARE(changed.count(), 4);
        QVERIFY(rights->isEnabled());
        QCOMPARE(check->Result().Io.verdict, verdict);
    }

    void pdfHoldsRealText()
    {
        TMainForm form;
        form.ui().SettingsSummary1->trigger();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sheet.pdf"));
        QVERIFY(form.SummaryForm()->SavePdf(path));
        QFile pdf(path);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray bytes = pdf.readAll();
        QVERIFY(bytes.startsWith("%PDF-"));
        // Text is kept as text: the fonts are embedded for searching and copying.
        QVERIFY(bytes.contains("/FontFile"));
        QString error;
        QVERIFY(
            !form.SummaryForm()->SavePdf(dir.filePath(QStringLiteral("no/such/dir.pdf")), &error));
        QVERIFY(error.startsWith(QLatin1String("Cannot write")));
    }
};

QTEST_MAIN(TestSummary)
#include "tst_summary.moc"
