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
