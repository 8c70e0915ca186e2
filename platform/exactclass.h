#pragma once

#include <QObject>

#include <typeinfo>

// Class tests on parents and children accept exactly the named class: an object of a
// derived class does not pass, whether or not the derived class declares Q_OBJECT (its
// meta-object would then still be T's).
template <typename T> bool IsExactly(const QObject *o)
{
    return o && typeid(*o) == typeid(T);
}

// The object as T when its class is exactly T, else null.
template <typename T> T *AsExactly(QObject *o)
{
    return IsExactly<T>(o) ? static_cast<T *>(o) : nullptr;
}
