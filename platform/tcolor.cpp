#include <platform/tcolor.h>

#include <QGuiApplication>
#include <QPalette>

QColor toQColor(TColor c)
{
    switch (c) {
    case clWindow:
        return QColor(QGuiApplication::palette().color(QPalette::Base).rgb());
    case clBtnFace:
        // The face of buttons and dialogs: what Qt fills windows with.
        return QColor(QGuiApplication::palette().color(QPalette::Window).rgb());
    default:
        return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
    }
}
