#include <card/cardsettings.h>
#include <card/cardtable.h>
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
    for (int i = 1; i <= int(closed.size()); ++i)
        closed[i - 1] = i == item;
    return closed;
}

int IrqItemOfJumpers(const IrqJumpers &closed)
{
    for (size_t k = 0; k < closed.size(); ++k)
        if (closed[k])
            return int(k) + 1;
    return 0;
}

QString IoRangeText(quint32 base)
{
    return hostcheck::RangeText(base, base + hostcheck::kCardWindowSize - 1);
}

QList<TSummaryRow> SummaryRows(const TCardSettings &s)
{
    QList<TSummaryRow> rows;
    for (const TOptionRow &option : kOptionRows) {
        TSummaryRow row{OptionLabel(option), QString(), QString()};
        const QString pin = QLatin1String(option.block.jumpers[0].pin);
        switch (option.kind) {
        case TOptionKind::Address: {
            QStringList address;
            for (int k = 0; k < option.block.count; ++k)
                address << single(QLatin1String(option.block.jumpers[size_t(k)].pin),
                                  s.Address[size_t(k)]);
            row.Setting = QStringLiteral("%1 (I/O %2)")
                              .arg(HexText(s.BaseAddress), IoRangeText(s.BaseAddress));
            row.Jumpers = address.join(QStringLiteral(", "));
            break;
        }
        case TOptionKind::Irq:
            row.Setting = s.IrqNamed
                              ? IrqItemText(IrqItemOfJumpers(s.Irq))
                              : QStringLiteral("not set (the IRQ box names no level of this card)");
            row.Jumpers = irqJumperWords(s.Irq);
            break;
        case TOptionKind::Mode485: {
            const QString &text = s.*option.modeText;
            row.Setting = text.isEmpty() ? QStringLiteral("(no choice)") : text;
            row.Jumpers = single(pin, s.*option.closed);
            break;
        }
        case TOptionKind::Switch:
            row.Setting = QStringLiteral("%1 %2").arg(QLatin1String(option.settingWords),
                                                      s.*option.closed ? QStringLiteral("on")
                                                                       : QStringLiteral("off"));
            row.Jumpers = single(pin, s.*option.closed);
            break;
        }
        // The value of an option never chosen is only where the controls start: no
        // position to set.
        if (!s.IsChosen(option.id)) {
            row.Setting = NotChosenText();
            row.Jumpers.clear();
        }
        rows.append(row);
    }
    return rows;
}

} // namespace cardsettings
