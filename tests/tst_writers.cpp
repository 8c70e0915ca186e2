// Every file the program writes (the settings file by Save and by Save As, the sheet as a
// PDF and printed to a file) against what can go wrong on the disk: each failure says
// which file and why, the old file stays byte for byte, and nothing is left beside it.
#include "filebytes.h"
#include "filedialogwatch.h"
#include "messageboxwatch.h"
#include "smallmount.h"
#include "testsdir.h"
#include <app/mainform.h>
#include <app/settingsdocument.h>
#include <app/settingssummary.h>
#include <card/settingsfile.h>
#include <controls/radiopanel.h>
#include <hostcheck/hostchecktesting.h>

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

QStringList listing(const QString &folder)
{
    // Hidden and System make the list complete: a temporary file may start with a dot, and a
    // device node counts as a system entry. entryList() sorts by name, so two listings of an
    // unchanged folder compare equal.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

} // namespace

// Each row picks a writer and a trouble. The slot prepares the file, applies the trouble, runs the
// writer and then checks the messages, the file's content and owner, and the folder.
class TestWriters : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        hostcheck::SetHostRootOverride(TestsDir() + QStringLiteral("/data/host/root"));
        // Test mode moves the standard paths to directories apart from the user's own, so it has
        // to be on before the first form is built.
        QStandardPaths::setTestModeEnabled(true);
    }
    void cleanupTestCase() { hostcheck::SetHostRootOverride(QString()); }

    void failureKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("writer"); // save, saveas, pdf, print
        QTest::addColumn<QString>("trouble");
        QTest::addColumn<int>("answer"); // to the question about a changed file
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("reason"); // in the message; empty: no message
        QTest::addColumn<QString>("holds");  // old, new, other (another program's), none

        const char *const writers[] = {"save", "saveas", "pdf", "print"};
        for (const char *w : writers) {
            QTest::addRow("%s, full file system", w)
                << w << "full" << 0 << false << "No space left on device"
                << "old";
            QTest::addRow("%s, read-only file system", w)
                << w << "readonly" << 0 << false << "Read-only file system"
                << "old";
            // Not a failure: the new content must arrive while owner, group and mode stay as they
            // were.
            QTest::addRow("%s, another user's file", w) << w << "owner" << 0 << true << ""
                                                        << "new";
            // The window's own file is a settings file, never a device.
            if (qstrcmp(w, "save") != 0)
                QTest::addRow("%s, device node", w)
                    << w << "device" << 0 << false << "No space left on device"
                    << "device";
        }
        // The buttons are stored as int; a 0 in the answer column means that no question is
        // expected.
        const int overwrite = QMessageBox::Save;
        const int saveAs = QMessageBox::SaveAll;
        const int cancel = QMessageBox::Cancel;
        QTest::addRow("save, changed on disk, Overwrite") << "save"
                                                          << "changed" << overwrite << true << ""
                                                          << "new";
        // Here saved is true although the path keeps the other program's bytes, because the new
        // settings go to the file picked in the dialog.
        QTest::addRow("save, changed on disk, Save As...") << "save"
                                                           << "changed" << saveAs << true << ""
                                                           << "other";
        QTest::addRow("save, changed on disk, Cancel") << "save"
                                                       << "changed" << cancel << false << ""
                                                       << "other";
        QTest::addRow("save, deleted on disk, Save") << "save"
                                                     << "deleted" << overwrite << true << ""
                                                     << "new";
        QTest::addRow("save, deleted on disk, Cancel") << "save"
                                                       << "deleted" << cancel << false << ""
                                                       << "none";
    }
    void failureKeepsTheOldFile()
    {
        QFETCH(QString, writer);
        QFETCH(QString, trouble);
        QFETCH(int, answer);
        QFETCH(bool, saved);
        QFETCH(QString, reason);
        QFETCH(QString, holds);
        const bool root = ::geteuid() == 0;
        const bool onMount =
            trouble == QLatin1String("full") || trouble == QLatin1String("readonly");
        SmallMount mount(onMount ? QStringLiteral("size=64k") : QString());
        if (onMount && !mount.Mounted())
            QSKIP("a small file system cannot be mounted here (needs root)");
        if (trouble == QLatin1String("owner") && !root)
            QSKIP("only root can give a file to another user");
        QTemporaryDir tmp;
        // The rows for a full or read-only file system work on the mount, the others in the
        // temporary directory.
        const QString folder = mount.Mounted() ? mount.Path() : tmp.path();
        const bool settings = writer.startsWith(QLatin1String("save"));
        QString path =
            folder + (settings ? QStringLiteral("/card.cardsetup") : QStringLiteral("/sheet.pdf"));
        const QByteArray fixture =
            FileBytes(TestsDir() + QStringLiteral("/data/kv-duo-a-2e0.cardsetup"));
        const QByteArray old =
            settings ? fixture : QByteArray("%PDF-1.4 the good sheet that was here\n");
        const QByteArray other = "{\"written\": \"by another program\"}\n";

        if (trouble == QLatin1String("device")) {
            // A node of its own for /dev/full's device, so nothing in /dev is at stake.
            if (root)
                QCOMPARE(
                    ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 7)), 0);
            else
                path = QStringLiteral("/dev/full");
        } else {
            QVERIFY(PutFileBytes(path, old));
        }

        TMainForm form;
        // Opening comes before the trouble, so the document has seen the file as it was. The other
        // writers get the path only when they write.
        if (writer == QLatin1String("save"))
            QVERIFY(form.Document()->Open(path));
        // A change the file does not hold yet.
        const std::optional<cardsettings::TCardSettings> start =
            settingsfile::Parse(fixture, nullptr);
        QVERIFY(start);
        form.ApplySettings(*start);
        emit form.ui().BasePanel->entered();
        form.ui().BaseEdit->setText(QStringLiteral("300"));
        // What a successful settings write must leave on disk, byte for byte. It has to differ
        // from old, or the checks at the end could not tell a kept file from a written one.
        const QByteArray fresh = settingsfile::Document(form.Settings());
        QVERIFY(fresh != old);

        struct stat before;
        // The trouble comes only now, with the old file in place and the form loaded; on a full or
        // read-only file system the old file could not have been written.
        if (trouble == QLatin1String("owner")) {
            const passwd *nobody = ::getpwnam("nobody");
            QVERIFY(nobody);
            QCOMPARE(::chown(QFile::encodeName(path).constData(), nobody->pw_uid, nobody->pw_gid),
                     0);
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0640), 0);
        } else if (trouble == QLatin1String("full")) {
            mount.FillUp();
        } else if (trouble == QLatin1String("readonly")) {
            mount.Remount(QStringLiteral("ro"));
        } else if (trouble == QLatin1String("changed")) {
            // Leaves time between the opening and the other program's write, so that the file's
            // timestamps can differ.
            QTest::qWait(20);
            QVERIFY(PutFileBytes(path, other));
        } else if (trouble == QLatin1String("deleted")) {
            QVERIFY(QFile::remove(path));
        }
        // The call succeeds in every row but those where the file was deleted. There before stays
        // unfilled, and it is read below only for the device and owner rows.
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &before) == 0,
                 trouble != QLatin1String("deleted"));
        // Taken after the trouble, so that anything it added to the folder or removed from it is
        // already accounted for.
        const QStringList listed = listing(folder);
        const QString elsewhere = tmp.filePath(QStringLiteral("elsewhere.cardsetup"));

        TMessageBoxWatch watch;
        // Without an expected question the box is a plain failure message and gets Ok; otherwise
        // the row's button is the answer.
        watch.answer = [answer](const TMessageBoxWatch::Box &) {
            return answer ? QMessageBox::StandardButton(answer) : QMessageBox::Ok;
        };
        TFileDialogWatch dialogs;
        dialogs.path = elsewhere;
        bool done = false;
        if (writer == QLatin1String("save")) {
            done = form.Document()->Save();
        } else if (writer == QLatin1String("saveas")) {
            done = form.Document()->SaveAs(path);
        } else {
            // The summary form is fetched only after the click that opens it. SaveTo() and
            // PrintOn() are two separate ways to write the sheet, and both report success as a
            // bool.
            form.SettingsSummary1Click(nullptr);
            TSettingsSummaryForm *summary = form.SummaryForm();
            if (writer == QLatin1String("pdf")) {
                done = summary->SaveTo(path);
            } else {
                // Printing to a PDF file needs no real printer and meets the same trouble at the
                // path.
                QPrinter printer;
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(path);
                done = summary->PrintOn(printer);
            }
        }
        QCOMPARE(done, saved);

        // One message for a failure, naming the file and the system's reason; the
        // question for a file changed behind the window's back.
        const bool asked = answer != 0;
        // A full disk gives 0 + 1 = 1 and Overwrite 1 + 0 = 1, while another user's file gives 0 +
        // 0: a write that succeeds without a question stays silent.
        QCOMPARE(watch.shown.size(), int(asked) + int(!reason.isEmpty()));
        if (asked)
            QVERIFY2(watch.shown.first().text.contains(path) &&
                         watch.shown.first().text.contains(
                             trouble == QLatin1String("deleted") ? "deleted" : "changed"),
                     qPrintable(watch.shown.first().text));
        if (!reason.isEmpty())
            QVERIFY2(watch.shown.last().text.contains(path) &&
                         watch.shown.last().text.contains(reason),
                     qPrintable(watch.shown.last().text));
        QCOMPARE(dialogs.shown, answer == QMessageBox::SaveAll ? 1 : 0);

        struct stat after;
        const bool exists = ::stat(QFile::encodeName(path).constData(), &after) == 0;
        if (holds == QLatin1String("old")) {
            QCOMPARE(FileBytes(path), old);
        } else if (holds == QLatin1String("other")) {
            QCOMPARE(FileBytes(path), other);
        } else if (holds == QLatin1String("none")) {
            QVERIFY(!exists);
        } else if (holds == QLatin1String("device")) {
            // A writer that renames a finished temporary file over the path would turn the node
            // into a plain file. The type and the device number show that the same device is still
            // there.
            QVERIFY(exists && S_ISCHR(after.st_mode));
            QCOMPARE(after.st_rdev, before.st_rdev);
        } else if (settings) {
            QCOMPARE(FileBytes(path), fresh);
        } else {
            // The bytes of the PDF are not known in advance, so only its header is checked. The
            // old sheet starts with the same header, hence the second comparison.
            QVERIFY(FileBytes(path).startsWith("%PDF-"));
            QVERIFY(FileBytes(path) != old);
        }
        if (answer == QMessageBox::SaveAll)
            QCOMPARE(FileBytes(elsewhere), fresh);
        if (trouble == QLatin1String("owner")) {
            // This row runs only as root, so a file simply created anew would belong to root and
            // fail here.
            QCOMPARE(after.st_uid, before.st_uid);
            QCOMPARE(after.st_gid, before.st_gid);
            QCOMPARE(after.st_mode, before.st_mode);
        }
        // Nothing beside it: no temporary file, whatever happened.
        QStringList now = listing(folder);
        // The save has brought the file back, but the earlier listing was taken while it was gone.
        if (holds == QLatin1String("new") && trouble == QLatin1String("deleted"))
            now.removeAll(QFileInfo(path).fileName());
        // Without a mount this file lies in the listed folder, and after Save As it is there on
        // purpose. Where it was not written, removing its name changes nothing.
        now.removeAll(QFileInfo(elsewhere).fileName());
        QCOMPARE(now, listed);
        // A settings file that was not written is still to be saved.
        if (settings)
            QCOMPARE(form.Document()->IsModified(), !saved && writer == QLatin1String("save"));
    }
};

QTEST_MAIN(TestWriters)
#include "tst_writers.moc"
