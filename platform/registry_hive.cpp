#include <platform/registry_p.h>

#include <formats/hivefile.h>
#include <platform/platformtesting.h>

// Systems without a registry: the keys and values come from a hive file that
// whoever installs the card's driver software leaves at HivePath().

namespace {

QString rootName(Win::RootKey root)
{
    switch (root) {
    case Win::HKEY_CLASSES_ROOT:
        return QStringLiteral("HKEY_CLASSES_ROOT");
    case Win::HKEY_CURRENT_USER:
        return QStringLiteral("HKEY_CURRENT_USER");
    case Win::HKEY_LOCAL_MACHINE:
        return QStringLiteral("HKEY_LOCAL_MACHINE");
    case Win::HKEY_USERS:
        return QStringLiteral("HKEY_USERS");
    case Win::HKEY_CURRENT_CONFIG:
        return QStringLiteral("HKEY_CURRENT_CONFIG");
    }
    return QString();
}

} // namespace

struct TRegistry::Private::Key
{
    HiveKey values; // a copy of the open key's values
};

TRegistry::Private::Private() = default;
TRegistry::Private::~Private() = default;

bool TRegistry::Private::open(Win::RootKey root, const QString &path, quint32 access)
{
    Q_UNUSED(access) // the hive is never written
    const QString rootPath = rootName(root);
    if (rootPath.isEmpty())
        return false;
    const HiveFile hive = HiveFile::load(HivePath());
    const QString fullPath = rootPath + u'\\' + path;
    if (!hive.hasKey(fullPath))
        return false;
    key = std::make_unique<Key>();
    if (const HiveKey *found = hive.key(fullPath))
        key->values = *found;
    return true;
}

void TRegistry::Private::close()
{
    key.reset();
}

std::optional<TRegistry::Private::Value> TRegistry::Private::value(const QString &name,
                                                                   qint64 limit) const
{
    const HiveValue *stored = key ? key->values.value(name) : nullptr;
    if (!stored)
        return std::nullopt;
    Value v{stored->type, stored->data.size(), QByteArray()};
    if (v.size <= limit)
        v.data = stored->data;
    return v;
}
