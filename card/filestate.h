#pragma once

// What a file on the disk is at one moment, to tell later whether another program changed,
// replaced or deleted it since: its identity, size and time, and its bytes.

#include <QByteArray>
#include <QString>

namespace card {

class TFileState final
{
public:
    TFileState() = default;
    // The file as it is now; only a regular file's bytes are read, and no more than
    // `maxBytes` of them (a larger file counts as other bytes).
    static TFileState Of(const QString &path, qint64 maxBytes);

    bool Exists() const { return m_exists; }
    // Both name the same bytes: the same file untouched, or one written again with the
    // same content.
    bool SameAs(const TFileState &other) const;

private:
    bool SameStamp(const TFileState &other) const;

    bool m_exists = false;
    bool m_complete = false; // the bytes are the whole file
    quint64 m_device = 0;
    quint64 m_inode = 0;
    qint64 m_size = -1;
    qint64 m_modified = 0; // nanoseconds
    QByteArray m_bytes;
};

} // namespace card
