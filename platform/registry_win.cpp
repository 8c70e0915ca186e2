#include <platform/registry_p.h>

#include <formats/hivefile.h>

#include <algorithm>
#include <iterator>

// Windows: the real registry, opened for reading only.

namespace {

// Our numbers for the roots and rights, taken before the system's headers turn the same
// names into macros.
constexpr quint32 kRootCount = Win::HKEY_CURRENT_CONFIG + 1;
constexpr quint32 kRights[] = {
    Win::KEY_QUERY_VALUE, Win::KEY_SET_VALUE, Win::KEY_CREATE_SUB_KEY, Win::KEY_ENUMERATE_SUB_KEYS,
    Win::KEY_NOTIFY,      Win::KEY_READ,      Win::KEY_WRITE,          Win::KEY_ALL_ACCESS};

} // namespace

// The one file that sees the system's headers.
#include <qt_windows.h>

static_assert(kRights[0] == quint32(KEY_QUERY_VALUE) && kRights[1] == quint32(KEY_SET_VALUE) &&
                  kRights[2] == quint32(KEY_CREATE_SUB_KEY) &&
                  kRights[3] == quint32(KEY_ENUMERATE_SUB_KEYS) &&
                  kRights[4] == quint32(KEY_NOTIFY) && kRights[5] == quint32(KEY_READ) &&
                  kRights[6] == quint32(KEY_WRITE) && kRights[7] == quint32(KEY_ALL_ACCESS),
              "access rights differ from the system's");
static_assert(HiveString == REG_SZ && HiveExpandString == REG_EXPAND_SZ && HiveDword == REG_DWORD,
              "value types differ from the system's");

namespace {

// The system's roots, in the order of Win::RootKey.
const HKEY kRoots[] = {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS,
                       HKEY_CURRENT_CONFIG};
static_assert(std::size(kRoots) == kRootCount, "one system root for each of ours");

const wchar_t *wide(const QString &text)
{
    return reinterpret_cast<const wchar_t *>(text.utf16());
}

} // namespace

struct TRegistry::Private::Key
{
    explicit Key(HKEY h)
        : handle(h)
    {}
    ~Key() { RegCloseKey(handle); }
    Q_DISABLE_COPY_MOVE(Key)

    HKEY handle;
};

TRegistry::Private::Private() = default;
TRegistry::Private::~Private() = default;

bool TRegistry::Private::open(Win::RootKey root, const QString &path, quint32 access)
{
    if (quint32(root) >= kRootCount)
        return false;
    // Never RegCreateKeyEx: the program must not leave a key behind.
    HKEY opened = nullptr;
    if (RegOpenKeyExW(kRoots[root], wide(path), 0, REGSAM(access), &opened) != ERROR_SUCCESS)
        return false;
    key = std::make_unique<Key>(opened);
    return true;
}

void TRegistry::Private::close()
{
    key.reset();
}

std::optional<TRegistry::Private::Value> TRegistry::Private::value(const QString &name,
                                                                   qint64 limit) const
{
    if (!key)
        return std::nullopt;
    DWORD type = REG_NONE;
    DWORD size = 0;
    if (RegQueryValueExW(key->handle, wide(name), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    Value v{quint32(type), qint64(size), QByteArray()};
    if (v.size > limit || size == 0)
        return v;
    // The registry copies a value only whole; the measured size is within the limit.
    v.data.resize(qsizetype(size));
    DWORD got = size;
    const LONG result = RegQueryValueExW(key->handle, wide(name), nullptr, &type,
                                         reinterpret_cast<LPBYTE>(v.data.data()), &got);
    // The value grew since it was measured: it counts as too long for what was asked.
    if (result == ERROR_MORE_DATA)
        return Value{quint32(type), std::max<qint64>(got, limit + 1), QByteArray()};
    if (result != ERROR_SUCCESS)
        return std::nullopt;
    v.type = quint32(type);
    v.size = qint64(got);
    v.data.truncate(qsizetype(got));
    return v;
}
