#include <supporter/cardscan.h>

#include <platform/registry.h>

#include <QtEndian>

const QString DriverParametersKey = QStringLiteral("Software\\CARDSCAN\\QBUSDRV\\Parameters");

void ReadPCIRecords(TPCIRecordTable &table)
{
    table = TPCIRecordTable();
    TRegistry reg(Win::KEY_QUERY_VALUE);
    reg.setRootKey(Win::HKEY_LOCAL_MACHINE);
    // A key that cannot be opened simply makes every read below fail.
    reg.OpenKey(DriverParametersKey, true);
    try {
        table.NumDevices = reg.ReadInteger(QStringLiteral("NumDevices"));
    } catch (...) {
        table.NumDevices = 0;
    }
    table.Count = qBound(0, table.NumDevices, TPCIRecordTable::Capacity);
    // The stored table may hold as many records as the count says; the records past the
    // table's room are neither read nor listed.
    if (table.Count > 0)
        reg.ReadBinaryPrefix(QStringLiteral("PCICommonConfig"), table.Records,
                             table.Count * int(sizeof(PCI_COMMON_CONFIG)),
                             qint64(table.NumDevices) * qint64(sizeof(PCI_COMMON_CONFIG)));
    reg.CloseKey();
}

bool ListMakerCards(TPCIRecordTable &table, const TCardString &cardString, const TAddLine &addLine)
{
    bool found = false;
    for (int i = 0; i < table.Count; ++i) {
        PCI_COMMON_CONFIG &record = table.Records[i];
        if (qFromLittleEndian(record.VendorID) != MakerVendorID)
            continue;
        const QString line = cardString ? cardString(&record) : QString();
        if (!line.isEmpty()) {
            addLine(line);
            found = true;
        }
    }
    return found;
}
