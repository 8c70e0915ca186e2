/*
 * Takes a snapshot of a file and compares two of them. Of fills the stamp (device, inode, size,
 * time) and the bytes up to a limit; SameAs tries the cheap stamp first and falls back to the
 * bytes.
 */
#include <card/filename.h>
#include <card/filestate.h>

#include <QFile>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QFileInfo>
#endif

namespace card {

TFileState TFileState::Of(const QString &path, qint64 maxBytes)
{
    TFileState s;
#ifdef Q_OS_UNIX
    // Opened without waiting: the name may have become a pipe meanwhile.
    const int fd = ::open(EncodeFileName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return s;
    struct stat st;
    // Asked of the open descriptor, not the path, so stamp and bytes come from one file even if
    // the name is given to another meanwhile.
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return s;
    }
    s.m_exists = true;
    s.m_device = st.st_dev;
    s.m_inode = st.st_ino;
    s.m_size = st.st_size;
    s.m_modified = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    QFile file;
    // Once opened, `file` owns the descriptor and closes it; otherwise the else branch must.
    if (S_ISREG(st.st_mode) && file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        // One byte past the limit tells a larger file from one that just fits: with a limit of
        // 100, reading 101 bytes leaves m_complete false.
        s.m_bytes = file.read(maxBytes + 1);
        s.m_complete = file.error() == QFileDevice::NoError && s.m_bytes.size() <= maxBytes;
    } else {
        ::close(fd);
    }
#else
    const QFileInfo info(path);
    if (!info.exists())
        return s;
    s.m_exists = true;
    s.m_size = info.size();
    // Milliseconds scaled to the nanoseconds of m_modified. Device and inode stay 0 here, so the
    // stamp rests on size and time.
    s.m_modified = info.lastModified().toMSecsSinceEpoch() * 1000000;
    QFile file(path);
    if (info.isFile() && file.open(QIODevice::ReadOnly)) {
        s.m_bytes = file.read(maxBytes + 1);
        s.m_complete = file.error() == QFileDevice::NoError && s.m_bytes.size() <= maxBytes;
    }
#endif
    return s;
}

bool TFileState::SameStamp(const TFileState &other) const
{
    return m_device == other.m_device && m_inode == other.m_inode && m_size == other.m_size &&
           m_modified == other.m_modified;
}

bool TFileState::SameAs(const TFileState &other) const
{
    if (m_exists != other.m_exists)
        return false;
    if (!m_exists || SameStamp(other))
        return true;
    // With different stamps only two whole contents can prove equality; a file over the limit
    // counts as changed.
    return m_complete && other.m_complete && m_bytes == other.m_bytes;
}

} // namespace card
