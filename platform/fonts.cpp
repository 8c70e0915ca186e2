#include <platform/fonts.h>

namespace {

struct StandIn
{
    const char *face;
    const char *family;
};

// Liberation Sans has Arial's metrics and stands in for the small dialog face too;
// DejaVu Sans shares Verdana's wide, open design.
constexpr StandIn kStandIns[] = {
    {"MS Sans Serif", "Liberation Sans"},
    {"Arial", "Liberation Sans"},
    {"Verdana", "DejaVu Sans"},
};

} // namespace

QString InstalledFamily(const QString &face)
{
#ifdef Q_OS_WIN
    return face;
#else
    for (const StandIn &s : kStandIns)
        if (face == QLatin1String(s.face))
            return QLatin1String(s.family);
    return face;
#endif
}
