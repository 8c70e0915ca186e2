#pragma once

#include <QPoint>

#include <optional>

// The cursor position in screen coordinates.
QPoint GetCursorPos();

// Tests put the cursor where they need it without moving the real pointer; an empty
// value gives the real position back.
void SetCursorPosOverride(std::optional<QPoint> pos);
