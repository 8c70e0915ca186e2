/*
 * Judges the card's settings against a report read from the computer. CheckSettings() works out
 * the result from the two; Check() reads a new report, stores the result and emits checked(),
 * while CheckSoon() leaves the same work to the event loop.
 */
#include <app/resourcecheck.h>
#include <hostcheck/hostreader.h>

#include <QTimer>

using namespace cardsettings;

TResourceCheck::TResourceCheck(QObject *parent)
    : QObject(parent)
{}

TResourceCheckResult CheckSettings(const TCardSettings &settings,
                                   const hostcheck::HostReport &report)
{
    TResourceCheckResult r;
    r.Done = true;
    r.Time = QDateTime::currentDateTime();
    r.Io = hostcheck::IoWindowLine(report, settings.BaseAddress);
    const std::optional<int> level = IrqLevelOfItem(IrqItemOfJumpers(settings.Irq));
    // Tested before the level, so that a text naming no level is not reported as the choice of no
    // interrupts.
    if (!settings.IrqNamed)
        r.Irq.verdict = QStringLiteral("IRQ not set: the IRQ box names no level of this card");
    else if (level)
        r.Irq = hostcheck::IrqLine(report, *level);
    else
        r.Irq.verdict = QStringLiteral("IRQ None: the card generates no interrupts");
    r.Limits = hostcheck::CheckLimits(report);
    return r;
}

void TResourceCheck::Check(const TCardSettings &settings)
{
    // Cancels a check still queued by CheckSoon(): its timer fires but finds the flag cleared.
    m_soon = false;
    m_settings = settings;
    m_result = CheckSettings(settings, hostcheck::ReadHostReport());
    emit checked();
}

void TResourceCheck::CheckSoon(const TCardSettings &settings)
{
    // Calls made before the timer fires share one check, which uses the settings given last.
    m_soonSettings = settings;
    if (m_soon)
        return;
    m_soon = true;
    QTimer::singleShot(0, this, [this] {
        if (m_soon)
            Check(m_soonSettings);
    });
}

QString AddressStatusLine(const TResourceCheckResult &result, quint32 base)
{
    if (!result.Done)
        return QString();
    // The popup is the address's own: its range needs no "I/O" before it.
    QString line = result.Io.verdict;
    if (line.startsWith(QLatin1String("I/O ")))
        line.remove(0, 4);
    if (base < 0x100)
        line += QStringLiteral("; below 100 is the system board's");
    return line;
}
