#include <platform/registry.h>

#include <platform/errors.h>
#include <platform/hivefile.h>
#include <platform/hivepath.h>

#include <QHash>

#include <cstring>

// Systems without a registry: the keys and values come from a hive file that
// whoever installs the card's driver software leaves at HivePath().

namespace {

QString &hivePathStorage()
{
    static QString path = QStringLiteral("/etc/card-setup/hklm.reg");
    return path;
}

QString rootName(RootKey root)
{
    switch (root) {
    case HKEY_CLASSES_ROOT:
        return QStringLiteral("HKEY_CLASSES_ROOT");
    case HKEY_CURRENT_USER:
        return QStringLiteral("HKEY_CURRENT_USER");
    case HKEY_LOCAL_MACHINE:
        return QStringLiteral("HKEY_LOCAL_MACHINE");
    case HKEY_USERS:
        return QStringLiteral("HKEY_USERS");
    case HKEY_CURRENT_CONFIG:
        return QStringLiteral("HKEY_CURRENT_CONFIG");
    }
    return QString();
}

[[noreturn]] void throwInvalidType(const QString &name)
{
    throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
}

} // namespace

struct TRegistry::Private
{
    bool open = false;
    HiveKey key; // a copy of the open key's values
};

TRegistry::TRegistry(quint32 access)
    : d(std::make_unique<Private>())
    , m_access(access)
    , m_root(HKEY_CURRENT_USER)
{}

TRegistry::~TRegistry() = default;

void TRegistry::setRootKey(RootKey root)
{
    if (root == m_root)
        return;
    CloseKey();
    m_root = root;
}

bool TRegistry::OpenKey(const QString &key, bool canCreate)
{
    Q_UNUSED(canCreate) // the hive is never written
    CloseKey();
    const QString root = rootName(m_root);
    if (root.isEmpty())
        return false;
    const HiveFile hive = HiveFile::load(HivePath());
    const QString path = root + u'\\' + key;
    if (!hive.hasKey(path))
        return false;
    if (const HiveKey *found = hive.key(path))
        d->key = *found;
    d->open = true;
    return true;
}

void TRegistry::CloseKey()
{
    d->open = false;
    d->key = HiveKey();
}

int TRegistry::ReadInteger(const QString &name)
{
    const HiveValue *value = d->open ? d->key.value(name) : nullptr;
    if (!value)
        throw ERegistryException(QStringLiteral("Failed to get data for '%1'").arg(name));
    if (value->type != HiveDword || value->data.size() != 4)
        throwInvalidType(name);
    const auto *bytes = reinterpret_cast<const uchar *>(value->data.constData());
    return int(quint32(bytes[0]) | quint32(bytes[1]) << 8 | quint32(bytes[2]) << 16 |
               quint32(bytes[3]) << 24);
}

int TRegistry::ReadBinaryData(const QString &name, void *buffer, int bufSize)
{
    return ReadBinaryPrefix(name, buffer, bufSize, bufSize);
}

int TRegistry::ReadBinaryPrefix(const QString &name, void *buffer, int bufSize, qint64 allowedSize)
{
    const HiveValue *value = d->open ? d->key.value(name) : nullptr;
    if (!value)
        return 0;
    if (value->type == HiveString || value->type == HiveExpandString || value->type == HiveDword ||
        qint64(value->data.size()) > qMax<qint64>(allowedSize, 0))
        throwInvalidType(name);
    const int size = int(qMin<qint64>(value->data.size(), qMax(bufSize, 0)));
    if (size > 0)
        std::memcpy(buffer, value->data.constData(), size_t(size));
    return size;
}

bool TRegistry::ValueExists(const QString &name)
{
    return d->open && d->key.value(name) != nullptr;
}

void SetHivePath(const QString &path)
{
    hivePathStorage() = path;
}

QString HivePath()
{
    return hivePathStorage();
}
