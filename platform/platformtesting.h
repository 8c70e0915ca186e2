#pragma once

// Test hooks of the platform layer. Only tests and benchmarks call these; nothing of the
// program's own includes this header but the platform sources that define them.

#include <QEvent>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

// Puts the cursor where a test needs it without moving the real pointer; an empty value
// gives the real position back.
void SetCursorPosOverride(std::optional<QPoint> pos);

// Pretends the screen has this size; an empty size restores the real one.
void SetScreenSizeOverride(QSize size);

// Every event type the program defines.
QList<QEvent::Type> ProgramEventTypes();

// Whether the application has an idle handler set.
bool HasIdleHandler();

using ErrorReporter = std::function<void(const QString &message)>;
// Sees reported errors instead of the modal error box; pass {} to restore it.
void SetErrorReporter(ErrorReporter reporter);
