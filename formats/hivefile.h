#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

// Value types as the registry numbers them (REG_SZ is 1, REG_DWORD 4, ...).
// Own names, so that this header can sit next to the system's headers.
enum HiveValueType : quint32 {
    HiveNone = 0,
    HiveString = 1,
    HiveExpandString = 2,
    HiveBinary = 3,
    HiveDword = 4,
    HiveDwordBigEndian = 5,
    HiveLink = 6,
    HiveMultiString = 7,
    HiveQword = 11,
};

// One value as the registry would hand it out: its type number and raw bytes.
// Strings are kept as UTF-16LE with their terminating null, dwords as four
// little-endian bytes.
struct HiveValue
{
    quint32 type = HiveNone;
    QByteArray data;
};

class HiveKey
{
public:
    // The key's path as first spelt in the file, e.g. "HKEY_LOCAL_MACHINE\Software\X".
    QString path() const { return m_path; }
    // Value names are case-insensitive; "" is the key's default value ("@").
    const HiveValue *value(const QString &name) const;
    int valueCount() const { return int(m_values.size()); }

private:
    friend class HiveFile;
    QString m_path;
    QHash<QString, HiveValue> m_values; // by case-folded name
};

// A registry export file ("Windows Registry Editor Version 5.00" or "REGEDIT4")
// read into memory. The file comes from outside the program, so anything it
// cannot make sense of is dropped line by line rather than trusted.
class HiveFile
{
public:
    // A single value larger than this is dropped; only this much of a file is read.
    static constexpr qsizetype MaxValueSize = 16 * 1024 * 1024;
    static constexpr qsizetype MaxFileSize = 64 * 1024 * 1024;

    // UTF-16 with a byte order mark, or UTF-8 with or without one.
    static HiveFile parse(const QByteArray &bytes);
    // An unreadable file gives an invalid, empty hive.
    static HiveFile load(const QString &fileName);

    // False when the header line was not recognised; such a hive holds no keys.
    bool isValid() const { return m_valid; }

    // Key paths are case-insensitive and ignore stray backslashes. A key also
    // exists when only its subkeys are listed in the file.
    bool hasKey(const QString &path) const;
    // Only keys that have their own section; null otherwise.
    const HiveKey *key(const QString &path) const;
    const HiveValue *value(const QString &path, const QString &name) const;
    QStringList keyPaths() const;

    // "a\\B\\\\c\\" -> "a\\B\\c": the spelling used for a key's path.
    static QString normalizedPath(const QString &path);

private:
    void parseText(QStringView text);

    bool m_valid = false;
    QHash<QString, HiveKey> m_keys; // by case-folded normalised path
};
