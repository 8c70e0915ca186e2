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

// Whether a link in place of the file is followed. The kernel's attributes are never
// links: one there was put by someone, and what it points to is not the kernel's word.
enum class Links { Follow, Refuse };

// Reads a regular file of at most limit bytes without waiting: anything but a regular
// file (a FIFO, a device) is refused before it is opened, and a read that would wait
// gives up. A longer file is a problem too, never a cut text.
FileText ReadSmallFile(const QString &path, qsizetype limit, Links links = Links::Follow);

// Reads /proc/ioports, /proc/interrupts, /sys/class/tty/ttyS*/{port,irq,type},
// /sys/bus/pnp/devices/*/{id,resources,driver}, /sys/bus/pci/devices/*/{vendor,device,
// class,irq,driver} and, where needed, /sys/kernel/irq/N/
// {chip_name,hwirq,actions} and /proc/iomem below root ("/" on a real system).
HostReport ReadHostReport(const QString &root);

// The same below the computer's own root (which tests can move).
HostReport ReadHostReport();

} // namespace hostcheck
