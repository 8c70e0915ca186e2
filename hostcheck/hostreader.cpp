/*
 * Gathers what the running kernel reports about I/O ranges, interrupts, serial ports, PNP and PCI
 * devices into one HostReport. ReadHostReport fills it source by source below a root folder. File
 * contents pass through ReadSmallFile, which bounds their size, and then through the parsers. A
 * failure is kept as text in the source's status or in the item itself, so the remaining sources
 * are still read. The order of the readers counts: readKernelIrqs chooses its IRQs from the
 * interrupts, serial ports and PNP devices already in the report, and readIoApics decides from the
 * interrupts, kernel IRQs and PCI devices.
 */
#include <hostcheck/hostchecktesting.h>
#include <hostcheck/hostreader.h>

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hostcheck {

namespace {

// The string lives inside the function, so it is built at first use and does not depend on the
// order in which globals are set up. No lock guards it: set it while no other thread reads a
// report.
QString &rootOverride()
{
    static QString root;
    return root;
}

// strerror answers in the encoding of the locale, hence the local 8-bit conversion. The error
// number is a parameter because errno may change before the text is built.
QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The kernel's text files are small; these bounds leave room for large machines.
constexpr qsizetype kProcLimit = 1 << 20;
// For attributes holding one number: the longest decimal quint64 has 20 digits, so 64 bytes leave
// room for a prefix and blanks.
constexpr qsizetype kAttributeLimit = 64;

} // namespace

void SetHostRootOverride(const QString &root)
{
    rootOverride() = root;
}

// On failure only problem is set and data stays empty; an empty file gives both empty, so callers
// must test problem, not data. The limit is inclusive: a file of exactly limit bytes is accepted.
FileText ReadSmallFile(const QString &path, qsizetype limit, Links links)
{
    FileText result;
    const QByteArray name = QFile::encodeName(path);
    // Looked at before opening: opening a serial device would raise its RTS and DTR
    // lines, and opening a FIFO may wait for a writer.
    struct stat st;
    // lstat describes the link itself, which lets the S_ISLNK test below see it; stat follows
    // links, so that test cannot match when links are allowed.
    const int looked =
        links == Links::Refuse ? ::lstat(name.constData(), &st) : ::stat(name.constData(), &st);
    if (looked != 0) {
        result.problem = QStringLiteral("%1 cannot be read: %2").arg(path, errorText(errno));
        return result;
    }
    if (S_ISLNK(st.st_mode)) {
        result.problem = QStringLiteral("%1 is a link, not a kernel attribute").arg(path);
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        result.problem = QStringLiteral("%1 is not a regular file").arg(path);
        return result;
    }
    // The path may have changed since the look, so the flags repeat its guarantees: O_NONBLOCK
    // keeps a FIFO from blocking the open, O_NOCTTY keeps a terminal from becoming the controlling
    // one, and O_NOFOLLOW makes the open fail on a link. O_NOFOLLOW judges the last path component
    // only, so folders reached through links, as under /sys/class, still work.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC |
                                                (links == Links::Refuse ? O_NOFOLLOW : 0));
    if (fd < 0) {
        result.problem = QStringLiteral("%1 cannot be read: %2").arg(path, errorText(errno));
        return result;
    }
    // Replaced between the look and the open.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        result.problem = QStringLiteral("%1 is not a regular file").arg(path);
        return result;
    }
    // Files under /proc and /sys report a size of 0 or a page: read until the end.
    QByteArray data(qMin<qsizetype>(limit + 1, 64 * 1024), Qt::Uninitialized);
    // The buffer may grow to limit + 1 bytes, and that extra byte tells a full file from one too
    // long. With a limit of 64 the buffer has 65 bytes: a file of 64 leaves one free and the next
    // read returns 0, while a longer file fills all 65 and is refused below.
    qsizetype used = 0;
    for (;;) {
        if (used == data.size()) {
            if (data.size() > limit)
                break;
            // With a limit of 1048576 the buffer doubles from 65536 up to 1048576, then gains just
            // the one byte beyond the limit.
            data.resize(qMin<qsizetype>(data.size() * 2, limit + 1));
        }
        // A read may return less than asked for long before the end, as /proc files often do, so
        // only a result of 0 ends the file.
        const ssize_t n = ::read(fd, data.data() + used, size_t(data.size() - used));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // Saved first, since close may overwrite errno.
            const int error = errno;
            ::close(fd);
            result.problem =
                error == EAGAIN || error == EWOULDBLOCK
                    ? QStringLiteral("%1 gave no data at once").arg(path)
                    : QStringLiteral("%1 cannot be read: %2").arg(path, errorText(error));
            return result;
        }
        if (n == 0)
            break;
        used += n;
    }
    ::close(fd);
    // A cut-off list would silently lack its last entries, so text that is too long counts as a
    // failure instead of being passed on in part.
    if (used > limit) {
        result.problem = QStringLiteral("%1 is longer than expected").arg(path);
        return result;
    }
    // Drops the tail of the buffer, which was never initialised.
    data.truncate(used);
    result.data = std::move(data);
    return result;
}

namespace {

// The sysfs attributes hold a page at most.
constexpr qsizetype kSysfsLimit = 4096;

// The entries of a folder, sorted; nothing with the reason, and absent set when the
// folder does not exist at all.
std::optional<QStringList> listFolder(const QString &path, SourceStatus &status)
{
    const QByteArray name = QFile::encodeName(path);
    DIR *dir = ::opendir(name.constData());
    if (!dir) {
        // Taken before any string is built, because an allocation may change errno. Only ENOENT
        // means the kernel has no such folder; a refused permission, for example, leaves the
        // source unread but not absent.
        const int error = errno;
        status.absent = error == ENOENT;
        status.problem = QStringLiteral("%1 cannot be read: %2").arg(path, errorText(error));
        return std::nullopt;
    }
    QStringList names;
    while (const dirent *entry = ::readdir(dir)) {
        const QString n = QFile::decodeName(entry->d_name);
        if (n != QLatin1String(".") && n != QLatin1String(".."))
            names << n;
    }
    ::closedir(dir);
    // readdir gives no particular order; sorting makes reports repeatable. The order is by
    // character, so ttyS10 comes before ttyS2.
    names.sort();
    status.read = true;
    return names;
}

// The attribute's text, or its problem in problem.
QByteArray attribute(const QString &path, qsizetype limit, QString &problem)
{
    FileText f = ReadSmallFile(path, limit, Links::Refuse);
    // Assigned on success too, which clears whatever the caller's string held before.
    problem = f.problem;
    return f.data;
}

// One number of a serial port's attribute; the reason when it is not one.
template <typename T> T serialNumber(const QString &path, quint64 max, T fallback, QString &problem)
{
    const QByteArray data = attribute(path, kAttributeLimit, problem);
    if (!problem.isEmpty())
        return fallback;
    const std::optional<quint64> n = ParseSysfsNumber(data);
    // The caller's max must fit into T, so that the cast below loses nothing: 0x7FFFFFFF for int,
    // 0xFFFFFFFF for quint32.
    if (!n || *n > max) {
        problem = QStringLiteral("%1 does not hold a number").arg(path);
        return fallback;
    }
    return T(*n);
}

void readSerialPorts(const QString &base, HostReport &report)
{
    const QString ttyDir = base + QStringLiteral("/sys/class/tty");
    const std::optional<QStringList> entries = listFolder(ttyDir, report.serial);
    if (!entries)
        return;
    for (const QString &tty : *entries) {
        if (!tty.startsWith(QLatin1String("ttyS")))
            continue;
        const QString at = ttyDir + QLatin1Char('/') + tty + QLatin1Char('/');
        SerialPort p;
        p.tty = tty;
        // Each attribute has its own problem field, so a port with an unreadable one is still
        // listed. The fallback type 0 equals the value for no UART; only typeProblem tells the two
        // apart.
        p.port = serialNumber<quint32>(at + QStringLiteral("port"), 0xFFFFFFFFu, 0, p.portProblem);
        p.irq = serialNumber<int>(at + QStringLiteral("irq"), 0x7FFFFFFF, -1, p.irqProblem);
        p.type = serialNumber<int>(at + QStringLiteral("type"), 0x7FFFFFFF, 0, p.typeProblem);
        report.serialPorts << p;
    }
}

// The name of the driver bound to the device folder at, from its driver link; empty
// when none is.
QString driverOf(const QString &at)
{
    // The path must end in a slash, as the link's name is appended directly. readlink writes no
    // terminating zero, so the length it returns bounds the text. A target such as
    // ../../bus/pnp/drivers/serial gives "serial"; one without a slash is taken whole, since
    // lastIndexOf then returns -1.
    char target[4096];
    const QByteArray link = QFile::encodeName(at + QStringLiteral("driver"));
    const ssize_t n = ::readlink(link.constData(), target, sizeof target - 1);
    if (n <= 0)
        return QString();
    const QByteArray path(target, n);
    return QFile::decodeName(path.mid(path.lastIndexOf('/') + 1));
}

void readPnpDevices(const QString &base, HostReport &report)
{
    const QString pnpDir = base + QStringLiteral("/sys/bus/pnp/devices");
    const std::optional<QStringList> entries = listFolder(pnpDir, report.pnp);
    if (!entries)
        return;
    for (const QString &device : *entries) {
        const QString at = pnpDir + QLatin1Char('/') + device + QLatin1Char('/');
        PnpDevice d;
        d.device = device;
        QString problem;
        // The first id is the device's own; compatible ids may follow.
        const QByteArray id = attribute(at + QStringLiteral("id"), kSysfsLimit, problem);
        // "PNP0501\nPNP0500\n" gives PNP0501. An unreadable id merely stays empty: d.problem is
        // kept for the resources, without which the device's ranges and IRQs are unknown.
        if (problem.isEmpty())
            d.id = QString::fromLatin1(id.left(id.indexOf('\n') < 0 ? id.size() : id.indexOf('\n')))
                       .trimmed();
        const QByteArray resources =
            attribute(at + QStringLiteral("resources"), kSysfsLimit, d.problem);
        if (d.problem.isEmpty()) {
            if (const std::optional<PnpResources> r = ParsePnpResources(resources)) {
                d.active = r->active;
                d.io = r->io;
                d.irqs = r->irqs;
            } else {
                d.problem = QStringLiteral("%1resources does not read as resources").arg(at);
            }
        }
        d.driver = driverOf(at);
        report.pnpDevices << d;
    }
}

// One id attribute of a PCI device ("0x8086"); -1 when it does not read.
qint64 pciNumber(const QString &path, quint64 max)
{
    // The reason is dropped here, so -1 is the only sign of failure. It cannot be mistaken for an
    // id or a class, which are never negative.
    QString problem;
    const QByteArray data = attribute(path, kAttributeLimit, problem);
    const std::optional<quint64> n = problem.isEmpty() ? ParseSysfsNumber(data) : std::nullopt;
    return n && *n <= max ? qint64(*n) : -1;
}

void readPciDevices(const QString &base, HostReport &report)
{
    const QString pciDir = base + QStringLiteral("/sys/bus/pci/devices");
    const std::optional<QStringList> entries = listFolder(pciDir, report.pci);
    if (!entries)
        return;
    for (const QString &device : *entries) {
        const QString at = pciDir + QLatin1Char('/') + device + QLatin1Char('/');
        PciDevice d;
        d.device = device;
        d.vendor = int(pciNumber(at + QStringLiteral("vendor"), 0xFFFF));
        d.deviceId = int(pciNumber(at + QStringLiteral("device"), 0xFFFF));
        d.deviceClass = pciNumber(at + QStringLiteral("class"), 0xFFFFFF);
        // Only the IRQ can set d.problem; unreadable ids leave -1 in their fields and the device's
        // IRQ still counts.
        const QByteArray irq = attribute(at + QStringLiteral("irq"), kAttributeLimit, d.problem);
        if (d.problem.isEmpty()) {
            if (const std::optional<int> n = ParsePciIrq(irq))
                d.irq = *n;
            else
                d.problem = QStringLiteral("%1irq does not hold an IRQ number").arg(at);
        }
        d.driver = driverOf(at);
        report.pciDevices << d;
    }
}

// The kernel IRQs that serial ports and firmware devices name and /proc/interrupts does
// not list: a closed port has no line there.
void readKernelIrqs(const QString &base, HostReport &report)
{
    QList<int> wanted;
    // A port whose type reads as 0 has no UART and its IRQ is ignored. When the type could not be
    // read a UART cannot be ruled out, so the IRQ is kept.
    for (const SerialPort &p : report.serialPorts)
        if (p.irqProblem.isEmpty() && p.irq >= 0 && (p.type != 0 || !p.typeProblem.isEmpty()))
            wanted << p.irq;
    for (const PnpDevice &d : report.pnpDevices)
        wanted << d.irqs;
    // unique removes only equal neighbours, so the list must be sorted first: 26, 4, 26 becomes 4,
    // 26. If /proc/interrupts lists 26, only 4 is left to look up.
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    wanted.removeIf([&](int n) {
        return std::any_of(report.interruptLines.cbegin(), report.interruptLines.cend(),
                           [&](const InterruptLine &l) { return l.number == n; });
    });
    // The status stays untouched, neither read nor with a problem, which marks a source that was
    // not needed.
    if (wanted.isEmpty())
        return;
    const QString irqDir = base + QStringLiteral("/sys/kernel/irq");
    const QByteArray dirName = QFile::encodeName(irqDir);
    struct stat st;
    const bool found = ::stat(dirName.constData(), &st) == 0;
    if (!found || !S_ISDIR(st.st_mode)) {
        // errno still belongs to the stat above, so it must be used before another call. A path
        // that exists but is no folder is unread, not absent.
        report.kernelIrq.absent = !found && errno == ENOENT;
        report.kernelIrq.problem = QStringLiteral("%1 cannot be read").arg(irqDir);
        return;
    }
    report.kernelIrq.read = true;
    for (int number : wanted) {
        const QString at = irqDir + QStringLiteral("/%1/").arg(number);
        KernelIrq k;
        k.number = number;
        QString problem;
        const QByteArray chip = attribute(at + QStringLiteral("chip_name"), kSysfsLimit, problem);
        QString hwirqProblem;
        const QByteArray hwirq = attribute(at + QStringLiteral("hwirq"), kSysfsLimit, hwirqProblem);
        QString actionsProblem;
        const QByteArray actions =
            attribute(at + QStringLiteral("actions"), kSysfsLimit, actionsProblem);
        // Harmless when hwirq could not be read: the checks below report that reason before they
        // look at the number.
        const std::optional<quint64> pin = ParseSysfsNumber(hwirq);
        if (!problem.isEmpty())
            k.problem = problem;
        else if (!hwirqProblem.isEmpty())
            k.problem = hwirqProblem;
        else if (!actionsProblem.isEmpty())
            k.problem = actionsProblem;
        else if (!pin || *pin > 0x7FFFFFFF)
            k.problem = QStringLiteral("%1hwirq does not hold a number").arg(at);
        k.chip = QString::fromUtf8(chip).trimmed();
        k.hwirq = pin && *pin <= 0x7FFFFFFF ? int(*pin) : -1;
        k.actions = ParseIrqActions(actions);
        // Added even with a problem, so that an IRQ some device names does not vanish from the
        // report.
        report.kernelIrqs << k;
    }
}

// How many I/O APICs there are, when a pin below 16 has a kernel IRQ of 16 or more.
void readIoApics(const QString &base, HostReport &report)
{
    bool needed = false;
    // IRQ 26 on IO-APIC pin 4 makes the count necessary; IRQ 4 on pin 4 does not.
    for (const InterruptLine &l : report.interruptLines)
        needed = needed || (l.number >= 16 && l.pin >= 0 && l.pin < 16 &&
                            l.controller.contains(QLatin1String("IO-APIC")));
    for (const KernelIrq &k : report.kernelIrqs)
        needed = needed || (k.number >= 16 && k.hwirq >= 0 && k.hwirq < 16 &&
                            k.chip.contains(QLatin1String("IO-APIC")));
    // A PCI device's IRQ is an ISA IRQ only without an I/O APIC; here no interrupt says.
    const auto controller = [](const QString &chip) {
        return chip.contains(QLatin1String("IO-APIC")) || chip.startsWith(QLatin1String("XT-PIC"));
    };
    const bool named =
        std::any_of(report.interruptLines.cbegin(), report.interruptLines.cend(),
                    [&](const InterruptLine &l) { return controller(l.controller); }) ||
        std::any_of(report.kernelIrqs.cbegin(), report.kernelIrqs.cend(),
                    [&](const KernelIrq &k) { return controller(k.chip); });
    // A PCI IRQ of 0 means none, so only 1 to 15 matter: a device with IRQ 11 needs the count when
    // no interrupt or kernel IRQ names a controller.
    needed = needed ||
             (!named && std::any_of(report.pciDevices.cbegin(), report.pciDevices.cend(),
                                    [](const PciDevice &d) { return d.irq > 0 && d.irq < 16; }));
    if (!needed)
        return;
    const FileText iomem = ReadSmallFile(base + QStringLiteral("/proc/iomem"), kProcLimit);
    report.iomem.read = iomem.problem.isEmpty();
    report.iomem.problem = iomem.problem;
    if (report.iomem.read)
        report.ioApics = CountIoApics(iomem.data);
    // A count of 0 is no proof that there is no I/O APIC, so it is turned back into -1, not known,
    // with the reason beside it.
    if (report.ioApics == 0) {
        report.ioApics = -1;
        report.iomem.problem = QStringLiteral("/proc/iomem names no I/O APIC");
    }
}

// Reads one of /proc's lists: the source counts as read only when every line parsed, and
// the first line that did not names the file.
template <typename Item>
QList<Item> readProcList(const QString &path, SourceStatus &status,
                         QList<Item> (*parse)(QByteArrayView, qsizetype *), const char *what)
{
    // The pointer type of parse carries no default argument, so the line counter is handed over
    // explicitly.
    const FileText file = ReadSmallFile(path, kProcLimit);
    status.read = file.problem.isEmpty();
    status.problem = file.problem;
    if (!status.read)
        return {};
    qsizetype unreadable = 0;
    QList<Item> list = parse(file.data, &unreadable);
    if (unreadable > 0) {
        // The source stops counting as read, yet the lines that did parse are returned and stay in
        // the report. Whoever uses the list must look at the status as well.
        status.read = false;
        status.problem = QStringLiteral("%1 line %2 does not read as %3")
                             .arg(path)
                             .arg(unreadable)
                             .arg(QLatin1String(what));
    }
    return list;
}

} // namespace

HostReport ReadHostReport(const QString &root)
{
    HostReport report;
    // The paths appended below begin with a slash, so one at the end of the root is removed: "/"
    // becomes empty and gives /proc/ioports, and "/tmp/x/" gives /tmp/x/proc/ioports.
    const QString base = root.endsWith(QLatin1Char('/')) ? root.chopped(1) : root;

    report.ioRanges = readProcList(base + QStringLiteral("/proc/ioports"), report.ioports,
                                   ParseIoPorts, "an I/O range");
    report.interruptLines = readProcList(base + QStringLiteral("/proc/interrupts"),
                                         report.interrupts, ParseInterrupts, "an interrupt");

    readSerialPorts(base, report);
    readPnpDevices(base, report);
    readPciDevices(base, report);
    readKernelIrqs(base, report);
    readIoApics(base, report);
    return report;
}

HostReport ReadHostReport()
{
    const QString &root = rootOverride();
    return ReadHostReport(root.isEmpty() ? QStringLiteral("/") : root);
}

} // namespace hostcheck
