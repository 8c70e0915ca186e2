#include <hostcheck/hostchecktesting.h>
#include <hostcheck/hostreader.h>

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hostcheck {

namespace {

QString &rootOverride()
{
    static QString root;
    return root;
}

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The kernel's text files are small; these bounds leave room for large machines.
constexpr qsizetype kProcLimit = 1 << 20;
constexpr qsizetype kAttributeLimit = 64;

} // namespace

void SetHostRootOverride(const QString &root)
{
    rootOverride() = root;
}

FileText ReadSmallFile(const QString &path, qsizetype limit)
{
    FileText result;
    const QByteArray name = QFile::encodeName(path);
    // Looked at before opening: opening a serial device would raise its RTS and DTR
    // lines, and opening a FIFO may wait for a writer.
    struct stat st;
    if (::stat(name.constData(), &st) != 0) {
        result.problem = QStringLiteral("%1 cannot be read: %2").arg(path, errorText(errno));
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        result.problem = QStringLiteral("%1 is not a regular file").arg(path);
        return result;
    }
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        result.problem = QStringLiteral("%1 cannot be read: %2").arg(path, errorText(errno));
        return result;
    }
    // Replaced between the look and the open.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        result.problem = QStringLiteral("%1 is not a regular file").arg(path);
        return result;
    }
    // Files under /proc and /sys report a size of 0 or a page: read until the end.
    QByteArray data(qMin<qsizetype>(limit + 1, 64 * 1024), Qt::Uninitialized);
    qsizetype used = 0;
    for (;;) {
        if (used == data.size()) {
            if (data.size() > limit)
                break;
            data.resize(qMin<qsizetype>(data.size() * 2, limit + 1));
        }
        const ssize_t n = ::read(fd, data.data() + used, size_t(data.size() - used));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            result.problem =
                error == EAGAIN || error == EWOULDBLOCK
                    ? QStringLiteral("%1 gave no data at once").arg(path)
                    : QStringLiteral("%1 cannot be read: %2").arg(path, errorText(error));
            return result;
        }
        if (n == 0)
            break;
        used += n;
    }
    ::close(fd);
    if (used > limit) {
        result.problem = QStringLiteral("%1 is longer than expected").arg(path);
        return result;
    }
    data.truncate(used);
    result.data = std::move(data);
    return result;
}

HostReport ReadHostReport(const QString &root)
{
    HostReport report;
    const QString base = root.endsWith(QLatin1Char('/')) ? root.chopped(1) : root;

    const FileText ioports = ReadSmallFile(base + QStringLiteral("/proc/ioports"), kProcLimit);
    report.ioports.read = ioports.problem.isEmpty();
    report.ioports.problem = ioports.problem;
    if (report.ioports.read)
        report.ioRanges = ParseIoPorts(ioports.data);

    const FileText interrupts =
        ReadSmallFile(base + QStringLiteral("/proc/interrupts"), kProcLimit);
    report.interrupts.read = interrupts.problem.isEmpty();
    report.interrupts.problem = interrupts.problem;
    if (report.interrupts.read)
        report.interruptLines = ParseInterrupts(interrupts.data);

    const QString ttyDir = base + QStringLiteral("/sys/class/tty");
    const QDir dir(ttyDir);
    if (!dir.exists()) {
        report.serial.problem = QStringLiteral("%1 cannot be read").arg(ttyDir);
        return report;
    }
    report.serial.read = true;
    const QStringList ttys =
        dir.entryList({QStringLiteral("ttyS*")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &tty : ttys) {
        const QString at = ttyDir + QLatin1Char('/') + tty + QLatin1Char('/');
        const FileText port = ReadSmallFile(at + QStringLiteral("port"), kAttributeLimit);
        const FileText irq = ReadSmallFile(at + QStringLiteral("irq"), kAttributeLimit);
        const FileText type = ReadSmallFile(at + QStringLiteral("type"), kAttributeLimit);
        if (!port.problem.isEmpty() || !irq.problem.isEmpty() || !type.problem.isEmpty()) {
            // A port that cannot be read may be the one in the way.
            report.serial.read = false;
            report.serial.problem = !port.problem.isEmpty()
                                        ? port.problem
                                        : (!irq.problem.isEmpty() ? irq.problem : type.problem);
            continue;
        }
        if (const std::optional<SerialPort> p =
                ParseSerialPort(tty, port.data, irq.data, type.data))
            report.serialPorts << *p;
    }
    return report;
}

HostReport ReadHostReport()
{
    const QString &root = rootOverride();
    return ReadHostReport(root.isEmpty() ? QStringLiteral("/") : root);
}

} // namespace hostcheck
