#pragma once

#include <platform/registry.h>

#include <QByteArray>

#include <optional>

// What a registry back end (the system's registry, or a hive file) does for TRegistry:
// open a key and look up its values. The rules for reading them are shared.
struct TRegistry::Private
{
    // A value as stored: its type (the registry's numbers), its size and, when that is
    // within the limit asked for, its bytes.
    struct Value
    {
        quint32 type = 0;
        qint64 size = 0;
        QByteArray data;
    };

    // The open key, as the back end holds it.
    struct Key;

    Private();
    ~Private();

    // Opens path below root, for reading only; false when it cannot be opened.
    bool open(Win::RootKey root, const QString &path, quint32 access);
    void close();
    // Null when no key is open or the value is missing.
    std::optional<Value> value(const QString &name, qint64 limit) const;

    std::unique_ptr<Key> key; // null while no key is open
};
