#pragma once

#include <QObject>

// Class tests on parents and children accept exactly the named class: an object of a
// derived class does not pass.
template <typename T> bool IsExactly(const QObject *o)
{
    return o && o->metaObject() == &T::staticMetaObject;
}

// The object as T when its class is exactly T, else null.
template <typename T> T *AsExactly(QObject *o)
{
    return IsExactly<T>(o) ? static_cast<T *>(o) : nullptr;
}
