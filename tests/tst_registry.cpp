/*
 * Checks how the registry layer reads keys and values from a hive, a text file in the registry
 * editor's export format. Most tests write a small hive for the row at hand, open the parameters
 * key through TRegistry and compare the value read or the text of the exception. init() points the
 * layer at a file in a temporary directory before each row, and cleanup() removes that file and
 * restores the path, so rows do not see each other's data. Further tests read a sample export with
 * driver records and offer things that are no regular file.
 */
#include "hivetext.h"
#include "testsdir.h"
#include <platform/errors.h>
#include <platform/platformtesting.h>
#include <platform/registry.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <functional>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using namespace hivetext;

// The message of the ERegistryException that f throws, or a null string.
QString errorOf(const std::function<void()> &f)
{
    // Turns an exception into a value that QCOMPARE can handle, so success and failure rows share
    // one check. An exception of another type passes through and is reported by QtTest as a
    // failure.
    try {
        f();
    } catch (const ERegistryException &e) {
        return e.message();
    }
    return QString();
}

} // namespace

// The private slots run in the order declared here, with init() and cleanup() around each row.
// writeHive() is kept out of the slots section so that QtTest does not take it for a test.
class TestRegistry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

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
    // Needs the path that init() sets, as it writes to wherever HivePath() points.
    void writeHive(const QByteArray &bytes);

    // The path as it was before the first SetHivePath(), kept so that it can be both checked and
    // restored.
    QString m_defaultHivePath;
    // Deletes itself with everything in it when the test object goes.
    QTemporaryDir m_dir;
};

// Runs ahead of the first init(), the last moment at which HivePath() still gives the built-in
// default.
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
    // Skipping in init() skips the test function too. onlyRegularFileRead is not on the list
    // because it decides for itself which systems it can run on.
    if (throughRegistry.contains(QTest::currentTestFunction()))
        QSKIP("reads the hive file only on systems without a registry");
#endif
    // Only the path is set and no file is made, so a test that writes nothing runs without a hive.
    SetHivePath(m_dir.filePath(QStringLiteral("hklm.reg")));
}

void TestRegistry::cleanup()
{
    // Names the temporary file explicitly instead of using HivePath(), which by now may point at
    // the sample file in the tests' data directory; that one must not be deleted. Removing a file
    // that was never written fails harmlessly.
    QFile::remove(m_dir.filePath(QStringLiteral("hklm.reg")));
    SetHivePath(m_defaultHivePath);
}

// The file is closed on return, so its bytes are on disk before a TRegistry looks for them. A
// failing check here returns from this helper only; the calling test is marked as failed but goes
// on.
void TestRegistry::writeHive(const QByteArray &bytes)
{
    QFile file(HivePath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Compares the saved path, because init() has already redirected the current one.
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

    // The column asks for the other root, so false stands for HKEY_LOCAL_MACHINE.
    const bool hklm = false;
    QTest::newRow("the key") << hklm << ParametersKey << false << true << true;
    QTest::newRow("the key, create requested") << hklm << ParametersKey << true << true << true;
    QTest::newRow("other case") << hklm << ParametersKey.toUpper() << false << true << true;
    QTest::newRow("leading backslash") << hklm << "\\" + ParametersKey << false << true << true;
    // The file has a section for the deeper key only. Its parent must open all the same, but
    // NumDevices belongs to the subkey and is not visible from here.
    QTest::newRow("parent listed only through its subkey")
        << hklm << "Software\\CARDSCAN" << false << true << false;
    QTest::newRow("missing key") << hklm << ParametersKey + "X" << false << false << false;
    // Asking for creation does not make a missing key appear: the open fails as it would without
    // the request.
    QTest::newRow("missing key, create requested")
        << hklm << "Software\\CARDSCAN\\Other" << true << false << false;
    // "Software\CARD" is the beginning of "Software\CARDSCAN" as text, but not a whole step of the
    // path, so comparing plain prefixes would wrongly open it.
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
    TRegistry reg(Win::KEY_QUERY_VALUE);
    reg.setRootKey(currentUser ? Win::HKEY_CURRENT_USER : Win::HKEY_LOCAL_MACHINE);
    QCOMPARE(reg.OpenKey(key, canCreate), opened);
    // Also asked after a failed open, where the answer has to be no.
    QCOMPARE(reg.ValueExists(QStringLiteral("NumDevices")), valueVisible);

    // Read-only: even a requested creation leaves the file as it was.

    QFile written(HivePath());
    // Compares the whole file byte for byte, so even rewriting it with other line ends would be
    // noticed.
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
    // Dropping the first byte damages the header while the key and its values stay intact, so only
    // the header check can turn this file down.
    QTest::newRow("header not recognised") << good.mid(1) << false;
    // A value of the same name exists, but under another key, and must not be found from here.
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
    TRegistry reg(Win::KEY_QUERY_VALUE);
    reg.setRootKey(Win::HKEY_LOCAL_MACHINE);
    // The flag doubles as the expected result: the one row that closes the key is the one row
    // whose open succeeds.
    QCOMPARE(reg.OpenKey(ParametersKey, true), closeAfterOpen);
    if (closeAfterOpen)
        reg.CloseKey();

    // The two reads fail differently: an integer that cannot be found raises the registry error,
    // while binary data just reports 0 bytes.
    QCOMPARE(errorOf([&] { reg.ReadInteger(QStringLiteral("NumDevices")); }),
             QStringLiteral("Failed to get data for 'NumDevices'"));
    // Known contents, so that a single byte written by the failed read would show.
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
    // The 32 bits are taken as a signed int, so ffffffff reads as -1.
    QTest::newRow("dword, top bit set") << R"("NumDevices"=dword:ffffffff)" << -1 << QString();
    // hex(4) is the same dword type spelled as bytes, lowest first: 01,02,03,04 gives 0x04030201.
    QTest::newRow("dword written as hex(4)")
        << R"("NumDevices"=hex(4):01,02,03,04)" << 0x04030201 << QString();
    QTest::newRow("name in other case") << R"("numdevices"=dword:00000002)" << 2 << QString();
    QTest::newRow("missing") << R"("Other"=dword:00000002)" << 0
                             << QStringLiteral("Failed to get data for 'NumDevices'");
    QTest::newRow("string") << R"("NumDevices"="3")" << 0 << invalid;
    // Four bytes would fit an integer, but the type is binary. The next row is the reverse: the
    // right type with a byte missing. Both are refused.
    QTest::newRow("binary of four bytes") << R"("NumDevices"=hex:03,00,00,00)" << 0 << invalid;
    QTest::newRow("hex(4) of three bytes") << R"("NumDevices"=hex(4):03,00,00)" << 0 << invalid;
    // hex(5) is a dword with its highest byte first. It is refused and not converted, and so is
    // the eight-byte hex(b) below.
    QTest::newRow("big-endian dword") << R"("NumDevices"=hex(5):00,00,00,03)" << 0 << invalid;
    QTest::newRow("qword") << R"("NumDevices"=hex(b):03,00,00,00,00,00,00,00)" << 0 << invalid;
}

void TestRegistry::readInteger()
{
    QFETCH(QString, line);
    QFETCH(int, expected);
    QFETCH(QString, error);

    writeHive(parametersHive(line));
    TRegistry reg(Win::KEY_QUERY_VALUE);
    reg.setRootKey(Win::HKEY_LOCAL_MACHINE);
    QVERIFY(reg.OpenKey(ParametersKey, false));
    int value = 0;
    // When the read throws, the assignment does not happen and value stays 0, which is why the
    // error rows expect 0.
    QCOMPARE(errorOf([&] { value = reg.ReadInteger(QStringLiteral("NumDevices")); }), error);
    QCOMPARE(value, expected);
}

void TestRegistry::readBinaryData_data()
{
    // The columns serve two calls: ReadBinaryData() where allowed is -1 and ReadBinaryPrefix()
    // otherwise.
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
    // A value that does not fit is an error, not a shortened read, and none of its bytes may reach
    // the buffer.
    QTest::newRow("longer than the buffer") << R"("PCICommonConfig"=hex:01,02,03,04,05)" << 4 << 0
                                            << QByteArray() << invalid << qint64(-1);
    QTest::newRow("string") << R"("PCICommonConfig"="abc")" << 64 << 0 << QByteArray() << invalid
                            << qint64(-1);
    QTest::newRow("expand string") << R"("PCICommonConfig"=hex(2):61,00,00,00)" << 64 << 0
                                   << QByteArray() << invalid << qint64(-1);
    QTest::newRow("dword") << R"("PCICommonConfig"=dword:00000001)" << 64 << 0 << QByteArray()
                           << invalid << qint64(-1);
    // Unlike an integer, missing binary data is no error: the size is 0, the same as for a value
    // that is present but empty.
    QTest::newRow("missing") << R"("Other"=hex:01)" << 4 << 0 << QByteArray() << QString()
                             << qint64(-1);
    QTest::newRow("empty binary") << R"("PCICommonConfig"=hex:)" << 4 << 0 << QByteArray()
                                  << QString() << qint64(-1);
    QTest::newRow("type none is read") << R"("PCICommonConfig"=hex(0):7f)" << 4 << 1
                                       << QByteArray("\x7f") << QString() << qint64(-1);
    // Unlike plain and expandable strings, this type is handed over as raw bytes. The expected
    // array needs its length given, or it would end at the first zero byte.
    QTest::newRow("multi string is read") << R"("PCICommonConfig"=hex(7):61,00,00,00)" << 4 << 4
                                          << QByteArray("a\0\0\0", 4) << QString() << qint64(-1);
    QTest::newRow("name in other case")
        << R"("pcicommonCONFIG"=hex:09)" << 4 << 1 << QByteArray("\x09") << QString() << qint64(-1);
    QTest::newRow("negative buffer size")
        << R"("PCICommonConfig"=hex:01)" << -1 << 0 << QByteArray() << invalid << qint64(-1);

    // Five bytes are within the limit of 5, so the first four fill the buffer. The next row has
    // six bytes, and the whole value is refused.
    QTest::newRow("prefix: longer than the buffer, within the allowed size")
        << R"("PCICommonConfig"=hex:01,02,03,04,05)" << 4 << 4 << QByteArray("\x01\x02\x03\x04")
        << QString() << qint64(5);
    QTest::newRow("prefix: longer than the allowed size")
        << R"("PCICommonConfig"=hex:01,02,03,04,05,06)" << 4 << 0 << QByteArray() << invalid
        << qint64(5);
    QTest::newRow("prefix: shorter than the buffer")
        << R"("PCICommonConfig"=hex:01,02)" << 4 << 2 << QByteArray("\x01\x02") << QString()
        << qint64(8);
    // The limit is 137438953408. Cut to 32 bits it would become -64, and the five bytes would be
    // refused as too long. The cast comes before the multiplication so that the product itself is
    // worked out in 64 bits.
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
    TRegistry reg(Win::KEY_QUERY_VALUE);
    reg.setRootKey(Win::HKEY_LOCAL_MACHINE);
    QVERIFY(reg.OpenKey(ParametersKey, false));

    // Guard bytes around the buffer show anything written outside the value.
    const int room = qMax(bufSize, 0);
    // Four guard bytes go on either side: a buffer of 4 makes 12 bytes with the value at offsets 4
    // to 7. A negative size leaves just the eight guard bytes.
    QByteArray buffer(room + 8, '\xEE');
    int size = -1;
    QCOMPARE(errorOf([&] {
                 const QString name = QStringLiteral("PCICommonConfig");
                 size = allowed < 0
                            ? reg.ReadBinaryData(name, buffer.data() + 4, bufSize)
                            : reg.ReadBinaryPrefix(name, buffer.data() + 4, bufSize, allowed);
             }),
             error);
    // After an error the size was never assigned and is still -1, so only successful rows compare
    // it.
    if (error.isEmpty())
        QCOMPARE(size, expected);
    QByteArray expectedBuffer(room + 8, '\xEE');
    // Replaces as many bytes as it puts in, so the length stays the same. With nothing read the
    // array remains all guard bytes, which is how error rows prove that the buffer was left alone.
    expectedBuffer.replace(4, read.size(), read);
    QCOMPARE(buffer, expectedBuffer);
}

// The file as the registry editor exports it: UTF-16 with a byte order mark,
// the records wrapped over continuation lines.
void TestRegistry::driverRecordsFromExportedFile()
{
    // Overrides the path from init(); cleanup() puts the default back and leaves the sample file
    // in place.
    SetHivePath(TestsDir() + QStringLiteral("/data/cards_utf16.reg"));
    TRegistry reg(Win::KEY_QUERY_VALUE);
    reg.setRootKey(Win::HKEY_LOCAL_MACHINE);
    QVERIFY(reg.OpenKey(ParametersKey, true));
    const int numDevices = reg.ReadInteger(QStringLiteral("NumDevices"));
    QCOMPARE(numDevices, 3);

    // Room for 64 records of 64 bytes, far more than the three in the file, so that the zeros
    // behind them can be checked as well.
    QByteArray table(64 * 64, '\0');
    QCOMPARE(reg.ReadBinaryData(QStringLiteral("PCICommonConfig"), table.data(), numDevices * 64),
             3 * 64);
    // A buffer for two records, 128 bytes, is too small for the 192 bytes stored, and the read
    // fails instead of returning the first two.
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
        // Each record begins with the vendor number at offset 0 and the device number at offset 2,
        // lowest byte first. For the third card, k = 2, they are at 128 and 130.
        vendors << qFromLittleEndian<quint16>(table.constData() + 64 * k);
        devices << qFromLittleEndian<quint16>(table.constData() + 64 * k + 2);
    }
    QCOMPARE(vendors, (QList<quint16>{0x7A3C, 0x8086, 0x7A3C}));
    QCOMPARE(devices, (QList<quint16>{0x0001, 0x7113, 0x0002}));
    // Offset 188 in the table. The cast is there because plain char may be signed.
    QCOMPARE(quint8(table[64 * 2 + 60]), quint8(11)); // the third card's interrupt line
    // The 61 unused records, 3904 bytes, must still be zero after both the successful read and the
    // refused one.
    QCOMPARE(table.mid(3 * 64), QByteArray(61 * 64, '\0'));
}

void TestRegistry::onlyRegularFileRead_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a FIFO without a writer") << "fifo";
    QTest::newRow("a directory") << "directory";
    QTest::newRow("a link to an endless device") << "device";
}

// Each kind could trap a reader that simply opens the path and reads to the end: a FIFO can block
// on opening, and the device never runs out of data.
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
    // Replaces the path from init(), so the hive is now the FIFO, directory or link itself.
    SetHivePath(path);

    // Opening a FIFO waits for a writer that never comes: end the process rather than
    // hang the test run if that happens.
    ::alarm(10);
    // Must be announced before OpenKey(), which prints it. QtTest fails the test if the warning
    // does not come, so this also checks that the user is told.
    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable(path + QStringLiteral(" is not a regular file; the registry is "
                                                          "read as having no keys")));
    TRegistry reg(Win::KEY_QUERY_VALUE);
    reg.setRootKey(Win::HKEY_LOCAL_MACHINE);
    // The result is kept and checked only after the alarm is cancelled. A failing check returns
    // immediately and would otherwise leave the alarm running to kill the process during a later
    // test.
    const bool opened = reg.OpenKey(ParametersKey, true);
    ::alarm(0);

    // Read as a registry without the key.
    QVERIFY(!opened);
    QCOMPARE(errorOf([&] { reg.ReadInteger(QStringLiteral("NumDevices")); }),
             QStringLiteral("Failed to get data for 'NumDevices'"));
    // cleanup() removes only the hive file, so each item is taken away here. A directory needs
    // rmdir; for the device, remove() deletes the link and not what it points to.
    if (kind == QLatin1String("directory"))
        QVERIFY(QDir(m_dir.path()).rmdir(kind));
    else
        QVERIFY(QFile::remove(path));
#endif
}

// Nothing here draws, so a core application is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TestRegistry)
#include "tst_registry.moc"
