/*
 * Turns RTF bytes into paragraphs of formatted runs and writes those into a QTextDocument. A
 * Reader walks the bytes once, front to back: braces save and restore the formatting state,
 * control words change it, and characters pass through put(), which sends them to the text, to a
 * font name or nowhere. Font and colour numbers are looked up as each character is appended, so a
 * table has to come before the text that uses it. load() parses first, then empties the document
 * and rebuilds it within one edit block.
 */
#include <formats/rtfreader.h>

#include <formats/hexdigit.h>

#include <QFont>
#include <QMap>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cstring>

namespace rtf {
namespace {

// Bounds that keep hostile input cheap: deeper groups are read as if flat, longer
// control words are cut, and the tables stop growing.
constexpr int kMaxDepth = 256;
// Longer than any word compared against here, so a word cut to this length matches none of them.
constexpr int kMaxWordLength = 32;
// The largest int, so that a parameter, negated or not, still fits when controlWord() narrows it.
constexpr qint64 kMaxParam = 0x7FFFFFFF;
constexpr int kMaxTableEntries = 256;
constexpr int kMaxFontNameLength = 256;
// Sizes are kept in half points, as \fs gives them: 24 is 12 pt.
constexpr int kDefaultHalfPoints = 24;
constexpr int kMaxHalfPoints = 3276;

// Code page 1252 differs from Latin-1 only in 0x80-0x9F. The five unassigned bytes
// keep their own values, as Windows decodes them.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t fromCp1252(uchar byte)
{
    // Byte 0x93, for example, reads entry 0x13 (19), which is U+201C, the left double quote.
    if (byte >= 0x80 && byte <= 0x9F)
        return kCp1252High[byte - 0x80];
    return byte;
}

// Groups whose contents are never text. Reading them as text would show the header,
// style sheet or picture data in the document.
const char *const kSkippedDestinations[] = {
    "author",    "buptim",       "colorschememapping",
    "comment",   "creatim",      "datastore",
    "doccomm",   "falt",         "fldinst",
    "filetbl",   "footer",       "footerf",
    "footerl",   "footerr",      "footnote",
    "generator", "header",       "headerf",
    "headerl",   "headerr",      "info",
    "keywords",  "latentstyles", "listoverridetable",
    "listtable", "object",       "operator",
    "panose",    "pict",         "printim",
    "private",   "revtim",       "revtbl",
    "rsidtbl",   "stylesheet",   "subject",
    "themedata", "title",        "xmlnstbl",
};

bool isSkippedDestination(const char *word)
{
    return std::any_of(std::begin(kSkippedDestinations), std::end(kSkippedDestinations),
                       [word](const char *d) { return std::strcmp(word, d) == 0; });
}

// Control words that stand for one character.
constexpr struct
{
    const char *word;
    char16_t character;
} kCharacterWords[] = {
    {"line", 0x2028},      {"tab", u'\t'},     {"emdash", 0x2014}, {"endash", 0x2013},
    {"bullet", 0x2022},    {"lquote", 0x2018}, {"rquote", 0x2019}, {"ldblquote", 0x201C},
    {"rdblquote", 0x201D}, {"emspace", u' '},  {"enspace", u' '},  {"qmspace", u' '},
};

// The character a control word stands for, or 0.
char16_t characterOf(const char *word)
{
    for (const auto &w : kCharacterWords)
        if (std::strcmp(word, w.word) == 0)
            return w.character;
    // Zero can mean "no such word" because no entry of the table has it; apply() relies on that in
    // its last test.
    return 0;
}

enum class Destination { Text, FontTable, ColorTable, Skip };

// What a group inherits and gives back: '{' pushes a copy and '}' restores it. The destination is
// part of it, so a skipped group or a table ends with its own closing brace.
struct State
{
    int font = -1;  // -1: the document's default font
    int color = -1; // -1: automatic colour
    bool bold = false;
    int halfPoints = kDefaultHalfPoints;
    int unicodeSkip = 1;
    Destination destination = Destination::Text;
};

bool isLetter(uchar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(uchar c)
{
    return c >= '0' && c <= '9';
}

class Reader
{
public:
    // Keeps pointers into the caller's bytes, which must outlive the reader.
    explicit Reader(const QByteArray &rtf)
        : m_pos(reinterpret_cast<const uchar *>(rtf.constData()))
        , m_end(m_pos + rtf.size())
    {}

    QVector<Paragraph> read()
    {
        while (m_pos < m_end && !m_done) {
            const uchar c = *m_pos;
            switch (c) {
            case '{':
                ++m_pos;
                m_pendingSkip = 0;
                openGroup();
                break;
            case '}':
                ++m_pos;
                m_pendingSkip = 0;
                closeGroup();
                break;
            case '\\':
                ++m_pos;
                escape();
                break;
            case '\r':
            case '\n':
                ++m_pos;
                break;
            default:
                ++m_pos;
                if (m_pendingSkip > 0)
                    --m_pendingSkip;
                else
                    textByte(c);
                break;
            }
        }
        // Text after the last \par still becomes a paragraph, also when the input stops with
        // groups open.
        if (!m_current.runs.isEmpty()) {
            m_current.mark = format();
            m_paragraphs.append(m_current);
        }
        return m_paragraphs;
    }

private:
    void openGroup()
    {
        // At the limit the state is not saved, just counted. The brace that closes such a group
        // lowers the count again, so the saved states still pair with their own groups, while
        // format changes made inside carry on after it.
        if (m_stack.size() >= kMaxDepth) {
            ++m_flatGroups;
            return;
        }
        m_stack.append(m_state);
    }

    void closeGroup()
    {
        // Flat groups are the innermost ones, so they close before any saved state is taken back.
        if (m_flatGroups > 0) {
            --m_flatGroups;
            return;
        }
        if (m_stack.isEmpty())
            return; // a stray brace before any group opened
        // A last font name may lack its semicolon. It must be stored before the state is restored,
        // since the destination may change then.
        if (m_state.destination == Destination::FontTable)
            commitFont();
        m_state = m_stack.takeLast();
        // The document's outermost group is closed: whatever follows is not part of it.
        if (m_stack.isEmpty())
            m_done = true;
    }

    void escape()
    {
        if (m_pos >= m_end)
            return;
        const uchar c = *m_pos;
        if (isLetter(c)) {
            controlWord();
            return;
        }
        ++m_pos;
        if (c == '\'') {
            hexByte();
            return;
        }
        if (m_pendingSkip > 0) {
            --m_pendingSkip;
            return;
        }
        switch (c) {
        case '\\':
        case '{':
        case '}':
            put(c);
            break;
        case '~':
            put(0x00A0);
            break;
        case '_':
            put(0x2011);
            break;
        case '*':
            // Marks the group as optional. Its later words are then ignored, whether or not
            // apply() would know them, up to the closing brace.
            m_state.destination = Destination::Skip;
            break;
        case '\r':
        case '\n':
            if (m_state.destination == Destination::Text)
                endParagraph();
            break;
        default:
            // Optional hyphens, index entries and unknown symbols show nothing.
            break;
        }
    }

    void hexByte()
    {
        int value = 0;
        int digits = 0;
        // Takes two digits at most: \'e9 gives 14 * 16 + 9 = 233, or é. With fewer than two, the
        // digit read is used up and nothing is shown.
        while (digits < 2 && m_pos < m_end && HexDigitValue(*m_pos) >= 0) {
            value = value * 16 + HexDigitValue(*m_pos);
            ++m_pos;
            ++digits;
        }
        if (m_pendingSkip > 0) {
            --m_pendingSkip;
            return;
        }
        if (digits == 2)
            put(fromCp1252(uchar(value)));
    }

    void controlWord()
    {
        char word[kMaxWordLength + 1];
        int length = 0;
        while (m_pos < m_end && isLetter(*m_pos)) {
            if (length < kMaxWordLength)
                word[length++] = char(*m_pos);
            ++m_pos;
        }
        word[length] = '\0';

        bool hasParam = false;
        qint64 param = 0;
        // A minus belongs to the word only if a digit follows; otherwise it stays in the input as
        // text.
        const bool negative = m_pos + 1 < m_end && *m_pos == '-' && isDigit(m_pos[1]);
        if (negative)
            ++m_pos;
        while (m_pos < m_end && isDigit(*m_pos)) {
            hasParam = true;
            // Capped at each digit, so the 64-bit product cannot overflow however many digits
            // follow.
            param = std::min(param * 10 + (*m_pos - '0'), kMaxParam);
            ++m_pos;
        }
        if (negative)
            param = -param;
        // One space ends the word and is part of it; a second one is text.
        if (m_pos < m_end && *m_pos == ' ')
            ++m_pos;

        if (m_pendingSkip > 0) {
            --m_pendingSkip;
            return;
        }
        apply(word, hasParam, int(param));
    }

    void apply(const char *word, bool hasParam, int param)
    {
        const auto is = [word](const char *name) { return std::strcmp(word, name) == 0; };

        // Tested ahead of the skip check, because skipped groups such as pictures can hold binary
        // data too, and a brace byte in it would upset the group count.
        if (is("bin")) {
            // Raw binary data follows; its bytes must not be read as syntax.
            const qint64 skip = std::min<qint64>(std::max(param, 0), m_end - m_pos);
            // The length is held between zero and the bytes left, so the position cannot pass the
            // end.
            m_pos += skip;
            return;
        }
        if (m_state.destination == Destination::Skip)
            return;
        if (isSkippedDestination(word)) {
            m_state.destination = Destination::Skip;
        } else if (is("fonttbl")) {
            m_state.destination = Destination::FontTable;
        } else if (is("colortbl")) {
            m_state.destination = Destination::ColorTable;
        } else if (is("deff")) {
            m_defaultFont = param;
        } else if (is("f")) {
            // In the font table \f says which number the coming name belongs to; elsewhere it
            // selects a font for the text.
            if (m_state.destination == Destination::FontTable)
                m_tableFont = param;
            else
                m_state.font = std::max(param, 0);
        } else if (is("red") || is("green") || is("blue")) {
            if (m_state.destination == Destination::ColorTable) {
                const int value = std::clamp(param, 0, 255);
                if (is("red"))
                    m_red = value;
                else if (is("green"))
                    m_green = value;
                else
                    m_blue = value;
                // Tells an explicit black, \red0\green0\blue0, from an entry with no components.
                m_colorGiven = true;
            }
        } else if (is("cf")) {
            m_state.color = std::max(param, 0);
        } else if (is("fs")) {
            // Without a number \fs returns to the default; \fs0 becomes 2, so the point size stays
            // above zero.
            m_state.halfPoints =
                hasParam ? std::clamp(param, 2, kMaxHalfPoints) : kDefaultHalfPoints;
        } else if (is("b")) {
            m_state.bold = !hasParam || param != 0;
        } else if (is("plain")) {
            m_state.font = -1;
            m_state.color = -1;
            m_state.bold = false;
            m_state.halfPoints = kDefaultHalfPoints;
        } else if (is("uc")) {
            m_state.unicodeSkip = std::clamp(param, 0, 255);
        } else if (is("u")) {
            unicode(param);
        } else if (is("par")) {
            if (m_state.destination == Destination::Text)
                endParagraph();
        } else if (const char16_t c = characterOf(word)) {
            put(c);
        }
    }

    void unicode(int value)
    {
        // RTF writes the parameter as a signed 16-bit number, so codes above 32767 come out
        // negative: -3913 + 65536 = 61623, or U+F0B7.
        if (value < 0 && value >= -0x10000)
            value += 0x10000;
        put(value >= 0 && value <= 0xFFFF ? char16_t(value) : char16_t(0xFFFD));
        // The characters after \u stand in for it in readers without Unicode.
        m_pendingSkip = m_state.unicodeSkip;
    }

    void textByte(uchar c)
    {
        // A bare semicolon ends a table entry. One written as \'3b goes straight to put() and
        // becomes part of a font name.
        if (c == ';') {
            if (m_state.destination == Destination::FontTable) {
                commitFont();
                return;
            }
            if (m_state.destination == Destination::ColorTable) {
                commitColor();
                return;
            }
        }
        put(fromCp1252(c));
    }

    // All characters, plain, escaped or named, pass here, so the filtering below holds for text
    // and font names alike.
    void put(char16_t c)
    {
        if (c < 0x20 && c != '\t')
            return;
        // A paragraph separator would split the document's block behind the reader's
        // back, and the noncharacters are the document's own frame markers.
        if (c == 0x2029)
            c = 0x2028;
        else if ((c >= 0xFDD0 && c <= 0xFDEF) || c >= 0xFFFE)
            c = 0xFFFD;
        switch (m_state.destination) {
        case Destination::Text:
            appendText(QChar(c));
            break;
        case Destination::FontTable:
            if (m_fontName.size() < kMaxFontNameLength)
                m_fontName.append(QChar(c));
            break;
        case Destination::ColorTable:
        case Destination::Skip:
            break;
        }
    }

    void appendText(QChar c)
    {
        const Run run = format();
        if (!m_current.runs.isEmpty()) {
            Run &last = m_current.runs.last();
            // Compares formats rather than groups, so text on both sides of a brace joins one run
            // if nothing visible changed.
            if (last.color == run.color && last.bold == run.bold &&
                last.halfPoints == run.halfPoints && last.font == run.font) {
                last.text.append(c);
                return;
            }
        }
        m_current.runs.append(run);
        m_current.runs.last().text = QString(c);
    }

    void endParagraph()
    {
        // The state itself is left alone, so the formatting carries on into the next paragraph.
        m_current.mark = format();
        m_paragraphs.append(m_current);
        m_current = Paragraph();
    }

    Run format() const
    {
        Run run;
        // A number outside the table leaves the colour invalid, which means automatic. An unknown
        // font likewise gives an empty name.
        if (m_state.color >= 0 && m_state.color < m_colors.size())
            run.color = m_colors.at(m_state.color);
        run.bold = m_state.bold;
        run.halfPoints = m_state.halfPoints;
        run.font = m_fonts.value(m_state.font < 0 ? m_defaultFont : m_state.font);
        return run;
    }

    // Runs at the semicolon and again when a font table group closes; the second call finds the
    // name empty and stores nothing.
    void commitFont()
    {
        const QString name = m_fontName.trimmed();
        m_fontName.clear();
        if (name.isEmpty())
            return;
        // A full table takes no new numbers, but a number already in it can still get a new name.
        if (m_fonts.size() < kMaxTableEntries || m_fonts.contains(m_tableFont))
            m_fonts.insert(m_tableFont, name);
    }

    void commitColor()
    {
        // An entry without components is the automatic colour.
        if (m_colors.size() < kMaxTableEntries)
            m_colors.append(m_colorGiven ? QColor(m_red, m_green, m_blue) : QColor());
        // Cleared even when the table is full, so that the next entry does not inherit components.
        // The table ";\red255;" gives 0 as automatic and 1 as red.
        m_red = m_green = m_blue = 0;
        m_colorGiven = false;
    }

    const uchar *m_pos;
    const uchar *const m_end;
    bool m_done = false;

    State m_state;
    QVector<State> m_stack;
    int m_flatGroups = 0;
    int m_pendingSkip = 0;

    int m_defaultFont = 0;
    QMap<int, QString> m_fonts;
    int m_tableFont = 0;
    QString m_fontName;

    QVector<QColor> m_colors;
    int m_red = 0;
    int m_green = 0;
    int m_blue = 0;
    bool m_colorGiven = false;

    QVector<Paragraph> m_paragraphs;
    Paragraph m_current;
};

QTextCharFormat charFormat(const Run &run, FamilyOf familyOf)
{
    QTextCharFormat format;
    // Left unset for the automatic colour, so the text takes the colour of whatever draws it.
    if (run.color.isValid())
        format.setForeground(run.color);
    format.setFontWeight(run.bold ? QFont::Bold : QFont::Normal);
    // Dividing by 2.0 keeps half sizes: 21 becomes 10.5 pt.
    format.setFontPointSize(run.halfPoints / 2.0);
    if (!run.font.isEmpty())
        format.setFontFamilies(QStringList{familyOf ? familyOf(run.font) : run.font});
    return format;
}

} // namespace

QVector<Paragraph> parse(const QByteArray &rtf)
{
    return Reader(rtf).read();
}

void load(QTextDocument *doc, const QByteArray &rtf, FamilyOf familyOf)
{
    const QVector<Paragraph> paragraphs = parse(rtf);

    // A viewer's document has nothing to undo; recording the load would only cost memory.
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    doc->clear();
    QTextCursor cursor(doc);
    // One edit block, so the document settles its changes once rather than after every
    // run, which made long documents quadratic.
    cursor.beginEditBlock();
    for (int i = 0; i < paragraphs.size(); ++i) {
        const Paragraph &paragraph = paragraphs.at(i);
        // A cleared document already has one empty block, which the first paragraph takes;
        // inserting one here would leave a blank line at the top.
        if (i == 0)
            cursor.setBlockCharFormat(charFormat(paragraph.mark, familyOf));
        else
            cursor.insertBlock(QTextBlockFormat(), charFormat(paragraph.mark, familyOf));
        for (const Run &run : paragraph.runs)
            cursor.insertText(run.text, charFormat(run, familyOf));
    }
    cursor.endEditBlock();
    // Gives the caller's setting back once the edit block is closed.
    doc->setUndoRedoEnabled(undo);
}

} // namespace rtf
