#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What the environment says about the desktop the program starts on.
struct TDisplayEnvironment
{
    QString QtPlatform;     // QT_QPA_PLATFORM
    QString X11Display;     // DISPLAY
    QString WaylandDisplay; // WAYLAND_DISPLAY

    static TDisplayEnvironment Current();
};

enum class TDisplayChoice {
    AsGiven,   // Qt's own choice, or the user's
    X11,       // start on X11 although the session is Wayland
    NoDisplay, // nothing to show windows on
};

// The popups are top-level windows placed beside the photograph, which a Wayland
// compositor does not allow; where the session also offers X11 the program runs there.
// A platform the user names (QT_QPA_PLATFORM, -platform) always wins. The arguments
// include the program's name first.
TDisplayChoice ChooseDisplay(const TDisplayEnvironment &env, const QStringList &arguments);

// Applies the choice for the process before the application object exists. Returns the
// exit code when the program must end: 1, after one line on standard error, when no
// display was found.
std::optional<int> PrepareDisplay(int argc, char **argv);

// After the application object exists: one line on standard error when the program runs
// where its popups cannot be placed beside the photograph.
void NoteDisplayLimits();
