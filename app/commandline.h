#pragma once

#include <QStringList>

#include <optional>

class QTextStream;

// Reads the program's command line (the program's name first). Returns the exit code when
// the program should end at once: 0 after printing the help or the version to `out`, 2
// after printing an error and the usage to `err`. Returns nothing when the main window
// should open, with the settings file to open in `file` (empty when none is given). Needs
// no application object, so it runs before any window system is reached; Qt's own
// options are let through for the application object to take.
std::optional<int> HandleCommandLine(const QStringList &arguments, QTextStream &out,
                                     QTextStream &err, QString *file = nullptr);

// The same for the process's own arguments, printing to standard output and error.
std::optional<int> HandleCommandLine(int argc, char **argv, QString *file = nullptr);
