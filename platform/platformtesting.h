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

// Where the registry is read from on systems without one: a registry editor export at a
// fixed system path, which the program keeps; tests and fuzz targets point it at their
// own files.
void SetHivePath(const QString &path);
QString HivePath();

// Whether the application has an idle handler set.
bool HasIdleHandler();

using ErrorReporter = std::function<void(const QString &message)>;
// Sees reported errors instead of the modal error box; pass {} to restore it.
void SetErrorReporter(ErrorReporter reporter);
