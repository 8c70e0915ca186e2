#pragma once

#include <memory>

class TApplication;
class TMainForm;

// Opens the program's main window the way the program starts: the application's icon,
// the window registered as the main one, maximised on the desktop's work area.
std::unique_ptr<TMainForm> StartMainWindow(TApplication &app);
