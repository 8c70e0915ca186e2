/*
 * Gives the raw bytes of a card's configuration record named fields by means of a byte-packed
 * struct, and pins its size and four field offsets at compile time.
 */
#pragma once

#include <QtGlobal>

#include <cstddef>

// The first 64 bytes of a PCI device's configuration space, as the card maker's driver
// records them: the type-0 header, every multi-byte field little-endian.
#pragma pack(push, 1)
struct PCI_COMMON_CONFIG
{
    quint16 VendorID;
    quint16 DeviceID;
    quint16 Command;
    quint16 Status;
    quint8 RevisionID;
    quint8 ProgIf;
    quint8 SubClass;
    quint8 BaseClass;
    quint8 CacheLineSize;
    quint8 LatencyTimer;
    quint8 HeaderType;
    quint8 BIST;
    // Six 4-byte registers from offset 16 to 39, so CIS starts at 40 and SubVendorID at 44.
    quint32 BaseAddresses[6];
    quint32 CIS;
    quint16 SubVendorID;
    quint16 SubSystemID;
    quint32 ROMBaseAddress;
    quint8 CapabilitiesPtr;
    quint8 Reserved1[3];
    quint32 Reserved2;
    quint8 InterruptLine;
    quint8 InterruptPin;
    quint8 MinimumGrant;
    quint8 MaximumLatency;
};
#pragma pack(pop)

// Code that overlays this struct on recorded bytes depends on these offsets; a field added,
// resized or reordered must fail here rather than misread records.
static_assert(sizeof(PCI_COMMON_CONFIG) == 64, "a configuration record is 64 bytes");
static_assert(offsetof(PCI_COMMON_CONFIG, BaseAddresses) == 16, "record layout");
static_assert(offsetof(PCI_COMMON_CONFIG, SubVendorID) == 44, "record layout");
static_assert(offsetof(PCI_COMMON_CONFIG, CapabilitiesPtr) == 52, "record layout");
static_assert(offsetof(PCI_COMMON_CONFIG, InterruptLine) == 60, "record layout");

using PPCI_COMMON_CONFIG = PCI_COMMON_CONFIG *;
