// The driver's records come from outside the program: whatever the registry holds,
// the scan of installed cards must never read or write past its record table, nor
// hand the host anything but the maker's records inside it.

#include <platform/errors.h>
#include <platform/platformtesting.h>
#include <supporter/cardscan.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace {

const QString &hivePath()
{
    static const QString path = QStringLiteral("/tmp/fuzz_cardscan_%1.reg").arg(qint64(::getpid()));
    static const bool cleanUp = [] {
        std::atexit([] { QFile::remove(hivePath()); });
        return true;
    }();
    Q_UNUSED(cleanUp)
    return path;
}

QByteArray hexList(const QByteArray &bytes)
{
    QByteArray out;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i)
            out += ',';
        out += QByteArray::number(uchar(bytes[i]), 16).rightJustified(2, '0');
    }
    return out;
}

// A hive holding the count and the records, stored with the given type.
QByteArray driverHive(qint32 numDevices, uint8_t type, const QByteArray &records)
{
    QByteArray h = "Windows Registry Editor Version 5.00\r\n\r\n"
                   "[HKEY_LOCAL_MACHINE\\SOFTWARE\\CARDSCAN\\QBUSDRV\\Parameters]\r\n";
    h += "\"NumDevices\"=dword:" +
         QByteArray::number(quint32(numDevices), 16).rightJustified(8, '0') + "\r\n";
    switch (type % 5) {
    case 1:
        h += "\"PCICommonConfig\"=hex(2):" + hexList(records) + "\r\n";
        break;
    case 2:
        h += "\"PCICommonConfig\"=\"" + records.toHex() + "\"\r\n";
        break;
    case 3:
        h += "\"PCICommonConfig\"=dword:" + records.left(4).toHex() + "\r\n";
        break;
    case 4:
        h += "\"PCICommonConfig\"=hex(0):" + hexList(records) + "\r\n";
        break;
    default:
        h += "\"PCICommonConfig\"=hex:" + hexList(records) + "\r\n";
        break;
    }
    return h;
}

} // namespace

// Input: a first byte choosing the form. Even: the rest is a hive file as it stands.
// Odd: four bytes of NumDevices, one byte for the stored type, then the stored records.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const bool raw = (data[0] & 1) != 0;
    QByteArray hive;
    QByteArray records;
    if (raw) {
        if (size < 6)
            return 0;
        const qint32 numDevices = qFromLittleEndian<qint32>(data + 1);
        records = input.mid(6);
        hive = driverHive(numDevices, data[5], records);
    } else {
        hive = input.mid(1);
    }
    {
        QFile f(hivePath());
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(hive);
    }
    SetHivePath(hivePath());

    static TPCIRecordTable table;
    try {
        ReadPCIRecords(table);
    } catch (const ERegistryException &) {
        return 0;
    }
    if (table.Count < 0 || table.Count > TPCIRecordTable::Capacity)
        __builtin_trap();
    if (table.Count > 0 && table.Count != qMin(table.NumDevices, TPCIRecordTable::Capacity))
        __builtin_trap();

    const PCI_COMMON_CONFIG *begin = table.Records;
    const PCI_COMMON_CONFIG *end = begin + TPCIRecordTable::Capacity;
    int calls = 0;
    int lines = 0;
    unsigned sum = 0;
    ListMakerCards(
        table,
        [&](PPCI_COMMON_CONFIG PCC) {
            if (PCC < begin || PCC >= end || qFromLittleEndian(PCC->VendorID) != MakerVendorID)
                __builtin_trap();
            // Read every byte, as a host handler may.
            const auto *bytes = reinterpret_cast<const uchar *>(PCC);
            for (size_t i = 0; i < sizeof(PCI_COMMON_CONFIG); ++i)
                sum += bytes[i];
            return ++calls % 2 ? QString::number(PCC->DeviceID) : QString();
        },
        [&](const QString &line) {
            if (line.isEmpty())
                __builtin_trap();
            ++lines;
        });
    if (calls > table.Count || lines != (calls + 1) / 2)
        __builtin_trap();

    // Stored as binary: exactly the maker's records among the first Count are asked for.
    if (raw && (data[5] % 5 == 0 || data[5] % 5 == 4)) {
        int expected = 0;
        for (int i = 0; i < table.Count; ++i) {
            const qsizetype at = qsizetype(i) * 64;
            const quint8 lo = at < records.size() ? quint8(records[at]) : 0;
            const quint8 hi = at + 1 < records.size() ? quint8(records[at + 1]) : 0;
            if ((lo | hi << 8) == MakerVendorID)
                ++expected;
        }
        if (expected != calls)
            __builtin_trap();
    }
    return int(sum & 0);
}
