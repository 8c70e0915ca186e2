#pragma once

// A file's bytes as tests read and write them around the program's own writes.

#include <QByteArray>
#include <QFile>
#include <QString>

// The file's whole content; a marker no test writes where it cannot be read.
inline QByteArray FileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Writes the bytes as the file's whole content; false where that failed.
inline bool PutFileBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
