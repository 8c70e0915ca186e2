#pragma once

#include <card/cardsettings.h>
#include <hostcheck/hostcheck.h>

#include <QDateTime>
#include <QObject>
#include <QStringList>

namespace hostcheck {
class RootIoPortsRead;
}

// One look at this computer for the card's address window and IRQ level.
struct TResourceCheckResult
{
    bool Done = false; // false until the first check
    hostcheck::CheckLine Io;
    // The level's verdict, or what the card does without one ("IRQ None: ...").
    hostcheck::CheckLine Irq;
    QStringList Limits; // what the check could not see, one sentence each
    QDateTime Time;
    // When /proc/ioports was read with administrator rights for this check; invalid when
    // the check read it itself.
    QDateTime RootReadAt;
};

// The IRQ level the check looks at: the one the user chose; nothing for a level not
// chosen, not named or None.
std::optional<int> CheckedIrqLevel(const cardsettings::TCardSettings &settings);
// Why no IRQ level is checked, in one line; empty when one is.
QString IrqNotCheckedText(const cardsettings::TCardSettings &settings);

// The judgement of these settings against what was read of this computer.
TResourceCheckResult CheckSettings(const cardsettings::TCardSettings &settings,
                                   const hostcheck::HostReport &report);

// The card's settings and the resource check on them, judged in one place: once for every
// change of the settings and again when a window that shows the check opens. Whoever
// shows the settings or the verdicts reads them here when checked() comes.
class TResourceCheck final : public QObject
{
    Q_OBJECT
public:
    explicit TResourceCheck(QObject *parent = nullptr);

    // Reads this computer's sources and judges the address window and the IRQ level of
    // these settings.
    void Check(const cardsettings::TCardSettings &settings);
    // The same once control is back in the event loop,
    // unless a check came meanwhile: a window that opens then shows a fresh verdict
    // without a second look when its opening changed the settings too.
    void CheckSoon(const cardsettings::TCardSettings &settings);

    // Reads /proc/ioports with administrator rights, without waiting for it, and checks
    // again when it is done. What it read is kept for the run; asked again, it reads again.
    void CheckWithRights();
    bool CheckingWithRights() const;

    const cardsettings::TCardSettings &Settings() const { return m_settings; }
    const TResourceCheckResult &Result() const { return m_result; }

    Q_DISABLE_COPY_MOVE(TResourceCheck)

signals:
    // Settings() and Result() are new.
    void checked();
    // A reading with administrator rights started or ended.
    void rightsCheckChanged();

private:
    cardsettings::TCardSettings m_settings;
    TResourceCheckResult m_result;
    cardsettings::TCardSettings m_soonSettings;
    bool m_soon = false;
    hostcheck::RootIoPortsRead *m_root = nullptr;
};

// The line a popup's status bar shows for the address window: the verdict from its range
// on ("20-3F: in use by pic1"), and below 100 that the system board decodes it.
QString AddressStatusLine(const TResourceCheckResult &result, quint32 base);

// The key that checks with administrator rights where a popup's status bar offers it.
inline constexpr char kRightsCheckKey[] = "Ctrl+R";
