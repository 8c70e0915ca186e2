// The Settings Summary window: one window owned by the main window, following the
// popups' controls while shown, and its sheet as a PDF with real text.
#include "testsdir.h"
#include <app/mainform.h>
#include <app/settingssummary.h>
#include <controls/radiopanel.h>
#include <controls/twojumper.h>
#include <hostcheck/hostchecktesting.h>
#include <platform/application.h>

#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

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
        QCOMPARE(form.ui().SettingsSummary1->text(), QStringLiteral("Settings &Summary..."));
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
        QVERIFY(summary->PlainText().contains(QLatin1String("I/O 300-31F: free\n")));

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

        form.IRQPanelEnter(form.ui().IRQPanel);
        QCOMPARE(form.ui().IRQBox->toolTip(), QString());
        form.ui().IRQBox->setCurrentIndex(6); // IRQ9
        QCOMPARE(form.ui().IRQBox->toolTip(),
                 QStringLiteral("IRQ 9: in use by acpi\nIRQ 9 is free or a network card (the "
                                "8-bit connector's IRQ 2) on many PCs"));
        QVERIFY(form.ui().IRQBox->accessibleDescription().endsWith(QLatin1String("on many PCs.")));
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
