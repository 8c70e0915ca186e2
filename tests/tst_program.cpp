// The program's identity: its command line, answered before any window exists, and its
// icon.
#include <app/appinfo.h>
#include <app/appresources.h>
#include <app/commandline.h>

#include <QIcon>
#include <QTest>
#include <QTextStream>

// Two of the tests are table-driven: QtTest runs commandLine() and iconHasEverySize() once for
// each row that the slot of the same name ending in _data adds. A failing check returns from the
// current slot only, so the remaining rows still run.
class TestProgram : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls this once ahead of the tests and their tables. The expected messages spell the
    // name "card-setup" out, so it has to be set before the first row is handled.
    void initTestCase()
    {
        // As main() names the program.
        QCoreApplication::setApplicationName(QStringLiteral("card-setup"));
        QCoreApplication::setApplicationVersion(QLatin1String(kAppVersion));
    }

    // Each row holds the arguments without the program's name. An empty out or err means that
    // stream must stay empty; other texts are matched loosely, out as the beginning of the output
    // and err as a part of it, so a row may quote just the telling piece of a message.
    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode"); // -1: the window opens
        QTest::addColumn<QString>("out");  // text standard output must hold
        QTest::addColumn<QString>("err");  // text standard error must hold

        // Only the first line of the help. That is enough because out is compared as a beginning,
        // and the options listed below it can change without touching these rows.
        const QString usage = QStringLiteral("Usage: card-setup [options] [file]\n");
        QTest::newRow("none") << QStringList{} << -1 << QString() << QString();
        QTest::newRow("--help") << QStringList{"--help"} << 0 << usage << QString();
        QTest::newRow("-h") << QStringList{"-h"} << 0 << usage << QString();
        // Built from the constant that initTestCase() hands to the application, so a new version
        // number needs no edit here.
        const QString version = QStringLiteral("card-setup %1\n").arg(kAppVersion);
        QTest::newRow("--version") << QStringList{"--version"} << 0 << version << QString();
        QTest::newRow("-v") << QStringList{"-v"} << 0 << version << QString();
        QTest::newRow("unknown") << QStringList{"--frobnicate"} << 2 << QString()
                                 << "card-setup: Unknown option 'frobnicate'.\n" + usage;
        // The error wins over the request for help: exit code 2, nothing on standard output, and
        // the usage goes to standard error.
        QTest::newRow("unknown beside help")
            << QStringList{"--help", "--frobnicate"} << 2 << QString() << usage;
        // One file opens with the window; it is read once the window is there.
        QTest::newRow("a file") << QStringList{"card.cardsetup"} << -1 << QString() << QString();
        // The first file is the one to open, so the message names the second.
        QTest::newRow("two files") << QStringList{"a.cardsetup", "b.cardsetup"} << 2 << QString()
                                   << "card-setup: Unexpected argument 'b.cardsetup'.\n" + usage;
        // The check takes no plain file at all, so here the first one is already refused.
        QTest::newRow("a file beside the check")
            << QStringList{"--check-resources", "--address", "300", "a.cardsetup"} << 2 << QString()
            << "card-setup: Unexpected argument 'a.cardsetup'.\n" + usage;
        // a.cardsetup is the value of --summary, which makes b.cardsetup the first plain argument
        // and one too many.
        QTest::newRow("a file beside the summary")
            << QStringList{"--summary", "a.cardsetup", "b.cardsetup"} << 2 << QString()
            << "card-setup: Unexpected argument 'b.cardsetup'.\n" + usage;
        QTest::newRow("summary without its file")
            << QStringList{"--summary"} << 2 << QString()
            << "card-setup: Missing value after '--summary'.\n" + usage;
        QTest::newRow("pdf without the summary")
            << QStringList{"--pdf", "out.pdf"} << 2 << QString()
            << "card-setup: --pdf belongs to --summary.\n" + usage;
        QTest::newRow("summary beside the check")
            << QStringList{"--check-resources", "--address", "300", "--summary", "a.cardsetup"} << 2
            << QString()
            << "card-setup: --check-resources and --summary are separate commands.\n" + usage;
        // Both options would supply an address, so the pair is refused instead of one silently
        // overriding the other.
        QTest::newRow("settings beside the address")
            << QStringList{"--check-resources", "--settings", "a.cardsetup", "--address", "300"}
            << 2 << QString()
            << "card-setup: --settings takes the address and IRQ from the file; leave out "
               "--address and --irq.\n" +
                   usage;
        QTest::newRow("settings without the check")
            << QStringList{"--settings", "a.cardsetup"} << 2 << QString()
            << "card-setup: --address, --irq, --settings and --json belong to "
               "--check-resources.\n" +
                   usage;
        // The command line itself is well formed here; the failure comes from opening the file,
        // and the expected message ends with the reason and quotes no usage.
        QTest::newRow("summary of a missing file")
            << QStringList{"--summary", "/nonexistent/a.cardsetup"} << 2 << QString()
            << "card-setup: Cannot open the settings in /nonexistent/a.cardsetup: there is no "
               "such file.\n";
        QTest::newRow("check of a missing file")
            << QStringList{"--check-resources", "--settings", "/nonexistent/a.cardsetup"} << 2
            << QString()
            << "card-setup: Cannot open the settings in /nonexistent/a.cardsetup: there is no "
               "such file.\n";
        // Qt's own options are the application object's to take.
        QTest::newRow("Qt's options")
            << QStringList{"-platform", "offscreen", "-style", "fusion", "-reverse"} << -1
            << QString() << QString();
        QTest::newRow("check without an address")
            << QStringList{"--check-resources"} << 2 << QString()
            << "card-setup: --check-resources needs --address or --settings.\n" + usage;
        QTest::newRow("address without the check")
            << QStringList{"--address", "300", "--irq", "5"} << 2 << QString()
            << "card-setup: --address, --irq, --settings and --json belong to "
               "--check-resources.\n" +
                   usage;
        // A prefix with no digits after it is not a number, and the message repeats the text as
        // typed.
        QTest::newRow("check with a bad address")
            << QStringList{"--check-resources", "--address", "0x"} << 2 << QString()
            << "card-setup: --address wants a hexadecimal I/O address such as 2E8, not '0x'.";
        // The quoted text stops before the levels themselves, so the row does not depend on how
        // they are listed.
        QTest::newRow("check with an IRQ the card lacks")
            << QStringList{"--check-resources", "--address", "300", "--irq", "13"} << 2 << QString()
            << "card-setup: --irq wants one of the card's IRQ levels";
        // 12E8 is valid hexadecimal but lies above 3E0, the top of the range; the next row tries
        // E0, which lies below 100, the bottom.
        QTest::newRow("check with an address the jumpers cannot express")
            << QStringList{"--check-resources", "--address", "12E8"} << 2 << QString()
            << "card-setup: --address takes what the card's jumpers can express: 100 to 3E0";
        QTest::newRow("check with an address below the card's range")
            << QStringList{"--check-resources", "--address", "E0"} << 2 << QString() << "not 'E0'.";
        // Both spellings, "--address 300" and "--address=2E0", count as the same option.
        QTest::newRow("check with a repeated address")
            << QStringList{"--check-resources", "--address", "300", "--address=2E0"} << 2
            << QString() << "card-setup: --address is given more than once.\n" + usage;
        // With its value missing, the option is left to the program's own parser. Only the word
        // "platform" is looked for, not a particular wording.
        QTest::newRow("Qt's option without its value")
            << QStringList{"-platform"} << 2 << QString() << QStringLiteral("platform");
    }
    // Runs one row through HandleCommandLine() with strings standing in for the two output
    // streams.
    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QString outText, errText, file;
        QTextStream outStream(&outText), errStream(&errText);
        // The program's path goes first, as in a real argument list. The result is empty when the
        // window should open, and value_or(-1) turns that into the -1 used in the table.
        const std::optional<int> result =
            HandleCommandLine(QStringList{QStringLiteral("/usr/bin/card-setup")} + arguments,
                              outStream, errStream, &file);
        // The check after this one picks the expected file out of the arguments by its suffix;
        // value(0) of an empty list is an empty string, so rows without a file expect none.
        QCOMPARE(result.value_or(-1), exitCode);
        // The window opens with the file named, if any.
        if (!result)
            QCOMPARE(file, arguments.filter(QStringLiteral(".cardsetup")).value(0));
        if (out.isEmpty())
            QCOMPARE(outText, QString());
        else
            QVERIFY2(outText.startsWith(out), qPrintable(outText));
        if (err.isEmpty())
            QCOMPARE(errText, QString());
        else
            QVERIFY2(errText.contains(err), qPrintable(errText));
    }

    // The help lists what a user can type and hides Qt's own options.
    void helpListsTheOptions()
    {
        QString outText;
        // Errors go to the real standard error here, where they show up in the test log.
        QTextStream out(&outText), err(stderr);
        HandleCommandLine({QStringLiteral("card-setup"), QStringLiteral("--help")}, out, err);
        QVERIFY(outText.contains(QLatin1String("-h, --help")));
        QVERIFY(outText.contains(QLatin1String("-v, --version")));
        QVERIFY(outText.contains(QLatin1String("--check-resources")));
        QVERIFY(outText.contains(QLatin1String("--address <hex>")));
        QVERIFY(outText.contains(QLatin1String("--irq <n>")));
        // The line break and the spaces around the number tie it to a line of its own, such as "\n
        // 2  ", so a digit elsewhere in the help cannot satisfy the check.
        for (int code = 0; code <= 4; ++code)
            QVERIFY(outText.contains(QStringLiteral("\n  %1  ").arg(code)));
        QVERIFY(outText.contains(QLatin1String("--settings <file>")));
        QVERIFY(outText.contains(QLatin1String("--summary <file>")));
        QVERIFY(outText.contains(QLatin1String("--pdf <out.pdf>")));
        QVERIFY(!outText.contains(QLatin1String("platform")));
        QVERIFY(!outText.contains(QLatin1String("<executable_name>")));
    }

    // The sizes become the row names as well, so a failure names the size at fault.
    void iconHasEverySize_data()
    {
        QTest::addColumn<int>("size");
        for (int size : {16, 22, 32, 48, 64, 128, 256})
            QTest::addRow("%d", size) << size;
    }
    void iconHasEverySize()
    {
        QFETCH(int, size);
        // Has to come before the first path starting with ":/" is read.
        InitAppResources();
        // Both %1 markers take the size, so 48 gives a folder named 48x48.
        const QString path =
            QStringLiteral(":/icons/%1x%1/%2.png").arg(size).arg(QLatin1String(kAppDesktopId));
        // A missing or unreadable picture gives a null image of size 0x0, so the size check below
        // also catches a file that is not there.
        const QImage image(path);
        QCOMPARE(image.size(), QSize(size, size));
        QVERIFY(image.hasAlphaChannel());
        // QIcon scales pictures down but not up, so a size missing from the icon can show here as
        // a smaller pixmap.
        QCOMPARE(AppIcon().pixmap(size).size(), QSize(size, size));
    }
};

QTEST_MAIN(TestProgram)
#include "tst_program.moc"
