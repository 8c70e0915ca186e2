#include <card/filename.h>
#include <card/savefile.h>

#include <QRandomGenerator>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QFileInfo>
#include <QSaveFile>
#endif

namespace card {

#ifdef Q_OS_UNIX

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Ends a write with the system's reason for errno.
bool fail(QString *reason, int error)
{
    if (reason)
        *reason = systemReason(error);
    return false;
}

bool fail(QString *reason, const QString &why)
{
    if (reason)
        *reason = why;
    return false;
}

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

// The file a chain of symbolic links ends at (which need not exist yet).
bool followLinks(QByteArray *path, QString *reason)
{
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st;
        if (::lstat(path->constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return true;
        QByteArray target(st.st_size > 0 ? st.st_size + 1 : 4096, '\0');
        const ssize_t n = ::readlink(path->constData(), target.data(), target.size());
        if (n < 0)
            return fail(reason, errno);
        target.truncate(n);
        *path = target.startsWith('/') ? target : folderOf(*path) + '/' + target;
    }
    return fail(reason, ELOOP);
}

bool writeAll(int fd, const QByteArray &bytes, int *error)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *error = n < 0 ? errno : EIO;
            return false;
        }
        done += n;
    }
    return true;
}

// A pipe whose reader has gone answers with SIGPIPE, which would end the program: it is
// held back for the write and taken away unseen, and the write says EPIPE instead.
bool writeWithoutSigpipe(int fd, const QByteArray &bytes, int *error)
{
    sigset_t pipe, old;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, &old);
    const bool written = writeAll(fd, bytes, error);
    if (!written && *error == EPIPE && !sigismember(&old, SIGPIPE)) {
        const timespec none = {0, 0};
        while (::sigtimedwait(&pipe, nullptr, &none) == SIGPIPE) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return written;
}

// A device or a pipe takes the bytes as they come: nothing to replace, nothing to rename.
bool writeInPlace(const QByteArray &path, const QByteArray &bytes, bool pipe, QString *reason)
{
    // Without waiting: a pipe nobody reads would hold the program forever.
    const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return pipe && errno == ENXIO
                   ? fail(reason, QStringLiteral("it is a pipe that no program reads"))
                   : fail(reason, errno);
    struct stat st;
    int error = 0;
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &st) != 0 || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        error = errno;
    } else if (!S_ISCHR(st.st_mode) && !S_ISFIFO(st.st_mode)) {
        ::close(fd);
        return fail(reason, QStringLiteral("it changed into another kind of file meanwhile"));
    } else if (writeWithoutSigpipe(fd, bytes, &error) && S_ISCHR(st.st_mode) && ::fsync(fd) != 0 &&
               errno != EINVAL && errno != EROFS && errno != ENOTSUP) {
        // Devices that keep nothing say so to a sync; that is no failure.
        error = errno;
    }
    if (::close(fd) != 0 && error == 0 && errno != EINTR)
        error = errno;
    return error == 0 || fail(reason, error);
}

// A name beside the target, in its folder, that no file has.
int createTemporary(const QByteArray &target, mode_t mode, QByteArray *name)
{
    const QByteArray folder = folderOf(target);
    const QByteArray base = target.mid(target.lastIndexOf('/') + 1);
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray suffix(6, 'x');
        for (char &c : suffix)
            c = kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
        *name = folder + "/." + base + '.' + suffix;
        const int fd =
            ::open(name->constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

bool SaveFile(const QString &path, const QByteArray &bytes, QString *reason)
{
    QByteArray target = EncodeFileName(path);
    if (target.isEmpty())
        return fail(reason, ENOENT);
    if (!followLinks(&target, reason))
        return false;

    struct stat old;
    const bool exists = ::stat(target.constData(), &old) == 0;
    if (!exists && errno != ENOENT)
        return fail(reason, errno);
    if (exists) {
        if (S_ISDIR(old.st_mode))
            return fail(reason, QStringLiteral("it is a folder"));
        if (S_ISCHR(old.st_mode) || S_ISFIFO(old.st_mode))
            return writeInPlace(target, bytes, S_ISFIFO(old.st_mode), reason);
        if (!S_ISREG(old.st_mode))
            return fail(reason, QStringLiteral("it is not a file but a %1; only files are written")
                                    .arg(S_ISBLK(old.st_mode) ? QStringLiteral("disk device")
                                                              : QStringLiteral("socket")));
        // A file the user may not write is not replaced behind its permissions.
        if (::access(target.constData(), W_OK) != 0)
            return fail(reason, errno);
    }

    // A new file gets the mode the user's umask gives; the kernel applies it at creation.
    QByteArray temporary;
    const int fd = createTemporary(target, exists ? 0600 : 0666, &temporary);
    if (fd < 0)
        return fail(reason, errno);
    int error = 0;
    QString why;
    if (exists && (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) &&
        ::fchown(fd, old.st_uid, old.st_gid) != 0) {
        error = errno;
        why = QStringLiteral("its owner and group cannot be kept (%1)").arg(systemReason(error));
    } else if (exists && ::fchmod(fd, old.st_mode & 07777) != 0) {
        error = errno;
        why = QStringLiteral("its permissions cannot be kept (%1)").arg(systemReason(error));
    } else if (!writeAll(fd, bytes, &error)) {
        // error set
    } else if (::fsync(fd) != 0) {
        // Where the data only meets the disk now (NFS, a full disk with delayed
        // allocation), this is where it fails.
        error = errno;
    }
    if (::close(fd) != 0 && error == 0 && errno != EINTR)
        error = errno;
    if (error == 0 && ::rename(temporary.constData(), target.constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.constData());
        return why.isEmpty() ? fail(reason, error) : fail(reason, why);
    }
    // The new name on the disk too; the file is whole either way, so this is not checked.
    const int folder = ::open(folderOf(target).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

#else

bool SaveFile(const QString &path, const QByteArray &bytes, QString *reason)
{
    const QFileInfo info(path);
    if (info.isDir()) {
        if (reason)
            *reason = QStringLiteral("it is a folder");
        return false;
    }
    QSaveFile file(path);
    // QSaveFile's commit does not look at a failed flush: flushed and checked first.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush() &&
        file.commit())
        return true;
    if (reason)
        *reason = file.errorString();
    file.cancelWriting();
    return false;
}

#endif

} // namespace card
