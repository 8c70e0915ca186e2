// The resource check: the parsers of /proc and /sys texts, the verdict on an I/O window
// and an IRQ, the notes of the classic assignments, and the reader over fixture trees.
#include "testsdir.h"
#include <hostcheck/hostcheck.h>
#include <hostcheck/hostchecktesting.h>
#include <hostcheck/hostreader.h>
#include <hostcheck/legacytable.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace hostcheck;

namespace {

QString dataRoot(const char *name)
{
    return TestsDir() + QStringLiteral("/data/host/") + QLatin1String(name);
}

HostReport reportOf(const QByteArray &ioports, const QByteArray &interrupts,
                    const QList<SerialPort> &ports = {})
{
    HostReport r;
    r.ioports.read = true;
    r.ioRanges = ParseIoPorts(ioports);
    r.interrupts.read = true;
    r.interruptLines = ParseInterrupts(interrupts);
    r.serial.read = true;
    r.serialPorts = ports;
    return r;
}

} // namespace

class TestHostCheck : public QObject
{
    Q_OBJECT
private slots:
    void ioports_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("ranges"); // first-last:depth:name, joined with '|'
        QTest::addColumn<bool>("hidden");

        QTest::newRow("root, nested")
            << QByteArray("0000-0cf7 : PCI Bus 0000:00\n"
                          "  03f8-03ff : serial\n"
                          "    03f8-03f8 : x\n")
            << "0-CF7:0:PCI Bus 0000:00|3F8-3FF:1:serial|3F8-3F8:2:x" << false;
        QTest::newRow("without root") << QByteArray("0000-0000 : PCI Bus 0000:00\n"
                                                    "  0000-0000 : serial\n")
                                      << "0-0:0:PCI Bus 0000:00|0-0:1:serial" << true;
        QTest::newRow("no newline at the end")
            << QByteArray("02f8-02ff : serial") << "2F8-2FF:0:serial" << false;
        QTest::newRow("carriage returns and blanks")
            << QByteArray("  0378-037a :  parport0 \r\n") << "378-37A:1:parport0" << false;
        QTest::newRow("junk lines skipped")
            << QByteArray("hello\n:\n-:\n03ff-03f8 : backwards\n0g00-0fff : bad\n"
                          "123456789-1 : too wide\n0100-0101 : ok\n")
            << "100-101:0:ok" << false;
        QTest::newRow("empty") << QByteArray() << "" << true;
    }
    void ioports()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, ranges);
        QFETCH(bool, hidden);
        const QList<IoRange> parsed = ParseIoPorts(text);
        QStringList got;
        for (const IoRange &r : parsed)
            got << QStringLiteral("%1:%2:%3")
                       .arg(RangeText(r.first, r.last))
                       .arg(r.depth)
                       .arg(r.name);
        QCOMPARE(got.join(QLatin1Char('|')), ranges);
        QCOMPARE(AddressesHidden(parsed), hidden);
    }

    void sysfsNumbers_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<qint64>("value"); // -1: no number

        QTest::newRow("hex port") << QByteArray("0x3F8\n") << qint64(0x3F8);
        QTest::newRow("lower-case hex") << QByteArray("0x2e8") << qint64(0x2E8);
        QTest::newRow("decimal") << QByteArray("26\n") << qint64(26);
        QTest::newRow("zero") << QByteArray("0\n") << qint64(0);
        QTest::newRow("empty") << QByteArray("\n") << qint64(-1);
        QTest::newRow("bare prefix") << QByteArray("0x") << qint64(-1);
        QTest::newRow("sign") << QByteArray("-4") << qint64(-1);
        QTest::newRow("words") << QByteArray("unknown") << qint64(-1);
        QTest::newRow("too long") << QByteArray("0x1234567890123456789") << qint64(-1);
    }
    void sysfsNumbers()
    {
        QFETCH(QByteArray, text);
        QFETCH(qint64, value);
        const std::optional<quint64> n = ParseSysfsNumber(text);
        QCOMPARE(n ? qint64(*n) : qint64(-1), value);
    }

    void serialPortNeedsAllThree()
    {
        const std::optional<SerialPort> p =
            ParseSerialPort(QStringLiteral("ttyS0"), "0x3F8\n", "4\n", "4\n");
        QVERIFY(p);
        QCOMPARE(p->port, 0x3F8u);
        QCOMPARE(p->irq, 4);
        QCOMPARE(p->type, 4);
        QVERIFY(!ParseSerialPort(QStringLiteral("ttyS0"), "0x3F8", "", "4"));
        QVERIFY(!ParseSerialPort(QStringLiteral("ttyS0"), "0x3F8", "4", "x"));
        QVERIFY(!ParseSerialPort(QStringLiteral("ttyS0"), "0x1FFFFFFFF", "4", "4"));
    }

    void interrupts_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("lines"); // number:controller:pin:legacy irq:devices

        QTest::newRow("IO-APIC, other number")
            << QByteArray("           CPU0       CPU1\n"
                          " 26:          0          1   IO-APIC   4-edge      ttyS0\n")
            << "26:IO-APIC:4:4:ttyS0";
        QTest::newRow("shared, several names")
            << QByteArray(" 11:  3  0  IO-APIC  11-fasteoi   uhci_hcd:usb1, virtio1\n")
            << "11:IO-APIC:11:11:uhci_hcd:usb1+virtio1";
        QTest::newRow("interrupt remapping")
            << QByteArray("  8:  1  IR-IO-APIC    8-edge      rtc0\n") << "8:IR-IO-APIC:8:8:rtc0";
        QTest::newRow("no handler now")
            << QByteArray(" 12:  0  0  IO-APIC  12-edge      \n") << "12:IO-APIC:12:12:";
        QTest::newRow("message-signalled")
            << QByteArray(" 28:  0  0  PCI-MSI 512000-edge      ahci[0000:00:1f.2]\n"
                          " 29:  5  0  PCI-MSI   5-edge      eth0\n")
            << "28:PCI-MSI:512000:-1:ahci[0000:00:1f.2]|29:PCI-MSI:5:-1:eth0";
        QTest::newRow("XT-PIC without a pin")
            << QByteArray("  3:     180128          XT-PIC  serial\n") << "3:XT-PIC:-1:3:serial";
        QTest::newRow("named lines skipped")
            << QByteArray("NMI:  0  0   Non-maskable interrupts\nERR:  0\nMIS:\n") << "";
        QTest::newRow("junk") << QByteArray(":\n 5:\n 5: 1 2 3\nx5: IO-APIC 5-edge a\n"
                                            "99999999: IO-APIC 5-edge a\n")
                              << "";
    }
    void interrupts()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, lines);
        QStringList got;
        for (const InterruptLine &l : ParseInterrupts(text))
            got << QStringLiteral("%1:%2:%3:%4:%5")
                       .arg(l.number)
                       .arg(l.controller)
                       .arg(l.pin)
                       .arg(LegacyIrq(l))
                       .arg(l.devices.join(QLatin1Char('+')));
        QCOMPARE(got.join(QLatin1Char('|')), lines);
    }

    void ioWindow_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<quint32>("base");
        QTest::addColumn<QString>("verdict");

        QTest::newRow("root: sysfs port, named once")
            << "root" << 0x3E0u << "in use by serial (ttyS0)";
        QTest::newRow("root: type 4 port not in ioports")
            << "root" << 0x2E0u << "in use by serial (ttyS3)";
        QTest::newRow("root: type 0 port is no user") << "root" << 0x2A0u << "free";
        QTest::newRow("root: free window") << "root" << 0x300u << "free";
        QTest::newRow("root: bus window and nested users")
            << "root" << 0x160u << "in use by 0000:00:01.1, ata_piix";
        QTest::newRow("root: window ending past a user's start")
            << "root" << 0x360u << "in use by parport0";
        QTest::newRow("root: window after a user's end") << "root" << 0x380u << "free";
        QTest::newRow("root: low addresses") << "root" << 0x0u << "in use by dma1";
        QTest::newRow("user: sysfs port") << "user" << 0x3E0u << "in use by serial (ttyS0)";
        QTest::newRow("user: only ioports could clear")
            << "user" << 0x300u << "unknown (/proc/ioports shows its addresses to root only)";
        QTest::newRow("xtpic: no sysfs, ioports clear") << "xtpic" << 0x300u << "free";
        QTest::newRow("missing tree")
            << "nothing" << 0x300u
            << "unknown (" + dataRoot("nothing") +
                   "/proc/ioports cannot be read: No such file or directory)";
    }
    void ioWindow()
    {
        QFETCH(QString, root);
        QFETCH(quint32, base);
        QFETCH(QString, verdict);
        const HostReport report = ReadHostReport(dataRoot(root.toUtf8().constData()));
        QCOMPARE(CheckIoWindow(report, base, base + kCardWindowSize - 1).Text(), verdict);
    }

    void overlapAtBothEnds_data()
    {
        QTest::addColumn<quint32>("first");
        QTest::addColumn<bool>("inUse");
        // A range 300-31F against windows around it.
        QTest::newRow("ends just before") << 0x2E0u << false;
        QTest::newRow("last address meets first") << 0x2E1u << true;
        QTest::newRow("first address meets last") << 0x31Fu << true;
        QTest::newRow("starts just after") << 0x320u << false;
    }
    void overlapAtBothEnds()
    {
        QFETCH(quint32, first);
        QFETCH(bool, inUse);
        const HostReport r = reportOf("0000-ffff : PCI Bus 0000:00\n  0300-031f : ne2000\n", "",
                                      {{QStringLiteral("ttyS9"), 0x2D8, 3, 4}});
        // The UART at 2D8 takes 2D8-2DF: a window from 2E0 on misses it.
        const Verdict v = CheckIoWindow(r, first, first + kCardWindowSize - 1);
        QCOMPARE(v.state == Verdict::InUse, inUse);
        QCOMPARE(v.state == Verdict::Free, !inUse);
        const Verdict uart = CheckIoWindow(r, 0x2C0, 0x2DF);
        QCOMPARE(uart.Text(), QStringLiteral("in use by serial (ttyS9)"));
        QCOMPARE(CheckIoWindow(r, 0x2E0, 0x2FF).Text(), QStringLiteral("free"));
    }

    void irq_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<int>("irq");
        QTest::addColumn<QString>("verdict");

        QTest::newRow("IO-APIC pin, sysfs number differs")
            << "root" << 4 << "in use by serial (ttyS0)";
        QTest::newRow("type 4 port without a handler now")
            << "root" << 3 << "in use by serial (ttyS3)";
        QTest::newRow("type 0 port is no user") << "root" << 6 << "free";
        QTest::newRow("acpi") << "root" << 9 << "in use by acpi";
        QTest::newRow("shared") << "root" << 11 << "in use by uhci_hcd:usb1, virtio1";
        QTest::newRow("line without a handler") << "root" << 12 << "free";
        QTest::newRow("MSI pin 5 is no ISA IRQ") << "root" << 5 << "free";
        QTest::newRow("timer is on pin 2") << "root" << 2 << "in use by timer";
        QTest::newRow("user sees the same") << "user" << 14 << "in use by ata_piix";
        QTest::newRow("XT-PIC by its number") << "xtpic" << 3 << "in use by serial";
        QTest::newRow("XT-PIC line without handler") << "xtpic" << 5 << "free";
        QTest::newRow("missing tree")
            << "nothing" << 5
            << "unknown (" + dataRoot("nothing") +
                   "/proc/interrupts cannot be read: No such file or directory)";
    }
    void irq()
    {
        QFETCH(QString, root);
        QFETCH(int, irq);
        QFETCH(QString, verdict);
        const HostReport report = ReadHostReport(dataRoot(root.toUtf8().constData()));
        QCOMPARE(CheckIrq(report, irq).Text(), verdict);
    }

    void serialIrqWithoutInterruptsLine()
    {
        // An unopened port registers no handler: sysfs alone names it.
        const HostReport r =
            reportOf("0000-ffff : PCI Bus 0000:00\n", "", {{QStringLiteral("ttyS1"), 0x2F8, 3, 4}});
        QCOMPARE(CheckIrq(r, 3).Text(), QStringLiteral("in use by serial (ttyS1)"));
        QCOMPARE(CheckIrq(r, 4).Text(), QStringLiteral("free"));
    }

    void unreadableSources()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString root = dir.path();
        QVERIFY(QDir(root).mkpath(QStringLiteral("proc/interrupts"))); // a folder, not a file
        QVERIFY(QDir(root).mkpath(QStringLiteral("sys/class/tty/ttyS0")));
        const QByteArray fifo = QFile::encodeName(root + QStringLiteral("/proc/ioports"));
        QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
        // A FIFO in place of an attribute as well: nobody writes to either.
        const QByteArray port =
            QFile::encodeName(root + QStringLiteral("/sys/class/tty/ttyS0/port"));
        QCOMPARE(::mkfifo(port.constData(), 0600), 0);

        SetHostRootOverride(root);
        const HostReport report = ReadHostReport();
        SetHostRootOverride(QString());
        QCOMPARE(CheckIoWindow(report, 0x300, 0x31F).Text(),
                 QStringLiteral("unknown (%1/proc/ioports is not a regular file)").arg(root));
        QCOMPARE(CheckIrq(report, 5).Text(),
                 QStringLiteral("unknown (%1/proc/interrupts is not a regular file)").arg(root));
        QVERIFY(!report.serial.read);
        QVERIFY(report.serial.problem.endsWith(QLatin1String("port is not a regular file")));
    }

    void readSmallFileBounds()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("f"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(100, 'x'));
        f.close();
        QCOMPARE(ReadSmallFile(path, 100).data.size(), 100);
        QVERIFY(ReadSmallFile(path, 99).problem.endsWith(QLatin1String("longer than expected")));
        QVERIFY(ReadSmallFile(path, 99).data.isEmpty());
        // A character device is refused before it is opened.
        QCOMPARE(ReadSmallFile(QStringLiteral("/dev/null"), 10).problem,
                 QStringLiteral("/dev/null is not a regular file"));
    }

    void notes_data()
    {
        QTest::addColumn<quint32>("first");
        QTest::addColumn<QString>("note");
        QTest::newRow("COM4 inside") << 0x2E0u << "2E8-2EF is COM4, 2F8-2FF is COM2 on many PCs";
        QTest::newRow("COM3 and more") << 0x3E0u
                                       << "3E8-3EF is COM3, 3F0-3F7 is the floppy disk controller, "
                                          "3F8-3FF is COM1 on many PCs";
        QTest::newRow("network") << 0x300u << "300-31F is a network card on many PCs";
        QTest::newRow("nothing classic") << 0x2A0u << "2A0-2BF holds no classic PC/AT assignment";
    }
    void notes()
    {
        QFETCH(quint32, first);
        QFETCH(QString, note);
        QCOMPARE(IoNote(first, first + kCardWindowSize - 1), note);
    }

    void irqNotes_data()
    {
        QTest::addColumn<int>("irq");
        QTest::addColumn<QString>("note");
        QTest::newRow("4") << 4 << "IRQ 4 is COM1 and COM3 on many PCs";
        QTest::newRow("5") << 5 << "IRQ 5 is LPT2 or a sound card on many PCs";
        QTest::newRow("10, 16-bit only")
            << 10 << "IRQ 10 is free or a network card on many PCs; on the 16-bit connector only";
        QTest::newRow("15, 16-bit only")
            << 15
            << "IRQ 15 is the secondary IDE controller on many PCs; on the 16-bit "
               "connector only";
        QTest::newRow("9 is on the 8-bit connector")
            << 9 << "IRQ 9 is free or a network card (the 8-bit connector's IRQ 2) on many PCs";
    }
    void irqNotes()
    {
        QFETCH(int, irq);
        QFETCH(QString, note);
        QCOMPARE(IrqNote(irq), note);
    }
};

QTEST_GUILESS_MAIN(TestHostCheck)
#include "tst_hostcheck.moc"
