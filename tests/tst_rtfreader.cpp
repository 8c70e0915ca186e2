/*
 * Checks an RTF reader against a second opinion and against fixed expectations. A Help document is
 * assembled in memory, parsed, and compared with the text and HTML that the unrtf program makes of
 * the same bytes; both sides are reduced to plain text or to one format string per character, so
 * they can be compared index by index. Tables of small and malformed inputs then pin down single
 * rules of the parser, with paragraphs flattened to strings for comparison. Loading into a
 * QTextDocument is checked against the parser's own paragraphs. The comparisons with unrtf are
 * skipped where it is not installed.
 */
#include <formats/rtfreader.h>

#include <QFontInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTest>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>

namespace {

// The values that shape the Help document.
struct HelpValues
{
    QString companyName;
    QString cardName;
    bool bSeries = true;
    bool multiPort = false;
    bool installedCards = false; // the host supplies installed-card texts
};

// The initialiser goes by position, so a field added or moved in HelpValues needs the same change
// here. The three flags are bSeries, multiPort and installedCards.
HelpValues mainWindowValues()
{
    return {QStringLiteral("KORVA"), QStringLiteral("KV-DUO-A"), true, false, false};
}

// The Help document, piece by piece in the order the Help window assembles it.
QByteArray helpDocument(const HelpValues &v)
{
    // Line breaks in the RTF source are not text; paragraphs come from \par. A doubled \par
    // therefore leaves one empty paragraph between two blocks of text.
    const QByteArray crlf = "\r\n";
    // The names go into the RTF unescaped, so they must hold no backslash or brace. toLatin1 turns
    // characters outside Latin-1 into question marks.
    const QByteArray company = v.companyName.toLatin1();
    const QByteArray card = v.cardName.toLatin1();
    QByteArray d;
    // The first colour entry is filled in, so \cf0 means white here and not the automatic colour.
    // Entries 1 to 3 are yellow, blue and red. \fs24 counts half-points, which makes the body text
    // 12 pt.
    d += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 "
         "Verdana;}}{\\colortbl\\red255\\green255\\blue255;\\red255\\green255\\blue64;"
         "\\red64\\green64"
         "\\blue255;\\red255\\green64\\blue64;}\\viewkind4\\uc1\\pard\\f0\\fs24\\cf0" +
         crlf;
    d += company;
    d += " ";
    d += card;
    if (v.bSeries)
        d += " Series";
    d += " Setup Program\\par\\par" + crlf;
    d += "This program will help you configure the option jumpers and settings associated with "
         "this product. You should have the product in-hand when first using this "
         "program.\\par\\par" +
         crlf;
    // Colour, size and bold are set inside the braces, so the closing brace brings back white, 12
    // pt, normal text without any reset.
    d += "{\\cf1\\fs32\\b Yellow circles} provide information on configuring jumpers and "
         "switches.\\par\\par" +
         crlf;
    d += "{\\cf2\\fs32\\b Blue circles} are informational only. They provide information on "
         "standard and optional features of the product family.\\par\\par" +
         crlf;
    d += "{\\cf3\\fs32\\b Red circles} handle calibration and types of configuration that require "
         "actually controlling the hardware device. Run this setup program again once the card "
         "is installed. ";
    // These inner groups change the colour alone; size and weight stay those of the body text.
    d += "Repeat the {\\cf1 setup circles} (using the same settings) to configure this program, "
         "then perform the {\\cf3 calibration circles}.\\par\\par" +
         crlf;
    // No \cf in this heading: it inherits white from the body, which gives the tests a bold, large
    // run that differs from the coloured headings.
    d += "{\\fs32\\b General Tips:} Recommended monitor resolution for this setup program is "
         "1280x960 or larger. On a lower resolution the screen will get crowded quickly. On a "
         "higher resolution you will probably want to resize these screens larger.\\par\\par" +
         crlf;
    d += "Mouse over the highlight circles to see configuration or information popups for "
         "{\\cf1 setup}, {\\cf2 features}, and {\\cf3 calibration}. Click a highlight circle to "
         "make its popup remain on-screen. ";
    d += "You can have all or as many of these popups onscreen at the same time as you "
         "desire.\\par\\par" +
         crlf;
    if (v.multiPort) {
        // Two spaces follow \emdash on purpose. The first ends the control word and is swallowed,
        // the second is the space shown after the dash.
        d += "{\\fs32\\b Note:} Make sure to set the jumpers for each option group \\emdash  the "
             "configuration options for each port are handled identically; ";
        d += "this program only shows the setup once, but you need to perform this setup for "
             "each group of options on your device.\\par\\par" +
             crlf;
    }
    if (v.installedCards) {
        d += "To see a list of ";
        d += card;
        d += " cards installed, click \"Display ";
        d += card;
        d += " Cards Installed\" under the File menu.\\par\\par" + crlf;
    }
    d += "}";
    return d;
}

// The separator stands between paragraphs, not after the last one, so an empty paragraph shows as
// two separators in a row. Callers pass QChar::ParagraphSeparator to compare with
// QTextDocument::toRawText().
QString plainText(const QVector<rtf::Paragraph> &paragraphs, QChar separator = QLatin1Char('\n'))
{
    QStringList lines;
    for (const rtf::Paragraph &p : paragraphs) {
        QString line;
        for (const rtf::Run &r : p.runs)
            line += r.text;
        lines << line;
    }
    return lines.join(separator);
}

// Gives one spelling for both sides of a comparison, for example "#ffff40 b 32" or "auto 24". An
// invalid colour stands for the automatic one.
QString formatName(const QColor &color, bool bold, int halfPoints)
{
    return (color.isValid() ? color.name() : QStringLiteral("auto")) +
           (bold ? QStringLiteral(" b ") : QStringLiteral(" ")) + QString::number(halfPoints);
}

// Each run as text[colour, bold, half-points, font], paragraphs separated by '|'.
QString describe(const QVector<rtf::Paragraph> &paragraphs)
{
    QStringList out;
    for (const rtf::Paragraph &p : paragraphs) {
        QString line;
        for (const rtf::Run &r : p.runs) {
            line += r.text + QLatin1Char('[') + formatName(r.color, r.bold, r.halfPoints);
            // A run without a font prints no name, so "a[auto 24]" also asserts that no font was
            // found for it.
            if (!r.font.isEmpty())
                line += QLatin1Char(' ') + r.font;
            line += QLatin1Char(']');
        }
        out << line;
    }
    return out.join(QLatin1Char('|'));
}

// Text with the format of every character; paragraph breaks are '\n' without a format.
struct FormattedText
{
    QString text;
    // Holds one entry for each QChar of text, so formats.at(i) describes text.at(i). Whatever
    // changes one must change the other by the same amount.
    QStringList formats;

    void append(QChar c, const QString &format)
    {
        text += c;
        formats << format;
    }
    // Drops breaks at the end together with their format entries, so that the number of closing
    // paragraphs does not count as a difference between the two readers.
    void chopTrailingBreaks()
    {
        while (text.endsWith(QLatin1Char('\n'))) {
            text.chop(1);
            formats.removeLast();
        }
    }
};

// A break goes in front of each paragraph but the first. A run's format is repeated for each of
// its characters, so where one side splits its runs differently the results still match.
FormattedText formattedText(const QVector<rtf::Paragraph> &paragraphs)
{
    FormattedText out;
    for (int i = 0; i < paragraphs.size(); ++i) {
        if (i > 0)
            out.append(QLatin1Char('\n'), QString());
        for (const rtf::Run &r : paragraphs.at(i).runs) {
            const QString format = formatName(r.color, r.bold, r.halfPoints);
            for (QChar c : r.text)
                out.append(c, format);
        }
    }
    out.chopTrailingBreaks();
    return out;
}

// Empty when unrtf is not on the PATH; the tests that need it ask here first and skip.
QString unrtfPath()
{
    return QStandardPaths::findExecutable(QStringLiteral("unrtf"));
}

// Returns a null string when the temporary file cannot be written, or when unrtf does not start,
// takes over 30 seconds or exits with an error. Callers test for an empty result before comparing.
QString runUnrtf(const QString &mode, const QByteArray &document)
{
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/tst_rtfreader_XXXXXX.rtf"));
    // The flush matters: another process reads the file by name while it is still open here, and
    // would miss bytes left in the buffer. The file lives until this function returns, after unrtf
    // has finished.
    if (!file.open() || file.write(document) != document.size() || !file.flush())
        return QString();
    QProcess unrtf;
    unrtf.start(unrtfPath(), {mode, file.fileName()});
    if (!unrtf.waitForFinished(30000) || unrtf.exitCode() != 0)
        return QString();
    return QString::fromUtf8(unrtf.readAllStandardOutput());
}

// Takes the name without its ampersand and semicolon.
QString decodeEntity(const QString &name)
{
    static const QHash<QString, QString> named = {
        {QStringLiteral("amp"), QStringLiteral("&")},
        {QStringLiteral("lt"), QStringLiteral("<")},
        {QStringLiteral("gt"), QStringLiteral(">")},
        {QStringLiteral("quot"), QStringLiteral("\"")},
        {QStringLiteral("nbsp"), QString(QChar(0x00A0))},
        {QStringLiteral("mdash"), QString(QChar(0x2014))},
        {QStringLiteral("ndash"), QString(QChar(0x2013))},
        {QStringLiteral("euro"), QString(QChar(0x20AC))},
    };
    // A decimal reference: "#8212" becomes U+2014, the em dash.
    if (name.startsWith(QLatin1Char('#')))
        return QString(QChar(name.mid(1).toUInt()));
    // An unknown entity comes back as it was written, so it shows up in the text comparison
    // instead of vanishing.
    return named.value(name, QLatin1Char('&') + name + QLatin1Char(';'));
}

// Reads the HTML that unrtf writes: nested <font color=..>, <span style="font-size:..">,
// <b> and <br>. Its closing tags do not always pair up with the opening ones, so a
// closing tag ends the innermost open element of that name.
FormattedText readUnrtfHtml(const QString &html)
{
    // A tag that has been opened and not yet closed. The name is in lower case; the attributes are
    // the unparsed rest of the tag, with its leading space.
    struct Element
    {
        QString name;
        QString attributes;
    };
    // Point sizes for HTML font sizes 1 to 7. Index 0 is a filler that the qBound below never
    // reaches. For example, size="4" gives 14 pt, thus 28 half-points.
    static const int htmlSizes[] = {0, 8, 10, 12, 14, 18, 24, 36};
    const QRegularExpression colorRe(QStringLiteral("color=\"(#[0-9a-fA-F]{6})\""));
    const QRegularExpression spanSizeRe(QStringLiteral("font-size:(\\d+)pt"));
    const QRegularExpression fontSizeRe(QStringLiteral("size=\"(\\d)\""));

    // The 6 is the length of "<body>", so the text starts just behind the tag.
    const int bodyStart = html.indexOf(QLatin1String("<body>")) + 6;
    const int bodyEnd = html.indexOf(QLatin1String("</body>"));
    const QString body = html.mid(bodyStart, bodyEnd - bodyStart);

    FormattedText out;
    QVector<Element> open;
    // Walks from the innermost open element outwards. The nearest colour and the nearest size win,
    // while a single open <b> at any depth makes the text bold. An invalid colour and a size of 0
    // mean "not found yet".
    const auto currentFormat = [&]() {
        QColor color;
        bool bold = false;
        int halfPoints = 0;
        for (auto e = open.crbegin(); e != open.crend(); ++e) {
            if (!color.isValid() && e->name == QLatin1String("font")) {
                const auto m = colorRe.match(e->attributes);
                if (m.hasMatch())
                    color = QColor(m.captured(1));
            }
            // Sizes here are in points and are doubled to match the reader's half-points:
            // "font-size:16pt" becomes 32.
            if (halfPoints == 0 && e->name == QLatin1String("span")) {
                const auto m = spanSizeRe.match(e->attributes);
                if (m.hasMatch())
                    halfPoints = m.captured(1).toInt() * 2;
            }
            if (halfPoints == 0 && e->name == QLatin1String("font")) {
                const auto m = fontSizeRe.match(e->attributes);
                if (m.hasMatch())
                    halfPoints = htmlSizes[qBound(1, m.captured(1).toInt(), 7)] * 2;
            }
            bold = bold || e->name == QLatin1String("b");
        }
        return formatName(color, bold, halfPoints);
    };

    int i = 0;
    while (i < body.size()) {
        if (body.at(i) == QLatin1Char('<')) {
            const int close = body.indexOf(QLatin1Char('>'), i);
            const QString tag = body.mid(i + 1, close - i - 1);
            i = close + 1;
            // Splits the tag at its first space: font color="#ffff40" yields the name font and the
            // rest as attributes.
            const int space = tag.indexOf(QLatin1Char(' '));
            const QString name = tag.left(space < 0 ? tag.size() : space).toLower();
            if (name == QLatin1String("br")) {
                out.append(QLatin1Char('\n'), QString());
            } else if (name.startsWith(QLatin1Char('/'))) {
                // Searches from the innermost element and removes just the match, leaving elements
                // opened after it in force. In <font><span></font> the span still sets the size. A
                // closing tag with no partner changes nothing.
                for (int k = open.size() - 1; k >= 0; --k) {
                    if (open.at(k).name == name.mid(1)) {
                        open.remove(k);
                        break;
                    }
                }
            } else {
                // Elements of other names are kept here too, but currentFormat looks at font, span
                // and b alone, so they do not affect the result.
                open.append({name, tag.mid(name.size())});
            }
        } else if (body.at(i) == QLatin1Char('&')) {
            const int semi = body.indexOf(QLatin1Char(';'), i);
            const QString decoded = decodeEntity(body.mid(i + 1, semi - i - 1));
            for (QChar c : decoded)
                out.append(c, currentFormat());
            i = semi + 1;
        } else {
            // A line feed in the HTML source is layout; real breaks come from <br>.
            if (body.at(i) != QLatin1Char('\n'))
                out.append(body.at(i), currentFormat());
            ++i;
        }
    }
    out.chopTrailingBreaks();
    return out;
}

// Entry 0 is white, entry 1 yellow and entry 2 blue. As the first entry is not empty, \cf0 gives
// #ffffff and not "auto".
const QByteArray kColours =
    "{\\colortbl\\red255\\green255\\blue255;\\red255\\green255\\blue64;\\red64\\green64\\blue255;}";

} // namespace

// Qt Test runs the private slots as tests; a slot ending in _data fills the table for the test of
// the same name, which then runs once per row and gets its values through QFETCH.
class TestRtfReader : public QObject
{
    Q_OBJECT

private slots:
    void helpDocumentTextMatchesUnrtf();
    void helpDocumentFormatsMatchUnrtf_data();
    void helpDocumentFormatsMatchUnrtf();
    void helpDocumentLoadsIntoTextDocument();
    void text_data();
    void text();
    void formats_data();
    void formats();
    void hostileInput_data();
    void hostileInput();
};

// Compares characters alone. Both texts lose their trailing line breaks first, so the two programs
// may end the document differently.
void TestRtfReader::helpDocumentTextMatchesUnrtf()
{
    if (unrtfPath().isEmpty())
        QSKIP("unrtf is not installed");
    const QByteArray document = helpDocument(mainWindowValues());
    const QString ours = plainText(rtf::parse(document));
    // A fixed beginning is checked as well, so two readers that agree on a wrong opening do not
    // pass.
    QVERIFY(ours.startsWith(QLatin1String("KORVA KV-DUO-A Series Setup Program\n\nThis program")));

    QString theirs = runUnrtf(QStringLiteral("--text"), document);
    QVERIFY2(!theirs.isEmpty(), "unrtf --text failed");
    // unrtf starts with comment lines closed by a dashed line.
    const QString rule = QStringLiteral("-----------------\n");
    // Without the dashed line there is no telling where the header ends, so the test stops here
    // instead of comparing the header as text.
    QVERIFY(theirs.contains(rule));
    theirs = theirs.mid(theirs.indexOf(rule) + rule.size());
    while (theirs.endsWith(QLatin1Char('\n')))
        theirs.chop(1);
    QString trimmed = ours;
    while (trimmed.endsWith(QLatin1Char('\n')))
        trimmed.chop(1);
    QCOMPARE(trimmed, theirs);
}

void TestRtfReader::helpDocumentFormatsMatchUnrtf_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::newRow("main window values") << helpDocument(mainWindowValues());
    // The second row flips the three flags, so between them the two rows take both ways through
    // each condition in helpDocument.
    HelpValues all = mainWindowValues();
    all.bSeries = false;
    all.multiPort = true;
    all.installedCards = true;
    QTest::newRow("multi-port, installed cards, no series") << helpDocument(all);
}

void TestRtfReader::helpDocumentFormatsMatchUnrtf()
{
    QFETCH(QByteArray, document);
    if (unrtfPath().isEmpty())
        QSKIP("unrtf is not installed");
    const QString html = runUnrtf(QStringLiteral("--html"), document);
    QVERIFY2(!html.isEmpty(), "unrtf --html failed");
    const FormattedText theirs = readUnrtfHtml(html);
    const FormattedText ours = formattedText(rtf::parse(document));

    // Must come before the loop: it returns on a mismatch, and the loop relies on equal lengths
    // when it indexes both format lists with the same i.
    QCOMPARE(ours.text, theirs.text);
    for (int i = 0; i < ours.text.size(); ++i) {
        if (ours.formats.at(i) != theirs.formats.at(i)) {
            // Shows up to 20 characters before the first difference and 40 in total, enough to
            // find the place in the document.
            const QString where = ours.text.mid(qMax(0, i - 20), 40);
            QFAIL(qPrintable(QStringLiteral("format differs at %1 in \"%2\": ours %3, unrtf %4")
                                 .arg(i)
                                 .arg(where, ours.formats.at(i), theirs.formats.at(i))));
        }
    }
    // The headings are the only bold, large text; make sure the comparison saw them.
    QVERIFY(ours.formats.contains(QStringLiteral("#ffff40 b 32")));
    // This one comes from "General Tips:", which sets size and bold but no colour of its own. The
    // next check covers the body text.
    QVERIFY(ours.formats.contains(QStringLiteral("#ffffff b 32")));
    QVERIFY(ours.formats.contains(QStringLiteral("#ffffff 24")));
}

void TestRtfReader::helpDocumentLoadsIntoTextDocument()
{
    const QByteArray document = helpDocument(mainWindowValues());
    const QVector<rtf::Paragraph> paragraphs = rtf::parse(document);
    QTextDocument doc;
    // Gives load() something to replace; leftovers would break the raw text comparison below.
    doc.setPlainText(QStringLiteral("old contents"));
    // The function maps a face named in the document to the family to use. QFontInfo, further
    // down, reports the family actually found, so DejaVu Sans has to be installed for this test.
    rtf::load(&doc, document, [](const QString &face) {
        return face == QLatin1String("Verdana") ? QStringLiteral("DejaVu Sans") : face;
    });

    QCOMPARE(doc.toRawText(), plainText(paragraphs, QChar::ParagraphSeparator));
    QCOMPARE(doc.blockCount(), paragraphs.size());
    // Undo must not be able to bring the old contents back.
    QVERIFY(!doc.isUndoAvailable());

    // Keyed by the fragment's text, so a later fragment with the same text replaces an earlier
    // one. The lookups below use texts that occur once as a fragment.
    QHash<QString, QTextCharFormat> fragments;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            fragments.insert(it.fragment().text(), it.fragment().charFormat());
        // Empty lines keep the body text's height.
        if (block.text().isEmpty())
            QCOMPARE(block.charFormat().fontPointSize(), 12.0);
    }
    const QTextCharFormat heading = fragments.value(QStringLiteral("Yellow circles"));
    QCOMPARE(heading.foreground().color(), QColor(255, 255, 64));
    QCOMPARE(heading.fontWeight(), int(QFont::Bold));
    // \fs32 is in half-points, so the document gets 16 pt.
    QCOMPARE(heading.fontPointSize(), 16.0);
    // Verdana is drawn in the family the caller names for it.
    QCOMPARE(QFontInfo(heading.font()).family(), QStringLiteral("DejaVu Sans"));
    // Without one, the face is asked for as the document names it.
    QTextDocument named;
    rtf::load(&named, document);
    QCOMPARE(named.begin().begin().fragment().charFormat().fontFamilies().toStringList(),
             QStringList{QStringLiteral("Verdana")});
    // The title is assembled from several pieces, but they share one format and so form a single
    // fragment.
    const QTextCharFormat body =
        fragments.value(QStringLiteral("KORVA KV-DUO-A Series Setup Program"));
    QCOMPARE(body.foreground().color(), QColor(255, 255, 255));
    QCOMPARE(body.fontWeight(), int(QFont::Normal));
    QCOMPARE(body.fontPointSize(), 12.0);
    QCOMPARE(fragments.value(QStringLiteral("calibration")).foreground().color(),
             QColor(255, 64, 64));
}

void TestRtfReader::text_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");

    QTest::newRow("escaped braces and backslash")
        << QByteArray("{\\rtf1 a\\{b\\}c\\\\d}") << QStringLiteral("a{b}c\\d");
    QTest::newRow("cp1252 0x80 is the euro sign")
        << QByteArray("{\\rtf1 \\'80}") << QStringLiteral("\u20AC");
    // In Latin-1 these codes are control characters, so decoding with the wrong code page fails
    // here.
    QTest::newRow("cp1252 0x82-0x9f")
        << QByteArray("{\\rtf1 \\'82\\'85\\'8a\\'91\\'92\\'93\\'94\\'96\\'97\\'99\\'9c\\'9F}")
        << QStringLiteral("\u201A\u2026\u0160\u2018\u2019\u201C\u201D\u2013\u2014\u2122\u0153"
                          "\u0178");
    QTest::newRow("cp1252 upper half, either case")
        << QByteArray("{\\rtf1 caf\\'e9 \\'C9\\'a0}") << QStringLiteral("caf\u00E9 \u00C9\u00A0");
    QTest::newRow("raw cp1252 bytes")
        << QByteArray("{\\rtf1 \x80\xe9}") << QStringLiteral("\u20AC\u00E9");
    // Two cases in one row. After \'zz only the escape mark is dropped and zz stays as text; in
    // \'4 the lone digit goes with the escape.
    QTest::newRow("bad hex escape shows nothing")
        << QByteArray("{\\rtf1 a\\'zzb\\'4}") << QStringLiteral("azzb");
    // 8364 is 0x20AC, the euro sign. The question mark is the substitute for readers without
    // Unicode and is skipped, while x is text.
    QTest::newRow("unicode skips one fallback character")
        << QByteArray("{\\rtf1\\uc1 \\u8364?x}") << QStringLiteral("\u20ACx");
    // RTF numbers are signed 16-bit: -3913 + 65536 = 61623, which is 0xF0B7.
    QTest::newRow("negative unicode adds 65536")
        << QByteArray("{\\rtf1 \\u-3913?}") << QStringLiteral("\uF0B7");
    // The space only ends the control word and does not count as a fallback character; a and b are
    // the two that are skipped.
    QTest::newRow("uc2 skips two characters")
        << QByteArray("{\\rtf1\\uc2\\u8364 abc}") << QStringLiteral("\u20ACc");
    QTest::newRow("uc0 skips nothing")
        << QByteArray("{\\rtf1\\uc0\\u8364 x}") << QStringLiteral("\u20ACx");
    QTest::newRow("hex escape as fallback")
        << QByteArray("{\\rtf1 \\u233\\'e9x}") << QStringLiteral("\u00E9x");
    // Three characters are due to be skipped, but the group ends after a. The remaining count is
    // dropped, so b outside is shown.
    QTest::newRow("group end stops the fallback")
        << QByteArray("{\\rtf1{\\uc3\\u8364 a}b}") << QStringLiteral("\u20ACb");
    QTest::newRow("uc is restored with the group")
        << QByteArray("{\\rtf1{\\uc0 x}\\u8364?y}") << QStringLiteral("x\u20ACy");
    // The halves arrive as separate control words: -10179 is 0xD83D and -8704 is 0xDE00, which
    // together make U+1F600.
    QTest::newRow("surrogate pair")
        << QByteArray("{\\rtf1 \\u-10179?\\u-8704?}") << QStringLiteral("\U0001F600");
    QTest::newRow("emdash keeps the second space")
        << QByteArray("{\\rtf1 group \\emdash  the}") << QStringLiteral("group \u2014 the");
    // \~ is a no-break space and \_ a non-breaking hyphen; the optional hyphen \- shows nothing,
    // so d\-e reads "de".
    QTest::newRow("other special characters")
        << QByteArray("{\\rtf1 \\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote a\\~b\\tab "
                      "c\\_d\\-e}")
        << QStringLiteral("\u2013\u2022\u2018\u2019\u201C\u201Da\u00A0b\tc\u2011de");
    // One space after a control word is swallowed, the second is text. Any other delimiter, such
    // as the semicolon, stays in the text.
    QTest::newRow("control word delimiter")
        << QByteArray("{\\rtf1\\b  two\\b0;x}") << QStringLiteral(" two;x");
    // \par ends a paragraph and does not open the next one, so the last \par leaves no empty
    // paragraph behind.
    QTest::newRow("paragraphs") << QByteArray("{\\rtf1 a\\par\\par b\\par}")
                                << QStringLiteral("a\n\nb");
    // CR and LF after the backslash together make one break, not two.
    QTest::newRow("backslash line break ends a paragraph")
        << QByteArray("{\\rtf1 a\\\r\nb}") << QStringLiteral("a\nb");
    QTest::newRow("line break in a paragraph")
        << QByteArray("{\\rtf1 a\\line b}") << QStringLiteral("a\u2028b");
    QTest::newRow("CR and LF are ignored")
        << QByteArray("{\\rtf1 a\r\nb\rc\nd}") << QStringLiteral("abcd");
    QTest::newRow("unknown control words")
        << QByteArray("{\\rtf1\\foo12 a\\bar-3 b\\qc\\sa200 c}") << QStringLiteral("abc");
    QTest::newRow("unknown starred destination")
        << QByteArray("{\\rtf1{\\*\\generator Riched20 10.0;}{\\*\\x{nested}more}text}")
        << QStringLiteral("text");
    QTest::newRow("skipped destinations")
        << QByteArray("{\\rtf1{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}{\\author A}}"
                      "{\\pict\\wmetafile8 0a0b}x}")
        << QStringLiteral("x");
    // Skipping covers paragraph marks too; otherwise an empty line would come before c.
    QTest::newRow("no paragraph from a skipped group")
        << QByteArray("{\\rtf1{\\*\\x a\\par b}c}") << QStringLiteral("c");
    // The three bytes after the delimiting space are braces that do not balance. Reading them as
    // syntax would close the document before b.
    QTest::newRow("binary data is not syntax")
        << QByteArray("{\\rtf1 a\\bin3 {}}b}") << QStringLiteral("ab");
    QTest::newRow("font and colour tables are not text")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0 Verdana;}}" + kColours + "x}") << QStringLiteral("x");
    QTest::newRow("text after the document ends")
        << QByteArray("{\\rtf1 a}b") << QStringLiteral("a");
    static const char withNul[] = "{\\rtf1 a\0b\\'00c\x01\\u0?d}";
    QTest::newRow("NUL bytes and control characters")
        << QByteArray(withNul, sizeof withNul - 1) << QStringLiteral("abcd");
}

void TestRtfReader::text()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    QCOMPARE(plainText(rtf::parse(rtf)), expected);
}

void TestRtfReader::formats_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");

    QTest::newRow("group restores colour, bold and size")
        << QByteArray("{\\rtf1" + kColours + "\\cf0 a{\\cf1\\fs32\\b B}c}")
        << QStringLiteral("a[#ffffff 24]B[#ffff40 b 32]c[#ffffff 24]");
    QTest::newRow("bold on and off") << QByteArray("{\\rtf1\\b a\\b0 b\\b1 c}")
                                     << QStringLiteral("a[auto b 24]b[auto 24]c[auto b 24]");
    // An empty first entry means the automatic colour. \cf7 points past the end of the table and
    // falls back to automatic as well.
    QTest::newRow("empty first colour is automatic")
        << QByteArray("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\cf0 a\\cf1 b\\cf7 c}")
        << QStringLiteral("a[auto 24]b[#ff0000 24]c[auto 24]");
    // 300 becomes 255, -5 becomes 0 and 128 stays, hence #ff0080.
    QTest::newRow("colour components out of range are clamped")
        << QByteArray("{\\rtf1{\\colortbl\\red300\\green-5\\blue128;}\\cf0 a}")
        << QStringLiteral("a[#ff0080 24]");
    // \plain goes back to the automatic colour, not to entry 0 of the table, which would be white
    // here.
    QTest::newRow("plain resets the character format")
        << QByteArray("{\\rtf1" + kColours + "\\cf1\\b\\fs40 a\\plain b}")
        << QStringLiteral("a[#ffff40 b 40]b[auto 24]");
    // \deff1 comes before the font table, so the default font has to be looked up once the table
    // is known. \f9 is not in the table and gives no font name.
    QTest::newRow("font table with groups")
        << QByteArray("{\\rtf1\\deff1{\\fonttbl{\\f0\\fswiss Verdana;}{\\f1\\fnil\\fcharset0 "
                      "Courier New;}}a\\f0 b\\f9 c}")
        << QStringLiteral("a[auto 24 Courier New]b[auto 24 Verdana]c[auto 24]");
    // Without \deff the default is font 0, so \plain returns to Arial.
    QTest::newRow("font table without groups")
        << QByteArray("{\\rtf1{\\fonttbl\\f0 Arial;\\f1 Times;}\\f1 a\\plain b}")
        << QStringLiteral("a[auto 24 Times]b[auto 24 Arial]");
    // The closing brace completes an entry that has no semicolon, and the starred group adds
    // nothing to the name.
    QTest::newRow("font entry without semicolon")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial}{\\*\\panose 0}}a}")
        << QStringLiteral("a[auto 24 Arial]");
    QTest::newRow("font name with hex escape") << QByteArray("{\\rtf1{\\fonttbl{\\f0 Caf\\'e9;}}a}")
                                               << QStringLiteral("a[auto 24 Caf\u00E9]");
    QTest::newRow("size without a number is the default")
        << QByteArray("{\\rtf1\\fs40 a\\fs b}") << QStringLiteral("a[auto 40]b[auto 24]");
    // Sizes are held between 2 and 3276 half-points; the negative size ends up at the lower limit.
    QTest::newRow("huge size is clamped") << QByteArray("{\\rtf1\\fs99999999999999 a\\fs-4 b}")
                                          << QStringLiteral("a[auto 3276]b[auto 2]");
    // The middle paragraph has no run at all, which is why two separators stand side by side.
    QTest::newRow("paragraph mark takes no run") << QByteArray("{\\rtf1\\b a\\par\\b0\\par b}")
                                                 << QStringLiteral("a[auto b 24]||b[auto 24]");
}

void TestRtfReader::formats()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    QCOMPARE(describe(rtf::parse(rtf)), expected);
}

void TestRtfReader::hostileInput_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected"); // null: any text will do

    // Large enough that a parser calling itself for each brace could run out of stack, and that
    // work growing with the square of the input would be noticed.
    const int n = 100000;
    QTest::newRow("deep nesting") << QByteArray(n, '{') + "\\b x" + QByteArray(n, '}')
                                  << QStringLiteral("x");
    QTest::newRow("deep nesting, never closed") << QByteArray(n, '{') + "x" << QStringLiteral("x");
    // The skipped group ends at its own closing brace, so the nested ones must be counted before
    // "shown" becomes text.
    QTest::newRow("deep nesting in a skipped group")
        << "{\\rtf1{\\*\\x" + QByteArray(n, '{') + "hidden" + QByteArray(n, '}') + "}shown}"
        << QStringLiteral("shown");
    // Closing braces before any group has opened do not end the document.
    QTest::newRow("stray closing braces") << QByteArray("}}}}{\\rtf1 a}") << QStringLiteral("a");
    QTest::newRow("huge numbers")
        << QByteArray("{\\rtf1\\cf99999999999999\\f-99999999999999\\deff99999999999 "
                      "{\\uc99999999999\\u99999999999 abc}\\u-99999999999 x}")
        << QStringLiteral("\uFFFD\uFFFD");
    // A length beyond the end of the input consumes the rest, bc and the brace included.
    QTest::newRow("huge binary length")
        << QByteArray("{\\rtf1 a\\bin99999999999999 bc}") << QStringLiteral("a");
    QTest::newRow("negative binary length")
        << QByteArray("{\\rtf1 a\\bin-5 b}") << QStringLiteral("ab");
    QTest::newRow("long control word")
        << "{\\rtf1\\" + QByteArray(n, 'a') + " x}" << QStringLiteral("x");
    QTest::newRow("long number") << "{\\rtf1\\fs" + QByteArray(n, '9') + " x}"
                                 << QStringLiteral("x");
    QTest::newRow("huge colour table")
        << "{\\rtf1{\\colortbl" + QByteArray(n, ';') + "}\\cf300 x}" << QStringLiteral("x");
    QByteArray fonts = "{\\rtf1{\\fonttbl";
    for (int i = 0; i < 5000; ++i)
        fonts += "{\\f" + QByteArray::number(i) + " F" + QByteArray::number(i) + ";}";
    QTest::newRow("huge font table") << fonts + "}\\f4000 x}" << QStringLiteral("x");
    QTest::newRow("font name never ended")
        << "{\\rtf1{\\fonttbl{\\f0 " + QByteArray(n, 'A') << QStringLiteral("");
    // n marks make n paragraphs, and these have n - 1 separators between them.
    QTest::newRow("many paragraphs")
        << "{\\rtf1 " + QByteArray("\\par").repeated(n) + "}" << QString(n - 1, QLatin1Char('\n'));
    // Bold changes at each letter, so the 25000 repeats give 50000 runs.
    QTest::newRow("many runs") << "{\\rtf1 " + QByteArray("\\b a\\b0 b").repeated(n / 4) + "}"
                               << QStringLiteral("ab").repeated(n / 4);
    QTest::newRow("lone surrogates and noncharacters")
        << QByteArray("{\\rtf1\\uc0 \\u-10179 a\\u-8704 \\u-560\\u-1\\u8233 b}")
        << QString(QChar(0xD83D)) + QLatin1Char('a') + QChar(0xDE00) + QChar(0xFFFD) +
               QChar(0xFFFD) + QChar(0x2028) + QLatin1Char('b');
    QTest::newRow("ends after a backslash") << QByteArray("{\\rtf1 a\\") << QStringLiteral("a");
    QTest::newRow("ends in a hex escape") << QByteArray("{\\rtf1 a\\'4") << QStringLiteral("a");
    // A minus sign without digits is not part of the number.
    QTest::newRow("ends in a minus sign") << QByteArray("{\\rtf1 a\\fs-") << QStringLiteral("a-");
    // Five characters are due to be skipped but the input ends after one.
    QTest::newRow("ends in a fallback")
        << QByteArray("{\\rtf1\\uc5\\u8364 a") << QStringLiteral("\u20AC");
    QTest::newRow("not RTF at all") << QByteArray("plain words") << QStringLiteral("plain words");
    QTest::newRow("empty") << QByteArray() << QStringLiteral("");
    QByteArray everyByte;
    // 16384 bytes. In each round a backslash is followed by ] and a group opens and closes around
    // a single character.
    for (int round = 0; round < 64; ++round)
        for (int b = 0; b < 256; ++b)
            everyByte += char(b);
    QTest::newRow("every byte value") << everyByte << QString();
}

void TestRtfReader::hostileInput()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    const QVector<rtf::Paragraph> paragraphs = rtf::parse(rtf);
    if (!expected.isNull())
        QCOMPARE(plainText(paragraphs), expected);

    // Even where no text is expected, load() must accept the input and agree with parse() on the
    // same bytes.
    QTextDocument doc;
    rtf::load(&doc, rtf);
    QCOMPARE(doc.toRawText(), plainText(paragraphs, QChar::ParagraphSeparator));
}

// QFontInfo needs a GUI application object, which QTEST_MAIN creates; a guiless main would not do.
QTEST_MAIN(TestRtfReader)
#include "tst_rtfreader.moc"
