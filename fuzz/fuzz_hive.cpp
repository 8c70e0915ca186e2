// Registry export files come from outside the program: parsing one must never
// crash, hang or read past a buffer, whatever it holds.

#include <formats/hivefile.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const HiveFile hive =
        HiveFile::parse(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));

    static const QString names[] = {QStringLiteral("NumDevices"), QStringLiteral("PCICommonConfig"),
                                    QString()};
    char table[64 * 64];
    for (const QString &path : hive.keyPaths()) {
        const HiveKey *key = hive.key(path);
        if (!key || !hive.hasKey(path) || key->path() != path)
            __builtin_trap();
        hive.hasKey(path.section(u'\\', 0, -2));
        for (const QString &name : names) {
            const HiveValue *value = key->value(name);
            if (!value)
                continue;
            // The way the registry layer copies a value out.
            if (value->data.size() <= qsizetype(sizeof table))
                std::memcpy(table, value->data.constData(), size_t(value->data.size()));
        }
    }
    hive.value(QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\CARDSCAN\\QBUSDRV\\Parameters"),
               QStringLiteral("PCICommonConfig"));
    return 0;
}
