#pragma once

// The registry's own names below are macros in the system's headers on Windows; a file
// that needs both includes this header first.
#if defined(HKEY_LOCAL_MACHINE) || defined(KEY_READ)
#error "include <platform/registry.h> before the system's headers"
#endif

#include <QString>
#include <QtGlobal>

#include <memory>

namespace Win {

// The registry's roots. The Windows back end maps them onto the system's handles.
enum RootKey : quint32 {
    HKEY_CLASSES_ROOT,
    HKEY_CURRENT_USER,
    HKEY_LOCAL_MACHINE,
    HKEY_USERS,
    HKEY_CURRENT_CONFIG,
};

// Access rights, with the registry's numbers. Nothing here ever writes.
constexpr quint32 KEY_QUERY_VALUE = 0x0001;
constexpr quint32 KEY_SET_VALUE = 0x0002;
constexpr quint32 KEY_CREATE_SUB_KEY = 0x0004;
constexpr quint32 KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr quint32 KEY_NOTIFY = 0x0010;
constexpr quint32 KEY_READ = 0x20019;
constexpr quint32 KEY_WRITE = 0x20006;
constexpr quint32 KEY_ALL_ACCESS = 0xF003F;

} // namespace Win

// Read-only access to one registry key at a time. On Windows it reads the real registry;
// elsewhere a hive file in the registry editor's export format stands in for it. Reads
// that cannot be done as asked throw ERegistryException.
class TRegistry final
{
public:
    explicit TRegistry(quint32 access);
    ~TRegistry();
    Q_DISABLE_COPY_MOVE(TRegistry)

    // The root that OpenKey works under; HKEY_CURRENT_USER until set.
    void setRootKey(Win::RootKey root);
    Win::RootKey rootKey() const { return m_root; }
    quint32 access() const { return m_access; }

    // Opens `key` below the root, closing any key open before. Never creates
    // the key, whatever canCreate says: the program only reads the registry.
    bool OpenKey(const QString &key, bool canCreate);
    void CloseKey();

    // A REG_DWORD value. Throws when no key is open, the value is missing or
    // it is not a 32-bit integer.
    int ReadInteger(const QString &name);
    // Copies a value of any type but string, expandable string and integer into
    // buffer and returns its size. A missing value (or no open key) reads nothing
    // and returns 0; a value of those types or longer than bufSize throws
    // "Invalid data type for '<name>'". Bytes past the value are left as they were.
    int ReadBinaryData(const QString &name, void *buffer, int bufSize);
    // The same for a value that may be up to allowedSize bytes long, of which only the
    // first bufSize bytes are copied. Returns the number of bytes copied.
    int ReadBinaryPrefix(const QString &name, void *buffer, int bufSize, qint64 allowedSize);
    bool ValueExists(const QString &name);

private:
    struct Private;
    std::unique_ptr<Private> d;
    quint32 m_access;
    Win::RootKey m_root;
};
