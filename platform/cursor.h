#pragma once

#include <QPoint>

// The cursor position in screen coordinates.
QPoint GetCursorPos();
