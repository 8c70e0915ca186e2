// The settings sheet as a file: its text read back as a reader finds it, the jumpers drawn
// as they must be set, and a write that fails leaving the old file whole.
#include "filebytes.h"
#include "messageboxwatch.h"
#include "smallmount.h"
#include "testsdir.h"
#include <app/circles.h>
#include <app/mainform.h>
#include <app/settingssheet.h>
#include <app/settingssummary.h>
#include <controls/boardhighlight.h>
#include <controls/boardimage.h>
#include <hostcheck/hostchecktesting.h>

#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace cardsettings;

namespace {

// Runs pdftotext with "-" as its output, so the text comes back on standard output and no second
// file is written. The -layout switch keeps a row's label and its value on one line, which
// patterns such as "Com B 485\s+not chosen yet" count on. A null string stands for failure.
QString PdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // waitForFinished is also false when the program could not be started, so a machine without
    // pdftotext ends here too, as does a run longer than 20 seconds.
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Everything chosen, at 2E0 and IRQ 5, Com A in 485 mode with its 485 termination.
TCardSettings Chosen()
{
    TCardSettings s;
    // These flags decide whether a row prints its jumpers or "not chosen yet". The rows below
    // clear one flag at a time and leave the jumper value set, to show that the flag wins.
    s.Chosen.fill(true);
    s.BaseAddress = 0x2E0;
    // The address is held twice, as a number and as jumpers, and both must be set together: the
    // sheet is expected to print "2E0 (I/O 2E0-2FF)" as well as the A 5 to A 9 states.
    s.Address = JumpersOfAddress(0x2E0);
    s.Irq = JumpersOfIrqItem(IrqItemOfLevel(5));
    s.A485Text = QStringLiteral("485 Transmit Enable");
    s.A485 = true;
    s.B485Text = QStringLiteral("485 Transmit Disable");
    s.ComATermO = true;
    s.ComBTermI = true;
    return s;
}

TSheetContent Content(const TCardSettings &s)
{
    // Host, time, version and checks are fixed values, so the text can be matched without knowing
    // the machine or the clock. The long check lines and the limit are there to be found again on
    // the sheet by textReadBack.
    TSheetContent c;
    c.CardName = QStringLiteral("KV-DUO-A");
    c.Settings = s;
    c.Host = QStringLiteral("bench-pc");
    c.CheckedAt = QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53));
    c.Version = QStringLiteral("9.8.7");
    c.Checks = {
        {QStringLiteral("I/O 2E0-2FF: free"), QStringLiteral("2E8-2EF is COM4 on many PCs"), 0,
         QStringLiteral("no driver or firmware device uses it")},
        {QStringLiteral("IRQ 5: in use by lp"), QStringLiteral("IRQ 5 is LPT2"), 1, QString()}};
    c.Limits = {QStringLiteral("/proc/ioports shows no addresses to this user.")};
    return c;
}

} // namespace

// Qt Test runs the private slots in the order they are declared; a slot ending in _data fills the
// table for the slot of the same name, which then runs once per row. The tests share no members,
// only the host root override, which stays in force from initTestCase to cleanupTestCase.
class TestSheet : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Set before the first test, because the later ones build the real main form, and its host
        // check should look at the tree in the tests' data folder and not at the machine running
        // them.
        hostcheck::SetHostRootOverride(TestsDir() + QStringLiteral("/data/host/root"));
    }
    void cleanupTestCase() { hostcheck::SetHostRootOverride(QString()); }

    // Each row, the words of each drawn jumper and the notes, as pdftotext finds them.
    void textReadBack_data()
    {
        QTest::addColumn<TCardSettings>("settings");
        QTest::addColumn<QStringList>("present"); // regular expressions, on one line each
        QTest::addColumn<QStringList>("absent");

        // The labels of the ten rows. They are expected both with everything chosen and with
        // nothing chosen, so a row may not vanish because its option is still open.
        const QStringList rows = {
            "Base Address",   "IRQ Level",      "Com A 485",      "Com A 422", "Com A / Term I",
            "Com A / Term O", "Com B / Term I", "Com B / Term O", "Com B 422", "Com B 485"};
        // An installed address jumper stands for a 0 bit. 2E0 is 10 1110 0000 in binary, so of A 9
        // to A 5 only A 8 is 0 and installed. The address jumpers and the IRQ jumpers share the
        // numbers 5 and 9, hence the (?<!A ) in front: without it "A 5 removed" would match the
        // absent pattern meant for IRQ 5.
        QTest::addRow("all chosen, 2E0, IRQ 5")
            << Chosen()
            << (rows + QStringList{"2E0 \\(I/O 2E0-2FF\\)",
                                   "A 5 removed",
                                   "A 6 removed",
                                   "A 7 removed",
                                   "A 8 installed",
                                   "A 9 removed",
                                   "(?<!A )\\b5\\s+installed",
                                   "(?<!A )\\b9\\s+removed",
                                   "\\b15\\s+removed",
                                   "(?<!A )\\b3\\s+removed",
                                   "485 Transmit Enable",
                                   "485 installed",
                                   "485 Transmit Disable",
                                   "485 removed",
                                   "422 receiver select off",
                                   "422 removed",
                                   "Term O installed",
                                   "Term I installed",
                                   "Term I removed",
                                   "485 termination on",
                                   "KV-DUO-A settings",
                                   "Card Setup 9\\.8\\.7",
                                   "2026",
                                   "Resource check on bench-pc",
                                   "I/O 2E0-2FF: free",
                                   "IRQ 5: in use by lp",
                                   "COM4",
                                   "/proc/ioports shows no addresses to this user\\.",
                                   "caps are not your settings"})
            << QStringList{"not chosen yet", "16-bit", "(?<!A )\\b5\\s+removed"};

        // Default settings have no option chosen, so neither "installed" nor "removed" may appear
        // anywhere: a jumper state printed here would be read as an instruction.
        QTest::addRow("nothing chosen")
            << TCardSettings() << (rows + QStringList{"not chosen yet"})
            << QStringList{"installed", "removed", "485 Transmit", "16-bit"};

        // B485 is switched on while its option is left unchosen. The "485 installed" still
        // expected comes from Com A, and Com B's mode text must be gone along with its jumper.
        TCardSettings noB485 = Chosen();
        noB485.Chosen[size_t(TOption::ComB485)] = false;
        noB485.B485 = true;
        QTest::addRow("Com B 485 never chosen")
            << noB485 << QStringList{"Com B 485\\s+not chosen yet", "485 installed"}
            << QStringList{"485 Transmit Disable", "485 removed"};

        // These levels are only wired to the 16-bit part of an ISA slot, so the sheet has to say
        // so. Level 5 must read "removed" as well, which shows that the new level took the place
        // of the one set by Chosen().
        for (const int level : {10, 11, 12, 14, 15}) {
            TCardSettings s = Chosen();
            s.Irq = JumpersOfIrqItem(IrqItemOfLevel(level));
            QTest::addRow("IRQ %d needs a 16-bit slot", level)
                << s
                << QStringList{QStringLiteral("\\b%1\\s+installed").arg(level),
                               "(?<!A )\\b5\\s+removed", "16-bit slot"}
                << QStringList{};
        }
        // IRQ 9 is above 7 but gets no slot note: on an AT bus it arrives on the pin that was IRQ
        // 2 in the 8-bit slot. A plain "above 7" rule would fail this row.
        TCardSettings nine = Chosen();
        nine.Irq = JumpersOfIrqItem(IrqItemOfLevel(9));
        QTest::addRow("IRQ 9 fits an 8-bit slot")
            << nine << QStringList{"(?<!A )\\b9\\s+installed"} << QStringList{"16-bit"};
        // The jumpers say 12, a level that would bring the slot note, but the flag is cleared.
        // Both the note and the jumper state must follow the flag, not the stored jumpers.
        TCardSettings twelveNotChosen = nine;
        twelveNotChosen.Irq = JumpersOfIrqItem(IrqItemOfLevel(12));
        twelveNotChosen.Chosen[size_t(TOption::Irq)] = false;
        QTest::addRow("IRQ never chosen")
            << twelveNotChosen << QStringList{"IRQ Level\\s+not chosen yet"}
            << QStringList{"16-bit", "\\b12\\s+installed"};
    }
    void textReadBack()
    {
        QFETCH(TCardSettings, settings);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sheet.pdf"));
        QString error;
        QVERIFY2(WriteSheetPdf(path, Content(settings), &error), qPrintable(error));
        // With SHEET_KEEP naming a folder, the sheet is copied there under the row's name, such as
        // "nothing chosen.pdf", before its text is checked, so a failing sheet can be looked at.
        // QFile::copy does not overwrite, so a copy from an earlier run stays.
        if (qEnvironmentVariableIsSet("SHEET_KEEP"))
            QFile::copy(path, qEnvironmentVariable("SHEET_KEEP") + QLatin1Char('/') +
                                  QString::fromLatin1(QTest::currentDataTag()) + ".pdf");
        const QString text = PdfText(path);
        // Checked first because an empty text would satisfy the whole absent list.
        QVERIFY2(!text.isEmpty(), "pdftotext read nothing");
        for (const QString &want : present)
            QVERIFY2(text.contains(QRegularExpression(want)),
                     qPrintable(QStringLiteral("'%1' missing from:\n%2").arg(want, text)));
        for (const QString &unwanted : absent)
            QVERIFY2(!text.contains(QRegularExpression(unwanted)),
                     qPrintable(QStringLiteral("'%1' found in:\n%2").arg(unwanted, text)));
    }

    void eachRowSaysNotChosenOnce()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sheet.pdf"));
        QVERIFY(WriteSheetPdf(path, Content(TCardSettings())));
        // Counting catches what a search for the words cannot: a row that says it twice, or one
        // that stays silent while another speaks.
        QCOMPARE(PdfText(path).count(QLatin1String("not chosen yet")), kOptionCount);
    }

    // A write that cannot finish says why, names the file, and leaves what was there.
    void failedWriteKeepsTheOldFile_data()
    {
        // "where" picks the setup in the test below, and "reason" is a piece of the message
        // expected. Apart from "it is a folder", the reasons are the system's own texts for
        // ENOSPC, EROFS and ENOENT.
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("reason");
        QTest::addRow("full small file system") << "full"
                                                << "No space left on device";
        QTest::addRow("read-only file system") << "readonly"
                                               << "Read-only file system";
        QTest::addRow("read-only file system, no file yet") << "readonly-new"
                                                            << "Read-only file system";
        QTest::addRow("folder vanished") << "vanished"
                                         << "No such file or directory";
        QTest::addRow("target is a folder") << "folder"
                                            << "it is a folder";
        // Linux's /dev/full can be opened for writing, but writes to it fail with "No space left
        // on device", so this row needs no mount.
        QTest::addRow("/dev/full") << "devfull"
                                   << "No space left on device";
    }
    void failedWriteKeepsTheOldFile()
    {
        QFETCH(QString, where);
        QFETCH(QString, reason);
        SmallMount mount(QStringLiteral("size=64k"));
        // Only the full and read-only rows depend on a real mount. The others use the path merely
        // as a folder, or not at all, and still run where mounting is not allowed.
        if (!mount.Mounted() && (where == QLatin1String("full") || where.startsWith("readonly")))
            QSKIP("no small file system can be mounted here");
        const QByteArray old = "%PDF-1.4 the good sheet that was here\n";
        QString path = mount.Path() + QStringLiteral("/sheet.pdf");
        if (where == QLatin1String("devfull")) {
            path = QStringLiteral("/dev/full");
        } else if (where == QLatin1String("vanished")) {
            // The folder "gone" is never created, so the target's parent is missing.
            path = mount.Path() + QStringLiteral("/gone/sheet.pdf");
        } else if (where == QLatin1String("folder")) {
            QVERIFY(QDir(mount.Path()).mkdir(QStringLiteral("sheet.pdf")));
        } else if (where == QLatin1String("readonly-new")) {
            mount.Remount(QStringLiteral("ro"));
        } else {
            // The order matters: the old sheet has to be written while there is room, and the
            // remount to read-only comes last because nothing can be put there afterwards.
            QVERIFY(PutFileBytes(path, old));
            mount.Fill();
            if (where == QLatin1String("readonly"))
                mount.Remount(QStringLiteral("ro"));
        }
        // Hidden entries are listed too, since AllEntries leaves them out and a temporary file
        // left behind by the failed write may well have a dotted name.
        const QStringList before = QDir(mount.Path()).entryList(QDir::AllEntries | QDir::Hidden);

        QString error;
        QVERIFY(!WriteSheetPdf(path, Content(Chosen()), &error));
        // The message has to carry both the full path and the cause, so the user learns which file
        // failed and why.
        QVERIFY2(error.contains(path) && error.contains(reason), qPrintable(error));
        QCOMPARE(QDir(mount.Path()).entryList(QDir::AllEntries | QDir::Hidden), before);
        // Only these two setups put an old sheet at the path; its bytes must be unchanged, not
        // just the file present.
        if (where == QLatin1String("full") || where == QLatin1String("readonly"))
            QCOMPARE(FileBytes(path), old);
        // A writer that renames a finished file over its target would leave a regular file in
        // place of the device.
        if (where == QLatin1String("devfull"))
            QVERIFY(!QFileInfo(path).isFile()); // still the device
    }

    // From the window: Save as PDF and print to a file show the failure in a message box.
    void windowShowsTheFailure_data()
    {
        QTest::addColumn<bool>("print");
        QTest::addRow("save as PDF") << false;
        QTest::addRow("print to a file") << true;
    }
    void windowShowsTheFailure()
    {
        QFETCH(bool, print);
        SmallMount mount(QStringLiteral("size=64k"));
        // Both rows need the full file system, so the whole test is skipped without it.
        if (!mount.Mounted())
            QSKIP("no small file system can be mounted here");
        const QString path = mount.Path() + QStringLiteral("/sheet.pdf");
        const QByteArray old = "%PDF-1.4 the good sheet that was here\n";
        QVERIFY(PutFileBytes(path, old));
        mount.Fill();

        TMainForm form;
        form.SettingsSummary1Click(nullptr);
        TSettingsSummaryForm *summary = form.SummaryForm();
        TMessageBoxWatch watch;
        // The answer is in place before the write, so the warning is closed with OK and the test
        // goes on without a user.
        watch.answer = [](const TMessageBoxWatch::Box &) { return QMessageBox::Ok; };
        if (print) {
            QPrinter printer;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            QVERIFY(!summary->PrintOn(printer));
        } else {
            QVERIFY(!summary->SaveTo(path));
        }
        // Exactly one box: a failure reported by both the writer and its caller would count two.
        QCOMPARE(watch.shown.size(), 1);
        QCOMPARE(watch.shown[0].icon, QMessageBox::Warning);
        QVERIFY2(watch.shown[0].text.contains(path) &&
                     watch.shown[0].text.contains(QLatin1String("No space left on device")),
                 qPrintable(watch.shown[0].text));
        QCOMPARE(FileBytes(path), old);

        // With room, the file is replaced whole.
        mount.Remount(QStringLiteral("size=8m"));
        if (print) {
            QPrinter printer;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            QVERIFY(summary->PrintOn(printer));
        } else {
            QVERIFY(summary->SaveTo(path));
        }
        // The watch counts from the start of the test, so an unchanged 1 means the successful
        // write showed no box.
        QCOMPARE(watch.shown.size(), 1);
        QVERIFY(FileBytes(path).startsWith("%PDF-"));
        // The old bytes also begin with "%PDF-", so the beginning alone would not tell old from
        // new. The end marker does: the old text lacks it, and a sheet cut short would too. A line
        // end after it is trimmed.
        QVERIFY(FileBytes(path).trimmed().endsWith("%%EOF"));
    }

    // Only a button the user presses writes: Return presses none of them.
    void returnNeverWrites_data()
    {
        QTest::addColumn<QString>("focus");
        // Focus is tried on the text and on the four buttons, because which button Return presses
        // in a dialog can depend on where the focus is.
        for (const char *name :
             {"SummaryText", "CopyButton", "PdfButton", "PrintButton", "CloseButton"})
            QTest::addRow("%s", name) << QString::fromLatin1(name);
    }
    void returnNeverWrites()
    {
        QFETCH(QString, focus);
        TMainForm form;
        form.SettingsSummary1Click(nullptr);
        TSettingsSummaryForm *summary = form.SummaryForm();
        auto *pdf = summary->findChild<QPushButton *>(QStringLiteral("PdfButton"));
        auto *print = summary->findChild<QPushButton *>(QStringLiteral("PrintButton"));
        // The ampersand marks the shortcut letter, here Alt+D, and Alt+P for the print button.
        QCOMPARE(pdf->text(), QStringLiteral("Save as P&DF..."));
        QCOMPARE(print->text(), QStringLiteral("&Print..."));
        QSignalSpy pdfPressed(pdf, &QPushButton::clicked);
        QSignalSpy printPressed(print, &QPushButton::clicked);
        QWidget *target = summary->findChild<QWidget *>(focus);
        QVERIFY(target);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Return);
        // Qt reports the main Return key and the keypad's Enter as different keys, so both are
        // sent.
        QTest::keyClick(target, Qt::Key_Enter);
        QCOMPARE(pdfPressed.size(), 0);
        QCOMPARE(printPressed.size(), 0);
    }

    // Each badge carries the number of the summary's row of the option whose circle it
    // marks, as the built window titles that circle: rows in another order, or a badge
    // joined to the wrong row, fail here.
    void badgesNumberTheirCirclesRows()
    {
        TMainForm form;
        TCardSettings s;
        s.Chosen.fill(true);
        const QList<TSummaryRow> rows = SummaryRows(s);
        const QList<TSheetBadge> badges = SheetBadges();
        const QList<TBoardHighlight *> circles =
            form.ui().BoardImage1->findChildren<TBoardHighlight *>();
        QCOMPARE(badges.size(), circles.size());
        QSet<int> numbered;
        for (const TSheetBadge &b : badges) {
            TBoardHighlight *circle = nullptr;
            // A badge is matched to its circle by exact geometry, with no tolerance, so Ring must
            // be in the coordinates of the board image, the circles' parent.
            for (TBoardHighlight *h : circles)
                if (QRectF(h->geometry()) == b.Ring)
                    circle = h;
            QVERIFY(circle);
            QVERIFY(b.Row >= 1 && b.Row <= rows.size());
            // Badge numbers start at 1 and the list at 0, so badge 3 belongs to rows[2]. The
            // circle's title carries shortcut ampersands that the option's name lacks, so they are
            // stripped before comparing.
            QCOMPARE(rows[b.Row - 1].Option, TBoardHighlight::StripAmpersands(circle->Title()));
            numbered << b.Row;
        }
        // Every row has a ring on the photograph.
        QCOMPARE(numbered.size(), rows.size());
    }

    // The badges of the photograph's rings cover no ring and no other badge.
    void badgesCoverNothing()
    {
        QList<QRectF> rings;
        for (const CircleSpec &c : kCircles)
            rings.append(QRectF(c.bounds));
        const qreal badge = 17;
        const QRectF bounds(0, 0, 400, 400);
        const QList<QRectF> badges = BadgePlaces(rings, badge, bounds);
        QCOMPARE(badges.size(), rings.size());
        for (qsizetype i = 0; i < badges.size(); ++i) {
            QVERIFY(bounds.contains(badges[i]));
            // Beside its own ring: touching it or a gap away.
            QVERIFY(badges[i].adjusted(-2, -2, 2, 2).intersects(rings[i]));
            for (qsizetype j = 0; j < rings.size(); ++j) {
                const QRectF cover = badges[i].intersected(rings[j]);
                // A badge may overlap its own ring's bounding rectangle by a third of its side
                // each way, about 5.67 by 5.67 or 32 of its 289 square units. For other rings
                // nothing is allowed; the 1e-6 only absorbs rounding.
                const qreal allowed = i == j ? (badge / 3) * (badge / 3) : 0;
                QVERIFY2(cover.width() * cover.height() <= allowed + 1e-6,
                         qPrintable(QStringLiteral("badge %1 covers ring %2").arg(i).arg(j)));
                if (j != i)
                    QVERIFY2(!badges[i].intersects(badges[j]),
                             qPrintable(QStringLiteral("badges %1 and %2").arg(i).arg(j)));
            }
        }
    }

    void placedBesideThePhotograph_data()
    {
        QTest::addColumn<QRect>("photo");
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRect>("popup");
        QTest::addColumn<QPoint>("place"); // (-1, -1): anywhere off the circles
        // The places expected below follow from this photograph, which ends at x 800 and y 500,
        // this frame and a gap of 8: right is 800 + 8 = 808, left is 400 - 8 - 300 = 92, below is
        // 500 + 8 = 508.
        const QRect photo(400, 100, 400, 400);
        const QSize frame(300, 450);
        QTest::addRow("room on the right")
            << photo << frame << QRect(0, 0, 1280, 1024) << QRect() << QPoint(808, 100);
        // On the right the frame would end at 808 + 300 = 1108, past this screen's 1000, so the
        // left is taken.
        QTest::addRow("room on the left only")
            << photo << frame << QRect(0, 0, 1000, 1024) << QRect() << QPoint(92, 100);
        // The screen now starts at x 350, which rules out the left place at 92 too. Below, the
        // frame ends at 508 + 450 = 958, within 1024.
        QTest::addRow("room below only")
            << photo << frame << QRect(350, 0, 650, 1024) << QRect() << QPoint(400, 508);
        QTest::addRow("a popup on the right") << photo << frame << QRect(0, 0, 1280, 1024)
                                              << QRect(810, 90, 200, 300) << QPoint(92, 100);
        // A maximized window with the photograph in its middle: no side has room, a corner
        // clear of the circles has.
        QTest::addRow("no side has room") << QRect(478, 345, 400, 400) << QSize(580, 450)
                                          << QRect(0, 0, 1280, 1024) << QRect() << QPoint(-1, -1);
    }
    void placedBesideThePhotograph()
    {
        QFETCH(QRect, photo);
        QFETCH(QSize, frame);
        QFETCH(QRect, screen);
        QFETCH(QRect, popup);
        QFETCH(QPoint, place);
        QList<QRect> circles;
        // The circles' bounds are relative to the photograph, so they are shifted to where it lies
        // on the screen before they are compared with the frame.
        for (const CircleSpec &c : kCircles)
            circles.append(c.bounds.translated(photo.topLeft()));
        const QList<QRect> popups = popup.isNull() ? QList<QRect>() : QList<QRect>{popup};
        const QPoint at = TSettingsSummaryForm::PlaceBeside(photo, circles, popups, frame, screen);
        if (place != QPoint(-1, -1))
            QCOMPARE(at, place);
        // Checked for the rows with an exact place as well: the frame lies wholly on the screen
        // and touches neither a circle nor a popup.
        QVERIFY(screen.contains(QRect(at, frame)));
        for (const QRect &c : circles + popups)
            QVERIFY(!QRect(at, frame).intersects(c));
    }

    // Opened, moved by the user, closed and opened again: it stays where it was put, and
    // no popup that stays on top covers it.
    void keepsItsPlace()
    {
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QWidget popup(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
        // The popup fills the usable screen, so no place for the summary could be clear of it; the
        // test then expects it to be hidden once the summary is open.
        popup.setGeometry(form.screen()->availableGeometry());
        popup.show();
        form.SettingsSummary1Click(nullptr);
        TSettingsSummaryForm *summary = form.SummaryForm();
        QVERIFY(QTest::qWaitForWindowExposed(summary));
        QVERIFY(!popup.isVisible());
        summary->move(summary->pos() + QPoint(37, 21));
        // Read back after the move and not computed, so a window manager's adjustment of the
        // position does not fail the comparison.
        const QPoint moved = summary->pos();
        summary->close();
        // The pointer from the first opening is used again below, so closing must hide the summary
        // form and not delete it.
        form.SettingsSummary1Click(nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(summary));
        QCOMPARE(summary->pos(), moved);
    }
};

// Supplies main() with an application object, which the widget tests need. The moc file is
// included after it because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestSheet)
#include "tst_sheet.moc"
