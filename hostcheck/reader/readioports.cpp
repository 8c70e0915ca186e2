// card-setup-read-ioports: prints the kernel's /proc/ioports, run as root through pkexec
// so that a user's window learns the I/O ranges the kernel hides from users. It does
// that one thing only: no arguments, no environment, no other file, nothing but
// standard output. Plain POSIX, no Qt: the less runs as root, the better.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Exit codes: read and printed; the file could not be read or the output not written;
// called with arguments.
constexpr int kPrinted = 0;
constexpr int kFailed = 1;
constexpr int kRefused = 2;

// The file is a few kilobytes; this leaves room for large machines.
constexpr long kLimit = 1L << 20;
// Reading /proc/ioports never waits; whatever keeps it longer ends it.
constexpr unsigned kSecondsAllowed = 10;

bool writeAll(const char *data, ssize_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

} // namespace

int main(int argc, char **)
{
    if (argc > 1)
        return kRefused;
    ::alarm(kSecondsAllowed);
    ::signal(SIGPIPE, SIG_IGN);
    const int fd = ::open("/proc/ioports", O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
    if (fd < 0)
        return kFailed;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return kFailed;
    }
    char buffer[16384];
    long total = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return kFailed;
        }
        if (n == 0)
            break;
        total += n;
        if (total > kLimit || !writeAll(buffer, n)) {
            ::close(fd);
            return kFailed;
        }
    }
    ::close(fd);
    return kPrinted;
}
