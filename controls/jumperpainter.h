#pragma once

#include <platform/tcolor.h>

#include <QImage>
#include <QSize>

enum TOrientationType : quint8 { otUp = 0, otDown = 1, otLeft = 2, otRight = 3 };
enum TBorderStyle : quint8 { bsNone = 0, bsSingle = 1 };

// Draws a two-pin jumper: first the upright picture, pins side by side, from the size,
// the state and the colours; then that picture turned to the jumper's orientation. Pure
// functions over images, so the pixels can be checked alone.
class TJumperPainter final
{
public:
    struct Look
    {
        TColor background = clBtnFace;
        TColor base = clGray;
        TColor pin = clYellow;
        TColor jumper = clMaroon;
        TBorderStyle border = bsSingle;
    };

    static bool IsVertical(TOrientationType o) { return o == otLeft || o == otRight; }
    // The upright picture's size for a jumper of this size: always the side-by-side one.
    static QSize UprightSize(QSize size, TOrientationType o)
    {
        return IsVertical(o) ? size.transposed() : size;
    }

    // The upright picture of the given size in logical pixels, drawn at scale device
    // pixels per pixel with every measure scaled and rounded alike, so the outline is as
    // wide on each side and the corners stay smooth. Null for an empty size.
    static QImage Upright(QSize size, bool closed, const Look &look, qreal scale = 1.0);
    // The upright picture turned to the orientation: a half turn for otDown, a quarter
    // turn counter-clockwise for otLeft and clockwise for otRight.
    static QImage Turned(const QImage &upright, TOrientationType o);
    // Two pixels of the colour along the edge, over the body in any state.
    static void MarkFocus(QImage &picture, const QColor &color);
};
