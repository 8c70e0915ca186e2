/*
 * Applies the registry's read rules to values fetched through the back end in d. A key is opened
 * first, then read by value name; opening another key or switching the root closes it. Each read
 * tells d->value how many bytes it accepts, then checks type and size before using the data.
 */
#include <platform/registry_p.h>

#include <formats/hivefile.h>
#include <platform/errors.h>
#include <platform/platformtesting.h>

#include <QtEndian>

#include <cstring>

// What both back ends share: the read rules and their errors.

namespace {

QString &hivePathStorage()
{
    static QString path = QStringLiteral("/etc/card-setup/hklm.reg");
    return path;
}

[[noreturn]] void throwInvalidType(const QString &name)
{
    throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
}

} // namespace

TRegistry::TRegistry(quint32 access)
    : d(std::make_unique<Private>())
    , m_access(access)
    , m_root(Win::HKEY_CURRENT_USER)
{}

TRegistry::~TRegistry() = default;

void TRegistry::setRootKey(Win::RootKey root)
{
    if (root == m_root)
        return;
    // Closed before the switch, since the open key belongs to the old root; setting the same root
    // keeps it open.
    CloseKey();
    m_root = root;
}

bool TRegistry::OpenKey(const QString &key, bool canCreate)
{
    // Never created: the program must not leave a key behind.
    Q_UNUSED(canCreate)
    CloseKey();
    QString path = key;
    while (path.startsWith(u'\\'))
        path.remove(0, 1);
    return d->open(m_root, path, m_access);
}

void TRegistry::CloseKey()
{
    d->close();
}

int TRegistry::ReadInteger(const QString &name)
{
    const std::optional<Private::Value> value = d->value(name, sizeof(quint32));
    if (!value)
        throw ERegistryException(QStringLiteral("Failed to get data for '%1'").arg(name));
    // A longer value comes without its bytes.
    if (value->type != HiveDword || value->data.size() != qsizetype(sizeof(quint32)))
        throwInvalidType(name);
    // Bytes are read as little-endian on any host, and as signed: FF FF FF FF gives -1.
    return qFromLittleEndian<qint32>(value->data.constData());
}

int TRegistry::ReadBinaryData(const QString &name, void *buffer, int bufSize)
{
    return ReadBinaryPrefix(name, buffer, bufSize, bufSize);
}

// allowedSize limits the stored value, bufSize only the copy. With 16 and 4, a 10-byte value
// yields its first 4 bytes, while a 20-byte one throws. A missing value returns 0, like an empty
// one.
int TRegistry::ReadBinaryPrefix(const QString &name, void *buffer, int bufSize, qint64 allowedSize)
{
    const qint64 allowed = qMax<qint64>(allowedSize, 0);
    const std::optional<Private::Value> value = d->value(name, allowed);
    if (!value)
        return 0;
    if (value->type == HiveString || value->type == HiveExpandString || value->type == HiveDword ||
        value->size > allowed)
        throwInvalidType(name);
    const int size = int(qMin<qint64>(value->data.size(), qMax(bufSize, 0)));
    if (size > 0)
        std::memcpy(buffer, value->data.constData(), size_t(size));
    return size;
}

bool TRegistry::ValueExists(const QString &name)
{
    // Accepts zero bytes because only presence matters; type and size go unchecked.
    return d->value(name, 0).has_value();
}

void SetHivePath(const QString &path)
{
    hivePathStorage() = path;
}

QString HivePath()
{
    return hivePathStorage();
}
