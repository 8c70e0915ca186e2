#pragma once

// The parsers of what the kernel reports about legacy resources, and the verdict on an
// I/O window and an IRQ. Pure functions over text: the reading is in hostreader.h.

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace hostcheck {

// The card decodes this many I/O addresses from its base address on.
constexpr quint32 kCardWindowSize = 0x20;

// One line of /proc/ioports: "  03f8-03ff : serial". Depth is the indentation level.
struct IoRange
{
    quint32 first = 0;
    quint32 last = 0;
    int depth = 0;
    QString name;
};

// Lines that do not read as a range are skipped, and so is a range whose end lies before
// its start; unreadableLine, when given, gets the number of the first such line (from 1),
// or 0.
QList<IoRange> ParseIoPorts(QByteArrayView text, qsizetype *unreadableLine = nullptr);

// Without root the kernel prints every range as 0000-0000: the list then tells nothing.
bool AddressesHidden(const QList<IoRange> &ranges);

// One serial port of /sys/class/tty/ttyS*: its I/O port, its (Linux) IRQ number and its
// UART type, 0 meaning that no UART answered there. An attribute that could not be read
// keeps its reason; the others still count.
struct SerialPort
{
    QString tty;
    quint32 port = 0;
    int irq = -1;
    int type = 0;
    QString portProblem;
    QString irqProblem;
    QString typeProblem;
};

// A sysfs number: decimal, or hexadecimal after 0x, with blanks and a newline around.
std::optional<quint64> ParseSysfsNumber(QByteArrayView text);

// The three attribute texts of one port; nothing when one does not read as a number.
std::optional<SerialPort> ParseSerialPort(const QString &tty, QByteArrayView port,
                                          QByteArrayView irq, QByteArrayView type);

// One numbered line of /proc/interrupts: " 26:  0  1  IO-APIC  4-edge  ttyS0".
struct InterruptLine
{
    int number = -1;
    QString controller;
    int pin = -1; // the controller's own input, when printed
    QStringList devices;
};

// Lines of the named interrupts (NMI, LOC, ...) and the processors' heading are skipped;
// other lines that do not fit are skipped too, and unreadableLine, when given, gets the
// number of the first of them (from 1), or 0.
QList<InterruptLine> ParseInterrupts(QByteArrayView text, qsizetype *unreadableLine = nullptr);

// The ISA IRQ of a line: the pin of the legacy controllers (IO-APIC, XT-PIC); -1 for
// the others (message-signalled interrupts and the like).
int LegacyIrq(const InterruptLine &line);

// One kernel IRQ of /sys/kernel/irq/N: the controller, its pin and the handlers, listed
// whether or not a device is open.
struct KernelIrq
{
    int number = -1;
    QString chip;
    int hwirq = -1;
    QStringList actions;
    QString problem; // an attribute that could not be read: nothing else of it counts
};

// The "actions" attribute: handler names separated by commas.
QStringList ParseIrqActions(QByteArrayView text);

// A device the firmware describes, /sys/bus/pnp/devices/D: its id, the driver bound to
// it and its current I/O ranges and (kernel) IRQs.
struct PnpDevice
{
    QString device; // "00:00"
    QString id;     // "PNP0501"; empty when it could not be read
    QString driver; // empty when no driver is bound
    bool active = false;
    QList<IoRange> io; // bus windows and disabled entries left out
    QList<int> irqs;
    QString problem; // the resources could not be read or parsed
};

// The "resources" attribute ("state = active", "io 0x3f8-0x3ff", "irq 26", ...); nothing
// when a line does not read as a resource.
struct PnpResources
{
    bool active = false;
    QList<IoRange> io;
    QList<int> irqs;
};
std::optional<PnpResources> ParsePnpResources(QByteArrayView text);

// The plain name of a PNP id: "serial port" for PNP0501; empty for an id not in the table.
QString PnpDeviceName(const QString &id);

// A PCI device of /sys/bus/pci/devices/D: its ids, its class, the kernel IRQ number the
// kernel keeps for it and the driver bound to it.
struct PciDevice
{
    QString device;  // "0000:00:1f.2"
    int vendor = -1; // -1: could not be read
    int deviceId = -1;
    qint64 deviceClass = -1; // 0xBBSSPP: base class, subclass, programming interface
    int irq = -1;            // 0: none
    QString driver;          // empty when no driver is bound
    QString problem;         // the IRQ could not be read: nothing else of it counts
};

// The irq attribute of a PCI device: a decimal number up to 0x7FFFFFFF, nothing otherwise.
std::optional<int> ParsePciIrq(QByteArrayView text);

// "PCI device 8086:7020 (USB controller)", the way a user of an IRQ is named.
QString PciDeviceName(const PciDevice &d);

// How many "IOAPIC N" ranges /proc/iomem names (without root too: only the addresses are
// hidden).
int CountIoApics(QByteArrayView iomem);

// What could be read of one source, or why not.
struct SourceStatus
{
    bool read = false;
    QString problem;     // why it could not be read, in words for the user
    bool absent = false; // the kernel has no such folder: nothing there to name a user
};

// Everything the check reads, taken at one moment.
struct HostReport
{
    SourceStatus ioports;
    QList<IoRange> ioRanges;
    SourceStatus serial;
    QList<SerialPort> serialPorts;
    SourceStatus interrupts;
    QList<InterruptLine> interruptLines;
    // Read only for the kernel IRQs that serial ports and firmware devices name and
    // /proc/interrupts does not list (a closed port, a device without a driver).
    SourceStatus kernelIrq;
    QList<KernelIrq> kernelIrqs;
    SourceStatus pnp;
    QList<PnpDevice> pnpDevices;
    SourceStatus pci;
    QList<PciDevice> pciDevices;
    // Read only when an I/O APIC pin below 16 has a kernel IRQ of 16 or more (with two
    // I/O APICs it may be a pin of the second), or when a PCI device's IRQ must be told
    // an ISA IRQ or not and /proc/interrupts names no interrupt controller. -1: not known.
    SourceStatus iomem;
    int ioApics = -1;
};

struct Verdict
{
    enum State { Free, InUse, Unknown, PossiblyInUse };
    State state = Unknown;
    QStringList users;    // drivers, for InUse
    QStringList firmware; // devices the firmware set up and no driver holds, for InUse
    QStringList possibly; // for PossiblyInUse
    QString reason;       // for Unknown
    // For Free what it rests on, for PossiblyInUse why it is not certain.
    QString basis;
    // "free", "in use by NAMES", "assigned by the firmware to DEVICES", "possibly in use
    // by NAMES" or "unknown (REASON)".
    QString Text() const;
};

// The verdict on the I/O addresses first to last. Only a readable /proc/ioports with its
// addresses shown can clear a window.
Verdict CheckIoWindow(const HostReport &report, quint32 first, quint32 last);

// The verdict on an ISA IRQ.
Verdict CheckIrq(const HostReport &report, int irq);

// "2E0-2FF": the way the program writes an I/O range.
QString RangeText(quint32 first, quint32 last);

// What a reader with root's rights printed as /proc/ioports: its ranges, or why the text
// is not the kernel's list with its addresses shown.
struct IoPortsText
{
    QList<IoRange> ranges;
    QString problem; // empty when the ranges count
};
IoPortsText ParseRootIoPorts(QByteArrayView text);

// One resource's line as the program prints it ("I/O 2E0-2FF: free", "IRQ 5: in use by
// lp") with its note from the classic PC/AT assignments.
struct CheckLine
{
    QString verdict;
    QString note;
    int state = 0; // a Verdict::State
    // What "free" rests on, or why "possibly"; empty for the other verdicts.
    QString basis;
    // The I/O window is unknown only because /proc/ioports hides its addresses from a
    // user who is not root.
    bool needsRoot = false;
};
CheckLine IoWindowLine(const HostReport &report, quint32 base);
CheckLine IrqLine(const HostReport &report, int irq);

// What the check could not see on this computer, one sentence each, for a sheet that
// must not claim more than was read.
QStringList CheckLimits(const HostReport &report);

// Every source the check reads, as it was found: read, not read (with why), not on this
// kernel, or not needed this time.
struct SourceState
{
    enum State { Read, Unread, Absent, NotNeeded };
    QString source; // "/proc/ioports"
    State state = NotNeeded;
    QString problem; // for Unread
};
QList<SourceState> Sources(const HostReport &report);

} // namespace hostcheck
