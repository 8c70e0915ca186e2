#include <card/cardtable.h>

namespace cardsettings {

QString OptionLabel(const TOptionRow &row)
{
    return QString::fromUtf8(row.title).remove(QLatin1Char('&'));
}

QStringList InputItems(const TOptionRow &row)
{
    if (row.kind == TOptionKind::Irq) {
        QStringList items;
        for (int i = 0; !IrqItemText(i).isEmpty(); ++i)
            items << IrqItemText(i);
        return items;
    }
    return row.items ? QString::fromUtf8(row.items).split(QLatin1Char('|')) : QStringList();
}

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

} // namespace cardsettings
