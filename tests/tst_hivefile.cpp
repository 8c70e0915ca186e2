/*
 * Tests that HiveFile reads registry export text into typed values and drops what is malformed
 * without losing what follows. The tests build a hive in memory or read a sample export, pass it
 * to the parser, and look values up by key path and name, where a null pointer means that there is
 * no such value. The bad cases are often followed by a good value, so a parser that loses its
 * place fails even when it rejects the bad line correctly. The last two tests cover input cut at
 * any byte and the size limit of one value.
 */
#include "hivetext.h"
#include "testsdir.h"
#include <formats/hivefile.h>

#include <QFile>
#include <QStringEncoder>
#include <QTest>
#include <QtEndian>

namespace {

using namespace hivetext;

// How a string value is stored: UTF-16LE with its terminating null.
QByteArray storedString(const QString &text)
{
    // The encoder writes no byte order mark unless asked to. "abc" becomes 61 00 62 00 63 00 and
    // then 00 00, eight bytes in all.
    QStringEncoder encoder(QStringConverter::Utf16LE);
    return QByteArray(encoder(text)) + QByteArray(2, '\0');
}

} // namespace

// Each _data slot fills the table for the slot of the same name; exportedFile and
// truncatedInputNeverInventsBytes have none and run once.
class TestHiveFile : public QObject
{
    Q_OBJECT

private slots:
    void parseValue_data();
    void parseValue();
    void sections_data();
    void sections();
    void encodings_data();
    void encodings();
    void exportedFile();
    void truncatedInputNeverInventsBytes();
    void valueSizeCap_data();
    void valueSizeCap();
};

void TestHiveFile::parseValue_data()
{
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("found");
    QTest::addColumn<uint>("type");
    QTest::addColumn<QByteArray>("data");

    const auto hex = [](const char *h) { return QByteArray::fromHex(h); };
    // A dword is written as a number but kept as four bytes, lowest first: 00000003 becomes 03 00
    // 00 00. With fewer digits, as in the next row, the value is filled up with zeros at the top.
    QTest::newRow("dword") << R"("N"=dword:00000003)"
                           << "N" << true << uint(HiveDword) << hex("03000000");
    QTest::newRow("dword, fewer digits") << R"("N"=dword:1F)"
                                         << "N" << true << uint(HiveDword) << hex("1f000000");
    QTest::newRow("dword, all bits") << R"("N"=dword:fffffffe)"
                                     << "N" << true << uint(HiveDword) << hex("feffffff");
    QTest::newRow("binary") << R"("B"=hex:01,ab,FF)"
                            << "B" << true << uint(HiveBinary) << hex("01abff");
    // An empty list is a value with no bytes, which is not the same as a missing value: found
    // stays true.
    QTest::newRow("binary, empty") << R"("B"=hex:)"
                                   << "B" << true << uint(HiveBinary) << QByteArray();
    QTest::newRow("binary, trailing comma") << R"("B"=hex:01,02,)"
                                            << "B" << true << uint(HiveBinary) << hex("0102");
    // The number in brackets becomes the value's type and the bytes are kept as written, with no
    // decoding and no added null.
    QTest::newRow("expand string") << R"("E"=hex(2):25,00,00,00)"
                                   << "E" << true << uint(HiveExpandString) << hex("25000000");
    QTest::newRow("multi string keeps its type")
        << R"("M"=hex(7):61,00,00,00,00,00)"
        << "M" << true << uint(HiveMultiString) << hex("610000000000");
    // The b in brackets is read as hexadecimal 11, the type of a 64-bit number. Reading it as
    // decimal would reject the line.
    QTest::newRow("type number is hex")
        << R"("Q"=hex(b):01,00,00,00,00,00,00,00)"
        << "Q" << true << uint(HiveQword) << hex("0100000000000000");
    QTest::newRow("type none") << R"("Z"=hex(0):7f)"
                               << "Z" << true << uint(HiveNone) << hex("7f");
    QTest::newRow("string") << R"("S"="abc")"
                            << "S" << true << uint(HiveString) << storedString("abc");
    // The backslash escapes only a quote or another backslash here; the stored text has the plain
    // characters. An escape such as \n is among the malformed rows below.
    QTest::newRow("string, escapes") << R"("S"="a\"b\\c")"
                                     << "S" << true << uint(HiveString) << storedString(R"(a"b\c)");
    QTest::newRow("string, = and ; inside")
        << R"("S"="x=1;y")"
        << "S" << true << uint(HiveString) << storedString("x=1;y");
    QTest::newRow("string, not ASCII")
        << QString::fromUtf8(R"("S"="Grüße €")") << "S" << true << uint(HiveString)
        << storedString(QString::fromUtf8("Grüße €"));
    // The @ sign stands for the key's unnamed value, which is looked up with an empty name.
    QTest::newRow("default value") << R"(@="d")"
                                   << "" << true << uint(HiveString) << storedString("d");
    QTest::newRow("name with escapes") << R"("a\"b\\"=dword:1)"
                                       << R"(a"b\)" << true << uint(HiveDword) << hex("01000000");
    QTest::newRow("spaces around =") << R"("N" = dword:5)"
                                     << "N" << true << uint(HiveDword) << hex("05000000");
    // A backslash at the end of a line joins the next one to it, and the blanks that begin that
    // line are skipped, so three lines yield the five bytes 01 to 05.
    QTest::newRow("continuation lines") << "\"B\"=hex:01,02,\\\r\n  03,04,\\\r\n  05"
                                        << "B" << true << uint(HiveBinary) << hex("0102030405");
    QTest::newRow("continuation, LF only") << "\"B\"=hex:01,\\\n  02"
                                           << "B" << true << uint(HiveBinary) << hex("0102");
    QTest::newRow("name in other case")
        << R"("NumDevices"=dword:2)"
        << "NUMDEVICES" << true << uint(HiveDword) << hex("02000000");
    // N and n are one name. The second line replaces the type as well as the data: the dword is
    // gone and one binary byte is left.
    QTest::newRow("later value wins") << "\"N\"=dword:1\r\n\"n\"=hex:09"
                                      << "N" << true << uint(HiveBinary) << hex("09");

    // Malformed lines are dropped; the line after them must still be read.
    const char *malformed[][2] = {
        {"bad escape", R"("S"="a\nb")"},
        {"unterminated string", R"("S"="abc)"},
        {"junk after string", R"("S"="abc"x)"},
        {"single hex digit", R"("S"=hex:01,2,03)"},
        {"three hex digits", R"("S"=hex:01,234)"},
        {"not a hex digit", R"("S"=hex:0g)"},
        {"empty hex byte", R"("S"=hex:01,,02)"},
        {"dword, nine digits", R"("S"=dword:000000001)"},
        {"dword, not hex", R"("S"=dword:xyz)"},
        {"dword, empty", R"("S"=dword:)"},
        {"unknown type", R"("S"=qword:1)"},
        {"missing =", R"("S" dword:1)"},
        {"unterminated name", R"("S=dword:1)"},
        {"unclosed type number", R"("S"=hex(2:00)"},
        {"type number not hex", R"("S"=hex(z):00)"},
        {"type number too long", R"("S"=hex(123456789):00)"},
        {"deletion", R"("S"=-)"},
        {"bad byte in continuation", "\"S\"=hex:01,\\\r\n  zz"},
        {"continuation cut by the next value", "\"S\"=hex:01,\\"},
    };
    // With found false the type and data columns go unused. In the last row the text ends in a
    // backslash, so the line parseValue() adds after it lands where more hex digits were expected.
    for (const auto &row : malformed)
        QTest::newRow(row[0]) << QString::fromUtf8(row[1]) << "S" << false << 0u << QByteArray();
}

void TestHiveFile::parseValue()
{
    QFETCH(QString, lines);
    QFETCH(QString, name);
    QFETCH(bool, found);
    QFETCH(uint, type);
    QFETCH(QByteArray, data);

    // A good value is added behind the row's own lines. It has to survive every row, the malformed
    // ones included, which shows that the parser found its way back to a line start.
    const HiveFile hive =
        HiveFile::parse(parametersHive(lines + QStringLiteral("\r\n\"After\"=dword:00000007")));
    QVERIFY(hive.isValid());
    const QString path = QStringLiteral("HKEY_LOCAL_MACHINE\\") + ParametersKey;
    const HiveValue *value = hive.value(path, name);
    // Settles whether the value exists before anything is read through the pointer; for a
    // malformed row null is the right answer.
    QCOMPARE(value != nullptr, found);
    if (value) {
        QCOMPARE(value->type, type);
        QCOMPARE(value->data, data);
    }
    const HiveValue *after = hive.value(path, QStringLiteral("After"));
    // A failed QVERIFY leaves the function, so the next line does not follow a null pointer.
    QVERIFY(after);
    QCOMPARE(after->data, QByteArray::fromHex("07000000"));
}

void TestHiveFile::sections_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("expected"); // the dword's value, -1 for no such value

    // The empty path asks for a value that belongs to no key. The line stands before the first
    // section and has to be dropped.
    QTest::newRow("value before any section") << ""
                                              << "Orphan" << -1;
    QTest::newRow("plain section") << "HKEY_LOCAL_MACHINE\\Software\\A"
                                   << "X" << 1;
    QTest::newRow("key in other case") << "hkey_local_machine\\SOFTWARE\\a"
                                       << "x" << 1;
    // The section line has a doubled backslash and one at the end. Both are ignored, so W joins X
    // under the same key.
    QTest::newRow("stray backslashes name the same key") << "HKEY_LOCAL_MACHINE\\Software\\A"
                                                         << "W" << 4;
    // A minus sign after the bracket marks a key to be deleted, and values listed under it must
    // not appear.
    QTest::newRow("value under a deleted key") << "HKEY_LOCAL_MACHINE\\Software\\B"
                                               << "Y" << -1;
    QTest::newRow("value under a broken section line") << "HKEY_LOCAL_MACHINE\\Software\\C"
                                                       << "Z" << -1;
    // The line for C lacks its closing bracket. Z must not turn up under C, nor under the earlier
    // key A; it is dropped until a good section line comes.
    QTest::newRow("broken section does not fall back to the one before")
        << "HKEY_LOCAL_MACHINE\\Software\\A"
        << "Z" << -1;
    // The hex list before section D ends in a backslash with nothing to continue it. The section
    // line must still count as one and not be swallowed as more hex, or V would be lost.
    QTest::newRow("value after a cut-off continuation") << "HKEY_LOCAL_MACHINE\\Software\\D"
                                                        << "V" << 5;
    QTest::newRow("cut-off continuation") << "HKEY_LOCAL_MACHINE\\Software\\A"
                                          << "Cut" << -1;
    QTest::newRow("subkey") << "HKEY_LOCAL_MACHINE\\Software\\A\\Sub"
                            << "S" << 6;
}

void TestHiveFile::sections()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QFETCH(int, expected);

    // All rows query this one text, so a change to a line can affect several of them. The numbers
    // differ from line to line, so a value that lands under the wrong key is noticed.
    const HiveFile hive =
        HiveFile::parse(utf8Hive(QStringLiteral("; exported for the tests\r\n"
                                                "\"Orphan\"=dword:00000009\r\n"
                                                "[HKEY_LOCAL_MACHINE\\Software\\A]\r\n"
                                                "\"X\"=dword:00000001\r\n"
                                                "[-HKEY_LOCAL_MACHINE\\Software\\B]\r\n"
                                                "\"Y\"=dword:00000002\r\n"
                                                "[HKEY_LOCAL_MACHINE\\Software\\C\r\n"
                                                "\"Z\"=dword:00000003\r\n"
                                                "[HKEY_LOCAL_MACHINE\\\\Software\\A\\]\r\n"
                                                "\"W\"=dword:00000004\r\n"
                                                "\"Cut\"=hex:01,02,\\\r\n"
                                                "[HKEY_LOCAL_MACHINE\\Software\\D]\r\n"
                                                "\"V\"=dword:00000005\r\n"
                                                "[HKEY_LOCAL_MACHINE\\Software\\a\\Sub]\r\n"
                                                "\"S\"=dword:00000006\r\n")));

    const HiveValue *value = hive.value(path, name);
    // Each value expected to be found is a dword, so four bytes are there to read. None is
    // negative, which leaves -1 free to mean no value.
    QCOMPARE(value ? int(qFromLittleEndian<quint32>(value->data.constData())) : -1, expected);
}

void TestHiveFile::encodings_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("valid");

    const QString text = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n"
                                        "[HKEY_LOCAL_MACHINE\\Software\\A]\r\n"
                                        "\"N\"=dword:0000002a\r\n");
    QStringEncoder toUtf16le(QStringConverter::Utf16LE);
    QStringEncoder toUtf16be(QStringConverter::Utf16BE);
    // Holds no byte order mark; the rows below put one in front where the case calls for it.
    const QByteArray utf16le = toUtf16le(text);

    QTest::newRow("UTF-8") << text.toUtf8() << true;
    QTest::newRow("UTF-8 with BOM") << "\xEF\xBB\xBF" + text.toUtf8() << true;
    QTest::newRow("UTF-16LE with BOM") << "\xFF\xFE" + utf16le << true;
    // The extra byte is half of a UTF-16 unit. It must be ignored and not spoil the text before
    // it.
    QTest::newRow("UTF-16LE with BOM, odd last byte") << "\xFF\xFE" + utf16le + 'x' << true;
    QTest::newRow("UTF-16BE with BOM") << "\xFE\xFF" + QByteArray(toUtf16be(text)) << true;
    QTest::newRow("LF line ends") << QString(text).remove(u'\r').toUtf8() << true;
    QTest::newRow("REGEDIT4") << QString(text)
                                     .replace(
                                         QStringLiteral("Windows Registry Editor Version 5.00"),
                                         QStringLiteral("REGEDIT4"))
                                     .toUtf8()
                              << true;
    // Without the mark nothing announces two-byte text, and a zero byte follows each letter of the
    // header, so the file is not recognised.
    QTest::newRow("UTF-16 without BOM") << utf16le << false;
    // Dropping the first character leaves "indows Registry Editor", which is close to a header but
    // must not pass for one.
    QTest::newRow("unknown header") << text.mid(1).toUtf8() << false;
    QTest::newRow("header not on the first line") << "\r\n" + text.toUtf8() << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestHiveFile::encodings()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, valid);

    const HiveFile hive = HiveFile::parse(file);
    QCOMPARE(hive.isValid(), valid);
    // Asked even when the hive is not valid: the lookup must then answer null. In the valid rows
    // it finds 0x2a, stored as 2a 00 00 00.
    const HiveValue *value =
        hive.value(QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\A"), QStringLiteral("N"));
    QCOMPARE(value != nullptr, valid);
    if (value)
        QCOMPARE(value->data, QByteArray::fromHex("2a000000"));
}

// The file as the registry editor exports it: UTF-16 with a byte order mark, the records
// wrapped over continuation lines.
void TestHiveFile::exportedFile()
{
    const HiveFile hive = HiveFile::load(TestsDir() + QStringLiteral("/data/cards_utf16.reg"));
    QVERIFY(hive.isValid());
    const QString path = QStringLiteral("HKEY_LOCAL_MACHINE\\") + ParametersKey;
    const HiveValue *name = hive.value(path, QStringLiteral("DriverName"));
    QVERIFY(name);
    // The value must come out with plain quotes and its ending null: 20 characters and the null
    // make 42 bytes.
    QCOMPARE(name->data, storedString(QStringLiteral("qbusdrv \"PCI\" driver")));
}

// A file cut anywhere, even inside a UTF-16 code unit or a hex run, must parse,
// and a binary value read from it can only be shorter, never different.
void TestHiveFile::truncatedInputNeverInventsBytes()
{
    QFile file(TestsDir() + QStringLiteral("/data/cards_utf16.reg"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray utf16 = file.readAll();
    const HiveFile full = HiveFile::parse(utf16);
    const QString path = QStringLiteral("HKEY_LOCAL_MACHINE\\") + ParametersKey;
    const HiveValue *whole = full.value(path, QStringLiteral("PCICommonConfig"));
    QVERIFY(whole);
    // Checks the reference first. If the full value were empty or short, the comparisons in the
    // loop would prove little.
    QCOMPARE(whole->data.size(), 3 * 64);

    // Tries each prefix, from no bytes up to one short of the whole file, so cuts fall inside the
    // byte order mark, the header, a code unit and a hex pair.
    for (qsizetype n = 0; n < utf16.size(); ++n) {
        const HiveFile cut = HiveFile::parse(utf16.first(n));
        const HiveValue *part = cut.value(path, QStringLiteral("PCICommonConfig"));
        // A missing value is accepted, since an early cut may remove it. If one is there, it must
        // be a beginning of the full data; a half-read hex pair turned into a byte would fail
        // here. The message names the length at which it went wrong.
        if (part && !whole->data.startsWith(part->data))
            QFAIL(qPrintable(QStringLiteral("cut at %1 read other bytes").arg(n)));
    }
}

void TestHiveFile::valueSizeCap_data()
{
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<bool>("kept");

    QTest::newRow("at the cap") << HiveFile::MaxValueSize << true;
    // A single byte over the limit must make the value vanish; it is not cut down to the limit.
    QTest::newRow("one byte over") << HiveFile::MaxValueSize + 1 << false;
}

void TestHiveFile::valueSizeCap()
{
    QFETCH(qsizetype, size);
    QFETCH(bool, kept);

    // 1024 bytes a line, as a long export would wrap them.
    QByteArray lineOfBytes;
    for (int i = 0; i < 1024; ++i)
        lineOfBytes += "5a,";
    // Adds the backslash, the line end and two blanks, five characters for each full line. That is
    // where the 5 in the reserve() below comes from.
    const QByteArray wrapped = lineOfBytes + "\\\r\n  ";
    QByteArray file = "Windows Registry Editor Version 5.00\r\n[HKEY_LOCAL_MACHINE\\A]\r\n"
                      "\"Big\"=hex:";
    // Three characters a byte plus the line ends, with 64 to spare for the tail, so the text is
    // not copied over and over while it grows.
    file.reserve(file.size() + size * 3 + size / 1024 * 5 + 64);
    for (qsizetype i = 0; i < size / 1024; ++i)
        file += wrapped;
    // Writes what does not fill a line. A size of 2049 gives two full lines and one byte here;
    // 2048 gives none, and the value then ends on a line of blanks.
    for (qsizetype i = 0; i < size % 1024; ++i)
        file += "5a,";
    file += "\r\n\"Next\"=dword:00000001\r\n";

    const HiveFile hive = HiveFile::parse(file);
    const HiveValue *big =
        hive.value(QStringLiteral("HKEY_LOCAL_MACHINE\\A"), QStringLiteral("Big"));
    // Beyond the limit the value has to be absent, while the lookup of Next below shows that the
    // parser still skipped to its end and went on.
    QCOMPARE(big != nullptr, kept);
    if (big)
        QCOMPARE(big->data.size(), size);
    QVERIFY(hive.value(QStringLiteral("HKEY_LOCAL_MACHINE\\A"), QStringLiteral("Next")));
}

// Only files and text are involved, so a QCoreApplication is enough and the test runs without a
// display.
QTEST_GUILESS_MAIN(TestHiveFile)
#include "tst_hivefile.moc"
