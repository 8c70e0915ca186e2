// Reading /proc/ioports with administrator rights: what the reader prints, read by the
// check's own parser, and the way through pkexec, with a stand-in pkexec on PATH for
// each answer it can give.
#include "testsdir.h"
#include <hostcheck/hostcheck.h>
#include <hostcheck/hostreader.h>
#include <hostcheck/rootioports.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace hostcheck;

namespace {

QByteArray fixture(const char *tree)
{
    QFile f(TestsDir() + QStringLiteral("/data/host/%1/proc/ioports").arg(QLatin1String(tree)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString readerPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/card-setup-read-ioports");
}

// The user's view of the fixture computer, then what a reading with rights makes of it.
QString ioVerdict(const RootIoPortsRead &read, quint32 base)
{
    HostReport report = ReadHostReport(TestsDir() + QStringLiteral("/data/host/user"));
    read.Apply(report);
    return IoWindowLine(report, base).verdict;
}

} // namespace

class TestRootIoPorts : public QObject
{
    Q_OBJECT
private slots:
    // What a reader printed, as the check takes it.
    void readerOutput_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("ranges"); // -1: refused
        QTest::addColumn<QString>("problem");

        QTest::newRow("a PC's list") << fixture("root") << 21 << "";
        QTest::newRow("a virtual machine's list") << fixture("vm") << -2 << "";
        QTest::newRow("no newline at the end")
            << QByteArray("0000-0cf7 : PCI Bus 0000:00\n  03f8-03ff : serial") << 2 << "";
        QTest::newRow("carriage returns")
            << QByteArray("0000-0cf7 : PCI Bus 0000:00\r\n  03f8-03ff : serial\r\n") << 2 << "";
        QTest::newRow("blank lines between")
            << QByteArray("\n0000-0cf7 : PCI Bus 0000:00\n\n  03f8-03ff : serial\n\n") << 2 << "";
        QTest::newRow("empty") << QByteArray() << -1 << "the reader printed nothing";
        QTest::newRow("blanks only") << QByteArray(" \n\t\n") << -1 << "the reader printed nothing";
        QTest::newRow("the user's view")
            << fixture("user") << -1 << "the reader saw the addresses hidden too";
        QTest::newRow("a message instead")
            << QByteArray("Error executing command as another user: Not authorized\n") << -1
            << "line 1 of what the reader printed does not read as an I/O range";
        QTest::newRow("one bad line among good ones")
            << QByteArray("0000-0cf7 : PCI Bus 0000:00\n  03f8 : serial\n0cf8-0cff : conf\n") << -1
            << "line 2 of what the reader printed does not read as an I/O range";
        QTest::newRow("end before start")
            << QByteArray("0cf7-0000 : backwards\n") << -1
            << "line 1 of what the reader printed does not read as an I/O range";
        QTest::newRow("wider than an I/O address")
            << QByteArray("000000000-0cf7 : wide\n") << -1
            << "line 1 of what the reader printed does not read as an I/O range";
        QTest::newRow("binary") << QByteArray("\x7f"
                                              "ELF\x02\x01\x01\0\0\0",
                                              10)
                                << -1
                                << "line 1 of what the reader printed does not read as an I/O "
                                   "range";
    }
    void readerOutput()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, ranges);
        QFETCH(QString, problem);
        const IoPortsText parsed = ParseRootIoPorts(text);
        QCOMPARE(parsed.problem, problem);
        if (ranges >= 0)
            QCOMPARE(parsed.ranges.size(), ranges);
        else if (ranges == -1)
            QVERIFY(parsed.ranges.isEmpty());
        else
            QVERIFY(!parsed.ranges.isEmpty());
    }

    // The real reader on this computer: as root its output is the kernel's list, read by
    // the same parser as /proc/ioports itself; with an argument it refuses and prints
    // nothing.
    void realReader()
    {
        QProcess p;
        p.start(readerPath(), {});
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(p.readAllStandardError().isEmpty());
        const QByteArray out = p.readAllStandardOutput();
        const FileText direct = ReadSmallFile(QStringLiteral("/proc/ioports"), 1 << 20);
        QCOMPARE(out, direct.data);
        const IoPortsText parsed = ParseRootIoPorts(out);
        if (::geteuid() == 0) {
            QCOMPARE(parsed.problem, QString());
            QCOMPARE(parsed.ranges.size(), ParseIoPorts(direct.data).size());
        } else {
            QCOMPARE(parsed.problem, QStringLiteral("the reader saw the addresses hidden too"));
        }

        for (const QStringList &args :
             {QStringList{QStringLiteral("/etc/shadow")}, QStringList{QStringLiteral("--help")},
              QStringList{QString()}}) {
            QProcess refused;
            refused.start(readerPath(), args);
            QVERIFY(refused.waitForFinished(10000));
            QCOMPARE(refused.exitCode(), 2);
            QVERIFY(refused.readAll().isEmpty());
            QVERIFY(refused.readAllStandardError().isEmpty());
        }
    }

    // Every answer through a stand-in pkexec: the outcome, its one-line reason, the
    // verdict a user then sees, and an event loop that kept running all the while.
    void throughPkexec_data()
    {
        QTest::addColumn<QString>("script"); // the stand-in's body; empty: no pkexec at all
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("reason");

        QTest::newRow("granted")
            << QStringLiteral("cat '%1'\n").arg(TestsDir() + "/data/host/root/proc/ioports")
            << int(RootIoPortsRead::Granted) << "";
        QTest::newRow("refused (127)")
            << QStringLiteral("printf 'Error executing command as another user: Not authorized"
                              "\\n\\nThis incident has been reported.\\n' >&2\nexit 127\n")
            << int(RootIoPortsRead::Refused)
            << "administrator rights were refused (Error executing command as another user: "
               "Not authorized)";
        QTest::newRow("dismissed (126)") << "exit 126\n"
                                         << int(RootIoPortsRead::Dismissed)
                                         << "the request for administrator rights was dismissed";
        QTest::newRow("reader failed") << "exit 1\n"
                                       << int(RootIoPortsRead::Failed)
                                       << "the reader could not read /proc/ioports (exit code 1)";
        QTest::newRow("killed") << "kill -SEGV $$\n"
                                << int(RootIoPortsRead::Failed)
                                << "pkexec or the reader ended abnormally";
        QTest::newRow("garbage")
            << "printf 'not a list\\n\\001\\002'\n"
            << int(RootIoPortsRead::Unparsable)
            << "what the reader printed is not /proc/ioports: line 1 of what the reader printed "
               "does not read as an I/O range";
        QTest::newRow("nothing printed")
            << "exit 0\n"
            << int(RootIoPortsRead::Unparsable)
            << "what the reader printed is not /proc/ioports: the reader printed nothing";
        QTest::newRow("endless output") << "yes '0000-0cf7 : PCI Bus 0000:00'\n"
                                        << int(RootIoPortsRead::Unparsable)
                                        << "the reader printed more than /proc/ioports holds";
        QTest::newRow("hung") << "exec sleep 60\n"
                              << int(RootIoPortsRead::Hung)
                              << "the reader gave no answer within 0.3 seconds and was ended";
        QTest::newRow("no pkexec")
            << QString() << int(RootIoPortsRead::NoPkexec) << "pkexec is not installed";
    }
    void throughPkexec()
    {
        QFETCH(QString, script);
        QFETCH(int, outcome);
        QFETCH(QString, reason);
        // What the user then sees of I/O 300-31F.
        const QString verdict =
            reason.isEmpty()
                ? QStringLiteral("I/O 300-31F: free")
                : QStringLiteral("I/O 300-31F: unknown (/proc/ioports shows its addresses to "
                                 "root only; %1)")
                      .arg(reason);

        QTemporaryDir bin;
        QVERIFY(bin.isValid());
        const QString args = bin.filePath(QStringLiteral("args"));
        if (!script.isEmpty()) {
            QFile f(bin.filePath(QStringLiteral("pkexec")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // A moment passes, as while pkexec asks for the password.
            f.write(QStringLiteral("#!/bin/sh\necho \"$@\" > '%1'\nsleep 0.1\n%2")
                        .arg(args, script)
                        .toUtf8());
            f.close();
            QVERIFY(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                     QFileDevice::ExeOwner));
        }
        const QByteArray path = qgetenv("PATH");
        const auto restore = qScopeGuard([&] { qputenv("PATH", path); });
        // The stand-in first; without one, a PATH where no pkexec is.
        qputenv("PATH", script.isEmpty() ? bin.path().toLocal8Bit()
                                         : bin.path().toLocal8Bit() + ':' + path);

        RootIoPortsRead read(readerPath(), nullptr);
        // Short only where the timeout is what is tested: a slow build on a busy machine
        // may otherwise take a reader that answers for a hung one.
        read.SetTimeoutMs(outcome == RootIoPortsRead::Hung ? 300 : 15000);
        QSignalSpy finished(&read, &RootIoPortsRead::finished);
        int ticks = 0;
        QTimer tick;
        connect(&tick, &QTimer::timeout, [&] { ++ticks; });
        tick.start(5);
        read.Start();
        if (!script.isEmpty()) {
            // Start() came back before any answer: the window keeps going meanwhile.
            QCOMPARE(finished.count(), 0);
            QVERIFY(read.Running());
            read.Start(); // a second request while one runs is the same request
            QVERIFY(finished.wait(20000));
            QVERIFY2(ticks > 0, "the event loop did not run while pkexec did");
        }
        QCOMPARE(finished.count(), 1);
        QVERIFY(!read.Running());
        QCOMPARE(int(read.Last().outcome), outcome);
        QCOMPARE(read.Last().reason, reason);
        QVERIFY(!read.Last().reason.contains(QLatin1Char('\n')));
        QCOMPARE(ioVerdict(read, 0x300), verdict);
        // What the sheet lists as not seen says why the reading did not help.
        HostReport report = ReadHostReport(TestsDir() + QStringLiteral("/data/host/user"));
        read.Apply(report);
        const QString hiddenLimit = QStringLiteral(
            "/proc/ioports shows its addresses to root only: of the drivers' I/O ranges only the "
            "serial ports' and the firmware devices' were seen");
        if (reason.isEmpty())
            QVERIFY(!CheckLimits(report).constFirst().startsWith(QLatin1String("/proc/ioports")));
        else
            QCOMPARE(CheckLimits(report).constFirst(),
                     hiddenLimit + QStringLiteral("; ") + reason + QLatin1Char('.'));
        if (!script.isEmpty()) {
            QFile f(args);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), "--disable-internal-agent " + readerPath().toLocal8Bit() + '\n');
        }
    }

    // A granted reading replaces only a view that hid the addresses; a root's own reading
    // stays, and a later failure does not undo what was read before it was asked again.
    void appliesOnlyWhereHidden()
    {
        QTemporaryDir bin;
        QFile f(bin.filePath(QStringLiteral("pkexec")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nprintf '0000-0cf7 : PCI Bus 0000:00\\n  0300-031f : ne2000\\n'\n");
        f.close();
        QVERIFY(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const QByteArray path = qgetenv("PATH");
        const auto restore = qScopeGuard([&] { qputenv("PATH", path); });
        qputenv("PATH", bin.path().toLocal8Bit() + ':' + path);

        RootIoPortsRead read(readerPath(), nullptr);
        QSignalSpy finished(&read, &RootIoPortsRead::finished);
        read.Start();
        QVERIFY(finished.wait(20000));
        QCOMPARE(int(read.Last().outcome), int(RootIoPortsRead::Granted));
        QCOMPARE(ioVerdict(read, 0x300), QStringLiteral("I/O 300-31F: in use by ne2000"));

        HostReport root = ReadHostReport(TestsDir() + QStringLiteral("/data/host/root"));
        QVERIFY(!read.Apply(root).isValid());
        QCOMPARE(IoWindowLine(root, 0x300).verdict, QStringLiteral("I/O 300-31F: free"));

        // Asked again and dismissed: what was read stays, with the time it was read.
        const QDateTime at = read.Last().at;
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("#!/bin/sh\nexit 126\n");
        f.close();
        read.Start();
        QVERIFY(finished.wait(20000));
        QCOMPARE(int(read.Last().outcome), int(RootIoPortsRead::Dismissed));
        HostReport user = ReadHostReport(TestsDir() + QStringLiteral("/data/host/user"));
        QCOMPARE(read.Apply(user), at);
        QCOMPARE(IoWindowLine(user, 0x300).verdict,
                 QStringLiteral("I/O 300-31F: in use by ne2000"));
    }
    // The way through a real polkit, which the script test_polkit.sh sets up (a system bus
    // and polkitd of its own, the action given to this user or not) before it runs this
    // as a user who is not root. EXPECTED_IOPORTS is the kernel's list as root read it.
    void realPolkit()
    {
        const QByteArray expected = qgetenv("CARDSETUP_EXPECTED_IOPORTS");
        const QByteArray answer = qgetenv("CARDSETUP_POLKIT_ANSWER");
        if (expected.isEmpty() || answer.isEmpty())
            QSKIP("needs the system bus and polkitd that test_polkit.sh starts");
        QVERIFY(::geteuid() != 0);
        QFile file(QString::fromLocal8Bit(expected));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<IoRange> kernel = ParseIoPorts(file.readAll());

        RootIoPortsRead read(readerPath(), nullptr);
        QSignalSpy finished(&read, &RootIoPortsRead::finished);
        int ticks = 0;
        QTimer tick;
        connect(&tick, &QTimer::timeout, [&] { ++ticks; });
        tick.start(5);
        read.Start();
        QVERIFY(read.Running());
        QVERIFY(finished.wait(30000));
        QVERIFY(ticks > 0);
        HostReport report = ReadHostReport();
        QVERIFY(IoWindowLine(report, 0x300).needsRoot);
        if (answer == "granted") {
            QCOMPARE(int(read.Last().outcome), int(RootIoPortsRead::Granted));
            QCOMPARE(read.Last().ranges.size(), kernel.size());
            for (qsizetype i = 0; i < kernel.size(); ++i) {
                QCOMPARE(read.Last().ranges[i].first, kernel[i].first);
                QCOMPARE(read.Last().ranges[i].name, kernel[i].name);
            }
            QVERIFY(read.Apply(report).isValid());
            QVERIFY(!IoWindowLine(report, 0x300).needsRoot);
            for (quint32 base : {0x2E0u, 0x300u, 0x3E0u})
                qInfo("%s", qPrintable(IoWindowLine(report, base).verdict));
        } else {
            QCOMPARE(int(read.Last().outcome), int(RootIoPortsRead::Refused));
            QVERIFY(
                read.Last().reason.startsWith(QLatin1String("administrator rights were refused")));
            QVERIFY(!read.Apply(report).isValid());
            qInfo("%s", qPrintable(IoWindowLine(report, 0x300).verdict));
        }
    }
};

QTEST_GUILESS_MAIN(TestRootIoPorts)
#include "tst_rootioports.moc"
