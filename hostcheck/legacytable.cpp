/*
 * Turns an I/O window or an IRQ level into a one-line note on its classic PC/AT use, out of two
 * constant tables. IoNote compares the window with the whole range table and joins one clause per
 * overlap; IrqNote indexes its table by level. Neither keeps state or looks at the computer, so a
 * note tells what is customary, not what is present.
 */
#include <hostcheck/hostcheck.h>
#include <hostcheck/legacytable.h>

#include <QStringList>

namespace hostcheck {

namespace {

struct IoAssignment
{
    // Both ends are inclusive: 0x3F8 to 0x3FF is eight ports.
    quint32 first;
    quint32 last;
    const char *use;
};

// In address order.
const IoAssignment kIo[] = {
    {0x000, 0x01F, "the first DMA controller"},
    {0x020, 0x03F, "the first interrupt controller"},
    {0x040, 0x05F, "the timer"},
    {0x060, 0x064, "the keyboard controller"},
    {0x070, 0x07F, "the real-time clock"},
    {0x080, 0x09F, "the DMA page registers"},
    {0x0A0, 0x0BF, "the second interrupt controller"},
    {0x0C0, 0x0DF, "the second DMA controller"},
    {0x0F0, 0x0FF, "the maths coprocessor"},
    {0x170, 0x177, "the secondary IDE controller"},
    {0x1F0, 0x1F7, "the primary IDE controller"},
    {0x200, 0x207, "the game port"},
    {0x220, 0x233, "a sound card"},
    {0x240, 0x253, "a sound card"},
    {0x278, 0x27F, "LPT2"},
    {0x280, 0x29F, "a network card"},
    {0x2E8, 0x2EF, "COM4"},
    {0x2F8, 0x2FF, "COM2"},
    {0x300, 0x31F, "a network card"},
    {0x330, 0x331, "a MIDI interface"},
    {0x340, 0x35F, "a network card"},
    {0x376, 0x376, "the secondary IDE controller"},
    {0x378, 0x37F, "LPT1"},
    {0x388, 0x38B, "a sound card's FM synthesiser"},
    {0x3B0, 0x3BB, "the monochrome display adapter"},
    {0x3BC, 0x3BF, "LPT1 on a monochrome display adapter"},
    {0x3C0, 0x3DF, "the VGA display adapter"},
    {0x3E8, 0x3EF, "COM3"},
    {0x3F0, 0x3F7, "the floppy disk controller"},
    {0x3F8, 0x3FF, "COM1"},
};

// Indexed by IRQ level, so an entry's position is its meaning.
const char *const kIrq[16] = {
    "the timer",
    "the keyboard",
    "the cascade from the second interrupt controller",
    "COM2 and COM4",
    "COM1 and COM3",
    "LPT2 or a sound card",
    "the floppy disk controller",
    "LPT1",
    "the real-time clock",
    "free or a network card (the 8-bit connector's IRQ 2)",
    "free or a network card",
    "free or a SCSI or network card",
    "the PS/2 mouse",
    "the maths coprocessor",
    "the primary IDE controller",
    "the secondary IDE controller",
};

} // namespace

QString IoNote(quint32 first, quint32 last)
{
    QStringList clauses;
    // Two inclusive ranges overlap when each starts no later than the other ends: 0x3F0 to 0x3FF
    // yields the floppy controller and COM1, but not COM3, which ends at 0x3EF.
    for (const IoAssignment &a : kIo)
        if (a.first <= last && first <= a.last)
            clauses
                << QStringLiteral("%1 is %2").arg(RangeText(a.first, a.last), QLatin1String(a.use));
    if (clauses.isEmpty())
        return QStringLiteral("%1 holds no classic PC/AT assignment").arg(RangeText(first, last));
    return clauses.join(QStringLiteral(", ")) + QStringLiteral(" on many PCs");
}

QString IrqNote(int irq)
{
    // Also keeps the index below within the table's 16 entries.
    if (irq < 0 || irq > 15)
        return QStringLiteral("IRQ %1 is not an ISA level").arg(irq);
    QString note =
        QStringLiteral("IRQ %1 is %2 on many PCs").arg(irq).arg(QLatin1String(kIrq[irq]));
    // Adds the remark for 10, 11, 12, 14 and 15; 13 belongs to the coprocessor and is on neither
    // connector.
    if (irq >= 10 && irq != 13)
        note += QStringLiteral("; on the 16-bit connector only");
    return note;
}

} // namespace hostcheck
