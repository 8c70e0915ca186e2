// The resource check: the parsers of /proc and /sys texts, the verdict on an I/O window
// and an IRQ, the notes of the classic assignments, and the reader over fixture trees.
#include "testsdir.h"
#include <hostcheck/hostcheck.h>
#include <hostcheck/hostchecktesting.h>
#include <hostcheck/hostreader.h>
#include <hostcheck/legacytable.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace hostcheck;

namespace {

// Gives the path of a fixture tree without checking that it exists. Rows that name the tree
// "nothing" depend on this: the path must be missing, and it comes back inside the expected error
// text.
QString dataRoot(const char *name)
{
    return TestsDir() + QStringLiteral("/data/host/") + QLatin1String(name);
}

// Builds a port as sysfs would describe it. Only the four fields are set, so portProblem keeps its
// default. Callers pass type 4, because rows further down show that a port of type 0 does not
// count as a user.
SerialPort serialPort(const char *tty, quint32 port, int irq, int type)
{
    SerialPort p;
    p.tty = QLatin1String(tty);
    p.port = port;
    p.irq = irq;
    p.type = type;
    return p;
}

// Copies a fixture tree, links included, so that a test can change it.
bool copyTree(const QString &from, const QString &to)
{
    // mkpath() also succeeds when the folder is already there, so the copy can go straight into an
    // existing QTemporaryDir.
    if (!QDir().mkpath(to))
        return false;
    // NoDotAndDotDot keeps the recursion from entering the folder itself and its parent. System
    // and Hidden add the entries that a plain listing drops, such as dangling links and dot files.
    const QFileInfoList entries = QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                           QDir::System | QDir::Hidden);
    for (const QFileInfo &e : entries) {
        const QString target = to + QLatin1Char('/') + e.fileName();
        // The link test has to come before isDir(), which follows links: a link to a folder would
        // otherwise be copied as a whole tree, and a link that points upwards could recurse
        // without end.
        if (e.isSymLink()) {
            // readlink() writes no terminating zero, so the length n alone says where the target
            // ends; QByteArray(link, n) supplies the zero that symlink() needs. The target is
            // copied as text, so a relative link resolves inside the copy.
            char link[4096];
            const ssize_t n =
                ::readlink(QFile::encodeName(e.filePath()).constData(), link, sizeof link - 1);
            if (n <= 0 || ::symlink(QByteArray(link, n).constData(),
                                    QFile::encodeName(target).constData()) != 0)
                return false;
        } else if (e.isDir()) {
            if (!copyTree(e.filePath(), target))
                return false;
        } else if (!QFile::copy(e.filePath(), target)) {
            // QFile::copy() refuses to overwrite, so the destination must not already hold a file
            // of the same name.
            return false;
        }
    }
    return true;
}

// Removes a file, a link or a whole folder. A path that does not exist counts as success, so
// applyEdit() can call this before creating something new.
bool removePath(const QString &path)
{
    const QFileInfo info(path);
    // isDir() is true for a link to a folder as well. Without the second test the contents of the
    // link's target would be deleted instead of the link.
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path) || !info.exists();
}

// Changes a copied tree: "write PATH TEXT" (with \n for a newline), "rm PATH", "dir PATH"
// (a folder in place of a file), "fifo PATH", "link PATH TARGET".
bool applyEdit(const QString &root, const QString &edit)
{
    // Fields are split at single blanks, so a path cannot contain one, while the third field runs
    // to the end and keeps its own blanks. In "write proc/interrupts  24: 1" the first of the two
    // blanks is the separator and the second belongs to the text.
    const QString op = edit.section(QLatin1Char(' '), 0, 0);
    const QString path = root + QLatin1Char('/') + edit.section(QLatin1Char(' '), 1, 1);
    const QString rest = edit.section(QLatin1Char(' '), 2);
    const QByteArray name = QFile::encodeName(path);
    if (op == QLatin1String("write")) {
        QFile f(path);
        // An empty text is valid and leaves an empty file, as "write proc/interrupts " does, hence
        // the comparison with >= 0. The old entry is not removed first, so a folder at this path
        // must go with "rm" before a file can be written there.
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(rest.toUtf8()) >= 0;
    }
    if (op == QLatin1String("random")) {
        QRandomGenerator random(30);
        QByteArray bytes(rest.toInt(), Qt::Uninitialized);
        for (char &c : bytes)
            c = char(random.bounded(256));
        QFile f(path);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
    }
    // mkpath(), mkfifo() and symlink() all fail when a file already has the name, so the old entry
    // goes first. For "rm" this is the whole job.
    if (!removePath(path))
        return false;
    if (op == QLatin1String("rm"))
        return true;
    // An empty folder in a file's place cannot be read as a file even by root, whereas taking away
    // the read permission would not stop a test that runs as root.
    if (op == QLatin1String("dir"))
        return QDir().mkpath(path);
    if (op == QLatin1String("fifo"))
        return ::mkfifo(name.constData(), 0600) == 0;
    // The target is stored as written and is not joined to root; a relative one counts from the
    // folder that holds the link.
    if (op == QLatin1String("link"))
        return ::symlink(rest.toUtf8().constData(), name.constData()) == 0;
    // An unknown word fails the edit, and the caller's QVERIFY2 then prints the edit's text.
    return false;
}

// The user's view of /proc/ioports: the names without their addresses.
const QString kHiddenIoports =
    QStringLiteral("write proc/ioports 0000-0000 : PCI Bus 0000:00\n  0000-0000 : serial\n");

// Makes a report from texts in memory, without touching the file system, so a test can state
// exactly which ranges, lines and ports exist. The three sources are marked as read because a
// source that was not read would turn "free" into "unknown".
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
    // Absent and not read are different states: a kernel without these folders can still give
    // "free", while a source that is neither read nor absent gives "unknown". The test
    // sourceNotReadWithoutReason() flips this flag to show it.
    r.pnp.absent = true; // a kernel that describes no firmware devices
    r.pci.absent = true;
    return r;
}

} // namespace

// Qt Test calls each private slot as a test and pairs it by name with the slot that has the same
// name plus "_data", wherever that stands in the class. The test runs once for each row, and
// QFETCH picks the columns by name. Tests that change files work in their own temporary folder, so
// no row sees the edits of another.
class TestHostCheck : public QObject
{
    Q_OBJECT
private slots:
    void ioports_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("ranges"); // first-last:depth:name, joined with '|'
        QTest::addColumn<bool>("hidden");

        // Two blanks of indentation make one level, so 0, 2 and 4 blanks give depths 0, 1 and 2.
        // RangeText() prints upper-case hex without leading zeros: 0000-0cf7 becomes 0-CF7.
        QTest::newRow("root, nested")
            << QByteArray("0000-0cf7 : PCI Bus 0000:00\n"
                          "  03f8-03ff : serial\n"
                          "    03f8-03f8 : x\n")
            << "0-CF7:0:PCI Bus 0000:00|3F8-3FF:1:serial|3F8-3F8:2:x" << false;
        // The ranges still parse, each as 0-0, and it is AddressesHidden() that recognises a list
        // with nothing but zeros.
        QTest::newRow("without root") << QByteArray("0000-0000 : PCI Bus 0000:00\n"
                                                    "  0000-0000 : serial\n")
                                      << "0-0:0:PCI Bus 0000:00|0-0:1:serial" << true;
        QTest::newRow("no newline at the end")
            << QByteArray("02f8-02ff : serial") << "2F8-2FF:0:serial" << false;
        // Depth comes from the indentation alone, so a line without a parent above it can have
        // depth 1. Blanks and the carriage return around the name are dropped.
        QTest::newRow("carriage returns and blanks")
            << QByteArray("  0378-037a :  parport0 \r\n") << "378-37A:1:parport0" << false;
        // Each bad line fails for its own reason: no range, empty numbers, last below first, a
        // letter that is no hex digit, nine digits. The valid line at the end shows that parsing
        // goes on after them.
        QTest::newRow("junk lines skipped")
            << QByteArray("hello\n:\n-:\n03ff-03f8 : backwards\n0g00-0fff : bad\n"
                          "123456789-1 : too wide\n0100-0101 : ok\n")
            << "100-101:0:ok" << false;
        // A text without any range counts as hidden, since an empty list is no evidence that an
        // address is unused.
        QTest::newRow("empty") << QByteArray() << "" << true;
    }
    void ioports()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, ranges);
        QFETCH(bool, hidden);
        const QList<IoRange> parsed = ParseIoPorts(text);
        QStringList got;
        // The list is flattened into one string so that a failure prints all ranges at once and
        // also catches a missing, extra or reordered one.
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

        // The prefix 0x selects base 16 and its absence base 10; the newline that sysfs puts at
        // the end is ignored.
        QTest::newRow("hex port") << QByteArray("0x3F8\n") << qint64(0x3F8);
        QTest::newRow("lower-case hex") << QByteArray("0x2e8") << qint64(0x2E8);
        QTest::newRow("decimal") << QByteArray("26\n") << qint64(26);
        QTest::newRow("zero") << QByteArray("0\n") << qint64(0);
        QTest::newRow("empty") << QByteArray("\n") << qint64(-1);
        QTest::newRow("bare prefix") << QByteArray("0x") << qint64(-1);
        QTest::newRow("sign") << QByteArray("-4") << qint64(-1);
        QTest::newRow("words") << QByteArray("unknown") << qint64(-1);
        // Nineteen hex digits need more than the 64 bits of the result, so the number is refused
        // rather than cut.
        QTest::newRow("too long") << QByteArray("0x1234567890123456789") << qint64(-1);
    }
    void sysfsNumbers()
    {
        QFETCH(QByteArray, text);
        QFETCH(qint64, value);
        const std::optional<quint64> n = ParseSysfsNumber(text);
        // The empty optional is mapped to -1 to fit one column. This is unambiguous here because
        // the parser returns unsigned numbers and no row expects one that would convert to -1.
        QCOMPARE(n ? qint64(*n) : qint64(-1), value);
    }

    void serialPortNeedsAllThree()
    {
        // Port, interrupt and type must all be readable as numbers; one that is empty or malformed
        // yields no port at all instead of one with a guessed field.
        const std::optional<SerialPort> p =
            ParseSerialPort(QStringLiteral("ttyS0"), "0x3F8\n", "4\n", "4\n");
        // QVERIFY leaves the function on failure, so the optional is not dereferenced when it is
        // empty.
        QVERIFY(p);
        QCOMPARE(p->port, 0x3F8u);
        QCOMPARE(p->irq, 4);
        QCOMPARE(p->type, 4);
        QVERIFY(!ParseSerialPort(QStringLiteral("ttyS0"), "0x3F8", "", "4"));
        QVERIFY(!ParseSerialPort(QStringLiteral("ttyS0"), "0x3F8", "4", "x"));
        // 0x1FFFFFFFF needs 33 bits and the port field has 32. Cutting it would give the plausible
        // but wrong port FFFFFFFF.
        QVERIFY(!ParseSerialPort(QStringLiteral("ttyS0"), "0x1FFFFFFFF", "4", "4"));
    }

    void interrupts_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("lines"); // number:controller:pin:legacy irq:devices

        // The kernel's number 26 says nothing about the ISA IRQ here; the pin in "4-edge" does, so
        // the legacy IRQ is 4.
        QTest::newRow("IO-APIC, other number")
            << QByteArray("           CPU0       CPU1\n"
                          " 26:          0          1   IO-APIC   4-edge      ttyS0\n")
            << "26:IO-APIC:4:4:ttyS0";
        // Handlers that share a line are separated by a comma, while the colon in "uhci_hcd:usb1"
        // is part of one name. The test joins the names with '+' to show where they were split.
        QTest::newRow("shared, several names")
            << QByteArray(" 11:  3  0  IO-APIC  11-fasteoi   uhci_hcd:usb1, virtio1\n")
            << "11:IO-APIC:11:11:uhci_hcd:usb1+virtio1";
        // The controller's name carries a prefix when interrupts are remapped, but its pin still
        // counts as an ISA IRQ.
        QTest::newRow("interrupt remapping")
            << QByteArray("  8:  1  IR-IO-APIC    8-edge      rtc0\n") << "8:IR-IO-APIC:8:8:rtc0";
        QTest::newRow("no handler now")
            << QByteArray(" 12:  0  0  IO-APIC  12-edge      \n") << "12:IO-APIC:12:12:";
        // A message-signalled interrupt also has a number before "-edge", yet that number is no
        // I/O APIC pin. The second line has 5 there and must still give -1 rather than IRQ 5.
        QTest::newRow("message-signalled")
            << QByteArray(" 28:  0  0  PCI-MSI 512000-edge      ahci[0000:00:1f.2]\n"
                          " 29:  5  0  PCI-MSI   5-edge      eth0\n")
            << "28:PCI-MSI:512000:-1:ahci[0000:00:1f.2]|29:PCI-MSI:5:-1:eth0";
        // This controller prints no pin, so pin is -1 and the kernel's own number, 3, is the ISA
        // IRQ.
        QTest::newRow("XT-PIC without a pin")
            << QByteArray("  3:     180128          XT-PIC  serial\n") << "3:XT-PIC:-1:3:serial";
        QTest::newRow("named lines skipped")
            << QByteArray("NMI:  0  0   Non-maskable interrupts\nERR:  0\nMIS:\n") << "";
        // A line is dropped when its label is no number, when no controller follows the counters,
        // or when the number is too large, even if the rest of it is well formed.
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

        // The base stands for a window of kCardWindowSize addresses, here 3E0-3FF. The port is
        // known from sysfs and from /proc/ioports, and the user must be named once, in the form
        // that includes the tty.
        QTest::newRow("root: sysfs port, named once")
            << "root" << 0x3E0u << "in use by serial (ttyS0)";
        QTest::newRow("root: type 4 port not in ioports")
            << "root" << 0x2E0u << "in use by serial (ttyS3)";
        QTest::newRow("root: type 0 port is no user") << "root" << 0x2A0u << "free";
        QTest::newRow("root: free window") << "root" << 0x300u << "free";
        // The range of the PCI bus covers the window but uses none of it and is not reported; the
        // two ranges nested inside it are.
        QTest::newRow("root: bus window and nested users")
            << "root" << 0x160u << "in use by 0000:00:01.1, ata_piix";
        QTest::newRow("root: window ending past a user's start")
            << "root" << 0x360u << "in use by parport0";
        QTest::newRow("root: window after a user's end") << "root" << 0x380u << "free";
        QTest::newRow("root: low addresses") << "root" << 0x0u << "in use by dma1";
        QTest::newRow("user: sysfs port") << "user" << 0x3E0u << "in use by serial (ttyS0)";
        // Hidden addresses do not spoil a hit: the row above still names ttyS0 through sysfs. They
        // only prevent the opposite conclusion, since an unseen range could lie in the window.
        QTest::newRow("user: only ioports could clear")
            << "user" << 0x300u << "unknown (/proc/ioports shows its addresses to root only)";
        QTest::newRow("xtpic: no sysfs, ioports clear") << "xtpic" << 0x300u << "free";
        // The path in the message includes the root that was read, and the reason after it is the
        // system's own error text.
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
        // Both ends of a window are inclusive, hence the -1: base 300 gives 300-31F.
        QCOMPARE(CheckIoWindow(report, base, base + kCardWindowSize - 1).Text(), verdict);
    }

    void overlapAtBothEnds_data()
    {
        QTest::addColumn<quint32>("first");
        QTest::addColumn<bool>("inUse");
        // A range 300-31F against windows around it.
        QTest::newRow("ends just before") << 0x2E0u << false;
        // Windows are 32 addresses wide, so 2E1 gives 2E1-300, which shares exactly address 300
        // with the range. 2E0 gives 2E0-2FF and misses it by one. At the other end 31F shares one
        // address and 320 none.
        QTest::newRow("last address meets first") << 0x2E1u << true;
        QTest::newRow("first address meets last") << 0x31Fu << true;
        QTest::newRow("starts just after") << 0x320u << false;
    }
    void overlapAtBothEnds()
    {
        QFETCH(quint32, first);
        QFETCH(bool, inUse);
        // The outer PCI bus range does not count as a user, or every window here would be in use.
        const HostReport r = reportOf("0000-ffff : PCI Bus 0000:00\n  0300-031f : ne2000\n", "",
                                      {serialPort("ttyS9", 0x2D8, 3, 4)});
        // The UART at 2D8 takes 2D8-2DF: a window from 2E0 on misses it.
        const Verdict v = CheckIoWindow(r, first, first + kCardWindowSize - 1);
        // Both states are compared, because "not in use" alone would also accept an unknown or
        // possible verdict.
        QCOMPARE(v.state == Verdict::InUse, inUse);
        QCOMPARE(v.state == Verdict::Free, !inUse);
        // Only the port's first address is given, and the check extends it to 2D8-2DF. The window
        // 2C0-2DF contains those eight addresses and the next one, 2E0-2FF, contains none.
        const Verdict uart = CheckIoWindow(r, 0x2C0, 0x2DF);
        QCOMPARE(uart.Text(), QStringLiteral("in use by serial (ttyS9)"));
        QCOMPARE(CheckIoWindow(r, 0x2E0, 0x2FF).Text(), QStringLiteral("free"));
    }

    void irq_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<int>("irq");
        QTest::addColumn<QString>("verdict");

        // The irq column is an ISA IRQ, not a kernel number. On an I/O APIC the two may differ, so
        // the line is found through its pin.
        QTest::newRow("IO-APIC pin, sysfs number differs")
            << "root" << 4 << "in use by serial (ttyS0)";
        QTest::newRow("type 4 port without a handler now")
            << "root" << 3 << "in use by serial (ttyS3)";
        QTest::newRow("type 0 port is no user") << "root" << 6 << "free";
        QTest::newRow("acpi") << "root" << 9 << "in use by acpi";
        QTest::newRow("shared") << "root" << 11 << "in use by uhci_hcd:usb1, virtio1";
        // A line that exists but names no handler does not make the IRQ busy.
        QTest::newRow("line without a handler") << "root" << 12 << "free";
        // The 5 of a message-signalled line must not be mistaken for ISA IRQ 5.
        QTest::newRow("MSI pin 5 is no ISA IRQ") << "root" << 5 << "free";
        QTest::newRow("timer is on pin 2") << "root" << 2 << "in use by timer";
        QTest::newRow("user sees the same") << "user" << 14 << "in use by ata_piix";
        // Without pins in the text, the kernel's number is compared directly.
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
            reportOf("0000-ffff : PCI Bus 0000:00\n", "  0:  44  IO-APIC  2-edge  timer\n",
                     {serialPort("ttyS1", 0x2F8, 3, 4)});
        QCOMPARE(CheckIrq(r, 3).Text(), QStringLiteral("in use by serial (ttyS1)"));
        QCOMPARE(CheckIrq(r, 4).Text(), QStringLiteral("free"));
    }

    void sourceNotReadWithoutReason()
    {
        // A report whose firmware devices were not read, with no reason given.
        HostReport r = reportOf("0000-ffff : PCI Bus 0000:00\n", "  0:  44  XT-PIC  timer\n");
        // The source is now neither read nor absent and carries no problem text, so the verdict
        // has to fall back to a generic reason. Both kinds of check depend on firmware devices and
        // must both refuse to say "free".
        r.pnp.absent = false;
        QCOMPARE(CheckIoWindow(r, 0x300, 0x31F).Text(),
                 QStringLiteral("unknown (/sys/bus/pnp/devices was not read)"));
        QCOMPARE(CheckIrq(r, 5).Text(),
                 QStringLiteral("unknown (/sys/bus/pnp/devices was not read)"));
    }

    void unreadableSources()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString root = dir.path();
        QVERIFY(QDir(root).mkpath(QStringLiteral("proc/interrupts"))); // a folder, not a file
        // The port's folder exists, but its irq and type files do not.
        QVERIFY(QDir(root).mkpath(QStringLiteral("sys/class/tty/ttyS0")));
        const QByteArray fifo = QFile::encodeName(root + QStringLiteral("/proc/ioports"));
        // Opening a FIFO for reading normally waits until a writer appears, so a reader that
        // opened it that way would hang this test instead of failing it.
        QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
        // A FIFO in place of an attribute as well: nobody writes to either.
        const QByteArray port =
            QFile::encodeName(root + QStringLiteral("/sys/class/tty/ttyS0/port"));
        QCOMPARE(::mkfifo(port.constData(), 0600), 0);

        // The override is global and applies to ReadHostReport() without an argument. It is
        // cleared right after the read and before the first check, because a failing QVERIFY
        // returns at once and would leave the override set for the tests that follow.
        SetHostRootOverride(root);
        const HostReport report = ReadHostReport();
        SetHostRootOverride(QString());
        // Only the start is compared: after the semicolon come the reasons of further sources.
        QVERIFY(
            CheckIoWindow(report, 0x300, 0x31F)
                .Text()
                .startsWith(
                    QStringLiteral("unknown (%1/proc/ioports is not a regular file;").arg(root)));
        QVERIFY(CheckIrq(report, 5).Text().startsWith(
            QStringLiteral("unknown (%1/proc/interrupts is not a regular file;").arg(root)));
        // Listing the tty folder worked, so the source as a whole counts as read. The failure of a
        // single attribute is kept with its port, which stays in the list instead of vanishing
        // silently.
        QVERIFY(report.serial.read);
        // The size is checked first because the next statement indexes the list.
        QCOMPARE(report.serialPorts.size(), 1);
        QVERIFY(report.serialPorts[0].portProblem.endsWith(
            QLatin1String("port is not a regular file")));
    }

    void readSmallFileBounds()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("f"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(100, 'x'));
        // Closing flushes the buffered bytes; before that the reader could find a shorter file.
        f.close();
        // The limit is inclusive: 100 bytes pass with a limit of 100 and fail with 99.
        QCOMPARE(ReadSmallFile(path, 100).data.size(), 100);
        QVERIFY(ReadSmallFile(path, 99).problem.endsWith(QLatin1String("longer than expected")));
        // A file that is too long gives no data at all, so a caller cannot take a truncated text
        // for the whole.
        QVERIFY(ReadSmallFile(path, 99).data.isEmpty());
        // A character device is refused before it is opened.
        QCOMPARE(ReadSmallFile(QStringLiteral("/dev/null"), 10).problem,
                 QStringLiteral("/dev/null is not a regular file"));
    }

    // The verdicts over a fixture tree changed as each row says, as the command line and
    // the summary print them. ROOT in a verdict stands for the tree's folder.
    void verdicts_data()
    {
        // Edits apply in order to a fresh copy of the tree. An empty basis is compared and means
        // that there must be none; only "-" skips the comparison.
        QTest::addColumn<QString>("tree");
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QString>("resource"); // "io 3E0" or "irq 4"
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<QString>("basis"); // "-": not compared

        // The lines of the serial ports are missing here, as when nobody has them open. The two
        // that remain are pins 5 and 6 under the kernel numbers 24 and 25. The text starts right
        // after the path, and its first line is the CPU heading.
        const QString vmInterrupts =
            QStringLiteral("write proc/interrupts            CPU0       CPU1\n"
                           " 24:          1          0  IO-APIC   5-edge      ACPI:Ged\n"
                           " 25:          0          1  IO-APIC   6-edge      ACPI:Ged\n");
        const QString closedPort = vmInterrupts;
        // The basis lists the sources behind a "free" verdict, so it changes when one is absent;
        // rows with all I/O sources present share this text.
        const QString ioFree = QStringLiteral(
            "no driver or firmware device uses it (read /proc/ioports, /sys/class/tty, "
            "/sys/bus/pnp); a card without a driver cannot be seen");

        // This kernel: one I/O APIC, the ISA lines renumbered from 24 on, PnP devices.
        QTest::newRow("vm: serial port") << "vm" << QStringList() << "io 3E0"
                                         << "in use by serial (ttyS0)"
                                         << "";
        QTest::newRow("vm: free window") << "vm" << QStringList() << "io 300"
                                         << "free" << ioFree;
        QTest::newRow("vm: open port by its pin") << "vm" << QStringList() << "irq 4"
                                                  << "in use by serial (ttyS0)"
                                                  << "";
        // IRQ 5 is asked for and the answer comes from a line with another kernel number, found
        // through its pin.
        QTest::newRow("vm: renumbered line") << "vm" << QStringList() << "irq 5"
                                             << "in use by ACPI:Ged"
                                             << "";
        QTest::newRow("vm: free IRQ")
            << "vm" << QStringList() << "irq 3"
            << "free"
            << "no driver or firmware device uses it (read /proc/interrupts, /sys/kernel/irq, "
               "/sys/class/tty, /sys/bus/pnp, /sys/bus/pci); a card without a driver cannot be "
               "seen";
        // No driver holds the device, so the wording changes from "in use by" to "assigned by the
        // firmware to", with the device's name and its id.
        QTest::newRow("vm: firmware device without a driver")
            << "vm" << QStringList() << "irq 1"
            << "assigned by the firmware to keyboard controller (PNP0303)"
            << "";
        // Sysfs gives the port's interrupt as kernel number 26, which no line explains any more.
        // The folder /sys/kernel/irq still tells which pin it is, so the port is found on IRQ 4.
        QTest::newRow("vm: closed port through /sys/kernel/irq")
            << "vm" << QStringList{closedPort} << "irq 4"
            << "in use by serial (ttyS0)"
            << "";
        // With that folder gone, nothing says which pins 26 and 27 are. Either could be IRQ 3, so
        // it cannot be called free, and each unresolved number adds its own reason.
        QTest::newRow("vm: closed port, no /sys/kernel/irq")
            << "vm" << QStringList{closedPort, "rm sys/kernel/irq"} << "irq 3"
            << "unknown (kernel IRQ 26 is listed neither in /proc/interrupts nor in "
               "/sys/kernel/irq; kernel IRQ 27 is listed neither in /proc/interrupts nor in "
               "/sys/kernel/irq)"
            << "-";
        // The trailing blank ends the path and leaves an empty text. A file that was read but
        // lists nothing is no proof that an IRQ is free.
        QTest::newRow("vm: empty interrupts")
            << "vm" << QStringList{"write proc/interrupts "} << "irq 3"
            << "unknown (/proc/interrupts lists no interrupts)"
            << "-";
        // A positive finding outweighs a source that failed: the port is still traced to IRQ 4
        // although the interrupts are empty. The failure matters only where no user is found.
        QTest::newRow("vm: empty interrupts, the port still counts")
            << "vm" << QStringList{"write proc/interrupts "} << "irq 4"
            << "in use by serial (ttyS0)"
            << "";
        QTest::newRow("vm: random interrupts")
            << "vm" << QStringList{"random proc/interrupts 4096"} << "irq 3"
            << "unknown (ROOT/proc/interrupts line 1 does not read as an interrupt)"
            << "-";
        QTest::newRow("vm: interrupts partly parsed")
            << "vm" << QStringList{vmInterrupts + " 26:  0  1  IO-APIC\n 27:  0  1\n"} << "irq 3"
            << "unknown (ROOT/proc/interrupts line 5 does not read as an interrupt)"
            << "-";
        QTest::newRow("vm: random ioports")
            << "vm" << QStringList{"random proc/ioports 300"} << "io 300"
            << "unknown (ROOT/proc/ioports line 1 does not read as an I/O range)"
            << "-";
        QTest::newRow("vm: unreadable irq keeps the port's address")
            << "vm" << QStringList{"dir sys/class/tty/ttyS0/irq"} << "io 3E0"
            << "in use by serial (ttyS0)"
            << "";
        // The port's own interrupt cannot be read, but a handler is registered on pin 4. The user
        // therefore appears as the handler's name, ttyS0, and not as "serial (ttyS0)".
        QTest::newRow("vm: unreadable irq, the handler still counts")
            << "vm" << QStringList{"dir sys/class/tty/ttyS0/irq"} << "irq 4"
            << "in use by ttyS0"
            << "";
        // The port whose interrupt is unknown might use any IRQ, so each one without another user
        // becomes unknown.
        QTest::newRow("vm: unreadable irq leaves the other IRQs unknown")
            << "vm" << QStringList{"dir sys/class/tty/ttyS0/irq"} << "irq 3"
            << "unknown (ROOT/sys/class/tty/ttyS0/irq is not a regular file)"
            << "-";
        // If the link were followed, port 2F8 would lie in the window 2E0-2FF and the verdict
        // would be "in use". Refusing it leaves the port's address unknown instead.
        QTest::newRow("vm: port attribute a link")
            << "vm"
            << QStringList{"write sys/fakeport 0x2F8\n",
                           "link sys/class/tty/ttyS0/port ../../../fakeport"}
            << "io 2E0"
            << "unknown (ROOT/sys/class/tty/ttyS0/port is a link, not a kernel attribute)"
            << "-";
        // The address from sysfs is refused, yet /proc/ioports still lists the driver's range. The
        // answer names the driver without a tty.
        QTest::newRow("vm: port a link, the driver's range still counts")
            << "vm"
            << QStringList{"write sys/fakeport 0x2F8\n",
                           "link sys/class/tty/ttyS0/port ../../../fakeport"}
            << "io 3E0"
            << "in use by serial"
            << "";
        QTest::newRow("vm user: serial port") << "vm" << QStringList{kHiddenIoports} << "io 3E0"
                                              << "in use by serial (ttyS0)"
                                              << "";
        QTest::newRow("vm user: hidden addresses")
            << "vm" << QStringList{kHiddenIoports} << "io 300"
            << "unknown (/proc/ioports shows its addresses to root only)"
            << "-";
        // Without a readable type the tty no longer proves a user, and /proc/ioports is hidden.
        // The firmware's device still has its address and a driver, so the text gives the driver
        // and the id.
        QTest::newRow("vm user: the port through PnP")
            << "vm" << QStringList{kHiddenIoports, "dir sys/class/tty/ttyS0/type"} << "io 3E0"
            << "in use by serial (PNP0501)"
            << "";
        // Takes away each trace of a driver: the addresses, the interrupt line, the tty, the
        // driver of the PnP device and the handler's name. The rest of /sys/kernel/irq/26 stays,
        // because the IRQ row below needs it to translate kernel number 26 into IRQ 4.
        const QStringList noDriver{kHiddenIoports, closedPort, "rm sys/class/tty/ttyS0",
                                   "rm sys/bus/pnp/devices/00:00/driver",
                                   "write sys/kernel/irq/26/actions \n"};
        QTest::newRow("vm: PnP port without a driver")
            << "vm" << noDriver << "io 3E0"
            << "assigned by the firmware to serial port (PNP0501)"
            << "";
        QTest::newRow("vm: PnP port's IRQ without a driver")
            << "vm" << noDriver << "irq 4"
            << "assigned by the firmware to serial port (PNP0501)"
            << "";
        QTest::newRow("vm: unreadable PnP resources")
            << "vm" << QStringList{"dir sys/bus/pnp/devices/00:01/resources"} << "io 300"
            << "unknown (ROOT/sys/bus/pnp/devices/00:01/resources is not a regular file)"
            << "-";
        // One line of an unknown kind makes the whole text unusable, since the resources that
        // could be parsed might not be all of them.
        QTest::newRow("vm: PnP resources not understood")
            << "vm"
            << QStringList{"write sys/bus/pnp/devices/00:01/resources state = active\nport 0x60\n"}
            << "io 300"
            << "unknown (ROOT/sys/bus/pnp/devices/00:01/resources does not read as resources)"
            << "-";
        // The folder has to be removed before a file can be written under its name, so the order
        // of the two edits matters.
        QTest::newRow("vm: PnP folder not a folder")
            << "vm" << QStringList{"rm sys/bus/pnp/devices", "write sys/bus/pnp/devices x"}
            << "io 300"
            << "unknown (ROOT/sys/bus/pnp/devices cannot be read: Not a directory)"
            << "-";
        // A missing PnP folder is a property of the kernel, not a failed read, so the verdict
        // stays "free". The basis then no longer speaks of firmware devices and says why.
        QTest::newRow("vm: kernel without PnP")
            << "vm" << QStringList{"rm sys/bus/pnp"} << "io 300"
            << "free"
            << "no driver uses it (read /proc/ioports, /sys/class/tty; this kernel has no "
               "/sys/bus/pnp); a card without a driver cannot be seen";
        // The pin is known, but with an empty /proc/iomem nothing tells how many I/O APICs there
        // are. The pin might belong to one that does not carry the ISA IRQs, so the verdict is
        // only "possibly".
        QTest::newRow("vm: I/O APICs not known")
            << "vm" << QStringList{"write proc/iomem "} << "irq 4"
            << "possibly in use by serial (ttyS0)"
            << "kernel IRQ 26 is pin 4 of an I/O APIC that may not be the one carrying the ISA "
               "IRQs (/proc/iomem names no I/O APIC)";

        // A PC of legacy numbering with a second I/O APIC and the classic PnP devices.
        QTest::newRow("2 APICs: a second APIC's pin")
            << "pc2apic" << QStringList() << "irq 5"
            << "possibly in use by i801_smbus"
            << "kernel IRQ 29 is pin 5 of one of 2 I/O APICs, and only one carries the ISA IRQs";
        QTest::newRow("2 APICs: another pin") << "pc2apic" << QStringList() << "irq 10"
                                              << "possibly in use by snd_hda_intel:card0"
                                              << "-";
        // Kernel number 4 is itself the ISA IRQ, so a second I/O APIC raises no doubt.
        QTest::newRow("2 APICs: legacy numbers are certain")
            << "pc2apic" << QStringList() << "irq 4"
            << "in use by serial (ttyS0)"
            << "";
        QTest::newRow("2 APICs: closed port") << "pc2apic" << QStringList() << "irq 3"
                                              << "in use by serial (ttyS1)"
                                              << "";
        // A driver that polls registers no handler, so /proc/interrupts shows nothing. The bound
        // PnP device reveals it.
        QTest::newRow("2 APICs: polling parallel port") << "pc2apic" << QStringList() << "irq 7"
                                                        << "in use by parport_pc (PNP0400)"
                                                        << "";
        QTest::newRow("2 APICs: floppy without a driver")
            << "pc2apic" << QStringList() << "irq 6"
            << "assigned by the firmware to floppy controller (PNP0700)"
            << "";
        QTest::newRow("2 APICs: free IRQ") << "pc2apic" << QStringList() << "irq 11"
                                           << "free"
                                           << "-";
        // The window 3E0-3FF holds two different devices, one with a driver and one without. Both
        // are reported, the driver first.
        QTest::newRow("2 APICs: driver and firmware")
            << "pc2apic" << QStringList() << "io 3E0"
            << "in use by serial (ttyS0); assigned by the firmware to floppy controller (PNP0700)"
            << "";
        QTest::newRow("2 APICs: bridge windows are no users")
            << "pc2apic" << QStringList() << "io 300"
            << "free" << ioFree;
        QTest::newRow("2 APICs: ioports names the range") << "pc2apic" << QStringList() << "io 280"
                                                          << "in use by pnp 00:05"
                                                          << "";
        // With the addresses hidden, the same range is found through the PnP device, so the text
        // names its driver and id instead of the "pnp 00:05" of the row above.
        QTest::newRow("2 APICs user: the range through PnP")
            << "pc2apic" << QStringList{kHiddenIoports} << "io 280"
            << "in use by system (PNP0c02)"
            << "";
        QTest::newRow("2 APICs user: parallel port through PnP")
            << "pc2apic" << QStringList{kHiddenIoports} << "io 360"
            << "in use by parport_pc (PNP0400)"
            << "";

        // PCI interrupt routing: in PIC mode a device's IRQ is an ISA IRQ; under an I/O
        // APIC the number of a device without a driver is none.
        const QString usb = QStringLiteral("sys/bus/pci/devices/0000:00:07.2/");
        // Shared by the rows whose irq file can be opened but does not hold a valid number.
        const QString usbIrq = QStringLiteral("unknown (ROOT/sys/bus/pci/devices/0000:00:07.2/irq "
                                              "does not hold an IRQ number)");
        QTest::newRow("PIC: device without a driver")
            << "xtpic" << QStringList() << "irq 11"
            << "assigned by the firmware to PCI device 8086:7020 (USB controller)"
            << "-";
        // A bound driver counts as a user although no handler is registered; the device is added
        // because the driver's name alone does not say which card it is.
        QTest::newRow("PIC: driver without a handler") << "xtpic" << QStringList() << "irq 9"
                                                       << "in use by es1370 (PCI device 1274:5000)"
                                                       << "-";
        // A handler on the line already names the user, so the device is not listed a second time.
        QTest::newRow("PIC: the handler names the driver") << "xtpic" << QStringList() << "irq 10"
                                                           << "in use by eth0"
                                                           << "-";
        // The number 0 means that no interrupt is routed to the device, so it neither occupies an
        // IRQ nor makes others unknown.
        QTest::newRow("PIC: IRQ 0 is no routing") << "xtpic" << QStringList() << "irq 7"
                                                  << "free"
                                                  << "-";
        // IRQ 7 is asked for on purpose, although the device was on 11: with its number unreadable
        // it could be on any IRQ.
        QTest::newRow("PIC: empty irq")
            << "xtpic" << QStringList{"write " + usb + "irq "} << "irq 7" << usbIrq << "-";
        QTest::newRow("PIC: garbage irq")
            << "xtpic" << QStringList{"write " + usb + "irq eleven\n"} << "irq 11" << usbIrq << "-";
        QTest::newRow("PIC: huge irq")
            << "xtpic" << QStringList{"write " + usb + "irq 99999999999999999999\n"} << "irq 11"
            << usbIrq << "-";
        QTest::newRow("PIC: negative irq")
            << "xtpic" << QStringList{"write " + usb + "irq -1\n"} << "irq 11" << usbIrq << "-";
        QTest::newRow("PIC: irq a folder")
            << "xtpic" << QStringList{"dir " + usb + "irq"} << "irq 11"
            << "unknown (ROOT/sys/bus/pci/devices/0000:00:07.2/irq is not a regular file)"
            << "-";
        QTest::newRow("PIC: device folder without irq")
            << "xtpic" << QStringList{"rm " + usb + "irq"} << "irq 11"
            << "unknown (ROOT/sys/bus/pci/devices/0000:00:07.2/irq cannot be read: No such file "
               "or directory)"
            << "-";
        // Ids and class only describe the device, so losing them changes the wording and not the
        // verdict. The folder's name replaces the ids, and "zz" counts as missing because it is no
        // hex number.
        QTest::newRow("PIC: ids and class missing")
            << "xtpic"
            << QStringList{"rm " + usb + "vendor", "rm " + usb + "class",
                           "write " + usb + "device zz\n"}
            << "irq 11"
            << "assigned by the firmware to PCI device 0000:00:07.2 (class not read)"
            << "-";
        QTest::newRow("PIC: an unnamed class")
            << "xtpic" << QStringList{"write " + usb + "class 0xff0000\n"} << "irq 11"
            << "assigned by the firmware to PCI device 8086:7020 (class ff0000)"
            << "-";
        QTest::newRow("PIC: devices folder unreadable")
            << "xtpic" << QStringList{"rm sys/bus/pci/devices", "write sys/bus/pci/devices x"}
            << "irq 7"
            << "unknown (ROOT/sys/bus/pci/devices cannot be read: Not a directory)"
            << "-";
        // Whether a PCI device's number is an ISA IRQ depends on the kind of interrupt controller,
        // which /proc/interrupts would have named. Without it the number 11 can be neither used
        // nor ignored.
        QTest::newRow("PIC: no controller named")
            << "xtpic" << QStringList{"rm proc/interrupts"} << "irq 11"
            << "unknown (ROOT/proc/interrupts cannot be read: No such file or directory; whether "
               "IRQ 11 of PCI device 8086:7020 (USB controller) is an ISA IRQ is not known: no "
               "source names the interrupt controllers)"
            << "-";
        QTest::newRow("APIC: the firmware's PIC routing is no ISA IRQ")
            << "pc2apic" << QStringList() << "irq 11"
            << "free"
            << "-";
        // 4294967296 would not fit an int, but under an I/O APIC the number of a device without a
        // driver is not used, so a bad one does no harm to the verdict.
        QTest::newRow("APIC: an odd irq file tells nothing of ISA IRQs")
            << "pc2apic" << QStringList{"write sys/bus/pci/devices/0000:00:1a.0/irq 4294967296\n"}
            << "irq 11"
            << "free"
            << "-";
        QTest::newRow("this machine: every device through MSI")
            << "vm" << QStringList() << "irq 3"
            << "free"
            << "no driver or firmware device uses it (read /proc/interrupts, /sys/kernel/irq, "
               "/sys/class/tty, /sys/bus/pnp, /sys/bus/pci); a card without a driver cannot be "
               "seen";
    }
    void pciIrqNumbers_data()
    {
        // The format is narrower than for other sysfs numbers: decimal only, without prefix or
        // sign, and no larger than an int holds. Blanks around the number are accepted, a second
        // number is not.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("irq"); // -1: not a number
        QTest::newRow("plain") << QByteArray("11\n") << 11;
        QTest::newRow("none") << QByteArray("0\n") << 0;
        QTest::newRow("a global interrupt number") << QByteArray("  23 \n") << 23;
        QTest::newRow("largest") << QByteArray("2147483647") << 2147483647;
        QTest::newRow("too large") << QByteArray("2147483648") << -1;
        QTest::newRow("huge") << QByteArray("184467440737095516160") << -1;
        QTest::newRow("empty") << QByteArray("") << -1;
        QTest::newRow("blank") << QByteArray(" \n") << -1;
        QTest::newRow("hexadecimal") << QByteArray("0xb") << -1;
        QTest::newRow("negative") << QByteArray("-1") << -1;
        QTest::newRow("two numbers") << QByteArray("5 7") << -1;
        // The explicit length keeps the zero byte inside the data. The literal is split because
        // "\01" would be read as a single octal escape.
        QTest::newRow("binary") << QByteArray("1\0"
                                              "1",
                                              3)
                                << -1;
    }
    void pciIrqNumbers()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, irq);
        const std::optional<int> n = ParsePciIrq(text);
        QCOMPARE(n.value_or(-1), irq);
    }

    void verdicts()
    {
        QFETCH(QString, tree);
        QFETCH(QStringList, edits);
        QFETCH(QString, resource);
        QFETCH(QString, verdict);
        QFETCH(QString, basis);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString root = dir.path();
        // The fixtures themselves are never edited; each row works on its own copy.
        QVERIFY(copyTree(dataRoot(tree.toUtf8().constData()), root));
        for (const QString &edit : edits)
            QVERIFY2(applyEdit(root, edit), qPrintable(edit));
        const HostReport report = ReadHostReport(root);
        // I/O addresses are written in hex and IRQs in decimal, so the IRQ is parsed again below:
        // "11" is 17 here but must be IRQ 11 there.
        const quint32 value = resource.section(QLatin1Char(' '), 1).toUInt(nullptr, 16);
        const Verdict v = resource.startsWith(QLatin1String("io"))
                              ? CheckIoWindow(report, value, value + kCardWindowSize - 1)
                              : CheckIrq(report, resource.section(QLatin1Char(' '), 1).toInt());
        // The temporary folder's path is known only at run time, so it replaces ROOT in a copy of
        // the expected text.
        QCOMPARE(v.Text(), QString(verdict).replace(QLatin1String("ROOT"), root));
        if (basis != QLatin1String("-"))
            QCOMPARE(v.basis, basis);
        // "free" only with what it rests on.
        QCOMPARE(v.state == Verdict::Free, v.Text() == QLatin1String("free"));
        // A "free" or "possibly" verdict always has to say what it rests on, even in rows that
        // skip the comparison of the basis.
        if (v.state == Verdict::Free || v.state == Verdict::PossiblyInUse)
            QVERIFY(!v.basis.isEmpty());
    }

    void pnpResources_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("parsed"); // active|ranges|irqs, or "none"

        QTest::newRow("serial port")
            << QByteArray("state = active\nirq 26\nio 0x3f8-0x3ff\n") << "1|3F8-3FF|26";
        QTest::newRow("two ranges, dma")
            << QByteArray("state = active\nio 0x378-0x37f\nio 0x778-0x77b\nirq 7\ndma 3\n")
            << "1|378-37F,778-77B|7";
        // A range marked "window" is passed on to devices behind a bridge and not used by the
        // bridge itself. Memory and bus lines are known kinds that the check does not need, so
        // they are skipped without rejecting the text.
        QTest::newRow("windows and memory left out")
            << QByteArray("state = active\nio 0x0-0xcf7 window\nmem 0xfed00000-0xfed003ff\n"
                          "bus 0x0-0xff\n")
            << "1||";
        // A disabled entry adds no resource, but the device stays active. This differs from the
        // next row, where the device itself is off.
        QTest::newRow("disabled entries")
            << QByteArray("state = active\nio disabled\nirq disabled\n") << "1||";
        QTest::newRow("disabled device") << QByteArray("state = disabled\n") << "0||";
        // The state line is required: without it nothing says whether the resources are in effect,
        // so the whole text is refused.
        QTest::newRow("no state") << QByteArray("io 0x3f8-0x3ff\n") << "none";
        QTest::newRow("backwards range")
            << QByteArray("state = active\nio 0x3ff-0x3f8\n") << "none";
        QTest::newRow("unknown kind") << QByteArray("state = active\nport 0x60\n") << "none";
        QTest::newRow("irq not a number") << QByteArray("state = active\nirq four\n") << "none";
        QTest::newRow("trailing words") << QByteArray("state = active\nirq 4 5\n") << "none";
        QTest::newRow("empty") << QByteArray() << "none";
    }
    void pnpResources()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, parsed);
        const std::optional<PnpResources> r = ParsePnpResources(text);
        QString got = QStringLiteral("none");
        if (r) {
            QStringList ranges, irqs;
            for (const IoRange &i : r->io)
                ranges << RangeText(i.first, i.last);
            for (int irq : r->irqs)
                irqs << QString::number(irq);
            got = QStringLiteral("%1|%2|%3")
                      .arg(int(r->active))
                      .arg(ranges.join(QLatin1Char(',')), irqs.join(QLatin1Char(',')));
        }
        QCOMPARE(got, parsed);
    }

    void smallSysfsTexts()
    {
        QCOMPARE(ParseIrqActions("ttyS0\n"), QStringList{QStringLiteral("ttyS0")});
        QCOMPARE(ParseIrqActions("uhci_hcd:usb1,virtio1\n"),
                 (QStringList{QStringLiteral("uhci_hcd:usb1"), QStringLiteral("virtio1")}));
        // An empty line means no handler, so the list must be empty and not hold one empty name.
        QCOMPARE(ParseIrqActions("\n"), QStringList());
        QCOMPARE(CountIoApics("fec00000-fec003ff : IOAPIC 0\nfec01000-fec013ff : IOAPIC 1\n"), 2);
        // The addresses read as zero without root rights, so the entries are counted by their name
        // and not by their address.
        QCOMPARE(CountIoApics("00000000-00000000 : IOAPIC 0\n"), 1);
        QCOMPARE(CountIoApics("fee00000-fee00fff : Local APIC\n"), 0);
        QCOMPARE(PnpDeviceName(QStringLiteral("PNP0501")), QStringLiteral("serial port"));
        // Ids are compared without regard to case. An unknown id gives an empty name.
        QCOMPARE(PnpDeviceName(QStringLiteral("pnp0c02")), QStringLiteral("system board"));
        QCOMPARE(PnpDeviceName(QStringLiteral("ABC1234")), QString());
    }

    void unreadableLines_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("interrupts"); // else ioports
        QTest::addColumn<int>("line");        // the first that does not read, 0: none

        // Headings, named counters and blank lines are expected in this file and do not count as
        // unreadable, although they yield no interrupt.
        QTest::newRow("interrupts: heading, named, numbered, blank")
            << QByteArray("   CPU0  CPU1\n  0: 4 0 IO-APIC 2-edge timer\n\nNMI: 0 0 Non-maskable\n"
                          "IPI0: 1 2 Rescheduling\nERR: 0\n")
            << true << 0;
        QTest::newRow("interrupts: numbered line without a controller")
            << QByteArray("   CPU0\n  0: 4 IO-APIC 2-edge timer\n  5: 1\n 6: x\n") << true << 3;
        QTest::newRow("interrupts: text") << QByteArray("hello world\n") << true << 1;
        QTest::newRow("ioports: all ranges")
            << QByteArray("0000-0cf7 : PCI Bus 0000:00\n  03f8-03ff : serial\n\n") << false << 0;
        QTest::newRow("ioports: a broken line")
            << QByteArray("0000-0cf7 : PCI Bus 0000:00\n  03f8-03ff serial\n") << false << 2;
    }
    void unreadableLines()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, interrupts);
        QFETCH(int, line);
        // Starts at -1, which no row expects, so a parser that forgot to set the number would fail
        // even where 0 is right.
        qsizetype got = -1;
        if (interrupts)
            ParseInterrupts(text, &got);
        else
            ParseIoPorts(text, &got);
        QCOMPARE(got, qsizetype(line));
    }

    void linksRefusedWhereAsked()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("f"));
        const QString link = dir.filePath(QStringLiteral("l"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("0x2F8\n");
        f.close();
        // The target "f" is relative to the link's own folder, so the link leads to the file just
        // written.
        QCOMPARE(::symlink("f", QFile::encodeName(link).constData()), 0);
        // Links are followed by default; refusing them has to be asked for, and it leaves regular
        // files readable, as the last comparison shows.
        QCOMPARE(ReadSmallFile(link, 64).data, QByteArray("0x2F8\n"));
        const FileText refused = ReadSmallFile(link, 64, Links::Refuse);
        QVERIFY(refused.data.isEmpty());
        QCOMPARE(refused.problem, link + QStringLiteral(" is a link, not a kernel attribute"));
        QCOMPARE(ReadSmallFile(file, 64, Links::Refuse).data, QByteArray("0x2F8\n"));
    }

    // What the check could not see: each source that was missing or partly read, once.
    void checkLimits_data()
    {
        QTest::addColumn<QString>("tree");
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QStringList>("limits");

        // This limit holds even when all sources were read, so it closes every list, and with a
        // complete tree it stands alone.
        const QString always = QStringLiteral(
            "A card or device that no driver holds and the firmware does not describe cannot be "
            "seen.");
        QTest::newRow("everything read") << "vm" << QStringList() << QStringList{always};
        QTest::newRow("hidden addresses, no PnP")
            << "vm" << QStringList{kHiddenIoports, "rm sys/bus/pnp"}
            << QStringList{"/proc/ioports shows its addresses to root only: of the drivers' I/O "
                           "ranges only the serial ports' and the firmware devices' were seen.",
                           "This kernel lists no devices that the firmware describes "
                           "(/sys/bus/pnp).",
                           always};
        QTest::newRow("an attribute, a closed port's IRQ")
            << "vm"
            << QStringList{"write proc/interrupts  24: 1 IO-APIC 5-edge ACPI:Ged\n",
                           "dir sys/class/tty/ttyS0/type", "rm sys/kernel/irq/26"}
            << QStringList{"ROOT/sys/class/tty/ttyS0/type is not a regular file.",
                           "The ISA IRQ of firmware device 00:00 (kernel IRQ 26) could not be "
                           "read.",
                           "ROOT/sys/kernel/irq/26/chip_name cannot be read: No such file or "
                           "directory.",
                           always};
        QTest::newRow("two I/O APICs")
            << "pc2apic" << QStringList()
            << QStringList{"This computer has 2 I/O APICs: an interrupt on a pin of one that does "
                           "not carry the ISA IRQs can only be reported as possibly in use.",
                           always};
    }
    void checkLimits()
    {
        QFETCH(QString, tree);
        QFETCH(QStringList, edits);
        QFETCH(QStringList, limits);
        QTemporaryDir dir;
        const QString root = dir.path();
        QVERIFY(copyTree(dataRoot(tree.toUtf8().constData()), root));
        for (const QString &edit : edits)
            QVERIFY2(applyEdit(root, edit), qPrintable(edit));
        // QFETCH made a local copy, so the row's list can be changed in place. The comparison
        // below covers the order of the sentences as well.
        for (QString &l : limits)
            l.replace(QLatin1String("ROOT"), root);
        QCOMPARE(CheckLimits(ReadHostReport(root)), limits);
    }

    void notes_data()
    {
        QTest::addColumn<quint32>("first");
        QTest::addColumn<QString>("note");
        // The window is 2E0-2FF, and each classic range that overlaps it is named in order of
        // address.
        QTest::newRow("COM4 inside") << 0x2E0u << "2E8-2EF is COM4, 2F8-2FF is COM2 on many PCs";
        QTest::newRow("COM3 and more") << 0x3E0u
                                       << "3E8-3EF is COM3, 3F0-3F7 is the floppy disk controller, "
                                          "3F8-3FF is COM1 on many PCs";
        QTest::newRow("network") << 0x300u << "300-31F is a network card on many PCs";
        // A window without a classic range gets a sentence of its own that repeats the window, so
        // the note is not empty.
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
        // IRQ 10 has no contact on the 8-bit part of an ISA slot, so the note adds a warning for
        // short cards.
        QTest::newRow("10, 16-bit only")
            << 10 << "IRQ 10 is free or a network card on many PCs; on the 16-bit connector only";
        QTest::newRow("15, 16-bit only")
            << 15
            << "IRQ 15 is the secondary IDE controller on many PCs; on the 16-bit "
               "connector only";
        // On an AT the contact for IRQ 2 on the 8-bit connector is wired to IRQ 9, so this one
        // gets no warning although its number is above 7.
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

// Creates a QCoreApplication, so the tests run without a display. The include after it brings in
// the moc output, which a Q_OBJECT class defined in a .cpp file needs.
QTEST_GUILESS_MAIN(TestHostCheck)
#include "tst_hostcheck.moc"
