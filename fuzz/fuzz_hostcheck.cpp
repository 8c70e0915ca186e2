// The kernel's texts come from outside the program: whatever /proc/ioports,
// /proc/interrupts and a serial port's sysfs attributes hold, the parsers and the verdict
// must neither read past the text nor give a range backwards or a verdict without words.

#include <hostcheck/hostcheck.h>

#include <QByteArray>

#include <cstddef>
#include <cstdint>

using namespace hostcheck;

// Input: a first byte choosing the parser, then the text. For the sysfs attributes the
// text is split at its first two NUL bytes into port, irq and type.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray text(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    HostReport report;
    switch (data[0] % 3) {
    case 0:
        report.ioports.read = true;
        report.ioRanges = ParseIoPorts(text);
        for (const IoRange &r : report.ioRanges)
            if (r.last < r.first || r.depth < 0)
                __builtin_trap();
        break;
    case 1:
        report.interrupts.read = true;
        report.interruptLines = ParseInterrupts(text);
        for (const InterruptLine &l : report.interruptLines)
            if (l.number < 0 || l.controller.isEmpty() || l.devices.contains(QString()))
                __builtin_trap();
        break;
    default: {
        const QList<QByteArray> parts = text.split('\0');
        const QByteArray port = parts.value(0);
        const QByteArray irq = parts.value(1);
        const QByteArray type = parts.value(2);
        report.serial.read = true;
        if (const std::optional<SerialPort> p =
                ParseSerialPort(QStringLiteral("ttyS0"), port, irq, type)) {
            if (p->irq < 0 || p->type < 0)
                __builtin_trap();
            report.serialPorts << *p;
        }
        break;
    }
    }
    for (quint32 base = 0; base <= 0x3E0; base += 0x120) {
        const Verdict v = CheckIoWindow(report, base, base + kCardWindowSize - 1);
        if (v.Text().isEmpty() || (v.state == Verdict::InUse) == v.users.isEmpty())
            __builtin_trap();
        if (v.state == Verdict::Free && !report.ioports.read)
            __builtin_trap();
    }
    for (int irq : {3, 4, 5, 9, 15}) {
        const Verdict v = CheckIrq(report, irq);
        if (v.state == Verdict::Free && !report.interrupts.read)
            __builtin_trap();
    }
    return 0;
}
