#pragma once

// Reads what the check needs from /proc and /sys: never a device, never waiting.

#include <hostcheck/hostcheck.h>

#include <QByteArray>

namespace hostcheck {

struct FileText
{
    QByteArray data;
    QString problem; // empty when the file was read
};

// Reads a regular file of at most limit bytes without waiting: anything but a regular
// file (a FIFO, a device) is refused before it is opened, and a read that would wait
// gives up. A longer file is a problem too, never a cut text.
FileText ReadSmallFile(const QString &path, qsizetype limit);

// Reads /proc/ioports, /sys/class/tty/ttyS*/{port,irq,type} and /proc/interrupts below
// root ("/" on a real system).
HostReport ReadHostReport(const QString &root);

// The same below the computer's own root (which tests can move).
HostReport ReadHostReport();

} // namespace hostcheck
