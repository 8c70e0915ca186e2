#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What the environment says about the desktop the program starts on.
struct TDisplayEnvironment
{
    QString QtPlatform;         // QT_QPA_PLATFORM
    QString X11Display;         // DISPLAY
    QString WaylandDisplay;     // WAYLAND_DISPLAY
    QString RuntimeDir;         // XDG_RUNTIME_DIR, where a Wayland display's socket lies
    bool WaylandSocket = false; // WAYLAND_SOCKET: a connection handed over ready-made

    static TDisplayEnvironment Current();
};

enum class TDisplayChoice {
    AsGiven,   // Qt's own choice, or the user's
    X11,       // start on X11 although the session is Wayland
    Wayland,   // start on Wayland: the session's X11 display does not answer
    NoDisplay, // nothing to show windows on
};

struct TDisplayPlan
{
    TDisplayChoice Choice = TDisplayChoice::AsGiven;
    QString Problem; // with NoDisplay: what was tried and why it failed, in one line
};

// Whether a window system answers at a local socket's path. A connect that needs no
// handshake: the program starts no slower for asking.
using TSocketProbe = std::function<bool(const QString &path)>;

// The popups are top-level windows placed beside the photograph, which a Wayland
// compositor does not allow; where the session also offers X11 the program runs there.
// A platform the user names (QT_QPA_PLATFORM, -platform) always wins. Displays reached
// through a local socket are asked whether they answer; others are left to Qt. The
// arguments include the program's name first.
TDisplayPlan ChooseDisplay(const TDisplayEnvironment &env, const QStringList &arguments,
                           const TSocketProbe &answers);

// Whether something accepts connections on the local socket at the path (on Linux, also
// in the abstract namespace, as X servers offer).
bool LocalSocketAnswers(const QString &path);

// Applies the choice for the process before the application object exists. Returns the
// exit code when the program must end: 1, after one line on standard error, when no
// display was found. Until NoteDisplayLimits, a window system that Qt still cannot start
// ends the program the same way instead of aborting it.
std::optional<int> PrepareDisplay(int argc, char **argv);

// After the application object exists: one line on standard error when the program runs
// where its popups cannot be placed beside the photograph.
void NoteDisplayLimits();
