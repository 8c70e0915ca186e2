#pragma once

#include <memory>

class QString;

class TApplication;
class TMainForm;

// Opens the program's main window the way the program starts: the application's icon,
// the window registered as the main one, maximised on the desktop's work area.
std::unique_ptr<TMainForm> StartMainWindow(TApplication &app);

// Opens the settings file the program was started with, once the window is there: a bad
// file is reported over the window.
void OpenAtStart(TMainForm &form, const QString &path);
