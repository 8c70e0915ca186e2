/*
 * Puts a settings value into words, guided by the option table. SummaryRows walks kOptionRows in
 * order and picks the wording by each row's kind, taking values either from the address and IRQ
 * arrays or through the row's member pointers. OptionLabel, InputItems and JumperClosed answer for
 * a single row and keep no state.
 */
#include <card/cardtable.h>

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

// Place k of `closed` belongs to level kIrqLevels[k], so both lists keep the level order. With
// only level 5 closed the text is "5 installed; 3, 4, 6, 7, ... removed".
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

QString OptionLabel(const TOptionRow &row)
{
    return QString::fromUtf8(row.title).remove(QLatin1Char('&'));
}

QStringList InputItems(const TOptionRow &row)
{
    if (row.kind == TOptionKind::Irq) {
        QStringList items;
        // IrqItemText marks the end of the list by an empty text, so no count is kept here.
        for (int i = 0; !IrqItemText(i).isEmpty(); ++i)
            items << IrqItemText(i);
        return items;
    }
    // The split keeps empty parts: the closing '|' of Com B 485 gives its third, empty item. A row
    // without items gives an empty list, not a list of one empty text.
    return row.items ? QString::fromUtf8(row.items).split(QLatin1Char('|')) : QStringList();
}

// `k` counts in the value's order, not in the popup's `column`. It is ignored for a 485 mode or a
// switch, which has one jumper; `closed` is null in the other rows and must not be followed there.
bool JumperClosed(const TCardSettings &s, const TOptionRow &row, int k)
{
    switch (row.kind) {
    case TOptionKind::Address:
        return s.Address[size_t(k)];
    case TOptionKind::Irq:
        return s.Irq[size_t(k)];
    case TOptionKind::Mode485:
    case TOptionKind::Switch:
        return s.*row.closed;
    }
    return false;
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
            // An unnamed level changes only the setting's words; the jumpers below are still
            // listed from s.Irq.
            row.Setting = s.IrqNamed
                              ? IrqItemText(IrqItemOfJumpers(s.Irq))
                              : QStringLiteral("not set (the IRQ box names no level of this card)");
            row.Jumpers = irqJumperWords(s.Irq);
            break;
        case TOptionKind::Mode485: {
            // An empty text can be a real pick, Com B's third item. It differs from an option
            // never chosen, which the test after the switch overwrites.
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
