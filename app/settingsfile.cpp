/*
 * Converts the card's settings to a JSON document and back, and reads and writes that document as
 * a file. Document() puts the text together line by line; Parse() checks the format, version and
 * card first and then hands each option to a Reader, which checks it and stores it, the first
 * problem ending the work. An option that was never chosen is null in the file and stays unchosen
 * when read. Both directions walk the same table of ports. Read() guards the file's kind and size
 * before parsing, and Write() leaves the saving to card::SaveFile().
 */
#include <app/settingsfile.h>
#include <card/filename.h>
#include <card/savefile.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <cmath>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace cardsettings;

namespace settingsfile {

namespace {

using Option = TOption;

// One port's options and where the value keeps them.
struct PortSpec
{
    const char *key;
    // These index the Chosen flags; the pointers below say where the matching values are kept.
    Option mode, rs422, termI, termO;
    // Pointers to members let the same code serve both ports: for comA, s.*port.modeText is
    // s.A485Text, for comB it is s.B485Text.
    QString TCardSettings::*modeText;
    bool TCardSettings::*modeJumper;
    bool TCardSettings::*rs422Closed;
    bool TCardSettings::*termIClosed;
    bool TCardSettings::*termOClosed;
    // The items of the port's 485 list; Com B's list has an empty third item.
    int items;
};

// The position in this list is the item number given to Jumper485Closed(), so the order matters. A
// port uses only its first PortSpec::items entries: the third is valid for comB and refused for
// comA.
const char *const kModeItems[] = {"485 Transmit Disable", "485 Transmit Enable", ""};

// The values stand in the field order of PortSpec. The order of the ports is the order they are
// written and read in.
const PortSpec kPorts[] = {
    {"comA", Option::ComA485, Option::ComA422, Option::ComATermI, Option::ComATermO,
     &TCardSettings::A485Text, &TCardSettings::A485, &TCardSettings::ComA422,
     &TCardSettings::ComATermI, &TCardSettings::ComATermO, 2},
    {"comB", Option::ComB485, Option::ComB422, Option::ComBTermI, Option::ComBTermO,
     &TCardSettings::B485Text, &TCardSettings::B485, &TCardSettings::ComB422,
     &TCardSettings::ComBTermI, &TCardSettings::ComBTermO, 3},
};

const char *const kInstalled = "installed";
const char *const kRemoved = "removed";

// Compares exactly, including case, within the port's own items: "485 Transmit Enable" gives 1, a
// text not in the list -1.
int modeItem(const PortSpec &port, const QString &text)
{
    for (int i = 0; i < port.items; ++i)
        if (text == QLatin1String(kModeItems[i]))
            return i;
    return -1;
}

// A JSON string, escaped as JSON escapes it.
QString quoted(const QString &text)
{
    // The text goes into a list of one, and the list's brackets are cut off: a"b becomes ["a\"b"]
    // and then "a\"b", quotes included.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// A value as the file shows it, for a message.
QString shown(const QJsonValue &v)
{
    // A missing value would come out as "an object", so callers rule that out first.
    if (v.isString())
        return quoted(v.toString());
    if (v.isNull())
        return QStringLiteral("null");
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Six significant digits: 1234567 is shown as 1.23457e+06.
    if (v.isDouble())
        return QString::number(v.toDouble());
    return v.isArray() ? QStringLiteral("a list") : QStringLiteral("an object");
}

// Keeps the keys in the order of the calls, where a QJsonObject would sort them by name.
class Writer
{
public:
    // The value must already be JSON text: quoted, a number or null. Depth counts steps of four
    // spaces, and last leaves out the comma, which JSON forbids before a closing brace.
    void Line(int depth, const char *key, const QString &value, bool last)
    {
        m_text += QString(4 * depth, QLatin1Char(' ')) + QLatin1Char('"') + QLatin1String(key) +
                  QStringLiteral("\": ") + value + (last ? QString() : QStringLiteral(",")) +
                  QLatin1Char('\n');
    }
    void Raw(const QString &text) { m_text += text; }
    QByteArray Text() const { return m_text.toUtf8(); }

private:
    QString m_text;
};

// The reading of one document: the first problem ends it.
class Reader
{
public:
    // Fills the caller's settings in place, so these must outlive the reader. The option methods
    // share one rule: null is accepted and changes nothing, a good value is stored and marked
    // chosen, and a bad one sets Problem and returns false.
    explicit Reader(TCardSettings &s)
        : m_s(s)
    {}

    // Has a meaning only after Member() came back empty or an option method returned false.
    QString Problem;

    // The member `key` of `object`, or a problem when it is missing.
    std::optional<QJsonValue> Member(const QJsonObject &object, const QString &path,
                                     const char *key)
    {
        const auto it = object.constFind(QLatin1String(key));
        if (it == object.constEnd()) {
            Problem = QStringLiteral("the key \"%1\" is missing").arg(Joined(path, key));
            return std::nullopt;
        }
        return *it;
    }

    // The name of a key in messages: "rs422" within "comA" is comA.rs422, while a key of the root
    // stands alone.
    static QString Joined(const QString &path, const char *key)
    {
        return path.isEmpty() ? QLatin1String(key) : path + QLatin1Char('.') + QLatin1String(key);
    }

    bool BaseAddress(const QJsonValue &v)
    {
        if (v.isNull())
            return true;
        const std::optional<quint32> n =
            v.isString() ? ParseHexAddress(v.toString()) : std::optional<quint32>();
        // The jumpers express whole steps only. An address they would turn into another is
        // refused, not rounded: 310 would become 300, so it is an error, while 300 passes.
        if (!n || EffectiveAddress(*n) != *n) {
            Problem = QStringLiteral("\"baseAddress\" is %1, which is not an address the card's "
                                     "jumpers express (0 to 3E0 in steps of 20, in hexadecimal)")
                          .arg(shown(v));
            return false;
        }
        Choose(Option::BaseAddress);
        // The number and the jumper positions describe the same choice and are set together so
        // that they cannot disagree.
        m_s.BaseAddress = *n;
        m_s.Address = JumpersOfAddress(*n);
        return true;
    }

    bool Irq(const QJsonValue &v)
    {
        if (v.isNull())
            return true;
        int item = -1;
        // The levels end at the first empty item text. A value that is not a string skips the loop
        // and keeps -1, which is refused below.
        for (int i = 0; v.isString() && !IrqItemText(i).isEmpty(); ++i)
            if (IrqItemText(i) == v.toString())
                item = i;
        if (item < 0) {
            QStringList items;
            for (int i = 0; !IrqItemText(i).isEmpty(); ++i)
                items << IrqItemText(i);
            Problem = QStringLiteral("\"irq\" is %1, which is not a level the card has a jumper "
                                     "for (%2)")
                          .arg(shown(v), items.join(QStringLiteral(", ")));
            return false;
        }
        Choose(Option::Irq);
        // The settings keep jumpers, not the item; Document() goes the other way with
        // IrqItemOfJumpers().
        m_s.Irq = JumpersOfIrqItem(item);
        return true;
    }

    bool Mode(const PortSpec &port, const QJsonValue &v)
    {
        if (v.isNull())
            return true;
        const int item = v.isString() ? modeItem(port, v.toString()) : -1;
        if (item < 0) {
            QStringList items;
            for (int i = 0; i < port.items; ++i)
                items << quoted(QLatin1String(kModeItems[i]));
            Problem = QStringLiteral("\"%1.rs485\" is %2, which is not a 485 mode of the port "
                                     "(%3)")
                          .arg(QLatin1String(port.key), shown(v), items.join(QStringLiteral(", ")));
            return false;
        }
        Choose(port.mode);
        // The text and the jumper both come from the same item, so they stay in step.
        m_s.*port.modeText = QLatin1String(kModeItems[item]);
        m_s.*port.modeJumper = Jumper485Closed(item);
        return true;
    }

    // A port has three such switches, so the caller passes the key, the option and the field that
    // belong together; a mixed-up set would store one switch's value as another's.
    bool Switch(const PortSpec &port, const char *key, Option o, bool TCardSettings::*closed,
                const QJsonValue &v)
    {
        if (v.isNull())
            return true;
        // The comparison includes the JSON type, so true or 1 is refused as well as any other
        // text.
        if (v != QJsonValue(QLatin1String(kInstalled)) &&
            v != QJsonValue(QLatin1String(kRemoved))) {
            Problem = QStringLiteral("\"%1.%2\" is %3, not \"%4\", \"%5\" or null")
                          .arg(QLatin1String(port.key), QLatin1String(key), shown(v),
                               QLatin1String(kInstalled), QLatin1String(kRemoved));
            return false;
        }
        Choose(o);
        // Only the two words get this far, so anything but "installed" is "removed".
        m_s.*closed = v.toString() == QLatin1String(kInstalled);
        return true;
    }

private:
    // Called after the value has passed its check, so a refused value never counts as chosen.
    void Choose(Option o) { m_s.Chosen[size_t(o)] = true; }
    TCardSettings &m_s;
};

QString notRegular()
{
    return QStringLiteral("it is not a regular file");
}

QString tooLarge()
{
    return QStringLiteral("it is larger than %1 KB, far more than a settings file holds")
        .arg(kMaxFileSize / 1024);
}

QString readError(const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot open the settings in %1: %2.").arg(path, reason);
}

} // namespace

// The same settings must give the same bytes: TSettingsDocument compares this text to find unsaved
// changes. Anything that varies between calls, such as a time, would make each open file look
// modified.
QByteArray Document(const TCardSettings &s)
{
    // The choice decides, not the value: a field that was never chosen is written as null whatever
    // it holds.
    const auto orNull = [&s](Option o, const QString &text) {
        return s.IsChosen(o) ? quoted(text) : QStringLiteral("null");
    };
    const auto position = [](bool closed) { return QLatin1String(closed ? kInstalled : kRemoved); };
    Writer w;
    w.Raw(QStringLiteral("{\n"));
    w.Line(1, "format", quoted(QLatin1String(kFormatName)), false);
    w.Line(1, "version", QString::number(kFormatVersion), false);
    w.Line(1, "card", quoted(QLatin1String(kCardName)), false);
    w.Line(1, "baseAddress", orNull(Option::BaseAddress, HexText(s.BaseAddress)), false);
    w.Line(1, "irq", orNull(Option::Irq, IrqItemText(IrqItemOfJumpers(s.Irq))), false);
    for (const PortSpec &port : kPorts) {
        // Comparing addresses works because port is a reference into the table, not a copy.
        const bool last = &port == &kPorts[std::size(kPorts) - 1];
        w.Raw(QStringLiteral("    \"%1\": {\n").arg(QLatin1String(port.key)));
        // A mode the list does not hold is no choice (no item selected).
        const QString mode = s.*port.modeText;
        w.Line(2, "rs485",
               modeItem(port, mode) >= 0 ? orNull(port.mode, mode) : QStringLiteral("null"), false);
        w.Line(2, "rs422", orNull(port.rs422, position(s.*port.rs422Closed)), false);
        w.Line(2, "termI", orNull(port.termI, position(s.*port.termIClosed)), false);
        w.Line(2, "termO", orNull(port.termO, position(s.*port.termOClosed)), true);
        w.Raw(last ? QStringLiteral("    }\n") : QStringLiteral("    },\n"));
    }
    w.Raw(QStringLiteral("}\n"));
    return w.Text();
}

// The settings are returned only when every option has passed, so no caller sees half of a file.
// Keys that are not asked for are ignored; a missing one is an error, even where null would be
// accepted.
std::optional<TCardSettings> Parse(const QByteArray &document, QString *reason)
{
    const auto fail = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return std::nullopt;
    };
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(document, &error);
    if (json.isNull())
        return fail(QStringLiteral("it is not JSON (%1 at byte %2)")
                        .arg(error.errorString())
                        .arg(error.offset));
    const QJsonObject root = json.object();
    // A list at the top gives an empty root, so the type is tested as well as the format name.
    if (!json.isObject() || root.value(QLatin1String("format")) != QLatin1String(kFormatName))
        return fail(QStringLiteral("it is not a Card Setup settings file"));
    const QJsonValue version = root.value(QLatin1String("version"));
    if (version.isUndefined())
        return fail(QStringLiteral("the key \"version\" is missing"));
    // A version that is not a number, such as the string "1", becomes -1 and fails the range test.
    // The upper bound also keeps the conversion to int further down within range.
    const double number = version.toDouble(-1);
    // A whole number the size of a version: a huge or fractional one names no version.
    if (!(number >= 1 && number < 1e9) || number != std::floor(number))
        return fail(
            QStringLiteral("its format version %1 is not a version number").arg(shown(version)));
    // Versions from 1 up to the program's own go on and are all read by the same rules.
    if (number > kFormatVersion)
        return fail(QStringLiteral("it was written in version %1 of the format by a newer "
                                   "program; this one reads version %2")
                        .arg(int(number))
                        .arg(kFormatVersion));

    TCardSettings s;
    Reader r(s);
    const std::optional<QJsonValue> card = r.Member(root, QString(), "card");
    if (!card)
        return fail(r.Problem);
    if (*card != QLatin1String(kCardName))
        return fail(QStringLiteral("it is for the card %1, not the %2")
                        .arg(shown(*card), QLatin1String(kCardName)));
    const std::optional<QJsonValue> base = r.Member(root, QString(), "baseAddress");
    if (!base || !r.BaseAddress(*base))
        return fail(r.Problem);
    const std::optional<QJsonValue> irq = r.Member(root, QString(), "irq");
    if (!irq || !r.Irq(*irq))
        return fail(r.Problem);
    for (const PortSpec &port : kPorts) {
        const std::optional<QJsonValue> object = r.Member(root, QString(), port.key);
        if (!object)
            return fail(r.Problem);
        if (!object->isObject())
            return fail(QStringLiteral("\"%1\" is %2, not an object with the port's options")
                            .arg(QLatin1String(port.key), shown(*object)));
        const QJsonObject o = object->toObject();
        const QString path = QLatin1String(port.key);
        std::optional<QJsonValue> v;
        // Stops at the first failure, whose text is then in Problem. Each value is fetched just
        // before it is used, so v is not empty when it is dereferenced.
        if (!(v = r.Member(o, path, "rs485")) || !r.Mode(port, *v) ||
            !(v = r.Member(o, path, "rs422")) ||
            !r.Switch(port, "rs422", port.rs422, port.rs422Closed, *v) ||
            !(v = r.Member(o, path, "termI")) ||
            !r.Switch(port, "termI", port.termI, port.termIClosed, *v) ||
            !(v = r.Member(o, path, "termO")) ||
            !r.Switch(port, "termO", port.termO, port.termOClosed, *v))
            return fail(r.Problem);
    }
    return s;
}

// Error may be null; when given, it receives a full sentence with the path, ready to be shown.
std::optional<TCardSettings> Read(const QString &path, QString *error)
{
    const auto fail = [&](const QString &reason) {
        if (error)
            *error = readError(path, reason);
        return std::nullopt;
    };
    // Asked before anything is opened: opening a FIFO waits for a writer, and opening a
    // device may act on it.
    const QFileInfo info(path);
    if (!info.exists())
        return fail(QStringLiteral("there is no such file"));
    if (!info.isFile())
        return fail(notRegular());
    // Spares reading a file that is plainly too large; the size is tested again on the data
    // itself.
    if (info.size() > kMaxFileSize)
        return fail(tooLarge());

    QFile file;
#ifdef Q_OS_UNIX
    // Opened without waiting and asked again, in case the name changed hands meanwhile.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    // Asks about the opened file, not about the name, so the answer holds for what is read below.
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(notRegular());
    }
    // From here on the QFile owns the descriptor and closes it; when open() fails it does not,
    // hence the close by hand.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(file.errorString());
    }
#else
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
#endif
    // No more than one byte over the limit, whatever the file grew to.
    const QByteArray data = file.read(kMaxFileSize + 1);
    // A failed read can look like a short file, so the error is asked for before the data is
    // judged.
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    // The one extra byte allowed above tells a file of exactly the limit, which passes, from one
    // that grew past it.
    if (data.size() > kMaxFileSize)
        return fail(tooLarge());
    QString reason;
    std::optional<TCardSettings> s = Parse(data, &reason);
    if (!s)
        return fail(reason);
    return s;
}

// On success error is left untouched; on failure it names the file and the reason.
bool Write(const QString &path, const TCardSettings &s, QString *error)
{
    QString reason;
    if (card::SaveFile(path, Document(s), &reason))
        return true;
    if (error)
        *error = QStringLiteral("Cannot save the settings to %1: %2.")
                     .arg(card::ShownFileName(path), reason);
    return false;
}

} // namespace settingsfile
