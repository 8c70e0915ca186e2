#ifdef _WIN32

#include <platform/registry.h>

#include <platform/errors.h>
#include <platform/hivepath.h>

#include <cstring>
#include <vector>

// Windows: the real registry, opened for reading only.

namespace {

QString &hivePathStorage()
{
    static QString path = QStringLiteral("/etc/card-setup/hklm.reg");
    return path;
}

const wchar_t *wide(const QString &text)
{
    return reinterpret_cast<const wchar_t *>(text.utf16());
}

[[noreturn]] void throwInvalidType(const QString &name)
{
    throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
}

} // namespace

struct TRegistry::Private
{
    HKEY key = nullptr;
};

TRegistry::TRegistry(quint32 access)
    : d(std::make_unique<Private>())
    , m_access(access)
    , m_root(HKEY_CURRENT_USER)
{}

TRegistry::~TRegistry()
{
    CloseKey();
}

void TRegistry::setRootKey(RootKey root)
{
    if (root == m_root)
        return;
    CloseKey();
    m_root = root;
}

bool TRegistry::OpenKey(const QString &key, bool canCreate)
{
    // Never RegCreateKeyEx: the program must not leave a key behind.
    Q_UNUSED(canCreate)
    CloseKey();
    QString path = key;
    while (path.startsWith(u'\\'))
        path.remove(0, 1);
    HKEY opened = nullptr;
    if (RegOpenKeyExW(m_root, wide(path), 0, REGSAM(m_access), &opened) != ERROR_SUCCESS)
        return false;
    d->key = opened;
    return true;
}

void TRegistry::CloseKey()
{
    if (d->key) {
        RegCloseKey(d->key);
        d->key = nullptr;
    }
}

int TRegistry::ReadInteger(const QString &name)
{
    DWORD type = REG_NONE;
    DWORD value = 0;
    DWORD size = sizeof(value);
    const LONG result = d->key ? RegQueryValueExW(d->key, wide(name), nullptr, &type,
                                                  reinterpret_cast<LPBYTE>(&value), &size)
                               : ERROR_INVALID_HANDLE;
    // A longer value reports ERROR_MORE_DATA but still tells its type.
    if (result == ERROR_MORE_DATA)
        throwInvalidType(name);
    if (result != ERROR_SUCCESS)
        throw ERegistryException(QStringLiteral("Failed to get data for '%1'").arg(name));
    if (type != REG_DWORD || size != sizeof(value))
        throwInvalidType(name);
    return int(value);
}

int TRegistry::ReadBinaryData(const QString &name, void *buffer, int bufSize)
{
    return ReadBinaryPrefix(name, buffer, bufSize, bufSize);
}

int TRegistry::ReadBinaryPrefix(const QString &name, void *buffer, int bufSize, qint64 allowedSize)
{
    if (!d->key)
        return 0;
    DWORD type = REG_NONE;
    DWORD size = 0;
    if (RegQueryValueExW(d->key, wide(name), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return 0;
    if (type == REG_SZ || type == REG_EXPAND_SZ || type == REG_DWORD ||
        qint64(size) > qMax<qint64>(allowedSize, 0))
        throwInvalidType(name);
    if (size == 0 || bufSize <= 0)
        return 0;
    // The registry copies a value only whole; the measured size is within allowedSize.
    std::vector<BYTE> whole(size);
    DWORD got = size;
    const LONG result = RegQueryValueExW(d->key, wide(name), nullptr, &type, whole.data(), &got);
    // The value may have grown since it was measured.
    if (result == ERROR_MORE_DATA)
        throwInvalidType(name);
    if (result != ERROR_SUCCESS)
        return 0;
    const int copied = int(qMin<DWORD>(got, DWORD(bufSize)));
    std::memcpy(buffer, whole.data(), size_t(copied));
    return copied;
}

bool TRegistry::ValueExists(const QString &name)
{
    return d->key && RegQueryValueExW(d->key, wide(name), nullptr, nullptr, nullptr, nullptr) ==
                         ERROR_SUCCESS;
}

// Not read here; kept so that tests build the same everywhere.
void SetHivePath(const QString &path)
{
    hivePathStorage() = path;
}

QString HivePath()
{
    return hivePathStorage();
}

#endif // _WIN32
