#include <hostcheck/hostcheck.h>

#include <algorithm>

namespace hostcheck {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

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
    if (s.isEmpty() || s.size() > 8)
        return std::nullopt;
    quint32 v = 0;
    for (char c : s) {
        const int d = hexValue(c);
        if (d < 0)
            return std::nullopt;
        v = (v << 4) | quint32(d);
    }
    return v;
}

// Decimal digits only, below one million (IRQ and pin numbers).
std::optional<int> parseSmallDecimal(QByteArrayView s)
{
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
    while (pos < s.size() && isBlank(s[pos]))
        ++pos;
    const qsizetype start = pos;
    while (pos < s.size() && !isBlank(s[pos]))
        ++pos;
    return s.sliced(start, pos - start);
}

QString text(QByteArrayView s)
{
    return QString::fromUtf8(s.data(), s.size());
}

void addUser(QStringList &users, const QString &name)
{
    if (!name.isEmpty() && !users.contains(name))
        users << name;
}

QString serialName(const SerialPort &p)
{
    return QStringLiteral("serial (%1)").arg(p.tty);
}

// An 8250-type UART takes eight addresses.
constexpr quint32 kUartSize = 8;

// The ISA IRQ a serial port's Linux IRQ number stands for: the pin of its line in
// /proc/interrupts, or the number itself for the legacy numbers below 16.
int serialIsaIrq(const HostReport &report, const SerialPort &p)
{
    for (const InterruptLine &line : report.interruptLines)
        if (line.number == p.irq)
            return LegacyIrq(line);
    return p.irq >= 0 && p.irq < 16 ? p.irq : -1;
}

} // namespace

QList<IoRange> ParseIoPorts(QByteArrayView input)
{
    QList<IoRange> ranges;
    forEachLine(input, [&](QByteArrayView line) {
        qsizetype indent = 0;
        while (indent < line.size() && line[indent] == ' ')
            ++indent;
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
        r.depth = int(indent / 2);
        r.name = text(trimmed(line.sliced(colon + 1)));
        ranges << r;
    });
    return ranges;
}

bool AddressesHidden(const QList<IoRange> &ranges)
{
    return std::all_of(ranges.cbegin(), ranges.cend(),
                       [](const IoRange &r) { return r.first == 0 && r.last == 0; });
}

std::optional<quint64> ParseSysfsNumber(QByteArrayView input)
{
    const QByteArrayView s = trimmed(input);
    if (s.isEmpty() || s.size() > 18)
        return std::nullopt;
    quint64 v = 0;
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

QList<InterruptLine> ParseInterrupts(QByteArrayView input)
{
    QList<InterruptLine> lines;
    forEachLine(input, [&](QByteArrayView line) {
        qsizetype pos = 0;
        const QByteArrayView head = nextWord(line, pos);
        if (head.size() < 2 || !head.endsWith(':'))
            return;
        const std::optional<int> number = parseSmallDecimal(head.chopped(1));
        if (!number)
            return;
        InterruptLine l;
        l.number = *number;
        // The counts, one per processor, then the controller's name.
        QByteArrayView word;
        for (;;) {
            word = nextWord(line, pos);
            if (word.isEmpty() ||
                !std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; }))
                break;
        }
        if (word.isEmpty())
            return;
        l.controller = text(word);
        // "4-edge", "9-fasteoi": the controller's pin and the trigger. Older kernels print
        // no pin for some controllers.
        qsizetype afterPin = pos;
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
        if (!rest.isEmpty()) {
            const QStringList names = text(rest).split(QStringLiteral(", "));
            for (const QString &n : names)
                if (!n.trimmed().isEmpty())
                    l.devices << n.trimmed();
        }
        lines << l;
    });
    return lines;
}

int LegacyIrq(const InterruptLine &line)
{
    const bool legacy = line.controller.contains(QLatin1String("IO-APIC")) ||
                        line.controller.startsWith(QLatin1String("XT-PIC"));
    if (!legacy)
        return -1;
    // The legacy controller without a printed pin numbers its lines by the IRQ itself.
    return line.pin >= 0 ? line.pin : line.number;
}

QString Verdict::Text() const
{
    switch (state) {
    case Free:
        return QStringLiteral("free");
    case InUse:
        return QStringLiteral("in use by %1").arg(users.join(QStringLiteral(", ")));
    case Unknown:
        break;
    }
    return QStringLiteral("unknown (%1)").arg(reason);
}

QString RangeText(quint32 first, quint32 last)
{
    return QStringLiteral("%1-%2").arg(QString::number(first, 16).toUpper(),
                                       QString::number(last, 16).toUpper());
}

Verdict CheckIoWindow(const HostReport &report, quint32 first, quint32 last)
{
    Verdict v;
    const bool listed =
        report.ioports.read && !report.ioRanges.isEmpty() && !AddressesHidden(report.ioRanges);
    for (const SerialPort &p : report.serialPorts)
        if (p.type != 0 && p.port != 0 && p.port <= last && first <= p.port + kUartSize - 1)
            addUser(v.users, serialName(p));
    if (listed) {
        for (const IoRange &r : report.ioRanges) {
            // A bus's window only passes addresses on; it uses none itself.
            if (r.last < first || r.first > last || r.name.startsWith(QLatin1String("PCI Bus")))
                continue;
            // The serial driver's range, when sysfs named its port already.
            const bool named = std::any_of(
                report.serialPorts.cbegin(), report.serialPorts.cend(), [&](const SerialPort &p) {
                    return p.type != 0 && p.port == r.first && r.name == QLatin1String("serial");
                });
            if (!named)
                addUser(v.users, r.name);
        }
    }
    if (!v.users.isEmpty()) {
        v.state = Verdict::InUse;
    } else if (listed) {
        v.state = Verdict::Free;
    } else {
        v.state = Verdict::Unknown;
        if (!report.ioports.read)
            v.reason = report.ioports.problem;
        else if (report.ioRanges.isEmpty())
            v.reason = QStringLiteral("/proc/ioports lists no ranges");
        else
            v.reason = QStringLiteral("/proc/ioports shows its addresses to root only");
    }
    return v;
}

Verdict CheckIrq(const HostReport &report, int irq)
{
    Verdict v;
    for (const SerialPort &p : report.serialPorts)
        if (p.type != 0 && serialIsaIrq(report, p) == irq)
            addUser(v.users, serialName(p));
    if (report.interrupts.read) {
        for (const InterruptLine &line : report.interruptLines) {
            if (LegacyIrq(line) != irq)
                continue;
            for (const QString &d : line.devices) {
                // A serial port sysfs named already.
                const bool named =
                    std::any_of(v.users.cbegin(), v.users.cend(), [&](const QString &u) {
                        return u == QStringLiteral("serial (%1)").arg(d);
                    });
                if (!named)
                    addUser(v.users, d);
            }
        }
    }
    if (!v.users.isEmpty()) {
        v.state = Verdict::InUse;
    } else if (report.interrupts.read) {
        v.state = Verdict::Free;
    } else {
        v.state = Verdict::Unknown;
        v.reason = report.interrupts.problem;
    }
    return v;
}

} // namespace hostcheck
