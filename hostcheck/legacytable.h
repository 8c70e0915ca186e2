#pragma once

// The classic assignments of the PC/AT and PC/104 bus: what an I/O window or an IRQ is
// usually taken by, as a short note beside the verdict on this computer.

#include <QString>
#include <QStringList>

namespace hostcheck {

// "3E8-3EF is COM3 on many PCs", one clause per classic range in first to last, or a
// note that no classic assignment lies there.
QString IoNote(quint32 first, quint32 last);

// "IRQ 4 is COM1 and COM3 on many PCs", with a remark for the levels that only the
// bus's 16-bit connector carries.
QString IrqNote(int irq);

} // namespace hostcheck

namespace hostcheck {

struct HostReport;

// One resource's line as the program prints it ("I/O 2E0-2FF: free", "IRQ 5: in use by
// lp") with its note from the classic assignments.
struct CheckLine
{
    QString verdict;
    QString note;
    int state = 0; // a Verdict::State
    // What "free" rests on, or why "possibly"; empty for the other verdicts.
    QString basis;
};
CheckLine IoWindowLine(const HostReport &report, quint32 base);
CheckLine IrqLine(const HostReport &report, int irq);

// What the check could not see on this computer, one sentence each, for a sheet that
// must not claim more than was read.
QStringList CheckLimits(const HostReport &report);

} // namespace hostcheck
