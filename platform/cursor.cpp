/*
 * Answers cursor queries from a process-wide override while one is set, otherwise from Qt.
 */
#include <platform/cursor.h>
#include <platform/platformtesting.h>

#include <QCursor>

namespace {
std::optional<QPoint> &cursorOverride()
{
    static std::optional<QPoint> pos;
    return pos;
}
} // namespace

QPoint Win::GetCursorPos()
{
    if (cursorOverride())
        return *cursorOverride();
    return QCursor::pos();
}

// Passing nullopt makes GetCursorPos() follow the real cursor again.
void SetCursorPosOverride(std::optional<QPoint> pos)
{
    cursorOverride() = pos;
}
