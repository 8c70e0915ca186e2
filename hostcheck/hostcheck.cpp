/*
 * Turns the text of the kernel's /proc and /sys listings into records, and judges from a filled
 * HostReport whether an I/O window or an ISA IRQ is taken. The parsers work on text handed to them
 * and reject or flag what they cannot read, so that a misread source is not taken for an empty
 * one. CheckIoWindow and CheckIrq gather certain users, firmware assignments, possible users and
 * gaps in what was read, and finish() weighs these into one verdict. IoWindowLine and IrqLine put
 * a verdict into words, while CheckLimits and Sources tell what the report could not show. Nothing
 * is kept between calls, so the results depend on the arguments alone.
 */
#include <hostcheck/hostcheck.h>
#include <hostcheck/legacytable.h>

#include <algorithm>

namespace hostcheck {

namespace {

// Compares bytes directly, so the answer does not depend on the locale, and bytes of UTF-8 names
// above 0x7F are never blank.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Gives -1 for anything that is not a digit; callers must test for that before shifting the value
// in.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Returns a view into the same bytes, not a copy. Text of blanks only ends with b == e after the
// first loop, so the second does not run and the result is empty.
QByteArrayView trimmed(QByteArrayView s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.sliced(b, e - b);
}

// Calls f for every line of text, without its newline.
template <typename F> void forEachLine(QByteArrayView text, F f)
{
    qsizetype start = 0;
    // A newline at the very end adds no extra line, but an empty line in the middle is passed on:
    // "a\n\nb\n" gives "a", "" and "b". The parsers count calls to number their lines, so blank
    // lines must reach f.
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != '\n')
            ++end;
        f(text.sliced(start, end - start));
        start = end + 1;
    }
}

// Hexadecimal digits only, at most eight of them (no I/O address is wider).
std::optional<quint32> parseHex32(QByteArrayView s)
{
    // Eight digits of four bits fill a quint32 exactly, so the shift below never loses a digit.
    if (s.isEmpty() || s.size() > 8)
        return std::nullopt;
    quint32 v = 0;
    for (char c : s) {
        const int d = hexValue(c);
        if (d < 0)
            return std::nullopt;
        // "3f8" goes through 0x3, 0x3F and 0x3F8.
        v = (v << 4) | quint32(d);
    }
    return v;
}

// Decimal digits only, below one million (IRQ and pin numbers).
std::optional<int> parseSmallDecimal(QByteArrayView s)
{
    // Six digits reach 999999 at most, so the sum below cannot overflow an int.
    if (s.isEmpty() || s.size() > 6)
        return std::nullopt;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

// The next blank-separated word of s from pos on; pos moves past it.
QByteArrayView nextWord(QByteArrayView s, qsizetype &pos)
{
    // Once only blanks are left, pos stops at the end and the word is empty; callers take an empty
    // word as the end of the line.
    while (pos < s.size() && isBlank(s[pos]))
        ++pos;
    const qsizetype start = pos;
    while (pos < s.size() && !isBlank(s[pos]))
        ++pos;
    return s.sliced(start, pos - start);
}

// An empty view is not a number: all_of alone would accept it. Signs and "0x" are refused as well.
bool isDecimal(QByteArrayView s)
{
    return !s.isEmpty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "CPU0 CPU1 ...": the heading of /proc/interrupts.
bool isProcessorHeading(QByteArrayView line)
{
    qsizetype pos = 0;
    bool any = false;
    // Every word must be "CPU" and a number. A bare "CPU" fails because isDecimal refuses the
    // empty rest, and a blank line fails because no word was seen.
    for (QByteArrayView w = nextWord(line, pos); !w.isEmpty(); w = nextWord(line, pos)) {
        if (!w.startsWith("CPU") || !isDecimal(w.sliced(3)))
            return false;
        any = true;
    }
    return any;
}

// "NMI:", "LOC:", "IPI0:": the interrupts the kernel names instead of numbering.
bool isNamedInterrupt(QByteArrayView head)
{
    // At least one character must stand before the colon. Purely numeric names are refused at the
    // end, so "4:" is left to be read as a numbered interrupt.
    if (head.size() < 2 || !head.endsWith(':'))
        return false;
    const QByteArrayView name = head.chopped(1);
    const bool alnum = std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
    return alnum && !isDecimal(name);
}

// Makes an owned string from a view, so that the records outlive the text they were parsed from.
QString text(QByteArrayView s)
{
    return QString::fromUtf8(s.data(), s.size());
}

// Keeps the order in which users were found and drops repeats, since several ranges or sources can
// name the same one. An empty name is ignored, which means an unnamed range adds no user.
void addUser(QStringList &users, const QString &name)
{
    if (!name.isEmpty() && !users.contains(name))
        users << name;
}

// CheckIrq builds the same wording from a handler's name to recognise a port it has already
// listed; the two must stay alike.
QString serialName(const SerialPort &p)
{
    return QStringLiteral("serial (%1)").arg(p.tty);
}

// An 8250-type UART takes eight addresses.
constexpr quint32 kUartSize = 8;

// Both ranges include their last address: 300-31F and 31F-320 overlap, 300-31F and 320-33F do not.
bool overlaps(quint32 first, quint32 last, quint32 otherFirst, quint32 otherLast)
{
    return otherFirst <= last && first <= otherLast;
}

// How a kernel IRQ is an ISA IRQ.
struct IsaLine
{
    // A caller that gets -1 has a definite answer, that this interrupt is no ISA IRQ. That differs
    // from an empty optional, which means that it could not be told.
    int irq = -1;         // -1: no ISA line
    bool certain = false; // false: it may be a pin of another I/O APIC
    QString why;          // for an uncertain one
};

bool isIoApic(const QString &chip)
{
    return chip.contains(QLatin1String("IO-APIC"));
}

IsaLine isaLine(const HostReport &report, int number, const QString &chip, int pin)
{
    IsaLine line;
    // Matches the start of the name, so forms with a suffix count too. The PC/AT controllers carry
    // nothing but ISA lines, hence no doubt and no need for the I/O APIC count.
    if (chip.startsWith(QLatin1String("XT-PIC"))) {
        line.irq = pin >= 0 ? pin : number;
        line.certain = true;
        return line;
    }
    if (!isIoApic(chip))
        return line;
    // Older kernels print no pin: their numbers below 16 are the ISA lines.
    const int isa = pin >= 0 ? pin : (number < 16 ? number : -1);
    // Pins from 16 up carry no ISA IRQ, and neither does a number from 16 up printed without a
    // pin.
    if (isa < 0 || isa > 15)
        return line;
    line.irq = isa;
    // A number below 16 keeps its ISA line; with one I/O APIC its pins 0-15 are them.
    line.certain = number < 16 || report.ioApics == 1;
    // The reason becomes part of the verdict's basis. The second wording covers a count of zero or
    // one that is not known, and quotes why /proc/iomem failed if that was recorded.
    if (!line.certain)
        line.why = report.ioApics > 1
                       ? QStringLiteral("kernel IRQ %1 is pin %2 of one of %3 I/O APICs, and "
                                        "only one carries the ISA IRQs")
                             .arg(number)
                             .arg(isa)
                             .arg(report.ioApics)
                       : QStringLiteral("kernel IRQ %1 is pin %2 of an I/O APIC that may not "
                                        "be the one carrying the ISA IRQs (%3)")
                             .arg(number)
                             .arg(isa)
                             .arg(report.iomem.problem.isEmpty()
                                      ? QStringLiteral("/proc/iomem names no I/O APIC")
                                      : report.iomem.problem);
    return line;
}

// What the kernel says of one of its IRQ numbers: /proc/interrupts first, then
// /sys/kernel/irq. Nothing when neither lists it.
struct KernelLine
{
    QString chip;
    // -1 when no pin is known; isaLine then falls back on the kernel's number.
    int pin = -1;
    QStringList handlers;
};

// The first source that lists the number wins. An entry of /sys/kernel/irq with a problem counts
// as not listed, so its incomplete fields are never used.
std::optional<KernelLine> kernelLine(const HostReport &report, int number)
{
    for (const InterruptLine &l : report.interruptLines)
        if (l.number == number)
            return KernelLine{l.controller, l.pin, l.devices};
    for (const KernelIrq &k : report.kernelIrqs)
        if (k.number == number && k.problem.isEmpty())
            return KernelLine{k.chip, k.hwirq, k.actions};
    return std::nullopt;
}

// The ISA line of a kernel IRQ that a serial port or a firmware device names; nothing
// when the kernel does not say which pin it is.
std::optional<IsaLine> isaLineOfNumber(const HostReport &report, int number, QString *problem)
{
    // The answer may still be a line with irq -1, when the kernel names a controller that carries
    // no ISA IRQs.
    if (const std::optional<KernelLine> k = kernelLine(report, number))
        return isaLine(report, number, k->chip, k->pin);
    // The legacy numbers stand for themselves where the kernel lists no controller.
    if (number >= 0 && number < 16) {
        // This guess comes after the lookup on purpose: a controller the kernel does name
        // overrides the number.
        IsaLine line;
        line.irq = number;
        line.certain = true;
        return line;
    }
    // An entry found here has a problem, otherwise kernelLine would have returned it. That problem
    // tells more than the general message below. The caller must pass a valid pointer, which is
    // written only when nothing is returned.
    for (const KernelIrq &k : report.kernelIrqs)
        if (k.number == number) {
            *problem = k.problem;
            return std::nullopt;
        }
    *problem = QStringLiteral("kernel IRQ %1 is listed neither in /proc/interrupts nor in "
                              "/sys/kernel/irq")
                   .arg(number);
    return std::nullopt;
}

// Also false when the kernel does not list the number at all.
bool hasHandlers(const HostReport &report, int number)
{
    const std::optional<KernelLine> k = kernelLine(report, number);
    return k && !k->handlers.isEmpty();
}

// "PNP0501" becomes "serial port (PNP0501)", an id without a known name "a device (...)" with the
// id, and a device without an id is named by its sysfs entry.
QString pnpName(const PnpDevice &d)
{
    if (d.id.isEmpty())
        return QStringLiteral("a device (%1)").arg(d.device);
    const QString name = PnpDeviceName(d.id);
    return QStringLiteral("%1 (%2)").arg(name.isEmpty() ? QStringLiteral("a device") : name, d.id);
}

// The user a firmware device stands for: its driver, or the firmware's assignment.
void addPnpUser(Verdict &v, const PnpDevice &d, bool certain)
{
    // An uncertain line goes to the possible users whether a driver holds the device or not,
    // because the doubt is about the IRQ and not about the device.
    if (!certain)
        addUser(v.possibly, pnpName(d));
    else if (!d.driver.isEmpty())
        addUser(v.users, QStringLiteral("%1 (%2)").arg(d.driver, d.id.isEmpty() ? d.device : d.id));
    else
        addUser(v.firmware, pnpName(d));
}

// Why a source was not read; a report made without the reason still gets one.
QString problemOf(const SourceStatus &status, const char *source)
{
    return status.problem.isEmpty() ? QStringLiteral("%1 was not read").arg(QLatin1String(source))
                                    : status.problem;
}

// Many devices can fail for the same reason; it is given once. An empty reason is dropped, so
// callers can pass problem strings without testing them.
void addGap(QStringList &gaps, const QString &reason)
{
    if (!reason.isEmpty() && !gaps.contains(reason))
        gaps << reason;
}

// CheckLimits looks for this text at the start of a gap to add to it, so a gap about hidden
// addresses must begin with it.
const char kHiddenAddresses[] = "/proc/ioports shows its addresses to root only";

// The test for an empty list matters: AddressesHidden is true for a list without ranges, which is
// a different gap with its own message.
bool addressesHidden(const HostReport &report)
{
    return report.ioports.read && !report.ioRanges.isEmpty() && AddressesHidden(report.ioRanges);
}

// Selects which sources count: /proc/ioports for addresses, /proc/interrupts and the PCI devices
// for interrupts, serial ports and firmware devices for both.
enum class Resource { Io, Irq };

// The rule of the check: a resource is free only when every source that could name a user
// of it was read whole. These are the sources that were not, each with why; a source the
// kernel does not have at all names nobody.
QStringList unreadSources(const HostReport &report, Resource resource)
{
    QStringList gaps;
    // The main listing's gap goes in first. Sources relies on this when it takes the first entry
    // as the reason for hidden addresses.
    if (resource == Resource::Io) {
        if (!report.ioports.read)
            addGap(gaps, problemOf(report.ioports, "/proc/ioports"));
        else if (report.ioRanges.isEmpty())
            addGap(gaps, QStringLiteral("/proc/ioports lists no ranges"));
        else if (addressesHidden(report))
            // The problem of a root's reading that was asked for and failed.
            addGap(gaps, report.ioports.problem.isEmpty()
                             ? QLatin1String(kHiddenAddresses)
                             : QStringLiteral("%1; %2").arg(QLatin1String(kHiddenAddresses),
                                                            report.ioports.problem));
    } else {
        if (!report.interrupts.read)
            addGap(gaps, problemOf(report.interrupts, "/proc/interrupts"));
        else if (report.interruptLines.isEmpty())
            addGap(gaps, QStringLiteral("/proc/interrupts lists no interrupts"));
    }
    if (!report.serial.read && !report.serial.absent)
        addGap(gaps, problemOf(report.serial, "/sys/class/tty"));
    if (!report.pnp.read && !report.pnp.absent)
        addGap(gaps, problemOf(report.pnp, "/sys/bus/pnp/devices"));
    // PCI devices matter for interrupts only, since CheckIoWindow does not look at them.
    if (resource == Resource::Irq && !report.pci.read && !report.pci.absent)
        addGap(gaps, problemOf(report.pci, "/sys/bus/pci/devices"));
    return gaps;
}

// "8086:7020", or the device's address when its ids could not be read.
QString pciIds(const PciDevice &d)
{
    return d.vendor >= 0 && d.deviceId >= 0 ? QStringLiteral("%1:%2")
                                                  .arg(d.vendor, 4, 16, QLatin1Char('0'))
                                                  .arg(d.deviceId, 4, 16, QLatin1Char('0'))
                                            : d.device;
}

// Whether the ISA IRQs reach the processors through an I/O APIC (true) or through the
// PC/AT's pair of interrupt controllers (false); nothing when no source tells.
std::optional<bool> apicMode(const HostReport &report)
{
    // The I/O APIC has precedence: a report that shows both kinds of controller, or that merely
    // counts an I/O APIC, gives true. CheckIrq then leaves the PCI routing out.
    bool pic = false;
    bool apic = report.ioApics > 0;
    for (const InterruptLine &l : report.interruptLines) {
        apic = apic || isIoApic(l.controller);
        pic = pic || l.controller.startsWith(QLatin1String("XT-PIC"));
    }
    for (const KernelIrq &k : report.kernelIrqs) {
        apic = apic || isIoApic(k.chip);
        pic = pic || k.chip.startsWith(QLatin1String("XT-PIC"));
    }
    if (apic)
        return true;
    if (pic)
        return false;
    return std::nullopt;
}

// "no driver or firmware device uses it (read ...); a card without a driver cannot be
// seen".
QString freeBasis(const HostReport &report, const QStringList &sources, Resource resource)
{
    // Sources the kernel does not have are named apart, so the text claims no reading that did not
    // take place. It is built for every check, but finish() uses it only for a free resource, when
    // no source was left unread.
    QStringList read = sources;
    QStringList missing;
    if (report.serial.absent)
        missing << QStringLiteral("/sys/class/tty");
    else
        read << QStringLiteral("/sys/class/tty");
    if (report.pnp.absent)
        missing << QStringLiteral("/sys/bus/pnp");
    else
        read << QStringLiteral("/sys/bus/pnp");
    if (resource == Resource::Irq && report.pci.absent)
        missing << QStringLiteral("/sys/bus/pci");
    else if (resource == Resource::Irq)
        read << QStringLiteral("/sys/bus/pci");
    QString basis = QStringLiteral("no driver%1 uses it (read %2")
                        .arg(report.pnp.absent ? QString() : QStringLiteral(" or firmware device"),
                             read.join(QStringLiteral(", ")));
    if (!missing.isEmpty())
        basis += QStringLiteral("; this kernel has no %1").arg(missing.join(QStringLiteral(", ")));
    return basis + QStringLiteral("); a card without a driver cannot be seen");
}

// Weighs the findings from strongest to weakest. A certain user settles the matter whatever was
// left unread, since another source could only add users. A possible user comes before the gaps,
// and only with no user and no gap is the resource free.
void finish(Verdict &v, const QStringList &gaps, const QString &basis, const QStringList &uncertain)
{
    if (!v.users.isEmpty() || !v.firmware.isEmpty()) {
        v.state = Verdict::InUse;
        // With a certain user known, the doubtful ones would only blur the verdict.
        v.possibly.clear();
    } else if (!v.possibly.isEmpty()) {
        v.state = Verdict::PossiblyInUse;
        v.basis = uncertain.join(QStringLiteral("; "));
    } else if (!gaps.isEmpty()) {
        v.state = Verdict::Unknown;
        v.reason = gaps.join(QStringLiteral("; "));
    } else {
        v.state = Verdict::Free;
        v.basis = basis;
    }
}

} // namespace

// Reads lines such as "  0020-0021 : pic1". If unreadableLine is given, it receives the 1-based
// number of the first line that is not blank and does not read as a range, or 0. The ranges that
// do read are returned in either case, so the caller must look at that number to know whether the
// list is whole.
QList<IoRange> ParseIoPorts(QByteArrayView input, qsizetype *unreadableLine)
{
    QList<IoRange> ranges;
    qsizetype number = 0;
    qsizetype bad = 0;
    forEachLine(input, [&](QByteArrayView line) {
        ++number;
        if (trimmed(line).isEmpty())
            return;
        // Marks the line as bad in advance, so that every early return below leaves it marked. An
        // earlier bad line keeps its place.
        bad = bad ? bad : number;
        qsizetype indent = 0;
        while (indent < line.size() && line[indent] == ' ')
            ++indent;
        // The first colon ends the range. Later ones belong to the name, as in a PCI address like
        // 0000:00:1f.0.
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            return;
        const QByteArrayView span = trimmed(line.sliced(0, colon));
        const qsizetype dash = span.indexOf('-');
        if (dash < 0)
            return;
        const std::optional<quint32> first = parseHex32(span.sliced(0, dash));
        const std::optional<quint32> last = parseHex32(span.sliced(dash + 1));
        if (!first || !last || *last < *first)
            return;
        IoRange r;
        r.first = *first;
        r.last = *last;
        // The kernel indents by two spaces a level, so a range inside another one has depth 1.
        r.depth = int(indent / 2);
        r.name = text(trimmed(line.sliced(colon + 1)));
        ranges << r;
        // The line was read after all; the mark is taken back only if this line set it.
        if (bad == number)
            bad = 0;
    });
    if (unreadableLine)
        *unreadableLine = bad;
    return ranges;
}

// Without the right to see them, the kernel prints every address as zero. One range with a real
// address is enough for false; an empty list gives true, so callers rule that out first.
bool AddressesHidden(const QList<IoRange> &ranges)
{
    return std::all_of(ranges.cbegin(), ranges.cend(),
                       [](const IoRange &r) { return r.first == 0 && r.last == 0; });
}

// Reads what sysfs prints: decimal, or hexadecimal after "0x". A leading zero does not mean octal,
// so "010" is 10.
std::optional<quint64> ParseSysfsNumber(QByteArrayView input)
{
    const QByteArrayView s = trimmed(input);
    // Eighteen characters hold "0x" and sixteen digits, exactly 64 bits, and eighteen decimal
    // digits stay below 2^64. Neither loop can overflow.
    if (s.isEmpty() || s.size() > 18)
        return std::nullopt;
    quint64 v = 0;
    // "0x" with no digits fails the length test, goes to the decimal loop and is refused there at
    // the 'x'.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        for (char c : s.sliced(2)) {
            const int d = hexValue(c);
            if (d < 0)
                return std::nullopt;
            v = (v << 4) | quint64(d);
        }
        return v;
    }
    for (char c : s) {
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + quint64(c - '0');
    }
    return v;
}

// All three values must read and fit their fields, or there is no port at all; a half-read port is
// never returned.
std::optional<SerialPort> ParseSerialPort(const QString &tty, QByteArrayView port,
                                          QByteArrayView irq, QByteArrayView type)
{
    const std::optional<quint64> p = ParseSysfsNumber(port);
    const std::optional<quint64> i = ParseSysfsNumber(irq);
    const std::optional<quint64> t = ParseSysfsNumber(type);
    if (!p || !i || !t || *p > 0xFFFFFFFFu || *i > 0x7FFFFFFF || *t > 0x7FFFFFFF)
        return std::nullopt;
    SerialPort s;
    s.tty = tty;
    s.port = quint32(*p);
    s.irq = int(*i);
    s.type = int(*t);
    return s;
}

// Reads a line such as "4: 10 0 IO-APIC 4-edge ttyS0" as number 4, controller "IO-APIC", pin 4 and
// device "ttyS0". The heading and the named interrupts are skipped without counting as unreadable.
// unreadableLine works as in ParseIoPorts: the first bad line, or 0.
QList<InterruptLine> ParseInterrupts(QByteArrayView input, qsizetype *unreadableLine)
{
    QList<InterruptLine> lines;
    qsizetype count = 0;
    qsizetype bad = 0;
    forEachLine(input, [&](QByteArrayView line) {
        ++count;
        qsizetype pos = 0;
        const QByteArrayView head = nextWord(line, pos);
        if (head.isEmpty())
            return;
        if (isProcessorHeading(line) || isNamedInterrupt(head))
            return;
        // From here on the line should be a numbered interrupt, so it counts as bad until it has
        // been read to the end.
        bad = bad ? bad : count;
        if (head.size() < 2 || !head.endsWith(':'))
            return;
        const std::optional<int> number = parseSmallDecimal(head.chopped(1));
        if (!number)
            return;
        InterruptLine l;
        l.number = *number;
        // The counts, one per processor, then the controller's name.
        QByteArrayView word;
        // The number of processors is not needed: the first word that is not a plain number is the
        // controller. If the line ends first there is none, and the line stays marked as bad.
        for (;;) {
            word = nextWord(line, pos);
            if (word.isEmpty() || !isDecimal(word))
                break;
        }
        if (word.isEmpty())
            return;
        l.controller = text(word);
        // "4-edge", "9-fasteoi": the controller's pin and the trigger. Older kernels print
        // no pin for some controllers.
        qsizetype afterPin = pos;
        // Reads ahead with a position of its own. Only a word that begins with a number and a dash
        // is taken as the pin; otherwise pos stays put and the word is left for the handlers. In
        // "IO-APIC-edge timer" the word is "timer", which must not be lost.
        const QByteArrayView pinWord = nextWord(line, afterPin);
        const qsizetype dash = pinWord.indexOf('-');
        if (dash > 0) {
            if (const std::optional<int> pin = parseSmallDecimal(pinWord.sliced(0, dash))) {
                l.pin = *pin;
                pos = afterPin;
            }
        }
        // The handlers' names, separated by ", ".
        const QByteArrayView rest = trimmed(line.sliced(pos));
        // No handlers is a valid line: the interrupt is listed, but nobody holds it.
        if (!rest.isEmpty()) {
            const QStringList names = text(rest).split(QStringLiteral(", "));
            for (const QString &n : names)
                if (!n.trimmed().isEmpty())
                    l.devices << n.trimmed();
        }
        lines << l;
        if (bad == count)
            bad = 0;
    });
    if (unreadableLine)
        *unreadableLine = bad;
    return lines;
}

// Gives the pin as printed, even above 15, and does not weigh which I/O APIC it belongs to;
// isaLine does both. -1 means a controller of another kind.
int LegacyIrq(const InterruptLine &line)
{
    const bool legacy = line.controller.contains(QLatin1String("IO-APIC")) ||
                        line.controller.startsWith(QLatin1String("XT-PIC"));
    if (!legacy)
        return -1;
    // The legacy controller without a printed pin numbers its lines by the IRQ itself.
    return line.pin >= 0 ? line.pin : line.number;
}

// Splits at commas, trims each name and drops empty and repeated ones, so "a,,b,a" gives "a" and
// "b".
QStringList ParseIrqActions(QByteArrayView input)
{
    QStringList names;
    const QByteArrayView s = trimmed(input);
    qsizetype start = 0;
    // start may equal the size: that is the empty piece after a last comma, or the whole of an
    // empty input. It yields no name and ends the loop.
    while (start <= s.size()) {
        qsizetype end = s.indexOf(',', start);
        if (end < 0)
            end = s.size();
        const QByteArrayView name = trimmed(s.sliced(start, end - start));
        if (!name.isEmpty())
            addUser(names, text(name));
        start = end + 1;
    }
    return names;
}

// Accepts the text only as a whole: one line that does not read, or no state line, gives nothing.
// A partial answer could hide a resource the device uses and make it look free.
std::optional<PnpResources> ParsePnpResources(QByteArrayView input)
{
    PnpResources resources;
    bool state = false;
    bool good = true;
    forEachLine(input, [&](QByteArrayView line) {
        qsizetype pos = 0;
        const QByteArrayView kind = nextWord(line, pos);
        // After the first bad line the rest is passed over, so a later good line cannot set the
        // flag back.
        if (kind.isEmpty() || !good)
            return;
        const QByteArrayView value = nextWord(line, pos);
        const QByteArrayView after = nextWord(line, pos);
        const QByteArrayView more = nextWord(line, pos);
        if (kind == "state") {
            // Just "state = active" and "state = disabled" are accepted. The resources of a
            // disabled device are still collected; the checks skip them by its active flag.
            state = value == "=" && (after == "active" || after == "disabled") && more.isEmpty();
            good = state;
            resources.active = after == "active";
            return;
        }
        // A resource that is switched off, such as "irq disabled", is well formed but occupies
        // nothing.
        if (value == "disabled" && after.isEmpty())
            return;
        if (kind == "irq" || kind == "dma") {
            const std::optional<quint64> n = ParseSysfsNumber(value);
            // DMA channels are checked in the same way but not kept, since the result is used for
            // addresses and IRQs.
            good = n && *n <= 0x7FFFFFFF && after.isEmpty();
            if (good && kind == "irq")
                resources.irqs << int(*n);
            return;
        }
        if (kind == "io" || kind == "mem" || kind == "bus") {
            // The dash must have something before it. Without one both ends stay empty and the
            // line fails.
            const qsizetype dash = value.indexOf('-');
            const std::optional<quint64> first =
                dash > 0 ? ParseSysfsNumber(value.sliced(0, dash)) : std::nullopt;
            const std::optional<quint64> last =
                dash > 0 ? ParseSysfsNumber(value.sliced(dash + 1)) : std::nullopt;
            good = first && last && *first <= *last && (after.isEmpty() || after == "window") &&
                   more.isEmpty();
            // A bridge's window passes addresses on; it uses none itself.
            if (good && kind == "io" && after.isEmpty() && *first <= 0xFFFFFFFFu) {
                IoRange r;
                r.first = quint32(*first);
                // I/O ranges are held in 32 bits. One that begins within them and ends beyond is
                // cut at FFFFFFFF; one that begins beyond is left out.
                r.last = quint32(qMin<quint64>(*last, 0xFFFFFFFFu));
                resources.io << r;
            }
            return;
        }
        // An unknown kind of line fails the whole text, as it may name a resource this code does
        // not understand.
        good = false;
    });
    if (!good || !state)
        return std::nullopt;
    return resources;
}

// Ignores the case of the id and gives an empty string for one not in the table; pnpName then
// writes "a device".
QString PnpDeviceName(const QString &id)
{
    struct Name
    {
        const char *id;
        const char *name;
    };
    static const Name kNames[] = {
        {"PNP0000", "interrupt controller"},
        {"PNP0001", "interrupt controller"},
        {"PNP0100", "timer"},
        {"PNP0103", "event timer"},
        {"PNP0200", "DMA controller"},
        {"PNP0303", "keyboard controller"},
        {"PNP0400", "parallel port"},
        {"PNP0401", "parallel port"},
        {"PNP0500", "serial port"},
        {"PNP0501", "serial port"},
        {"PNP0600", "IDE controller"},
        {"PNP0700", "floppy controller"},
        {"PNP0800", "speaker"},
        {"PNP0B00", "real-time clock"},
        {"PNP0C01", "system board"},
        {"PNP0C02", "system board"},
        {"PNP0C04", "maths coprocessor"},
        {"PNP0F03", "PS/2 mouse"},
        {"PNP0F13", "PS/2 mouse"},
    };
    for (const Name &n : kNames)
        if (id.compare(QLatin1String(n.id), Qt::CaseInsensitive) == 0)
            return QLatin1String(n.name);
    return QString();
}

// Looks only at the name after the first colon, as in "fec00000-fec003ff : IOAPIC 0", so the count
// is right even if the addresses are hidden.
int CountIoApics(QByteArrayView iomem)
{
    int count = 0;
    forEachLine(iomem, [&](QByteArrayView line) {
        const qsizetype colon = line.indexOf(':');
        if (colon >= 0 && trimmed(line.sliced(colon + 1)).startsWith("IOAPIC"))
            ++count;
    });
    return count;
}

// An InUse verdict can have drivers, firmware devices or both, joined as "in use by ...; assigned
// by the firmware to ...". Unknown leaves the switch for the last line.
QString Verdict::Text() const
{
    switch (state) {
    case Free:
        return QStringLiteral("free");
    case InUse: {
        QStringList parts;
        if (!users.isEmpty())
            parts << QStringLiteral("in use by %1").arg(users.join(QStringLiteral(", ")));
        if (!firmware.isEmpty())
            parts << QStringLiteral("assigned by the firmware to %1")
                         .arg(firmware.join(QStringLiteral(", ")));
        return parts.join(QStringLiteral("; "));
    }
    case PossiblyInUse:
        return QStringLiteral("possibly in use by %1").arg(possibly.join(QStringLiteral(", ")));
    case Unknown:
        break;
    }
    return QStringLiteral("unknown (%1)").arg(reason);
}

// Upper-case hexadecimal without padding: 768 and 799 give "300-31F".
QString RangeText(quint32 first, quint32 last)
{
    return QStringLiteral("%1-%2").arg(QString::number(first, 16).toUpper(),
                                       QString::number(last, 16).toUpper());
}

// Checks the addresses from first to last, both included. Serial ports are looked at first, then
// the drivers' ranges, then the firmware devices, and each later source leaves out what an earlier
// one names better. Each record that could not be read and might touch the window becomes a gap.
Verdict CheckIoWindow(const HostReport &report, quint32 first, quint32 last)
{
    Verdict v;
    QStringList gaps = unreadSources(report, Resource::Io);
    // Hidden ranges all read as 0-0. They must not be compared, or a window containing address 0
    // would seem to be in use by every one of them.
    const bool listed =
        report.ioports.read && !report.ioRanges.isEmpty() && !AddressesHidden(report.ioRanges);
    for (const SerialPort &p : report.serialPorts) {
        const bool portKnown = p.portProblem.isEmpty();
        // Port 0 means that no address is set. A port at 3F8 covers 3F8-3FF.
        const bool inWindow =
            portKnown && p.port != 0 && overlaps(first, last, p.port, p.port + kUartSize - 1);
        // If the port is known and lies outside the window, its unread type does not matter and
        // makes no gap.
        if (!p.typeProblem.isEmpty()) {
            // Whether a UART answered there is not known.
            if (!portKnown || inWindow)
                addGap(gaps, p.typeProblem);
        } else if (p.type == 0) {
            // Type 0 is a serial device entry with no UART found behind it, so its address is not
            // in use.
            continue;
        } else if (!portKnown) {
            addGap(gaps, p.portProblem);
        } else if (inWindow) {
            addUser(v.users, serialName(p));
        }
    }
    if (listed) {
        for (const IoRange &r : report.ioRanges) {
            // A bus's window only passes addresses on; it uses none itself.
            if (!overlaps(first, last, r.first, r.last) ||
                r.name.startsWith(QLatin1String("PCI Bus")))
                continue;
            // The serial driver's range, when sysfs named its port already.
            const bool named = std::any_of(
                report.serialPorts.cbegin(), report.serialPorts.cend(), [&](const SerialPort &p) {
                    // The driver's range starts at the port and is called just "serial". Without
                    // this test one port would be listed twice, as "serial (ttyS0)" and as
                    // "serial".
                    return p.type != 0 && p.port == r.first && r.name == QLatin1String("serial");
                });
            if (!named)
                addUser(v.users, r.name);
        }
    }

    for (const PnpDevice &d : report.pnpDevices) {
        if (!d.problem.isEmpty()) {
            addGap(gaps, d.problem);
            continue;
        }
        // The firmware may list addresses for a device that is switched off; it does not answer
        // there.
        if (!d.active)
            continue;
        for (const IoRange &r : d.io) {
            if (!overlaps(first, last, r.first, r.last))
                continue;
            // A driver's own listing names the user better.
            const bool serial = std::any_of(
                report.serialPorts.cbegin(), report.serialPorts.cend(), [&](const SerialPort &p) {
                    return p.type != 0 && p.portProblem.isEmpty() && p.port != 0 &&
                           overlaps(r.first, r.last, p.port, p.port + kUartSize - 1);
                });
            // The driver's range must meet both the device's range and the window. One that meets
            // the device only outside the window says nothing of the addresses asked for, and the
            // device is then still named.
            const bool driver =
                listed && std::any_of(report.ioRanges.cbegin(), report.ioRanges.cend(),
                                      [&](const IoRange &i) {
                                          return !i.name.startsWith(QLatin1String("PCI Bus")) &&
                                                 overlaps(r.first, r.last, i.first, i.last) &&
                                                 overlaps(first, last, i.first, i.last);
                                      });
            if (!serial && !driver)
                addPnpUser(v, d, true);
        }
    }
    // No uncertainties are passed: an address is either in a range or not, and nothing above adds
    // a possible user.
    finish(v, gaps, freeBasis(report, {QStringLiteral("/proc/ioports")}, Resource::Io), {});
    return v;
}

// Finds the users of one ISA IRQ. Serial ports, the drivers' handlers, firmware devices and PCI
// devices are taken in that order, because the later steps use what the earlier ones found to
// avoid naming a user twice. Kernel numbers are translated to ISA lines before they are compared
// with irq.
Verdict CheckIrq(const HostReport &report, int irq)
{
    Verdict v;
    QStringList gaps = unreadSources(report, Resource::Irq);
    QStringList uncertain;
    // Sorts a user by how sure its line is, and keeps the reason for any doubt, which finish()
    // gives as the basis of a possible use.
    auto add = [&](const IsaLine &line, const QString &name) {
        if (line.certain) {
            addUser(v.users, name);
        } else {
            addUser(v.possibly, name);
            addGap(uncertain, line.why);
        }
    };

    for (const SerialPort &p : report.serialPorts) {
        // With both unread it is not even known whether there is a UART, so the missing type is
        // the reason to give.
        if (!p.typeProblem.isEmpty() && !p.irqProblem.isEmpty()) {
            addGap(gaps, p.typeProblem);
            continue;
        }
        if (p.typeProblem.isEmpty() && p.type == 0)
            continue;
        if (!p.irqProblem.isEmpty()) {
            addGap(gaps, p.irqProblem);
            continue;
        }
        QString problem;
        const std::optional<IsaLine> line = isaLineOfNumber(report, p.irq, &problem);
        if (!line) {
            // The port has an interrupt that cannot be matched to an ISA line; it might be this
            // one, so the IRQ cannot be called free.
            addGap(gaps, problem);
        } else if (line->irq == irq) {
            // The line matches but the type was not read: whether a UART is there is open, which
            // makes a gap and not a user.
            if (p.typeProblem.isEmpty())
                add(*line, serialName(p));
            else
                addGap(gaps, p.typeProblem);
        }
    }

    // Open lines first, then the lines only /sys/kernel/irq lists.
    auto addHandlers = [&](const IsaLine &line, const QStringList &handlers) {
        if (line.irq != irq)
            return;
        for (const QString &d : handlers) {
            // A serial port sysfs named already.
            const QString serial = QStringLiteral("serial (%1)").arg(d);
            // A handler "ttyS0" is the port already listed as "serial (ttyS0)". Both lists are
            // searched, because the port may have been added as a possible user. This works only
            // after the loop over the serial ports.
            if (!v.users.contains(serial) && !v.possibly.contains(serial))
                add(line, d);
        }
    };
    for (const InterruptLine &l : report.interruptLines)
        addHandlers(isaLine(report, l.number, l.controller, l.pin), l.devices);
    for (const KernelIrq &k : report.kernelIrqs) {
        // A number in both sources is taken from /proc/interrupts alone. An entry that was not
        // read is passed over here, and CheckLimits reports its problem.
        const bool listed =
            std::any_of(report.interruptLines.cbegin(), report.interruptLines.cend(),
                        [&](const InterruptLine &l) { return l.number == k.number; });
        if (!listed && k.problem.isEmpty())
            addHandlers(isaLine(report, k.number, k.chip, k.hwirq), k.actions);
    }

    for (const PnpDevice &d : report.pnpDevices) {
        if (!d.problem.isEmpty()) {
            addGap(gaps, d.problem);
            continue;
        }
        if (!d.active)
            continue;
        for (int number : d.irqs) {
            QString problem;
            const std::optional<IsaLine> line = isaLineOfNumber(report, number, &problem);
            // The firmware names a kernel IRQ whose pin is not known, so it could be the one asked
            // for.
            if (!line) {
                addGap(gaps, problem);
                continue;
            }
            if (line->irq != irq)
                continue;
            // A handler or a serial port on the same line names the user better.
            const bool named = hasHandlers(report, number) ||
                               std::any_of(report.serialPorts.cbegin(), report.serialPorts.cend(),
                                           [&](const SerialPort &p) {
                                               // A port of unread type counts here too: it has
                                               // already been handled above, as a gap.
                                               return p.irqProblem.isEmpty() && p.irq == number &&
                                                      (p.type != 0 || !p.typeProblem.isEmpty());
                                           });
            if (named)
                continue;
            if (line->certain)
                addPnpUser(v, d, true);
            else {
                addPnpUser(v, d, false);
                addGap(uncertain, line->why);
            }
        }
    }

    // PCI devices: in PIC mode the firmware routes each one's interrupt to an ISA IRQ,
    // which a card then cannot share (the line is level-triggered). Under an I/O APIC a
    // driver's handler is listed above, and the number of a device without a driver is
    // the firmware's routing for PIC mode or a global interrupt number, no ISA IRQ.
    const std::optional<bool> apic = apicMode(report);
    for (const PciDevice &d : report.pciDevices) {
        // apic is an optional: an unknown mode is not equal to true, so the loop still runs and
        // can record the gap below.
        if (apic == true)
            break;
        if (!d.problem.isEmpty()) {
            addGap(gaps, d.problem);
            continue;
        }
        // Zero and numbers above 15 stand for no ISA IRQ that a PCI device is routed to here.
        if (d.irq != irq || irq <= 0 || irq > 15)
            continue;
        // The number matches, but without the kind of controller it may or may not be an ISA IRQ.
        // A gap makes the verdict unknown and not free, if no user is found.
        if (!apic)
            addGap(gaps, QStringLiteral("whether IRQ %1 of %2 is an ISA IRQ is not known: "
                                        "no source names the interrupt controllers")
                             .arg(d.irq)
                             .arg(PciDeviceName(d)));
        else if (d.driver.isEmpty())
            addUser(v.firmware, PciDeviceName(d));
        else if (!hasHandlers(report, d.irq))
            addUser(v.users, QStringLiteral("%1 (PCI device %2)").arg(d.driver, pciIds(d)));
    }

    // /sys/kernel/irq is named only if it gave something; /proc/interrupts must have been read
    // whole before this text is used.
    QStringList sources{QStringLiteral("/proc/interrupts")};
    if (!report.kernelIrqs.isEmpty())
        sources << QStringLiteral("/sys/kernel/irq");
    finish(v, gaps, freeBasis(report, sources, Resource::Irq), uncertain);
    return v;
}

std::optional<int> ParsePciIrq(QByteArrayView input)
{
    const QByteArrayView s = trimmed(input);
    // Ten digits always fit the 64-bit number below, which is then held to the range of an int.
    // Signs and hexadecimal are refused.
    if (s.isEmpty() || s.size() > 10 || !isDecimal(s))
        return std::nullopt;
    const quint64 n = s.toULongLong();
    if (n > 0x7FFFFFFF)
        return std::nullopt;
    return int(n);
}

QString PciDeviceName(const PciDevice &d)
{
    struct ClassName
    {
        // Class 0x010601 is looked up as subclass 0x0106 and gives "SATA controller". 0x010802 has
        // no entry for 0x0108 and falls back on base class 0x01, "storage controller".
        int code; // base class, or base class and subclass
        const char *name;
    };
    // Subclasses before their base class.
    static const ClassName kClasses[] = {
        {0x0101, "IDE controller"},
        {0x0106, "SATA controller"},
        {0x0200, "Ethernet controller"},
        {0x0300, "VGA display controller"},
        {0x0401, "audio device"},
        {0x0403, "audio device"},
        {0x0600, "host bridge"},
        {0x0601, "ISA bridge"},
        {0x0604, "PCI bridge"},
        {0x0700, "serial controller"},
        {0x0701, "parallel port"},
        {0x0c03, "USB controller"},
        {0x0c05, "SMBus controller"},
        {0x01, "storage controller"},
        {0x02, "network controller"},
        {0x03, "display controller"},
        {0x04, "multimedia controller"},
        {0x05, "memory controller"},
        {0x06, "bridge"},
        {0x07, "communication controller"},
        {0x08, "system peripheral"},
        {0x09, "input device controller"},
        {0x0c, "serial bus controller"},
        {0x0d, "wireless controller"},
    };
    QString what;
    if (d.deviceClass >= 0) {
        const int base = int(d.deviceClass >> 16) & 0xFF;
        const int sub = int(d.deviceClass >> 8) & 0xFFFF;
        for (const ClassName &c : kClasses)
            if (c.code == sub || c.code == base) {
                // The first match wins, which is why the order of the table matters: a base class
                // placed earlier would hide its subclasses.
                what = QLatin1String(c.name);
                break;
            }
        // A class not in the table is shown as its six hexadecimal digits, so the reader can look
        // it up.
        if (what.isEmpty())
            what = QStringLiteral("class %1").arg(d.deviceClass, 6, 16, QLatin1Char('0'));
    } else {
        what = QStringLiteral("class not read");
    }
    return QStringLiteral("PCI device %1 (%2)").arg(pciIds(d), what);
}

// Takes the listing whole or not at all: the result has either ranges or a problem. One unreadable
// line rejects the rest, since the lost range might be the very one that matters.
IoPortsText ParseRootIoPorts(QByteArrayView text)
{
    IoPortsText result;
    qsizetype unreadable = 0;
    const QList<IoRange> ranges = ParseIoPorts(text, &unreadable);
    // Comes before the test for hidden addresses, which is also true for an empty list. Past this
    // and the next test at least one range was read.
    if (trimmed(text).isEmpty())
        result.problem = QStringLiteral("the reader printed nothing");
    else if (unreadable > 0)
        result.problem = QStringLiteral("line %1 of what the reader printed does not read as an "
                                        "I/O range")
                             .arg(unreadable);
    else if (AddressesHidden(ranges))
        result.problem = QStringLiteral("the reader saw the addresses hidden too");
    else
        result.ranges = ranges;
    return result;
}

// Judges the window of kCardWindowSize addresses that begins at base. Both texts are filled in by
// a single arg() call, so a percent sign in a driver's name is not taken for a placeholder.
CheckLine IoWindowLine(const HostReport &report, quint32 base)
{
    const quint32 last = base + kCardWindowSize - 1;
    const Verdict v = CheckIoWindow(report, base, last);
    CheckLine line{QStringLiteral("I/O %1: %2").arg(RangeText(base, last), v.Text()),
                   IoNote(base, last), v.state, v.basis};
    // Root is asked for only when it could change the answer; a window already found in use needs
    // no better reading.
    line.needsRoot = v.state == Verdict::Unknown && addressesHidden(report);
    return line;
}

CheckLine IrqLine(const HostReport &report, int irq)
{
    const Verdict v = CheckIrq(report, irq);
    return {QStringLiteral("IRQ %1: %2").arg(irq).arg(v.Text()), IrqNote(irq), v.state, v.basis};
}

namespace {

// The full stop goes on before lines are compared, so the same text with and without one counts as
// a repeat.
QString sentence(const QString &s)
{
    return s.endsWith(QLatin1Char('.')) ? s : s + QLatin1Char('.');
}

// Tells whether isaLineOfNumber has an answer for the number. Below 16 it always has, since the
// number then stands for itself; this must follow any change made there.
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

// Collects all that the checks could not see, whichever address or IRQ is asked about. Reasons
// shared by several devices or by both resources appear once. The last entry is added in every
// case, so the list is never empty.
QStringList CheckLimits(const HostReport &report)
{
    QStringList limits;
    auto add = [&](const QString &s) {
        const QString line = sentence(s);
        // sentence() turns an empty text into ".", so the text itself must be tested.
        if (!s.isEmpty() && !limits.contains(line))
            limits << line;
    };
    // Splits a gap about hidden addresses after its fixed beginning and puts the explanation
    // between, so that a failed reading as root, after "; ", still follows. The size of the array
    // counts the closing zero byte, hence the minus one.
    for (const Resource resource : {Resource::Io, Resource::Irq})
        for (const QString &gap : unreadSources(report, resource))
            add(gap.startsWith(QLatin1String(kHiddenAddresses))
                    ? QLatin1String(kHiddenAddresses) +
                          QStringLiteral(": of the drivers' I/O ranges only the serial ports' "
                                         "and the firmware devices' were seen") +
                          gap.mid(qsizetype(sizeof kHiddenAddresses) - 1)
                    : gap);
    if (report.serial.absent)
        add(QStringLiteral("This kernel shows no serial ports (/sys/class/tty)"));
    for (const SerialPort &p : report.serialPorts) {
        for (const QString *problem : {&p.portProblem, &p.irqProblem, &p.typeProblem})
            add(*problem);
        // The port's interrupt was read, but no source tells its pin. Entries of type 0 have no
        // UART and so no interrupt to miss.
        if (p.irqProblem.isEmpty() && p.type != 0 && !listedKernelIrq(report, p.irq))
            add(QStringLiteral("The ISA IRQ of %1 (kernel IRQ %2) could not be read")
                    .arg(p.tty)
                    .arg(p.irq));
    }
    if (report.pnp.absent)
        add(QStringLiteral("This kernel lists no devices that the firmware describes "
                           "(/sys/bus/pnp)"));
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
    // Also done when the mode is unknown, as CheckIrq skips the PCI devices only under an I/O
    // APIC; there their problems limit nothing.
    if (apicMode(report) != true)
        for (const PciDevice &d : report.pciDevices)
            add(d.problem);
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

// Lists every source with its state, /proc/ioports first. The last two are optional: if one was
// not read and no problem was noted, it counts as not needed and not as a failure.
QList<SourceState> Sources(const HostReport &report)
{
    auto state = [](const char *source, const SourceStatus &s, bool needed = true) {
        SourceState st;
        st.source = QLatin1String(source);
        if (s.read)
            st.state = SourceState::Read;
        else if (s.absent)
            st.state = SourceState::Absent;
        else if (!needed && s.problem.isEmpty())
            st.state = SourceState::NotNeeded;
        else {
            st.state = SourceState::Unread;
            st.problem = problemOf(s, source);
        }
        return st;
    };
    QList<SourceState> list{state("/proc/ioports", report.ioports)};
    // A listing with its addresses hidden was opened and read, but tells nothing about any window,
    // so it is shown as unread. The list of gaps cannot be empty here: hidden addresses are its
    // first entry.
    if (list.constFirst().state == SourceState::Read && addressesHidden(report)) {
        list.first().state = SourceState::Unread;
        list.first().problem = unreadSources(report, Resource::Io).constFirst();
    }
    list << state("/proc/interrupts", report.interrupts) << state("/sys/class/tty", report.serial)
         << state("/sys/bus/pnp/devices", report.pnp) << state("/sys/bus/pci/devices", report.pci)
         << state("/sys/kernel/irq", report.kernelIrq, false)
         << state("/proc/iomem", report.iomem, false);
    return list;
}

} // namespace hostcheck
