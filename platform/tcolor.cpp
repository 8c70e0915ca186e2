#include <platform/tcolor.h>

#include <QGuiApplication>
#include <QPalette>

namespace {

TColor fromQColor(const QColor &c)
{
    return RGBToColor(c.red(), c.green(), c.blue());
}

} // namespace

TColor ColorToRGB(TColor c)
{
    switch (c) {
    case clWindow:
        return fromQColor(QGuiApplication::palette().color(QPalette::Base));
    case clWindowText:
        return fromQColor(QGuiApplication::palette().color(QPalette::Text));
    case clBtnFace:
        // The face of buttons and dialogs: what Qt fills windows with.
        return fromQColor(QGuiApplication::palette().color(QPalette::Window));
    default:
        return c & 0xFFFFFF;
    }
}

QColor toQColor(TColor c)
{
    const TColor rgb = ColorToRGB(c);
    return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}
