/*
 * Judges the card's chosen address and IRQ level against what this computer reports. Check does
 * the whole round: it reads the report, lets an administrator reading amend it, has CheckSettings
 * judge it, stores the result and emits checked(). CheckSoon puts that round off to the event
 * loop, and CheckWithRights starts a separate reading that ends in another Check of the last
 * settings. AddressStatusLine shortens the stored verdict for a status bar.
 */
#include <card/resourcecheck.h>
#include <hostcheck/hostreader.h>
#include <hostcheck/rootioports.h>

#include <QLocale>

#include <QTimer>

using namespace cardsettings;

TResourceCheck::TResourceCheck(QObject *parent)
    : QObject(parent)
{}

std::optional<int> CheckedIrqLevel(const TCardSettings &settings)
{
    if (!settings.IsChosen(TOption::Irq) || !settings.IrqNamed)
        return std::nullopt;
    return IrqLevelOfItem(IrqItemOfJumpers(settings.Irq));
}

QString IrqNotCheckedText(const TCardSettings &settings)
{
    // A text that names no level is the user's own typing.
    if (!settings.IrqNamed)
        return QStringLiteral("IRQ not set: the IRQ box names no level of this card");
    if (!settings.IsChosen(TOption::Irq))
        return QStringLiteral("Not checked: the IRQ level is %1").arg(NotChosenText());
    // With a level both named and chosen, having none to check can only mean the item "None".
    if (!CheckedIrqLevel(settings))
        return QStringLiteral("IRQ None: the card generates no interrupts");
    return QString();
}

TResourceCheckResult CheckSettings(const TCardSettings &settings,
                                   const hostcheck::HostReport &report)
{
    TResourceCheckResult r;
    r.Done = true;
    r.Time = QDateTime::currentDateTime();
    // Only what the user chose is checked: a value never chosen is only where the
    // controls start.
    const auto unchecked = [](const QString &verdict) {
        hostcheck::CheckLine line;
        line.verdict = verdict;
        line.state = hostcheck::Verdict::Unknown;
        return line;
    };
    if (settings.IsChosen(TOption::BaseAddress))
        r.Io = hostcheck::IoWindowLine(report, settings.BaseAddress);
    else
        r.Io =
            unchecked(QStringLiteral("Not checked: the base address is %1").arg(NotChosenText()));
    // CheckedIrqLevel and IrqNotCheckedText go together: the reason is empty only when there is a
    // level, so the else branch has words to show.
    if (const std::optional<int> level = CheckedIrqLevel(settings))
        r.Irq = hostcheck::IrqLine(report, *level);
    else
        r.Irq = unchecked(IrqNotCheckedText(settings));
    r.Limits = hostcheck::CheckLimits(report);
    return r;
}

void TResourceCheck::Check(const TCardSettings &settings)
{
    // Cancels a check still waiting from CheckSoon, whose timer then finds nothing to do.
    m_soon = false;
    m_settings = settings;
    hostcheck::HostReport report = hostcheck::ReadHostReport();
    // Must come before the judging, which works on the amended report. An invalid time leaves the
    // result without a note of administrator rights.
    const QDateTime rootAt = m_root ? m_root->Apply(report) : QDateTime();
    m_result = CheckSettings(settings, report);
    if (rootAt.isValid()) {
        m_result.RootReadAt = rootAt;
        const QString how = QStringLiteral("/proc/ioports read with administrator rights on %1")
                                .arg(QLocale().toString(rootAt, QLocale::LongFormat));
        m_result.Io.basis = m_result.Io.basis.isEmpty()
                                ? how
                                : QStringLiteral("%1; %2").arg(m_result.Io.basis, how);
    }
    // Comes last, because receivers read Settings() and Result() when it arrives.
    emit checked();
}

void TResourceCheck::CheckWithRights()
{
    // Made and connected once, then reused; connecting on each request would run the check several
    // times per reading.
    if (!m_root) {
        m_root = new hostcheck::RootIoPortsRead(this);
        connect(m_root, &hostcheck::RootIoPortsRead::started, this,
                &TResourceCheck::rightsCheckChanged);
        // The settings may have changed during the reading, so the latest ones are checked.
        // checked() goes out before rightsCheckChanged().
        connect(m_root, &hostcheck::RootIoPortsRead::finished, this, [this] {
            Check(m_settings);
            emit rightsCheckChanged();
        });
    }
    m_root->Start();
}

bool TResourceCheck::CheckingWithRights() const
{
    return m_root && m_root->Running();
}

void TResourceCheck::CheckSoon(const TCardSettings &settings)
{
    // Stored even when a check is already waiting: two calls in one turn give one check, of the
    // second settings.
    m_soonSettings = settings;
    if (m_soon)
        return;
    m_soon = true;
    // The flag is tested again because Check may have run since. With `this` as context, the call
    // is dropped if the object is destroyed first.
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
    // "I/O 20-3F: in use by pic1" becomes "20-3F: in use by pic1".
    if (line.startsWith(QLatin1String("I/O ")))
        line.remove(0, 4);
    if (base < 0x100)
        line += QStringLiteral("; below 100 is the system board's");
    // The bar is narrow: the key goes right after the verdict, before its reason.
    const QString unknown = QStringLiteral(": unknown");
    // "2E0-2FF: unknown" becomes "2E0-2FF: unknown - Ctrl+R: check with administrator rights";
    // whatever followed "unknown" moves behind the offer.
    if (result.Io.needsRoot && line.contains(unknown))
        line.insert(line.indexOf(unknown) + unknown.size(),
                    QStringLiteral(" - %1: check with administrator rights")
                        .arg(QLatin1String(kRightsCheckKey)));
    return line;
}
