#include <platform/errors.h>
#include <platform/hivefile.h>
#include <platform/hivepath.h>
#include <platform/registry.h>

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <functional>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const QString ParametersKey = QStringLiteral("Software\\CARDSCAN\\QBUSDRV\\Parameters");

QByteArray utf8Hive(const QString &body)
{
    return (QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n") + body).toUtf8();
}

// A hive with body under the driver's parameters key.
QByteArray parametersHive(const QString &body)
{
    return utf8Hive(QStringLiteral("[HKEY_LOCAL_MACHINE\\") + ParametersKey +
                    QStringLiteral("]\r\n") + body + QStringLiteral("\r\n"));
}

// How a string value is stored: UTF-16LE with its terminating null.
QByteArray storedString(const QString &text)
{
    QStringEncoder encoder(QStringConverter::Utf16LE);
    return QByteArray(encoder(text)) + QByteArray(2, '\0');
}

// The message of the ERegistryException that f throws, or a null string.
QString errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const ERegistryException &e) {
        return e.message();
    }
    return QString();
}

} // namespace

class TestRegistry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void parseValue_data();
    void parseValue();
    void sections_data();
    void sections();
    void encodings_data();
    void encodings();
    void truncatedInputNeverInventsBytes();
    void valueSizeCap_data();
    void valueSizeCap();

    void defaultHivePath();
    void openKey_data();
    void openKey();
    void readsWithoutOpenKey_data();
    void readsWithoutOpenKey();
    void readInteger_data();
    void readInteger();
    void readBinaryData_data();
    void readBinaryData();
    void driverRecordsFromExportedFile();
    void onlyRegularFileRead_data();
    void onlyRegularFileRead();

private:
    void writeHive(const QByteArray &bytes);

    QString m_defaultHivePath;
    QTemporaryDir m_dir;
};

void TestRegistry::initTestCase()
{
    m_defaultHivePath = HivePath();
    QVERIFY(m_dir.isValid());
}

void TestRegistry::init()
{
#ifdef _WIN32
    // There the registry layer reads the registry itself, not a hive file.
    static const QByteArrayList throughRegistry = {"openKey", "readsWithoutOpenKey", "readInteger",
                                                   "readBinaryData",
                                                   "driverRecordsFromExportedFile"};
    if (throughRegistry.contains(QTest::currentTestFunction()))
        QSKIP("reads the hive file only on systems without a registry");
#endif
    SetHivePath(m_dir.filePath(QStringLiteral("hklm.reg")));
}

void TestRegistry::cleanup()
{
    QFile::remove(m_dir.filePath(QStringLiteral("hklm.reg")));
    SetHivePath(m_defaultHivePath);
}

void TestRegistry::writeHive(const QByteArray &bytes)
{
    QFile file(HivePath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

void TestRegistry::parseValue_data()
{
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("found");
    QTest::addColumn<uint>("type");
    QTest::addColumn<QByteArray>("data");

    const auto hex = [](const char *h) { return QByteArray::fromHex(h); };
    QTest::newRow("dword") << R"("N"=dword:00000003)"
                           << "N" << true << uint(HiveDword) << hex("03000000");
    QTest::newRow("dword, fewer digits") << R"("N"=dword:1F)"
                                         << "N" << true << uint(HiveDword) << hex("1f000000");
    QTest::newRow("dword, all bits") << R"("N"=dword:fffffffe)"
                                     << "N" << true << uint(HiveDword) << hex("feffffff");
    QTest::newRow("binary") << R"("B"=hex:01,ab,FF)"
                            << "B" << true << uint(HiveBinary) << hex("01abff");
    QTest::newRow("binary, empty") << R"("B"=hex:)"
                                   << "B" << true << uint(HiveBinary) << QByteArray();
    QTest::newRow("binary, trailing comma") << R"("B"=hex:01,02,)"
                                            << "B" << true << uint(HiveBinary) << hex("0102");
    QTest::newRow("expand string") << R"("E"=hex(2):25,00,00,00)"
                                   << "E" << true << uint(HiveExpandString) << hex("25000000");
    QTest::newRow("multi string keeps its type")
        << R"("M"=hex(7):61,00,00,00,00,00)"
        << "M" << true << uint(HiveMultiString) << hex("610000000000");
    QTest::newRow("type number is hex")
        << R"("Q"=hex(b):01,00,00,00,00,00,00,00)"
        << "Q" << true << uint(HiveQword) << hex("0100000000000000");
    QTest::newRow("type none") << R"("Z"=hex(0):7f)"
                               << "Z" << true << uint(HiveNone) << hex("7f");
    QTest::newRow("string") << R"("S"="abc")"
                            << "S" << true << uint(HiveString) << storedString("abc");
    QTest::newRow("string, escapes") << R"("S"="a\"b\\c")"
                                     << "S" << true << uint(HiveString) << storedString(R"(a"b\c)");
    QTest::newRow("string, = and ; inside")
        << R"("S"="x=1;y")"
        << "S" << true << uint(HiveString) << storedString("x=1;y");
    QTest::newRow("string, not ASCII")
        << QString::fromUtf8(R"("S"="Grüße €")") << "S" << true << uint(HiveString)
        << storedString(QString::fromUtf8("Grüße €"));
    QTest::newRow("default value") << R"(@="d")"
                                   << "" << true << uint(HiveString) << storedString("d");
    QTest::newRow("name with escapes") << R"("a\"b\\"=dword:1)"
                                       << R"(a"b\)" << true << uint(HiveDword) << hex("01000000");
    QTest::newRow("spaces around =") << R"("N" = dword:5)"
                                     << "N" << true << uint(HiveDword) << hex("05000000");
    QTest::newRow("continuation lines") << "\"B\"=hex:01,02,\\\r\n  03,04,\\\r\n  05"
                                        << "B" << true << uint(HiveBinary) << hex("0102030405");
    QTest::newRow("continuation, LF only") << "\"B\"=hex:01,\\\n  02"
                                           << "B" << true << uint(HiveBinary) << hex("0102");
    QTest::newRow("name in other case")
        << R"("NumDevices"=dword:2)"
        << "NUMDEVICES" << true << uint(HiveDword) << hex("02000000");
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
    for (const auto &row : malformed)
        QTest::newRow(row[0]) << QString::fromUtf8(row[1]) << "S" << false << 0u << QByteArray();
}

void TestRegistry::parseValue()
{
    QFETCH(QString, lines);
    QFETCH(QString, name);
    QFETCH(bool, found);
    QFETCH(uint, type);
    QFETCH(QByteArray, data);

    const HiveFile hive =
        HiveFile::parse(parametersHive(lines + QStringLiteral("\r\n\"After\"=dword:00000007")));
    QVERIFY(hive.isValid());
    const QString path = QStringLiteral("HKEY_LOCAL_MACHINE\\") + ParametersKey;
    const HiveValue *value = hive.value(path, name);
    QCOMPARE(value != nullptr, found);
    if (value) {
        QCOMPARE(value->type, type);
        QCOMPARE(value->data, data);
    }
    const HiveValue *after = hive.value(path, QStringLiteral("After"));
    QVERIFY(after);
    QCOMPARE(after->data, QByteArray::fromHex("07000000"));
}

void TestRegistry::sections_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("expected"); // the dword's value, -1 for no such value

    QTest::newRow("value before any section") << ""
                                              << "Orphan" << -1;
    QTest::newRow("plain section") << "HKEY_LOCAL_MACHINE\\Software\\A"
                                   << "X" << 1;
    QTest::newRow("key in other case") << "hkey_local_machine\\SOFTWARE\\a"
                                       << "x" << 1;
    QTest::newRow("stray backslashes name the same key") << "HKEY_LOCAL_MACHINE\\Software\\A"
                                                         << "W" << 4;
    QTest::newRow("value under a deleted key") << "HKEY_LOCAL_MACHINE\\Software\\B"
                                               << "Y" << -1;
    QTest::newRow("value under a broken section line") << "HKEY_LOCAL_MACHINE\\Software\\C"
                                                       << "Z" << -1;
    QTest::newRow("broken section does not fall back to the one before")
        << "HKEY_LOCAL_MACHINE\\Software\\A"
        << "Z" << -1;
    QTest::newRow("value after a cut-off continuation") << "HKEY_LOCAL_MACHINE\\Software\\D"
                                                        << "V" << 5;
    QTest::newRow("cut-off continuation") << "HKEY_LOCAL_MACHINE\\Software\\A"
                                          << "Cut" << -1;
    QTest::newRow("subkey") << "HKEY_LOCAL_MACHINE\\Software\\A\\Sub"
                            << "S" << 6;
}

void TestRegistry::sections()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QFETCH(int, expected);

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
    QCOMPARE(value ? int(qFromLittleEndian<quint32>(value->data.constData())) : -1, expected);
}

void TestRegistry::encodings_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("valid");

    const QString text = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n"
                                        "[HKEY_LOCAL_MACHINE\\Software\\A]\r\n"
                                        "\"N\"=dword:0000002a\r\n");
    QStringEncoder toUtf16le(QStringConverter::Utf16LE);
    QStringEncoder toUtf16be(QStringConverter::Utf16BE);
    const QByteArray utf16le = toUtf16le(text);

    QTest::newRow("UTF-8") << text.toUtf8() << true;
    QTest::newRow("UTF-8 with BOM") << "\xEF\xBB\xBF" + text.toUtf8() << true;
    QTest::newRow("UTF-16LE with BOM") << "\xFF\xFE" + utf16le << true;
    QTest::newRow("UTF-16LE with BOM, odd last byte") << "\xFF\xFE" + utf16le + 'x' << true;
    QTest::newRow("UTF-16BE with BOM") << "\xFE\xFF" + QByteArray(toUtf16be(text)) << true;
    QTest::newRow("LF line ends") << QString(text).remove(u'\r').toUtf8() << true;
    QTest::newRow("REGEDIT4") << QString(text)
                                     .replace(
                                         QStringLiteral("Windows Registry Editor Version 5.00"),
                                         QStringLiteral("REGEDIT4"))
                                     .toUtf8()
                              << true;
    QTest::newRow("UTF-16 without BOM") << utf16le << false;
    QTest::newRow("unknown header") << text.mid(1).toUtf8() << false;
    QTest::newRow("header not on the first line") << "\r\n" + text.toUtf8() << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestRegistry::encodings()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, valid);

    const HiveFile hive = HiveFile::parse(file);
    QCOMPARE(hive.isValid(), valid);
    const HiveValue *value =
        hive.value(QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\A"), QStringLiteral("N"));
    QCOMPARE(value != nullptr, valid);
    if (value)
        QCOMPARE(value->data, QByteArray::fromHex("2a000000"));
}

// A file cut anywhere, even inside a UTF-16 code unit or a hex run, must parse,
// and a binary value read from it can only be shorter, never different.
void TestRegistry::truncatedInputNeverInventsBytes()
{
    QFile file(QStringLiteral(TESTS_DIR "/data/cards_utf16.reg"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray utf16 = file.readAll();
    const HiveFile full = HiveFile::parse(utf16);
    const QString path = QStringLiteral("HKEY_LOCAL_MACHINE\\") + ParametersKey;
    const HiveValue *whole = full.value(path, QStringLiteral("PCICommonConfig"));
    QVERIFY(whole);
    QCOMPARE(whole->data.size(), 3 * 64);

    for (qsizetype n = 0; n < utf16.size(); ++n) {
        const HiveFile cut = HiveFile::parse(utf16.first(n));
        const HiveValue *part = cut.value(path, QStringLiteral("PCICommonConfig"));
        if (part && !whole->data.startsWith(part->data))
            QFAIL(qPrintable(QStringLiteral("cut at %1 read other bytes").arg(n)));
    }
}

void TestRegistry::valueSizeCap_data()
{
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<bool>("kept");

    QTest::newRow("at the cap") << HiveFile::MaxValueSize << true;
    QTest::newRow("one byte over") << HiveFile::MaxValueSize + 1 << false;
}

void TestRegistry::valueSizeCap()
{
    QFETCH(qsizetype, size);
    QFETCH(bool, kept);

    // 1024 bytes a line, as a long export would wrap them.
    QByteArray lineOfBytes;
    for (int i = 0; i < 1024; ++i)
        lineOfBytes += "5a,";
    const QByteArray wrapped = lineOfBytes + "\\\r\n  ";
    QByteArray file = "Windows Registry Editor Version 5.00\r\n[HKEY_LOCAL_MACHINE\\A]\r\n"
                      "\"Big\"=hex:";
    file.reserve(file.size() + size * 3 + size / 1024 * 5 + 64);
    for (qsizetype i = 0; i < size / 1024; ++i)
        file += wrapped;
    for (qsizetype i = 0; i < size % 1024; ++i)
        file += "5a,";
    file += "\r\n\"Next\"=dword:00000001\r\n";

    const HiveFile hive = HiveFile::parse(file);
    const HiveValue *big =
        hive.value(QStringLiteral("HKEY_LOCAL_MACHINE\\A"), QStringLiteral("Big"));
    QCOMPARE(big != nullptr, kept);
    if (big)
        QCOMPARE(big->data.size(), size);
    QVERIFY(hive.value(QStringLiteral("HKEY_LOCAL_MACHINE\\A"), QStringLiteral("Next")));
}

void TestRegistry::defaultHivePath()
{
    QCOMPARE(m_defaultHivePath, QStringLiteral("/etc/card-setup/hklm.reg"));
}

void TestRegistry::openKey_data()
{
    QTest::addColumn<bool>("currentUser"); // root HKEY_CURRENT_USER instead
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("canCreate");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<bool>("valueVisible");

    const bool hklm = false;
    QTest::newRow("the key") << hklm << ParametersKey << false << true << true;
    QTest::newRow("the key, create requested") << hklm << ParametersKey << true << true << true;
    QTest::newRow("other case") << hklm << ParametersKey.toUpper() << false << true << true;
    QTest::newRow("leading backslash") << hklm << "\\" + ParametersKey << false << true << true;
    QTest::newRow("parent listed only through its subkey")
        << hklm << "Software\\CARDSCAN" << false << true << false;
    QTest::newRow("missing key") << hklm << ParametersKey + "X" << false << false << false;
    QTest::newRow("missing key, create requested")
        << hklm << "Software\\CARDSCAN\\Other" << true << false << false;
    QTest::newRow("partial name is no parent")
        << hklm << "Software\\CARD" << false << false << false;
    QTest::newRow("other root") << true << ParametersKey << false << false << false;
}

void TestRegistry::openKey()
{
    QFETCH(bool, currentUser);
    QFETCH(QString, key);
    QFETCH(bool, canCreate);
    QFETCH(bool, opened);
    QFETCH(bool, valueVisible);

    const QByteArray file = parametersHive(QStringLiteral("\"NumDevices\"=dword:00000001"));
    writeHive(file);
    TRegistry reg(KEY_QUERY_VALUE);
    reg.setRootKey(currentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE);
    QCOMPARE(reg.OpenKey(key, canCreate), opened);
    QCOMPARE(reg.ValueExists(QStringLiteral("NumDevices")), valueVisible);

    // Read-only: even a requested creation leaves the file as it was.

    QFile written(HivePath());
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), file);
}

void TestRegistry::readsWithoutOpenKey_data()
{
    QTest::addColumn<QByteArray>("file"); // empty: no hive file at all
    QTest::addColumn<bool>("closeAfterOpen");

    const QByteArray good = parametersHive(QStringLiteral("\"NumDevices\"=dword:00000001\r\n"
                                                          "\"PCICommonConfig\"=hex:01"));
    QTest::newRow("no hive file") << QByteArray() << false;
    QTest::newRow("header not recognised") << good.mid(1) << false;
    QTest::newRow("key missing")
        << utf8Hive(
               QStringLiteral("[HKEY_LOCAL_MACHINE\\Software\\Other]\r\n\"NumDevices\"=dword:1"))
        << false;
    QTest::newRow("key closed") << good << true;
}

// The scan ignores a failed open; every read after it must then fail quietly
// or with the registry error, never touch the buffer.
void TestRegistry::readsWithoutOpenKey()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, closeAfterOpen);

    if (!file.isEmpty())
        writeHive(file);
    TRegistry reg(KEY_QUERY_VALUE);
    reg.setRootKey(HKEY_LOCAL_MACHINE);
    QCOMPARE(reg.OpenKey(ParametersKey, true), closeAfterOpen);
    if (closeAfterOpen)
        reg.CloseKey();

    QCOMPARE(errorOf([&] { reg.ReadInteger(QStringLiteral("NumDevices")); }),
             QStringLiteral("Failed to get data for 'NumDevices'"));
    char buffer[4] = {'a', 'b', 'c', 'd'};
    QCOMPARE(reg.ReadBinaryData(QStringLiteral("PCICommonConfig"), buffer, sizeof buffer), 0);
    QCOMPARE(QByteArray(buffer, sizeof buffer), QByteArray("abcd"));
    QVERIFY(!reg.ValueExists(QStringLiteral("NumDevices")));
}

void TestRegistry::readInteger_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("error");

    const QString invalid = QStringLiteral("Invalid data type for 'NumDevices'");
    QTest::newRow("dword") << R"("NumDevices"=dword:00000003)" << 3 << QString();
    QTest::newRow("dword, top bit set") << R"("NumDevices"=dword:ffffffff)" << -1 << QString();
    QTest::newRow("dword written as hex(4)")
        << R"("NumDevices"=hex(4):01,02,03,04)" << 0x04030201 << QString();
    QTest::newRow("name in other case") << R"("numdevices"=dword:00000002)" << 2 << QString();
    QTest::newRow("missing") << R"("Other"=dword:00000002)" << 0
                             << QStringLiteral("Failed to get data for 'NumDevices'");
    QTest::newRow("string") << R"("NumDevices"="3")" << 0 << invalid;
    QTest::newRow("binary of four bytes") << R"("NumDevices"=hex:03,00,00,00)" << 0 << invalid;
    QTest::newRow("hex(4) of three bytes") << R"("NumDevices"=hex(4):03,00,00)" << 0 << invalid;
    QTest::newRow("big-endian dword") << R"("NumDevices"=hex(5):00,00,00,03)" << 0 << invalid;
    QTest::newRow("qword") << R"("NumDevices"=hex(b):03,00,00,00,00,00,00,00)" << 0 << invalid;
}

void TestRegistry::readInteger()
{
    QFETCH(QString, line);
    QFETCH(int, expected);
    QFETCH(QString, error);

    writeHive(parametersHive(line));
    TRegistry reg(KEY_QUERY_VALUE);
    reg.setRootKey(HKEY_LOCAL_MACHINE);
    QVERIFY(reg.OpenKey(ParametersKey, false));
    int value = 0;
    QCOMPARE(errorOf([&] { value = reg.ReadInteger(QStringLiteral("NumDevices")); }), error);
    QCOMPARE(value, expected);
}

void TestRegistry::readBinaryData_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("bufSize");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QByteArray>("read"); // bytes that land in the buffer
    QTest::addColumn<QString>("error");
    // The rows below read whole values up to the buffer's size; this column gives the
    // longest value allowed when only a prefix is read (-1: the whole value is read).
    QTest::addColumn<qint64>("allowed");

    const QString invalid = QStringLiteral("Invalid data type for 'PCICommonConfig'");
    QTest::newRow("exactly the buffer size")
        << R"("PCICommonConfig"=hex:01,02,03,04)" << 4 << 4 << QByteArray("\x01\x02\x03\x04")
        << QString() << qint64(-1);
    QTest::newRow("shorter than the buffer") << R"("PCICommonConfig"=hex:01,02)" << 4 << 2
                                             << QByteArray("\x01\x02") << QString() << qint64(-1);
    QTest::newRow("longer than the buffer") << R"("PCICommonConfig"=hex:01,02,03,04,05)" << 4 << 0
                                            << QByteArray() << invalid << qint64(-1);
    QTest::newRow("string") << R"("PCICommonConfig"="abc")" << 64 << 0 << QByteArray() << invalid
                            << qint64(-1);
    QTest::newRow("expand string") << R"("PCICommonConfig"=hex(2):61,00,00,00)" << 64 << 0
                                   << QByteArray() << invalid << qint64(-1);
    QTest::newRow("dword") << R"("PCICommonConfig"=dword:00000001)" << 64 << 0 << QByteArray()
                           << invalid << qint64(-1);
    QTest::newRow("missing") << R"("Other"=hex:01)" << 4 << 0 << QByteArray() << QString()
                             << qint64(-1);
    QTest::newRow("empty binary") << R"("PCICommonConfig"=hex:)" << 4 << 0 << QByteArray()
                                  << QString() << qint64(-1);
    QTest::newRow("type none is read") << R"("PCICommonConfig"=hex(0):7f)" << 4 << 1
                                       << QByteArray("\x7f") << QString() << qint64(-1);
    QTest::newRow("multi string is read") << R"("PCICommonConfig"=hex(7):61,00,00,00)" << 4 << 4
                                          << QByteArray("a\0\0\0", 4) << QString() << qint64(-1);
    QTest::newRow("name in other case")
        << R"("pcicommonCONFIG"=hex:09)" << 4 << 1 << QByteArray("\x09") << QString() << qint64(-1);
    QTest::newRow("negative buffer size")
        << R"("PCICommonConfig"=hex:01)" << -1 << 0 << QByteArray() << invalid << qint64(-1);

    QTest::newRow("prefix: longer than the buffer, within the allowed size")
        << R"("PCICommonConfig"=hex:01,02,03,04,05)" << 4 << 4 << QByteArray("\x01\x02\x03\x04")
        << QString() << qint64(5);
    QTest::newRow("prefix: longer than the allowed size")
        << R"("PCICommonConfig"=hex:01,02,03,04,05,06)" << 4 << 0 << QByteArray() << invalid
        << qint64(5);
    QTest::newRow("prefix: shorter than the buffer")
        << R"("PCICommonConfig"=hex:01,02)" << 4 << 2 << QByteArray("\x01\x02") << QString()
        << qint64(8);
    QTest::newRow("prefix: an allowed size past 32 bits")
        << R"("PCICommonConfig"=hex:01,02,03,04,05)" << 4 << 4 << QByteArray("\x01\x02\x03\x04")
        << QString() << qint64(0x7fffffff) * 64;
    QTest::newRow("prefix: string")
        << R"("PCICommonConfig"="abc")" << 64 << 0 << QByteArray() << invalid << qint64(64);
}

void TestRegistry::readBinaryData()
{
    QFETCH(QString, line);
    QFETCH(int, bufSize);
    QFETCH(int, expected);
    QFETCH(QByteArray, read);
    QFETCH(QString, error);
    QFETCH(qint64, allowed);

    writeHive(parametersHive(line));
    TRegistry reg(KEY_QUERY_VALUE);
    reg.setRootKey(HKEY_LOCAL_MACHINE);
    QVERIFY(reg.OpenKey(ParametersKey, false));

    // Guard bytes around the buffer show anything written outside the value.
    const int room = qMax(bufSize, 0);
    QByteArray buffer(room + 8, '\xEE');
    int size = -1;
    QCOMPARE(errorOf([&] {
                 const QString name = QStringLiteral("PCICommonConfig");
                 size = allowed < 0
                            ? reg.ReadBinaryData(name, buffer.data() + 4, bufSize)
                            : reg.ReadBinaryPrefix(name, buffer.data() + 4, bufSize, allowed);
             }),
             error);
    if (error.isEmpty())
        QCOMPARE(size, expected);
    QByteArray expectedBuffer(room + 8, '\xEE');
    expectedBuffer.replace(4, read.size(), read);
    QCOMPARE(buffer, expectedBuffer);
}

// The file as the registry editor exports it: UTF-16 with a byte order mark,
// the records wrapped over continuation lines.
void TestRegistry::driverRecordsFromExportedFile()
{
    SetHivePath(QStringLiteral(TESTS_DIR "/data/cards_utf16.reg"));
    TRegistry reg(KEY_QUERY_VALUE);
    reg.setRootKey(HKEY_LOCAL_MACHINE);
    QVERIFY(reg.OpenKey(ParametersKey, true));
    const int numDevices = reg.ReadInteger(QStringLiteral("NumDevices"));
    QCOMPARE(numDevices, 3);

    QByteArray table(64 * 64, '\0');
    QCOMPARE(reg.ReadBinaryData(QStringLiteral("PCICommonConfig"), table.data(), numDevices * 64),
             3 * 64);
    QCOMPARE(errorOf([&] {
                 reg.ReadBinaryData(QStringLiteral("PCICommonConfig"), table.data(), 2 * 64);
             }),
             QStringLiteral("Invalid data type for 'PCICommonConfig'"));
    QCOMPARE(errorOf([&] { reg.ReadInteger(QStringLiteral("DriverName")); }),
             QStringLiteral("Invalid data type for 'DriverName'"));
    reg.CloseKey();

    QList<quint16> vendors;
    QList<quint16> devices;
    for (int k = 0; k < numDevices; ++k) {
        vendors << qFromLittleEndian<quint16>(table.constData() + 64 * k);
        devices << qFromLittleEndian<quint16>(table.constData() + 64 * k + 2);
    }
    QCOMPARE(vendors, (QList<quint16>{0x7A3C, 0x8086, 0x7A3C}));
    QCOMPARE(devices, (QList<quint16>{0x0001, 0x7113, 0x0002}));
    QCOMPARE(quint8(table[64 * 2 + 60]), quint8(11)); // the third card's interrupt line
    QCOMPARE(table.mid(3 * 64), QByteArray(61 * 64, '\0'));

    const HiveFile hive = HiveFile::load(HivePath());
    const HiveValue *name = hive.value(QStringLiteral("HKEY_LOCAL_MACHINE\\") + ParametersKey,
                                       QStringLiteral("DriverName"));
    QVERIFY(name);
    QCOMPARE(name->data, storedString(QStringLiteral("qbusdrv \"PCI\" driver")));
}

void TestRegistry::onlyRegularFileRead_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a FIFO without a writer") << "fifo";
    QTest::newRow("a directory") << "directory";
    QTest::newRow("a link to an endless device") << "device";
}

void TestRegistry::onlyRegularFileRead()
{
#ifndef Q_OS_UNIX
    QSKIP("FIFOs and devices are made here with POSIX calls");
#else
    QFETCH(QString, kind);
    // Everything made here lies in the test's own directory; the device is reached
    // through a link.
    const QString path = m_dir.filePath(kind);
    if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (kind == QLatin1String("directory"))
        QVERIFY(QDir(m_dir.path()).mkdir(kind));
    else
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    SetHivePath(path);

    // Opening a FIFO waits for a writer that never comes: end the process rather than
    // hang the test run if that happens.
    ::alarm(10);
    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable(path + QStringLiteral(" is not a regular file; the registry is "
                                                          "read as having no keys")));
    TRegistry reg(KEY_QUERY_VALUE);
    reg.setRootKey(HKEY_LOCAL_MACHINE);
    const bool opened = reg.OpenKey(ParametersKey, true);
    ::alarm(0);

    // Read as a registry without the key.
    QVERIFY(!opened);
    QCOMPARE(errorOf([&] { reg.ReadInteger(QStringLiteral("NumDevices")); }),
             QStringLiteral("Failed to get data for 'NumDevices'"));
    if (kind == QLatin1String("directory"))
        QVERIFY(QDir(m_dir.path()).rmdir(kind));
    else
        QVERIFY(QFile::remove(path));
#endif
}

QTEST_GUILESS_MAIN(TestRegistry)
#include "tst_registry.moc"
