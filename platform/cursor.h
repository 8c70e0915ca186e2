#pragma once

#include <QPoint>

namespace Win {

// The cursor position in screen coordinates.
QPoint GetCursorPos();

} // namespace Win
