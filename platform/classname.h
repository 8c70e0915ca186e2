#pragma once

#include <QMetaObject>
#include <QObject>

#include <cstring>

// Class tests compare the exact class name, so an object of a derived class does not pass.
inline bool IsClass(const QObject *o, const char *name)
{
    return o && std::strcmp(o->metaObject()->className(), name) == 0;
}

// The object as T when its class is exactly the named one, else null.
template <typename T> T *AsClass(QObject *o, const char *name)
{
    return IsClass(o, name) ? static_cast<T *>(o) : nullptr;
}
