#include <formats/hivefile.h>

#include <formats/hexdigit.h>

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

void reportNotRegular(const QString &fileName)
{
    qWarning("%s is not a regular file; the registry is read as having no keys",
             qUtf8Printable(fileName));
}

// Opens fileName for reading only when it is a regular file: a FIFO would block the
// open until a writer comes, a device may never end. A missing file is no error.
bool openRegularFile(QFile &file, const QString &fileName)
{
#ifdef Q_OS_UNIX
    // Open without waiting for a writer, then look at what was opened, so nothing can
    // be swapped in between the test and the read.
    const int fd =
        ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        reportNotRegular(fileName);
        return false;
    }
    return file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
#else
    const QFileInfo info(fileName);
    if (!info.exists())
        return false;
    if (!info.isFile()) {
        reportNotRegular(fileName);
        return false;
    }
    file.setFileName(fileName);
    return file.open(QIODevice::ReadOnly);
#endif
}

// Walks the text line by line; "\r\n" and "\n" both end a line.
class LineReader
{
public:
    explicit LineReader(QStringView text)
        : m_text(text)
    {}
    bool atEnd() const { return m_pos >= m_text.size(); }
    QStringView peek() const { return lineAt(m_pos, nullptr); }
    QStringView next() { return lineAt(m_pos, &m_pos); }

private:
    QStringView lineAt(qsizetype pos, qsizetype *nextPos) const
    {
        qsizetype end = m_text.indexOf(u'\n', pos);
        const qsizetype after = end < 0 ? m_text.size() : end + 1;
        if (end < 0)
            end = m_text.size();
        if (nextPos)
            *nextPos = after;
        QStringView line = m_text.sliced(pos, end - pos);
        if (line.endsWith(u'\r'))
            line.chop(1);
        return line;
    }

    QStringView m_text;
    qsizetype m_pos = 0;
};

// One to eight hex digits and nothing else.
bool parseHexNumber(QStringView digits, quint32 &out)
{
    if (digits.isEmpty() || digits.size() > 8)
        return false;
    quint32 n = 0;
    for (QChar c : digits) {
        const int d = HexDigitValue(c.unicode());
        if (d < 0)
            return false;
        n = n << 4 | quint32(d);
    }
    out = n;
    return true;
}

bool startsWithNoCase(QStringView s, QStringView prefix)
{
    return s.startsWith(prefix, Qt::CaseInsensitive);
}

// A quoted string at s[pos] with only \" and \\ as escapes, as the export
// writes them. On success pos is just past the closing quote.
bool readQuoted(QStringView s, qsizetype &pos, QString &out)
{
    out.clear();
    if (pos >= s.size() || s[pos] != u'"')
        return false;
    ++pos;
    while (pos < s.size()) {
        const QChar c = s[pos++];
        if (c == u'"')
            return true;
        if (c == u'\\') {
            if (pos >= s.size())
                return false;
            const QChar escaped = s[pos++];
            if (escaped != u'"' && escaped != u'\\')
                return false;
            out += escaped;
        } else {
            out += c;
        }
    }
    return false;
}

// "aa,bb,cc" onto data; a trailing comma is allowed, anything else that is not
// a pair of hex digits spoils the value.
bool appendHexBytes(QStringView seg, QByteArray &data)
{
    seg = seg.trimmed();
    if (seg.isEmpty())
        return true;
    qsizetype pos = 0;
    for (;;) {
        const qsizetype comma = seg.indexOf(u',', pos);
        const qsizetype end = comma < 0 ? seg.size() : comma;
        const QStringView token = seg.sliced(pos, end - pos).trimmed();
        if (token.isEmpty())
            return comma < 0 && pos > 0;
        if (token.size() != 2)
            return false;
        const int hi = HexDigitValue(token[0].unicode());
        const int lo = HexDigitValue(token[1].unicode());
        if (hi < 0 || lo < 0 || data.size() >= HiveFile::MaxValueSize)
            return false;
        data.append(char(hi << 4 | lo));
        if (comma < 0)
            return true;
        pos = comma + 1;
    }
}

// The bytes of a hex value, following lines that end in a backslash. Lines
// that belong to the value are consumed even when the value turns out bad, so
// that they are not mistaken for lines of their own.
bool readHexBytes(QStringView first, LineReader &lines, QByteArray &data)
{
    bool ok = true;
    QStringView seg = first;
    for (;;) {
        seg = seg.trimmed();
        const bool more = seg.endsWith(u'\\');
        if (more)
            seg.chop(1);
        if (ok)
            ok = appendHexBytes(seg, data);
        if (!more)
            break;
        // A value cut off by the end of the file, or by the start of the next
        // section or value, is incomplete.
        if (lines.atEnd())
            return false;
        const QStringView next = lines.peek().trimmed();
        if (next.startsWith(u'[') || next.startsWith(u'"') || next.startsWith(u'@'))
            return false;
        lines.next();
        seg = next;
    }
    if (!ok)
        data.clear();
    return ok;
}

QByteArray utf16leWithNull(const QString &text)
{
    QByteArray bytes;
    bytes.reserve((text.size() + 1) * 2);
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    bytes.append(2, '\0');
    return bytes;
}

// `"Name"=...` or `@=...`; false for anything malformed.
bool readValue(QStringView line, LineReader &lines, QString &name, HiveValue &value)
{
    qsizetype pos = 0;
    if (line.startsWith(u'@')) {
        name.clear();
        pos = 1;
    } else if (!readQuoted(line, pos, name)) {
        return false;
    }
    while (pos < line.size() && line[pos].isSpace())
        ++pos;
    if (pos >= line.size() || line[pos] != u'=')
        return false;
    const QStringView data = line.sliced(pos + 1).trimmed();

    if (data.startsWith(u'"')) {
        qsizetype end = 0;
        QString text;
        if (!readQuoted(data, end, text) || end != data.size())
            return false;
        if ((text.size() + 1) * 2 > HiveFile::MaxValueSize)
            return false;
        value.type = HiveString;
        value.data = utf16leWithNull(text);
        return true;
    }
    if (startsWithNoCase(data, u"dword:")) {
        quint32 n = 0;
        if (!parseHexNumber(data.sliced(6).trimmed(), n))
            return false;
        value.type = HiveDword;
        value.data.resize(4);
        for (int i = 0; i < 4; ++i)
            value.data[i] = char(n >> (8 * i) & 0xFF);
        return true;
    }
    if (startsWithNoCase(data, u"hex")) {
        QStringView rest = data.sliced(3);
        quint32 type = HiveBinary;
        if (rest.startsWith(u'(')) {
            const qsizetype close = rest.indexOf(u')');
            if (close < 0 || !parseHexNumber(rest.sliced(1, close - 1), type))
                return false;
            rest = rest.sliced(close + 1);
        }
        if (!rest.startsWith(u':'))
            return false;
        if (!readHexBytes(rest.sliced(1), lines, value.data))
            return false;
        value.type = type;
        return true;
    }
    return false;
}

} // namespace

const HiveValue *HiveKey::value(const QString &name) const
{
    const auto it = m_values.constFind(name.toCaseFolded());
    return it == m_values.cend() ? nullptr : &it.value();
}

HiveFile HiveFile::parse(const QByteArray &bytes)
{
    QByteArrayView in(bytes);
    if (in.size() > MaxFileSize)
        in = in.first(MaxFileSize);

    QString text;
    if (in.startsWith("\xFF\xFE")) {
        QStringDecoder decoder(QStringConverter::Utf16LE);
        text = decoder(in.sliced(2));
    } else if (in.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(QStringConverter::Utf16BE);
        text = decoder(in.sliced(2));
    } else {
        if (in.startsWith("\xEF\xBB\xBF"))
            in = in.sliced(3);
        text = QString::fromUtf8(in);
    }

    HiveFile hive;
    hive.parseText(text);
    return hive;
}

HiveFile HiveFile::load(const QString &fileName)
{
    QFile file;
    if (!openRegularFile(file, fileName))
        return {};
    QByteArray bytes;
    while (bytes.size() < MaxFileSize) {
        const QByteArray chunk = file.read(qMin<qint64>(1 << 20, MaxFileSize - bytes.size()));
        if (chunk.isEmpty())
            break;
        bytes += chunk;
    }
    return parse(bytes);
}

void HiveFile::parseText(QStringView text)
{
    LineReader lines(text);
    if (lines.atEnd())
        return;
    const QStringView header = lines.next().trimmed();
    if (header != u"Windows Registry Editor Version 5.00" && header != u"REGEDIT4")
        return;
    m_valid = true;

    QString section; // case-folded path of the current key; empty outside any
    while (!lines.atEnd()) {
        const QStringView line = lines.next().trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;

        if (line.startsWith(u'[')) {
            section.clear();
            // "[-key]" deletes a key on import; a read-only hive has nothing to delete.
            if (!line.endsWith(u']') || line.startsWith(u"[-"))
                continue;
            const QString path = normalizedPath(line.sliced(1, line.size() - 2).toString());
            if (path.isEmpty())
                continue;
            section = path.toCaseFolded();
            auto it = m_keys.find(section);
            if (it == m_keys.end())
                it = m_keys.insert(section, HiveKey());
            if (it->m_path.isEmpty())
                it->m_path = path;
            continue;
        }

        if (!line.startsWith(u'"') && !line.startsWith(u'@'))
            continue;
        QString name;
        HiveValue value;
        // Values outside a section are read anyway, to step over their continuation lines.
        if (readValue(line, lines, name, value) && !section.isEmpty())
            m_keys[section].m_values.insert(name.toCaseFolded(), value);
    }
}

QString HiveFile::normalizedPath(const QString &path)
{
    return path.split(u'\\', Qt::SkipEmptyParts).join(u'\\');
}

bool HiveFile::hasKey(const QString &path) const
{
    const QString folded = normalizedPath(path).toCaseFolded();
    if (folded.isEmpty())
        return false;
    if (m_keys.contains(folded))
        return true;
    const QString prefix = folded + u'\\';
    for (auto it = m_keys.cbegin(); it != m_keys.cend(); ++it) {
        if (it.key().startsWith(prefix))
            return true;
    }
    return false;
}

const HiveKey *HiveFile::key(const QString &path) const
{
    const auto it = m_keys.constFind(normalizedPath(path).toCaseFolded());
    return it == m_keys.cend() ? nullptr : &it.value();
}

const HiveValue *HiveFile::value(const QString &path, const QString &name) const
{
    const HiveKey *k = key(path);
    return k ? k->value(name) : nullptr;
}

QStringList HiveFile::keyPaths() const
{
    QStringList paths;
    paths.reserve(m_keys.size());
    for (const HiveKey &k : m_keys)
        paths.append(k.m_path);
    return paths;
}
