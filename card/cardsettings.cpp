/*
 * Converts the card's base address and IRQ between typed text, numbers and jumper positions,
 * keeping no state between calls. An address goes from hex text to a number to five flags, and
 * back from the flags to a number. IRQ conversions meet at the item index, which is one more than
 * the position in kIrqLevels, so changing that array's order renumbers items and jumpers together.
 */
#include <card/cardsettings.h>
#include <formats/hexdigit.h>
#include <hostcheck/hostcheck.h>

#include <QStringList>

namespace cardsettings {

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
        // Leading zeros are not counted, so "0000000300" passes with three significant digits.
        if (significant > 0 || digit != 0)
            ++significant;
        // Eight digits fill the 32 bits; a ninth would shift the top one out.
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
    // 0x300 has bits 8 and 9 set, so entries 0 to 2 are closed and 3 and 4 open; bits outside A5
    // to A9 are ignored.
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
    QStringView rest = QStringView(text).trimmed();
    if (rest.compare(QLatin1String("None"), Qt::CaseInsensitive) == 0)
        return 0;
    if (rest.startsWith(QLatin1String("IRQ"), Qt::CaseInsensitive))
        rest = rest.mid(3).trimmed();
    // Two digits at most: the card's highest level is 15.
    if (rest.isEmpty() || rest.size() > 2)
        return -1;
    // "irq 12" leaves "12", which gives level 12 and item 9; "05" also counts as 5.
    int level = 0;
    for (const QChar ch : rest) {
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
    IrqJumpers closed{};
    // Items 0 and -1 match no i, so all stay open.
    for (int i = 1; i <= int(closed.size()); ++i)
        closed[i - 1] = i == item;
    return closed;
}

int IrqItemOfJumpers(const IrqJumpers &closed)
{
    // With several closed, the lowest wins.
    for (size_t k = 0; k < closed.size(); ++k)
        if (closed[k])
            return int(k) + 1;
    return 0;
}

QString IoRangeText(quint32 base)
{
    return hostcheck::RangeText(base, base + hostcheck::kCardWindowSize - 1);
}

} // namespace cardsettings
