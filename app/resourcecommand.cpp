/*
 * Checks an I/O address and, if asked, an IRQ level from the command line, and answers with text
 * or JSON and an exit code. RunResourceCheck() turns the arguments into numbers and rejects bad
 * ones before the computer is looked at. CheckResources() then reads the host report, writes the
 * findings and picks the code. Both output forms end in FinishOutput(), which replaces that code
 * if the output could not be written.
 */
#include <app/resourcecommand.h>
#include <app/resourcejson.h>
#include <card/cardsettings.h>
#include <hostcheck/hostcheck.h>
#include <hostcheck/hostreader.h>

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <algorithm>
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

// "sudo card-setup --check-resources --address 2E0", the arguments quoted for a shell
// where they need it.
QString rootCommand(const QStringList &asked)
{
    QStringList words{QStringLiteral("sudo"), QCoreApplication::applicationName(),
                      QStringLiteral("--check-resources")};
    for (const QString &a : asked) {
        // An empty argument counts as not plain: without quotes the shell would drop it, and the
        // option before it would lose its value.
        const bool plain = !a.isEmpty() && std::all_of(a.begin(), a.end(), [](QChar c) {
            return c.isLetterOrNumber() || QStringLiteral("-_./=:+,").contains(c);
        });
        // A single quote cannot stand inside single quotes, so each one closes the quoting, adds
        // an escaped quote and opens it again: a'b becomes 'a'\''b'.
        words << (plain ? a
                        : QLatin1Char('\'') +
                              QString(a).replace(QLatin1Char('\''), QStringLiteral("'\\''")) +
                              QLatin1Char('\''));
    }
    return words.join(QLatin1Char(' '));
}

} // namespace

// To be called after the last write to out, since a full disk or a closed pipe may show only when
// the buffers are flushed. The given code is returned unchanged if all went well.
int FinishOutput(int code, QTextStream &out, QTextStream &err)
{
    out.flush();
    bool failed = out.status() != QTextStream::Ok;
    QString reason;
    // A stream that writes to a string has no device; the cast then gives null and the stream's
    // status alone decides.
    if (QFile *file = qobject_cast<QFile *>(out.device())) {
        // Standard output keeps its own buffer below the stream's.
        if (file->handle() == fileno(stdout)) {
            // Cleared so that an error left by an earlier call is not given as the reason. If
            // ferror() reports an older failure while the flush itself succeeds, errno stays 0 and
            // the file's own error text is tried below.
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
                   const TCheckOutput &how)
{
    const hostcheck::HostReport report = hostcheck::ReadHostReport();
    QList<hostcheck::CheckLine> lines{hostcheck::IoWindowLine(report, base)};
    if (level)
        lines << hostcheck::IrqLine(report, *level);
    bool inUse = false;
    bool unknown = false;
    for (const hostcheck::CheckLine &line : lines) {
        inUse = inUse || line.state == hostcheck::Verdict::InUse;
        unknown = unknown || line.state == hostcheck::Verdict::Unknown ||
                  line.state == hostcheck::Verdict::PossiblyInUse;
    }
    // The worst finding decides: an address in use with an IRQ unknown gives reInUse. A resource
    // that is only possibly in use counts as unknown, so reFree needs every line to be neither.
    const int code = inUse ? reInUse : unknown ? reUnknown : reFree;
    if (how.Json) {
        QJsonObject json = ResourceCheckJson(report, base, level, how.Asked, code);
        if (!level && !how.NoIrq.isEmpty())
            json.insert(QStringLiteral("irq_not_checked"), how.NoIrq);
        out << QJsonDocument(json).toJson(QJsonDocument::Indented);
        return FinishOutput(code, out, err);
    }
    for (const hostcheck::CheckLine &line : lines) {
        out << line.verdict << '\n';
        if (!line.basis.isEmpty())
            out << "  " << line.basis << '\n';
        // Only the kernel's own list names every driver's range, and it shows them to root.
        if (line.needsRoot)
            out << "  root can read it: " << rootCommand(how.Asked) << '\n';
        out << "  " << line.note << '\n';
    }
    if (!level && !how.NoIrq.isEmpty())
        out << how.NoIrq << '\n';
    return FinishOutput(code, out, err);
}

int RunResourceCheck(const QString &address, const std::optional<QString> &irq, QTextStream &out,
                     QTextStream &err, bool json)
{
    const QString name = QCoreApplication::applicationName();
    QString digits = address.trimmed();
    // The prefix is optional and its case does not matter: 0x2E0, 0X2E0 and 2E0 all leave 2E0 to
    // parse.
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        digits = digits.mid(2);
    const std::optional<quint32> number = ParseHexAddress(digits);
    if (!number) {
        err << name << ": --address wants a hexadecimal I/O address such as 2E8, not '" << address
            << "'.\n";
        err.flush();
        return reBadArguments;
    }
    // The range is tested on the number as typed, before it is rounded down, so a value between
    // the last step and kLastCheckAddress still passes.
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
        // 2 is accepted without looking it up among the card's levels, because it is replaced by 9
        // before the check.
        if (!ok || (value != kCascadedIrq && IrqItemOfLevel(value) < 0)) {
            err << name << ": --irq wants one of the card's IRQ levels (" << levelList()
                << ", or 2 for 9), not '" << *irq << "'.\n";
            err.flush();
            return reBadArguments;
        }
        level = value;
    }

    TCheckOutput how;
    how.Json = json;
    // The arguments are kept as typed, not as rounded or mapped, so the command suggested for root
    // repeats what the user entered.
    how.Asked = QStringList{QStringLiteral("--address"), address};
    if (irq)
        how.Asked << QStringLiteral("--irq") << *irq;
    // Steps are 20 hexadecimal, so the low five bits go: 2E5 becomes 2E0, and 2E0 stays as it is.
    const quint32 base = EffectiveAddress(*number);
    // Returns before the two notes below, which would otherwise stand in front of the JSON and
    // make the output unparsable. The IRQ mapping is therefore made here as well; an absent level
    // equals no number and is passed on absent.
    if (json)
        return CheckResources(base, level == kCascadedIrq ? kCascadeTarget : level, out, err, how);
    if (base != *number)
        out << "The card's address jumpers express " << HexText(*number) << " as " << HexText(base)
            << ": the address bits below A 5 are dropped.\n";
    if (level == kCascadedIrq) {
        out << "IRQ 2 of the ISA bus reaches the computer as IRQ 9: checking IRQ 9.\n";
        level = kCascadeTarget;
    }
    return CheckResources(base, level, out, err, how);
}
