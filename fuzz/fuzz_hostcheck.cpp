// The kernel's texts come from outside the program: whatever /proc/ioports,
// /proc/interrupts, /proc/iomem, a serial port's sysfs attributes, a firmware device's
// resources and /sys/kernel/irq hold, the parsers and the verdict must neither read past
// the text nor give a range backwards, a verdict without words, or "free" on a source
// that was not read.

#include <hostcheck/hostcheck.h>

#include <QByteArray>

#include <cstddef>
#include <cstdint>

using namespace hostcheck;

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

// Everything parsed from the parts of one input, split at NUL bytes: ioports,
// interrupts, port, irq, type, resources, id, actions, chip_name, hwirq, iomem, a PCI
// device's irq (without that part the kernel has no PCI devices). The bits of flags say
// which sources could not be read or are absent.
HostReport wholeReport(const QByteArray &text, quint8 flags)
{
    const QList<QByteArray> parts = text.split('\0');
    HostReport report;
    qsizetype bad = 0;
    report.ioports.read = !(flags & 1);
    report.ioports.problem = QStringLiteral("/proc/ioports cannot be read");
    report.ioRanges = ParseIoPorts(parts.value(0), &bad);
    if (bad)
        report.ioports.read = false;
    report.interrupts.read = !(flags & 2);
    report.interrupts.problem = QStringLiteral("/proc/interrupts cannot be read");
    report.interruptLines = ParseInterrupts(parts.value(1), &bad);
    if (bad)
        report.interrupts.read = false;
    report.serial.read = !(flags & 4);
    report.serial.absent = flags & 8;
    report.serial.problem = QStringLiteral("/sys/class/tty cannot be read");
    SerialPort p;
    p.tty = QStringLiteral("ttyS0");
    const std::optional<quint64> port = ParseSysfsNumber(parts.value(2));
    const std::optional<quint64> irq = ParseSysfsNumber(parts.value(3));
    const std::optional<quint64> type = ParseSysfsNumber(parts.value(4));
    if (port && *port <= 0xFFFFFFFFu)
        p.port = quint32(*port);
    else
        p.portProblem = QStringLiteral("port");
    if (irq && *irq <= 0x7FFFFFFF)
        p.irq = int(*irq);
    else
        p.irqProblem = QStringLiteral("irq");
    if (type && *type <= 0x7FFFFFFF)
        p.type = int(*type);
    else
        p.typeProblem = QStringLiteral("type");
    report.serialPorts << p;
    report.pnp.read = !(flags & 16);
    report.pnp.absent = flags & 32;
    report.pnp.problem = QStringLiteral("/sys/bus/pnp/devices cannot be read");
    PnpDevice d;
    d.device = QStringLiteral("00:00");
    d.id = QString::fromLatin1(parts.value(6)).trimmed();
    // A driver is bound when the id is of odd length.
    d.driver = d.id.size() % 2 ? QStringLiteral("serial") : QString();
    if (const std::optional<PnpResources> r = ParsePnpResources(parts.value(5))) {
        d.active = r->active;
        d.io = r->io;
        d.irqs = r->irqs;
        for (const IoRange &range : d.io)
            check(range.first <= range.last);
    } else {
        d.problem = QStringLiteral("resources");
    }
    report.pnpDevices << d;
    report.kernelIrq.read = true;
    for (int number : d.irqs) {
        KernelIrq k;
        k.number = number;
        k.actions = ParseIrqActions(parts.value(7));
        check(!k.actions.contains(QString()));
        k.chip = QString::fromUtf8(parts.value(8)).trimmed();
        const std::optional<quint64> hwirq = ParseSysfsNumber(parts.value(9));
        k.hwirq = hwirq && *hwirq <= 0x7FFFFFFF ? int(*hwirq) : -1;
        report.kernelIrqs << k;
    }
    report.ioApics = CountIoApics(parts.value(10));
    check(report.ioApics >= 0);
    if (report.ioApics == 0)
        report.ioApics = -1;
    report.iomem.read = true;
    report.pci.absent = parts.size() < 12;
    report.pci.read = !report.pci.absent;
    if (report.pci.read) {
        PciDevice pci;
        pci.device = QStringLiteral("0000:00:07.2");
        pci.vendor = 0x8086;
        pci.deviceId = 0x7020;
        pci.deviceClass = 0x0c0300;
        const std::optional<int> n = ParsePciIrq(parts.value(11));
        if (n)
            pci.irq = *n;
        else
            pci.problem = QStringLiteral("irq");
        check(!n || *n >= 0);
        pci.driver = parts.value(11).size() % 2 ? QStringLiteral("uhci_hcd") : QString();
        report.pciDevices << pci;
    }
    return report;
}

} // namespace

// Input: a first byte choosing the parser (or, for 3, the whole report and its flags in
// the byte's upper bits), then the text. For the sysfs attributes the text is split at
// its first two NUL bytes into port, irq and type.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray text(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    HostReport report;
    switch (data[0] % 4) {
    case 0: {
        report.ioports.read = true;
        report.ioRanges = ParseIoPorts(text);
        for (const IoRange &r : report.ioRanges)
            check(r.first <= r.last && r.depth >= 0);
        // The same text as a root's reader printed it: ranges only with no problem, and
        // never the hidden view.
        const IoPortsText root = ParseRootIoPorts(text);
        check(root.problem.isEmpty() == !root.ranges.isEmpty());
        check(root.ranges.isEmpty() || !AddressesHidden(root.ranges));
        break;
    }
    case 1:
        report.interrupts.read = true;
        report.interruptLines = ParseInterrupts(text);
        for (const InterruptLine &l : report.interruptLines)
            check(l.number >= 0 && !l.controller.isEmpty() && !l.devices.contains(QString()));
        break;
    case 2: {
        const QList<QByteArray> parts = text.split('\0');
        const QByteArray port = parts.value(0);
        const QByteArray irq = parts.value(1);
        const QByteArray type = parts.value(2);
        report.serial.read = true;
        if (const std::optional<SerialPort> p =
                ParseSerialPort(QStringLiteral("ttyS0"), port, irq, type)) {
            check(p->irq >= 0 && p->type >= 0);
            report.serialPorts << *p;
        }
        break;
    }
    default:
        report = wholeReport(text, quint8(data[0] >> 2));
        break;
    }
    auto sound = [](const Verdict &v) {
        check(!v.Text().isEmpty());
        check((v.state == Verdict::InUse) == !(v.users.isEmpty() && v.firmware.isEmpty()));
        check(v.state != Verdict::PossiblyInUse || (!v.possibly.isEmpty() && !v.basis.isEmpty()));
        check(v.state != Verdict::Unknown || !v.reason.isEmpty());
        check(v.state != Verdict::Free || !v.basis.isEmpty());
    };
    for (quint32 base = 0; base <= 0x3E0; base += 0x120) {
        const Verdict v = CheckIoWindow(report, base, base + kCardWindowSize - 1);
        sound(v);
        if (v.state == Verdict::Free)
            check(report.ioports.read && !AddressesHidden(report.ioRanges) &&
                  (report.pnp.read || report.pnp.absent));
    }
    for (int irq : {3, 4, 5, 9, 15}) {
        const Verdict v = CheckIrq(report, irq);
        sound(v);
        if (v.state == Verdict::Free)
            check(report.interrupts.read && !report.interruptLines.isEmpty() &&
                  (report.pnp.read || report.pnp.absent) && (report.pci.read || report.pci.absent));
    }
    check(!CheckLimits(report).isEmpty());
    return 0;
}
