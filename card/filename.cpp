/*
 * Carries file names between bytes and QString without loss. DecodeFileName turns each byte
 * outside valid UTF-8 into a lone low surrogate, EncodeFileName turns it back, and ShownFileName
 * replaces it for display only. The decoder and isEscape must agree on the escape range, or names
 * no longer come back as the same bytes.
 */
#include <card/filename.h>

#include <QDir>
#include <QFile>

namespace card {

namespace {

// Added to a byte on decoding and subtracted on encoding: 0xE9 becomes U+DCE9 and then 0xE9 again.
constexpr char16_t kEscapeBase = 0xDC00;

bool isEscape(const QString &s, qsizetype i)
{
    const char16_t c = s.at(i).unicode();
    // A low surrogate after a high one is half of a real character.
    return c >= 0xDC80 && c <= 0xDCFF && (i == 0 || !s.at(i - 1).isHighSurrogate());
}

// The length of the valid UTF-8 sequence at `i`, or 0.
qsizetype utf8Length(const QByteArray &b, qsizetype i)
{
    const auto at = [&b](qsizetype k) { return uchar(b.at(k)); };
    const uchar lead = at(i);
    if (lead < 0x80)
        return 1;
    qsizetype n = 0;
    // The smallest code point that needs `n` bytes. C0 AF comes to 0x2F, below 0x80, and is
    // refused as overlong.
    uint min = 0;
    uint code = 0;
    if ((lead & 0xE0) == 0xC0) {
        n = 2, min = 0x80, code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        n = 3, min = 0x800, code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        n = 4, min = 0x10000, code = lead & 0x07;
    } else {
        return 0;
    }
    if (i + n > b.size())
        return 0;
    for (qsizetype k = 1; k < n; ++k) {
        if ((at(i + k) & 0xC0) != 0x80)
            return 0;
        // Each following byte adds six bits: C3 A9 starts as 3 and becomes 0xE9.
        code = (code << 6) | (at(i + k) & 0x3F);
    }
    // Overlong forms, surrogates and code points past Unicode are not UTF-8.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return n;
}

} // namespace

QString DecodeFileName(const QByteArray &name)
{
    const QString plain = QFile::decodeName(name);
    // A lossy decoding does not encode back to the same bytes; only then is the name taken apart
    // below.
    if (QFile::encodeName(plain) == name)
        return plain;
    QString out;
    qsizetype i = 0;
    while (i < name.size()) {
        qsizetype end = i;
        qsizetype n = 0;
        while (end < name.size() && (n = utf8Length(name, end)) > 0)
            end += n;
        out += QString::fromUtf8(name.constData() + i, end - i);
        // The run stopped at a byte of length 0, which is at least 0x80, so the escape lands in
        // U+DC80 to U+DCFF. Taking one byte here also keeps the loop moving when the valid run is
        // empty.
        if (end < name.size())
            out += QChar(char16_t(kEscapeBase + uchar(name.at(end++))));
        i = end;
    }
    return out;
}

QByteArray EncodeFileName(const QString &name)
{
    QByteArray out;
    qsizetype start = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (!isEscape(name, i))
            continue;
        out += QFile::encodeName(name.mid(start, i - start));
        out += char(name.at(i).unicode() - kEscapeBase);
        start = i + 1;
    }
    // An escape sets `start` to at least 1, so 0 means that none was found.
    if (start == 0)
        return QFile::encodeName(name);
    return out + QFile::encodeName(name.mid(start));
}

QString ShownFileName(const QString &name)
{
    QString shown = name;
    for (qsizetype i = 0; i < shown.size(); ++i)
        if (isEscape(name, i))
            shown[i] = QChar::ReplacementCharacter;
    return QDir::toNativeSeparators(shown);
}

} // namespace card
