/*
 * Turns a set of card settings into JSON text and back, and moves that text to and from files.
 * Write sends Document's bytes to card::SaveFile; Read checks and loads a file and hands its bytes
 * to Parse. Document and Parse walk the same option rows in the same order, so a change to that
 * table changes the written and the accepted form together. In Parse one Reader fills one
 * TCardSettings and keeps the first problem, and a failure at any step discards the partly filled
 * value.
 */
#include <card/cardtable.h>
#include <card/filename.h>
#include <card/savefile.h>
#include <card/settingsfile.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstring>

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

// The options in the order a file holds their keys.
QList<const TOptionRow *> inFileOrder()
{
    QList<const TOptionRow *> rows;
    for (const TOptionRow &row : kOptionRows)
        rows.append(&row);
    // The sort does not keep rows with equal places in table order, so each filePlace has to be
    // distinct for the output to be fixed. Rows that share a fileObject also need neighbouring
    // places: Document opens an object whenever the name changes from one row to the next, and a
    // split group would write the same key twice, which Parse refuses.
    std::sort(rows.begin(), rows.end(),
              [](const TOptionRow *a, const TOptionRow *b) { return a->filePlace < b->filePlace; });
    return rows;
}

// The two words a switch can have in a file. Document writes them and Reader::Switch compares with
// them exactly, so a changed word makes files that hold the old one unreadable.
const char *const kInstalled = "installed";
const char *const kRemoved = "removed";

// The place of a mode's text in the row's list, or -1 when the list lacks it.
int modeItem(const TOptionRow &row, const QString &text)
{
    return int(InputItems(row).indexOf(text));
}

// A JSON string, escaped as JSON escapes it.
QString quoted(const QString &text)
{
    // The text goes in as the only element of an array, and the two brackets are cut off again:
    // IRQ5 becomes ["IRQ5"], and mid(1, size - 2) leaves "IRQ5" with its quotes.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// A value as the file shows it, for a message.
QString shown(const QJsonValue &v)
{
    if (v.isString())
        return quoted(v.toString());
    if (v.isNull())
        return QStringLiteral("null");
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // QString::number keeps six significant digits, so 1234567 shows as 1.23457e+06.
    if (v.isDouble())
        return QString::number(v.toDouble());
    return v.isArray() ? QStringLiteral("a list") : QStringLiteral("an object");
}

// Builds the text by hand, line by line, so that the keys stay in the order of the calls; a
// QJsonObject would sort them by name.
class Writer
{
public:
    // The value must already be JSON text, as quoted() gives it, and the key is written unescaped.
    // Depth 1 with the key irq and the value "IRQ5" gives four spaces and then "irq": "IRQ5", with
    // its comma. The last member goes without one, since JSON allows no comma before a closing
    // brace.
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
    explicit Reader(TCardSettings &s)
        : m_s(s)
    {}

    // Set by the method that refuses something and passed on by Parse as the reason; it stays
    // empty while all goes well.
    QString Problem;

    // The member `key` of `object`, or a problem when it is missing.
    std::optional<QJsonValue> Member(const QJsonObject &object, const QString &path,
                                     const char *key)
    {
        const auto it = object.constFind(QLatin1String(key));
        // Only an absent key is a problem. A key that is present with null comes back as a null
        // value, so a file has to name every option, even one never chosen.
        if (it == object.constEnd()) {
            Problem = QStringLiteral("the key \"%1\" is missing").arg(Joined(path, key));
            return std::nullopt;
        }
        return *it;
    }

    static QString Joined(const QString &path, const char *key)
    {
        return path.isEmpty() ? QLatin1String(key) : path + QLatin1Char('.') + QLatin1String(key);
    }

    // The methods for the four kinds follow one pattern. Null succeeds and changes nothing, so the
    // option stays unchosen; a bad value sets Problem and returns false; a good one marks the
    // option chosen and stores it.
    bool Value(const TOptionRow &row, const QJsonValue &v)
    {
        switch (row.kind) {
        case TOptionKind::Address:
            return BaseAddress(row, v);
        case TOptionKind::Irq:
            return Irq(row, v);
        case TOptionKind::Mode485:
            return Mode(row, v);
        case TOptionKind::Switch:
            return Switch(row, v);
        }
        return false;
    }

    bool BaseAddress(const TOptionRow &row, const QJsonValue &v)
    {
        if (v.isNull())
            return true;
        // Only a string is parsed. A bare number such as 300 is refused, since it would leave open
        // whether it is decimal or hexadecimal.
        const std::optional<quint32> n =
            v.isString() ? ParseHexAddress(v.toString()) : std::optional<quint32>();
        // An address that EffectiveAddress would change is refused, not silently replaced by the
        // changed one.
        if (!n || EffectiveAddress(*n) != *n) {
            Problem = QStringLiteral("\"%1\" is %2, which is not an address the card's "
                                     "jumpers express (0 to 3E0 in steps of 20, in hexadecimal)")
                          .arg(QLatin1String(row.fileKey), shown(v));
            return false;
        }
        Choose(row.id);
        // The address and its jumpers are stored together, the second worked out from the first,
        // to keep the two in step.
        m_s.BaseAddress = *n;
        m_s.Address = JumpersOfAddress(*n);
        return true;
    }

    bool Irq(const TOptionRow &row, const QJsonValue &v)
    {
        if (v.isNull())
            return true;
        int item = -1;
        // An empty text marks the end of the list and stops the loop. A value that is not a string
        // stops it at once and leaves item at -1, which stands for no match.
        for (int i = 0; v.isString() && !IrqItemText(i).isEmpty(); ++i)
            if (IrqItemText(i) == v.toString())
                item = i;
        if (item < 0) {
            QStringList items;
            for (int i = 0; !IrqItemText(i).isEmpty(); ++i)
                items << IrqItemText(i);
            Problem =
                QStringLiteral("\"%1\" is %2, which is not a level the card has a jumper "
                               "for (%3)")
                    .arg(QLatin1String(row.fileKey), shown(v), items.join(QStringLiteral(", ")));
            return false;
        }
        Choose(row.id);
        // The settings keep the jumpers and not the level's text; Document finds the text again
        // through IrqItemOfJumpers.
        m_s.Irq = JumpersOfIrqItem(item);
        return true;
    }

    bool Mode(const TOptionRow &row, const QJsonValue &v)
    {
        if (v.isNull())
            return true;
        const QStringList items = InputItems(row);
        const int item = v.isString() ? int(items.indexOf(v.toString())) : -1;
        if (item < 0) {
            QStringList shownItems;
            for (const QString &text : items)
                shownItems << quoted(text);
            Problem = QStringLiteral("\"%1.%2\" is %3, which is not a 485 mode of the port "
                                     "(%4)")
                          .arg(QLatin1String(row.fileObject), QLatin1String(row.fileKey), shown(v),
                               shownItems.join(QStringLiteral(", ")));
            return false;
        }
        Choose(row.id);
        // modeText and closed are pointers to members, so the row decides which fields are set.
        // The jumper follows from the mode's place in the list, so both are written together.
        m_s.*row.modeText = items[item];
        m_s.*row.closed = Jumper485Closed(item);
        return true;
    }

    bool Switch(const TOptionRow &row, const QJsonValue &v)
    {
        if (v.isNull())
            return true;
        // This compares JSON values, so type and spelling both have to match: true, 1 and
        // "Installed" are all refused.
        if (v != QJsonValue(QLatin1String(kInstalled)) &&
            v != QJsonValue(QLatin1String(kRemoved))) {
            Problem = QStringLiteral("\"%1.%2\" is %3, not \"%4\", \"%5\" or null")
                          .arg(QLatin1String(row.fileObject), QLatin1String(row.fileKey), shown(v),
                               QLatin1String(kInstalled), QLatin1String(kRemoved));
            return false;
        }
        Choose(row.id);
        m_s.*row.closed = v.toString() == QLatin1String(kInstalled);
        return true;
    }

private:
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

// The first key that an object of the document names twice, with the keys of the
// objects around it ("comA.termI"), or nothing. QJsonDocument keeps only the last of
// such keys, so a file could say one thing to a person and another to the program. The
// document is valid JSON already; this only follows its strings and brackets.
QString duplicateKey(const QByteArray &json)
{
    // One open object or array; the last in the list is the innermost. Each has its own set of
    // keys, so termI in comA and termI in comB do not clash.
    struct Level
    {
        bool object = false;
        // True where the next string is a key: after an object's opening brace and after each of
        // its commas. It is cleared once the key is read, so a string value is not taken for a
        // second key.
        bool expectKey = false;
        QString path; // the keys that lead here
        QString lastKey;
        QSet<QString> keys;
    };
    QList<Level> levels;
    const qsizetype n = json.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = json.at(i);
        if (c == '{' || c == '[') {
            Level next;
            next.object = c == '{';
            next.expectKey = next.object;
            // An object inside an object adds the key it stands under: within comA the path is
            // comA, and a repeated termI is reported as comA.termI. The elements of an array have
            // no key and take over the array's path.
            if (!levels.isEmpty())
                next.path =
                    levels.last().object
                        ? (levels.last().path.isEmpty()
                               ? levels.last().lastKey
                               : levels.last().path + QLatin1Char('.') + levels.last().lastKey)
                        : levels.last().path;
            levels.append(next);
        } else if ((c == '}' || c == ']') && !levels.isEmpty()) {
            levels.removeLast();
        } else if (c == ',' && !levels.isEmpty()) {
            levels.last().expectKey = levels.last().object;
        } else if (c == '"') {
            QByteArray raw;
            QString text;
            for (++i; i < n && json.at(i) != '"'; ++i) {
                if (json.at(i) != '\\') {
                    raw += json.at(i);
                    continue;
                }
                text += QString::fromUtf8(raw);
                raw.clear();
                if (++i >= n)
                    break;
                const char e = json.at(i);
                if (e == 'u' && i + 4 < n) {
                    bool ok = false;
                    // Four hexadecimal digits make one UTF-16 unit; a surrogate pair comes as two
                    // such escapes and joins up in the QString.
                    text += QChar(char16_t(json.mid(i + 1, 4).toUShort(&ok, 16)));
                    i += 4;
                } else {
                    static const char kFrom[] = "bfnrt";
                    static const char kTo[] = "\b\f\n\r\t";
                    const char *at = std::strchr(kFrom, e);
                    // For e = 'n', at - kFrom is 2 and kTo[2] is the line feed. A quote, backslash
                    // or slash is not in kFrom and stands for itself. strchr also finds the
                    // terminating zero, hence the test of e.
                    text += QLatin1Char(at && e ? kTo[at - kFrom] : e);
                }
            }
            text += QString::fromUtf8(raw);
            // String values are read through as well, so that brackets and commas inside them do
            // not count as structure, but only keys are recorded.
            if (!levels.isEmpty() && levels.last().expectKey) {
                Level &l = levels.last();
                l.expectKey = false;
                l.lastKey = text;
                if (l.keys.contains(text))
                    return l.path.isEmpty() ? text : l.path + QLatin1Char('.') + text;
                l.keys.insert(text);
            }
        }
    }
    return QString();
}

} // namespace

QByteArray Document(const TCardSettings &s)
{
    const auto position = [](bool closed) { return QLatin1String(closed ? kInstalled : kRemoved); };
    const auto value = [&](const TOptionRow &row) -> QString {
        // An unchosen option is null whatever its field holds, so that a default does not come
        // back as a choice when the file is read.
        if (!s.IsChosen(row.id))
            return QStringLiteral("null");
        switch (row.kind) {
        case TOptionKind::Address:
            return quoted(HexText(s.BaseAddress));
        case TOptionKind::Irq:
            return quoted(IrqItemText(IrqItemOfJumpers(s.Irq)));
        case TOptionKind::Mode485:
            // A mode the list does not hold is no choice (no item selected).
            return modeItem(row, s.*row.modeText) >= 0 ? quoted(s.*row.modeText)
                                                       : QStringLiteral("null");
        case TOptionKind::Switch:
            return quoted(position(s.*row.closed));
        }
        return QStringLiteral("null");
    };
    Writer w;
    w.Raw(QStringLiteral("{\n"));
    w.Line(1, "format", quoted(QLatin1String(kFormatName)), false);
    w.Line(1, "version", QString::number(kFormatVersion), false);
    w.Line(1, "card", quoted(QLatin1String(kCardName)), false);
    const QList<const TOptionRow *> rows = inFileOrder();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const TOptionRow &row = *rows[i];
        // True when the rows end or the next one has another fileObject or none; qstrcmp takes a
        // null pointer as different from any name. With comA and comB as neighbours, the last key
        // of comA gets no comma, while its closing brace gets one because comB follows.
        const bool lastOfObject = i + 1 == rows.size() || !row.fileObject ||
                                  qstrcmp(rows[i + 1]->fileObject, row.fileObject) != 0;
        if (!row.fileObject) {
            w.Line(1, row.fileKey, value(row), i + 1 == rows.size());
            continue;
        }
        if (i == 0 || qstrcmp(rows[i - 1]->fileObject, row.fileObject) != 0)
            w.Raw(QStringLiteral("    \"%1\": {\n").arg(QLatin1String(row.fileObject)));
        w.Line(2, row.fileKey, value(row), lastOfObject);
        if (lastOfObject)
            w.Raw(i + 1 == rows.size() ? QStringLiteral("    }\n") : QStringLiteral("    },\n"));
    }
    w.Raw(QStringLiteral("}\n"));
    return w.Text();
}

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
    // This has to come after the parse, since duplicateKey relies on valid JSON, and before any
    // value is taken from root.
    if (const QString key = duplicateKey(document); !key.isEmpty())
        return fail(QStringLiteral("the key \"%1\" appears more than once").arg(key));
    const QJsonObject root = json.object();
    if (!json.isObject() || root.value(QLatin1String("format")) != QLatin1String(kFormatName))
        return fail(QStringLiteral("it is not a Card Setup settings file"));
    const QJsonValue version = root.value(QLatin1String("version"));
    if (version.isUndefined())
        return fail(QStringLiteral("the key \"version\" is missing"));
    // Anything but a number becomes -1 and fails the range test, so null and "1" are refused like
    // 0 and 1.5. The upper bound also keeps int(number) below within range.
    const double number = version.toDouble(-1);
    // A whole number the size of a version: a huge or fractional one names no version.
    if (!(number >= 1 && number < 1e9) || number != std::floor(number))
        return fail(
            QStringLiteral("its format version %1 is not a version number").arg(shown(version)));
    // Tested before the card and the options, so a file of version 2 is reported as newer and not
    // for whatever else differs in it.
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
    // The object that the current rows read from, fetched again only when a row names another one.
    // The null objectKey differs from any name, so the first such row fetches its object.
    QJsonObject object;
    const char *objectKey = nullptr;
    // The walk follows the program's rows, not the file's keys: the order of keys in a file does
    // not matter, and a key that no row names is ignored.
    for (const TOptionRow *row : inFileOrder()) {
        if (row->fileObject && qstrcmp(row->fileObject, objectKey) != 0) {
            objectKey = row->fileObject;
            const std::optional<QJsonValue> v = r.Member(root, QString(), objectKey);
            if (!v)
                return fail(r.Problem);
            if (!v->isObject())
                return fail(QStringLiteral("\"%1\" is %2, not an object with the port's options")
                                .arg(QLatin1String(objectKey), shown(*v)));
            object = v->toObject();
        }
        const std::optional<QJsonValue> v =
            row->fileObject ? r.Member(object, QLatin1String(row->fileObject), row->fileKey)
                            : r.Member(root, QString(), row->fileKey);
        // v may be used only once Member has found it, so it is tested first.
        if (!v || !r.Value(*row, *v))
            return fail(r.Problem);
    }
    return s;
}

std::optional<TCardSettings> Read(const QString &path, QString *error)
{
    const auto fail = [&](const QString &reason) {
        if (error)
            *error = readError(card::ShownFileName(path), reason);
        return std::nullopt;
    };
    QFile file;
#ifdef Q_OS_UNIX
    // Asked before anything is opened: opening a FIFO waits for a writer, and opening a
    // device may act on it. By the name's own bytes, which need not be UTF-8.
    const QByteArray name = card::EncodeFileName(path);
    // stat follows symbolic links, so a link to a regular file is read like the file itself.
    struct stat info;
    if (::stat(name.constData(), &info) != 0)
        return fail(errno == ENOENT ? QStringLiteral("there is no such file")
                                    : QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISREG(info.st_mode))
        return fail(notRegular());
    if (info.st_size > kMaxFileSize)
        return fail(tooLarge());
    // Opened without waiting and asked again, in case the name changed hands meanwhile.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    // fstat asks about the opened file and not about the name, so its answer holds for what is
    // read below.
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(notRegular());
    }
    // On success the QFile owns the descriptor and closes it on every return below.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(file.errorString());
    }
#else
    const QFileInfo info(path);
    if (!info.exists())
        return fail(QStringLiteral("there is no such file"));
    if (!info.isFile())
        return fail(notRegular());
    if (info.size() > kMaxFileSize)
        return fail(tooLarge());
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
#endif
    // No more than one byte over the limit, whatever the file grew to.
    const QByteArray data = file.read(kMaxFileSize + 1);
    // read() returns only bytes, so without this test a failed read would look like a short or
    // broken document.
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    // Catches a file that grew after the first size test: 65536 bytes pass, 65537 do not.
    if (data.size() > kMaxFileSize)
        return fail(tooLarge());
    QString reason;
    std::optional<TCardSettings> s = Parse(data, &reason);
    if (!s)
        return fail(reason);
    return s;
}

bool Write(const QString &path, const TCardSettings &s, QString *error)
{
    // SaveFile's reason lacks the file's name, so it is collected here and put into a full
    // sentence on failure. With a null error the caller learns only the result.
    QString reason;
    if (card::SaveFile(path, Document(s), &reason))
        return true;
    if (error)
        *error = QStringLiteral("Cannot save the settings to %1: %2.")
                     .arg(card::ShownFileName(path), reason);
    return false;
}

} // namespace settingsfile
