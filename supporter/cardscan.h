#pragma once

#include <supporter/pciconfig.h>

#include <QString>

#include <functional>

// The maker's PCI vendor identifier.
constexpr quint16 MakerVendorID = 0x7A3C;

// Where the maker's driver records the cards it found.
extern const QString DriverParametersKey;

// The driver's records as read from the registry. The table holds at most 64 records;
// of a larger count only the first 64 are read and listed, so no count from the registry
// decides how much is copied or allocated.
struct TPCIRecordTable
{
    static constexpr int Capacity = 64;
    static constexpr int BufferSize = Capacity * int(sizeof(PCI_COMMON_CONFIG));

    PCI_COMMON_CONFIG Records[Capacity] = {};
    // NumDevices as stored, and the number of records that count stands for here.
    int NumDevices = 0;
    int Count = 0;
};

// Reads "NumDevices" and "PCICommonConfig" from the driver's key under the local
// machine. A missing key or count gives no records. A stored table of the wrong type,
// or longer than the count's records (even past the first 64), throws
// ERegistryException.
void ReadPCIRecords(TPCIRecordTable &table);

using TCardString = std::function<QString(PPCI_COMMON_CONFIG PCC)>;
using TAddLine = std::function<void(const QString &line)>;

// Hands each of the maker's records to cardString in record order and passes every
// non-empty answer to addLine. Returns whether any card gave a line.
bool ListMakerCards(TPCIRecordTable &table, const TCardString &cardString, const TAddLine &addLine);
