#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// Errors of the program are exceptions carrying the text shown to the user.
// The application's notify() catches them before Qt could see one.
class EPlatformError : public std::exception
{
public:
    explicit EPlatformError(const QString &message)
        : m_message(message)
        , m_utf8(message.toUtf8())
    {}
    const char *what() const noexcept override { return m_utf8.constData(); }
    QString message() const { return m_message; }

private:
    QString m_message;
    QByteArray m_utf8;
};

// The platform ran out of a resource (a timer, for example).
class EOutOfResources : public EPlatformError
{
public:
    using EPlatformError::EPlatformError;
};

// A registry read that cannot be done as asked.
class ERegistryException : public EPlatformError
{
public:
    using EPlatformError::EPlatformError;
};

// An index outside a list.
class EListError : public EPlatformError
{
public:
    using EPlatformError::EPlatformError;
};
