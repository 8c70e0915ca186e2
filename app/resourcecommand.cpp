#include <app/cardsettings.h>
#include <app/resourcecommand.h>
#include <hostcheck/hostcheck.h>
#include <hostcheck/hostreader.h>
#include <hostcheck/legacytable.h>

#include <QCoreApplication>
#include <QTextStream>

using namespace cardsettings;

namespace {

QString levelList()
{
    QStringList levels;
    for (int level : kIrqLevels)
        levels << QString::number(level);
    return levels.join(QStringLiteral(", "));
}

} // namespace

int RunResourceCheck(const QString &address, const std::optional<QString> &irq, QTextStream &out,
                     QTextStream &err)
{
    const QString name = QCoreApplication::applicationName();
    QString digits = address.trimmed();
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        digits = digits.mid(2);
    const std::optional<quint32> number = ParseHexAddress(digits);
    if (!number) {
        err << name << ": --address wants a hexadecimal I/O address such as 2E8, not '" << address
            << "'.\n";
        err.flush();
        return reBadArguments;
    }
    std::optional<int> level;
    if (irq) {
        bool ok = false;
        const int value = irq->trimmed().toInt(&ok, 10);
        if (!ok || IrqItemOfLevel(value) < 0) {
            err << name << ": --irq wants one of the card's IRQ levels (" << levelList()
                << "), not '" << *irq << "'.\n";
            err.flush();
            return reBadArguments;
        }
        level = value;
    }

    const quint32 base = EffectiveAddress(*number);
    if (base != *number)
        out << "The card's address jumpers express " << HexText(*number) << " as " << HexText(base)
            << ".\n";
    const hostcheck::HostReport report = hostcheck::ReadHostReport();
    QList<hostcheck::CheckLine> lines{hostcheck::IoWindowLine(report, base)};
    if (level)
        lines << hostcheck::IrqLine(report, *level);
    bool inUse = false;
    bool unknown = false;
    for (const hostcheck::CheckLine &line : lines) {
        out << line.verdict << "\n  " << line.note << '\n';
        inUse = inUse || line.state == hostcheck::Verdict::InUse;
        unknown = unknown || line.state == hostcheck::Verdict::Unknown;
    }
    out.flush();
    return inUse ? reInUse : unknown ? reUnknown : reFree;
}
