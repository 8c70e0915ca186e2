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

// Lines that do not read as a range are skipped; a range whose end lies before its start
// is skipped too.
QList<IoRange> ParseIoPorts(QByteArrayView text);

// Without root the kernel prints every range as 0000-0000: the list then tells nothing.
bool AddressesHidden(const QList<IoRange> &ranges);

// One serial port of /sys/class/tty/ttyS*: its I/O port, its (Linux) IRQ number and its
// UART type, 0 meaning that no UART answered there.
struct SerialPort
{
    QString tty;
    quint32 port = 0;
    int irq = -1;
    int type = 0;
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

// Lines of the named interrupts (NMI, LOC, ...) and lines that do not fit are skipped.
QList<InterruptLine> ParseInterrupts(QByteArrayView text);

// The ISA IRQ of a line: the pin of the legacy controllers (IO-APIC, XT-PIC); -1 for
// the others (message-signalled interrupts and the like).
int LegacyIrq(const InterruptLine &line);

// What could be read of one source, or why not.
struct SourceStatus
{
    bool read = false;
    QString problem; // why it could not be read, in words for the user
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
};

struct Verdict
{
    enum State { Free, InUse, Unknown };
    State state = Unknown;
    QStringList users; // for InUse
    QString reason;    // for Unknown
    // "free", "in use by NAMES" or "unknown (REASON)".
    QString Text() const;
};

// The verdict on the I/O addresses first to last. Only a readable /proc/ioports with its
// addresses shown can clear a window.
Verdict CheckIoWindow(const HostReport &report, quint32 first, quint32 last);

// The verdict on an ISA IRQ.
Verdict CheckIrq(const HostReport &report, int irq);

// "2E0-2FF": the way the program writes an I/O range.
QString RangeText(quint32 first, quint32 last);

} // namespace hostcheck
