/*
 * Turns jumper positions into the base address, IRQ level and text for the user, and back again.
 * An IRQ passes through three forms: a list item, where 0 is None; a level from kIrqLevels; and an
 * array with one flag per level. Items are table positions plus one, so the converters depend on
 * that shared order. A closed address jumper stands for a 0 bit, while a closed IRQ jumper picks
 * its level. SummaryRows combines these texts into the rows of the summary.
 */
#include <app/cardsettings.h>
#include <formats/hexdigit.h>
#include <hostcheck/hostcheck.h>

#include <QStringList>

namespace cardsettings {

namespace {

QString position(bool closed)
{
    return closed ? QStringLiteral("installed") : QStringLiteral("removed");
}

QString single(const QString &jumper, bool closed)
{
    return jumper + QLatin1Char(' ') + position(closed);
}

QString irqJumperWords(const IrqJumpers &closed)
{
    QStringList installed, removed;
    for (size_t k = 0; k < closed.size(); ++k)
        (closed[k] ? installed : removed) << QString::number(kIrqLevels[k]);
    if (installed.isEmpty())
        return QStringLiteral("all removed (%1)").arg(removed.join(QStringLiteral(", ")));
    return QStringLiteral("%1 installed; %2 removed")
        .arg(installed.join(QStringLiteral(", ")), removed.join(QStringLiteral(", ")));
}

} // namespace

std::optional<quint32> ParseHexAddress(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    quint32 v = 0;
    int significant = 0;
    for (const QChar ch : text) {
        const int digit = HexDigitValue(ch.unicode());
        if (digit < 0)
            return std::nullopt;
        // Leading zeros do not count towards the limit of eight digits, which is what 32 bits can
        // hold. "0000000003E0" has twelve digits but three significant ones, and gives 3E0.
        if (significant > 0 || digit != 0)
            ++significant;
        if (significant > 8)
            return std::nullopt;
        v = (v << 4) | quint32(digit);
    }
    return v;
}

QString HexText(quint32 value)
{
    return QString::number(value, 16).toUpper();
}

AddressJumpers JumpersOfAddress(quint32 address)
{
    AddressJumpers closed{};
    // Bits outside the five jumpered lines are dropped, so going through AddressOfJumpers
    // afterwards rounds an address down to a step. If the first line is 5, 3F8 comes back as 3E0.
    for (int k = 0; k < 5; ++k)
        closed[k] = (address & (1u << (k + kFirstAddressLine))) == 0;
    return closed;
}

quint32 AddressOfJumpers(const AddressJumpers &closed)
{
    quint32 sum = 0;
    for (int k = 0; k < 5; ++k)
        if (!closed[k])
            sum += 1u << (k + kFirstAddressLine);
    return sum;
}

QString IrqItemText(int item)
{
    if (item == 0)
        return QStringLiteral("None");
    if (const std::optional<int> level = IrqLevelOfItem(item))
        return QStringLiteral("IRQ%1").arg(*level);
    return QString();
}

std::optional<int> IrqLevelOfItem(int item)
{
    // Item 0 is None and has no level, so item 1 is the first table entry. Anything outside the
    // table gives no value, which IrqItemText turns into an empty string.
    if (item < 1 || item > int(kIrqLevels.size()))
        return std::nullopt;
    return kIrqLevels[item - 1];
}

int IrqItemOfLevel(int level)
{
    for (size_t k = 0; k < kIrqLevels.size(); ++k)
        if (kIrqLevels[k] == level)
            return int(k) + 1;
    return -1;
}

int IrqItemOfText(const QString &text)
{
    // Accepts "IRQ 5", "irq5" and a bare "5" alike, with spaces around them. -1 means that the
    // text names no item, as distinct from 0 for None.
    QStringView rest = QStringView(text).trimmed();
    if (rest.compare(QLatin1String("None"), Qt::CaseInsensitive) == 0)
        return 0;
    if (rest.startsWith(QLatin1String("IRQ"), Qt::CaseInsensitive))
        rest = rest.mid(3).trimmed();
    // Two digits at most: the card's highest level is 15.
    if (rest.isEmpty() || rest.size() > 2)
        return -1;
    int level = 0;
    for (const QChar ch : rest) {
        // Compared with the ASCII digits, because the subtraction below would give wrong values
        // for the digits of other scripts.
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return -1;
        level = level * 10 + (ch.unicode() - '0');
    }
    return IrqItemOfLevel(level);
}

QString IrqLevelsText()
{
    QStringList levels;
    for (const int level : kIrqLevels)
        levels << QString::number(level);
    const QString last = levels.takeLast();
    return levels.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

IrqJumpers JumpersOfIrqItem(int item)
{
    // Item 0 matches no index and leaves every jumper open, which IrqItemOfJumpers reads back as
    // 0.
    IrqJumpers closed{};
    for (int i = 1; i <= int(closed.size()); ++i)
        closed[i - 1] = i == item;
    return closed;
}

int IrqItemOfJumpers(const IrqJumpers &closed)
{
    // If several jumpers are closed, the one earliest in the table wins.
    for (size_t k = 0; k < closed.size(); ++k)
        if (closed[k])
            return int(k) + 1;
    return 0;
}

QString IoRangeText(quint32 base)
{
    // The range includes both ends, hence the minus 1: a window of 32 addresses at 300 ends at
    // 31F.
    return hostcheck::RangeText(base, base + hostcheck::kCardWindowSize - 1);
}

QList<TSummaryRow> SummaryRows(const TCardSettings &s)
{
    QStringList address;
    for (int k = 0; k < 5; ++k)
        address << single(QStringLiteral("A %1").arg(k + kFirstAddressLine), s.Address[k]);
    const auto choice = [](const QString &text) {
        return text.isEmpty() ? QStringLiteral("(no choice)") : text;
    };
    const auto onOff = [](const char *what, bool closed) {
        return QStringLiteral("%1 %2").arg(QLatin1String(what),
                                           closed ? QStringLiteral("on") : QStringLiteral("off"));
    };
    // The rows must stay in the numeric order of TOption, because the loop below casts a row's
    // index to the option it asks about. A row moved out of order would be blanked for the wrong
    // option.
    QList<TSummaryRow> rows{
        {QStringLiteral("Base Address"),
         QStringLiteral("%1 (I/O %2)").arg(HexText(s.BaseAddress), IoRangeText(s.BaseAddress)),
         address.join(QStringLiteral(", "))},
        {QStringLiteral("IRQ Level"),
         s.IrqNamed ? IrqItemText(IrqItemOfJumpers(s.Irq))
                    : QStringLiteral("not set (the IRQ box names no level of this card)"),
         irqJumperWords(s.Irq)},
        {QStringLiteral("Com A 485"), choice(s.A485Text), single(QStringLiteral("485"), s.A485)},
        {QStringLiteral("Com A 422"), onOff("422 receiver select", s.ComA422),
         single(QStringLiteral("422"), s.ComA422)},
        {QStringLiteral("Com A / Term I"), onOff("422 termination", s.ComATermI),
         single(QStringLiteral("Term I"), s.ComATermI)},
        {QStringLiteral("Com A / Term O"), onOff("485 termination", s.ComATermO),
         single(QStringLiteral("Term O"), s.ComATermO)},
        {QStringLiteral("Com B / Term I"), onOff("422 termination", s.ComBTermI),
         single(QStringLiteral("Term I"), s.ComBTermI)},
        {QStringLiteral("Com B / Term O"), onOff("485 termination", s.ComBTermO),
         single(QStringLiteral("Term O"), s.ComBTermO)},
        {QStringLiteral("Com B 422"), onOff("422 receiver select", s.ComB422),
         single(QStringLiteral("422"), s.ComB422)},
        {QStringLiteral("Com B 485"), choice(s.B485Text), single(QStringLiteral("485"), s.B485)},
    };
    // The value of an option never chosen is only where the controls start: no position
    // to set.
    for (int i = 0; i < rows.size(); ++i)
        if (!s.IsChosen(TOption(i))) {
            rows[i].Setting = NotChosenText();
            rows[i].Jumpers.clear();
        }
    return rows;
}

} // namespace cardsettings
