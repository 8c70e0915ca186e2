#include <hostcheck/hostcheck.h>
#include <hostcheck/legacytable.h>

#include <QStringList>

#include <algorithm>

namespace hostcheck {

namespace {

struct IoAssignment
{
    quint32 first;
    quint32 last;
    const char *use;
};

// In address order.
const IoAssignment kIo[] = {
    {0x000, 0x01F, "the first DMA controller"},
    {0x020, 0x03F, "the first interrupt controller"},
    {0x040, 0x05F, "the timer"},
    {0x060, 0x064, "the keyboard controller"},
    {0x070, 0x07F, "the real-time clock"},
    {0x080, 0x09F, "the DMA page registers"},
    {0x0A0, 0x0BF, "the second interrupt controller"},
    {0x0C0, 0x0DF, "the second DMA controller"},
    {0x0F0, 0x0FF, "the maths coprocessor"},
    {0x170, 0x177, "the secondary IDE controller"},
    {0x1F0, 0x1F7, "the primary IDE controller"},
    {0x200, 0x207, "the game port"},
    {0x220, 0x233, "a sound card"},
    {0x240, 0x253, "a sound card"},
    {0x278, 0x27F, "LPT2"},
    {0x280, 0x29F, "a network card"},
    {0x2E8, 0x2EF, "COM4"},
    {0x2F8, 0x2FF, "COM2"},
    {0x300, 0x31F, "a network card"},
    {0x330, 0x331, "a MIDI interface"},
    {0x340, 0x35F, "a network card"},
    {0x376, 0x376, "the secondary IDE controller"},
    {0x378, 0x37F, "LPT1"},
    {0x388, 0x38B, "a sound card's FM synthesiser"},
    {0x3B0, 0x3BB, "the monochrome display adapter"},
    {0x3BC, 0x3BF, "LPT1 on a monochrome display adapter"},
    {0x3C0, 0x3DF, "the VGA display adapter"},
    {0x3E8, 0x3EF, "COM3"},
    {0x3F0, 0x3F7, "the floppy disk controller"},
    {0x3F8, 0x3FF, "COM1"},
};

const char *const kIrq[16] = {
    "the timer",
    "the keyboard",
    "the cascade from the second interrupt controller",
    "COM2 and COM4",
    "COM1 and COM3",
    "LPT2 or a sound card",
    "the floppy disk controller",
    "LPT1",
    "the real-time clock",
    "free or a network card (the 8-bit connector's IRQ 2)",
    "free or a network card",
    "free or a SCSI or network card",
    "the PS/2 mouse",
    "the maths coprocessor",
    "the primary IDE controller",
    "the secondary IDE controller",
};

} // namespace

QString IoNote(quint32 first, quint32 last)
{
    QStringList clauses;
    for (const IoAssignment &a : kIo)
        if (a.first <= last && first <= a.last)
            clauses
                << QStringLiteral("%1 is %2").arg(RangeText(a.first, a.last), QLatin1String(a.use));
    if (clauses.isEmpty())
        return QStringLiteral("%1 holds no classic PC/AT assignment").arg(RangeText(first, last));
    return clauses.join(QStringLiteral(", ")) + QStringLiteral(" on many PCs");
}

QString IrqNote(int irq)
{
    if (irq < 0 || irq > 15)
        return QStringLiteral("IRQ %1 is not an ISA level").arg(irq);
    QString note =
        QStringLiteral("IRQ %1 is %2 on many PCs").arg(irq).arg(QLatin1String(kIrq[irq]));
    if (irq >= 10 && irq != 13)
        note += QStringLiteral("; on the 16-bit connector only");
    return note;
}

} // namespace hostcheck

namespace hostcheck {

CheckLine IoWindowLine(const HostReport &report, quint32 base)
{
    const quint32 last = base + kCardWindowSize - 1;
    const Verdict v = CheckIoWindow(report, base, last);
    return {QStringLiteral("I/O %1: %2").arg(RangeText(base, last), v.Text()), IoNote(base, last),
            v.state, v.basis};
}

CheckLine IrqLine(const HostReport &report, int irq)
{
    const Verdict v = CheckIrq(report, irq);
    return {QStringLiteral("IRQ %1: %2").arg(irq).arg(v.Text()), IrqNote(irq), v.state, v.basis};
}

namespace {

QString sentence(const QString &s)
{
    return s.endsWith(QLatin1Char('.')) ? s : s + QLatin1Char('.');
}

bool listedKernelIrq(const HostReport &report, int number)
{
    return number < 16 ||
           std::any_of(report.interruptLines.cbegin(), report.interruptLines.cend(),
                       [&](const InterruptLine &l) { return l.number == number; }) ||
           std::any_of(
               report.kernelIrqs.cbegin(), report.kernelIrqs.cend(),
               [&](const KernelIrq &k) { return k.number == number && k.problem.isEmpty(); });
}

} // namespace

QStringList CheckLimits(const HostReport &report)
{
    QStringList limits;
    auto add = [&](const QString &s) {
        const QString line = sentence(s);
        if (!s.isEmpty() && !limits.contains(line))
            limits << line;
    };
    auto problem = [](const SourceStatus &status, const char *source) {
        return status.problem.isEmpty()
                   ? QStringLiteral("%1 was not read").arg(QLatin1String(source))
                   : status.problem;
    };
    if (!report.ioports.read)
        add(problem(report.ioports, "/proc/ioports"));
    else if (report.ioRanges.isEmpty())
        add(QStringLiteral("/proc/ioports lists no ranges"));
    else if (AddressesHidden(report.ioRanges))
        add(QStringLiteral("/proc/ioports shows its addresses to root only: of the drivers' I/O "
                           "ranges only the serial ports' and the firmware devices' were seen"));
    if (!report.interrupts.read)
        add(problem(report.interrupts, "/proc/interrupts"));
    else if (report.interruptLines.isEmpty())
        add(QStringLiteral("/proc/interrupts lists no interrupts"));
    if (report.serial.absent)
        add(QStringLiteral("This kernel shows no serial ports (/sys/class/tty)"));
    else if (!report.serial.read)
        add(problem(report.serial, "/sys/class/tty"));
    for (const SerialPort &p : report.serialPorts) {
        for (const QString *problem : {&p.portProblem, &p.irqProblem, &p.typeProblem})
            add(*problem);
        if (p.irqProblem.isEmpty() && p.type != 0 && !listedKernelIrq(report, p.irq))
            add(QStringLiteral("The ISA IRQ of %1 (kernel IRQ %2) could not be read")
                    .arg(p.tty)
                    .arg(p.irq));
    }
    if (report.pnp.absent)
        add(QStringLiteral("This kernel lists no devices that the firmware describes "
                           "(/sys/bus/pnp)"));
    else if (!report.pnp.read)
        add(problem(report.pnp, "/sys/bus/pnp/devices"));
    for (const PnpDevice &d : report.pnpDevices) {
        add(d.problem);
        for (int number : d.irqs)
            if (d.problem.isEmpty() && d.active && !listedKernelIrq(report, number))
                add(QStringLiteral("The ISA IRQ of firmware device %1 (kernel IRQ %2) could not "
                                   "be read")
                        .arg(d.device)
                        .arg(number));
    }
    for (const KernelIrq &k : report.kernelIrqs)
        add(k.problem);
    if (report.ioApics > 1)
        add(QStringLiteral("This computer has %1 I/O APICs: an interrupt on a pin of one that "
                           "does not carry the ISA IRQs can only be reported as possibly in use")
                .arg(report.ioApics));
    else if (report.ioApics < 0 && !report.iomem.problem.isEmpty())
        add(QStringLiteral("How many I/O APICs this computer has could not be read (%1)")
                .arg(report.iomem.problem));
    add(QStringLiteral("A card or device that no driver holds and the firmware does not "
                       "describe cannot be seen"));
    return limits;
}

} // namespace hostcheck
