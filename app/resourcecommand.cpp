#include <app/cardsettings.h>
#include <app/resourcecommand.h>
#include <hostcheck/hostcheck.h>
#include <hostcheck/hostreader.h>

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <cerrno>
#include <cstdio>
#include <cstring>

using namespace cardsettings;

namespace {

QString levelList()
{
    QStringList levels;
    for (int level : kIrqLevels)
        levels << QString::number(level);
    return levels.join(QStringLiteral(", "));
}

// On the ISA bus IRQ 2 reaches the processor as IRQ 9, through the second controller.
constexpr int kCascadedIrq = 2;
constexpr int kCascadeTarget = 9;

} // namespace

int FinishOutput(int code, QTextStream &out, QTextStream &err)
{
    out.flush();
    bool failed = out.status() != QTextStream::Ok;
    QString reason;
    if (QFile *file = qobject_cast<QFile *>(out.device())) {
        // Standard output keeps its own buffer below the stream's.
        if (file->handle() == fileno(stdout)) {
            errno = 0;
            if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
                failed = true;
                if (errno != 0)
                    reason = QString::fromLocal8Bit(std::strerror(errno));
            }
        }
        if (failed && reason.isEmpty() && file->error() != QFileDevice::NoError)
            reason = file->errorString();
    }
    if (!failed)
        return code;
    err << QCoreApplication::applicationName() << ": the output could not be written";
    if (!reason.isEmpty())
        err << ": " << reason;
    err << ".\n";
    err.flush();
    return reNoOutput;
}

int CheckResources(quint32 base, std::optional<int> level, QTextStream &out, QTextStream &err,
                   const QString &noIrq)
{
    const hostcheck::HostReport report = hostcheck::ReadHostReport();
    QList<hostcheck::CheckLine> lines{hostcheck::IoWindowLine(report, base)};
    if (level)
        lines << hostcheck::IrqLine(report, *level);
    bool inUse = false;
    bool unknown = false;
    for (const hostcheck::CheckLine &line : lines) {
        out << line.verdict << '\n';
        if (!line.basis.isEmpty())
            out << "  " << line.basis << '\n';
        out << "  " << line.note << '\n';
        inUse = inUse || line.state == hostcheck::Verdict::InUse;
        unknown = unknown || line.state == hostcheck::Verdict::Unknown ||
                  line.state == hostcheck::Verdict::PossiblyInUse;
    }
    if (!level && !noIrq.isEmpty())
        out << noIrq << '\n';
    return FinishOutput(inUse ? reInUse : unknown ? reUnknown : reFree, out, err);
}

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
    if (*number < kFirstCheckAddress || *number > kLastCheckAddress) {
        err << name << ": --address takes what the card's jumpers can express: "
            << HexText(kFirstCheckAddress) << " to " << HexText(EffectiveAddress(kLastCheckAddress))
            << " in hexadecimal, in steps of 20 (a value between steps, up to "
            << HexText(kLastCheckAddress) << ", is taken as the step below it), not '" << address
            << "'.\n";
        err.flush();
        return reBadArguments;
    }
    std::optional<int> level;
    if (irq) {
        bool ok = false;
        const int value = irq->trimmed().toInt(&ok, 10);
        if (!ok || (value != kCascadedIrq && IrqItemOfLevel(value) < 0)) {
            err << name << ": --irq wants one of the card's IRQ levels (" << levelList()
                << ", or 2 for 9), not '" << *irq << "'.\n";
            err.flush();
            return reBadArguments;
        }
        level = value;
    }

    const quint32 base = EffectiveAddress(*number);
    if (base != *number)
        out << "The card's address jumpers express " << HexText(*number) << " as " << HexText(base)
            << ": the address bits below A 5 are dropped.\n";
    if (level == kCascadedIrq) {
        out << "IRQ 2 of the ISA bus reaches the computer as IRQ 9: checking IRQ 9.\n";
        level = kCascadeTarget;
    }
    return CheckResources(base, level, out, err);
}
