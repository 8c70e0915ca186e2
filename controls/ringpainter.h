#pragma once

#include <platform/tcolor.h>

#include <QImage>

class QPainter;

// Draws the soft ring of a highlight: blends an ellipse inscribed in an image into the
// pixels already there. Pure functions over images, so the pixels can be checked alone.
class TRingPainter final
{
public:
    // Blends the ring into a 32-bit image (converted to RGB32 first if needed). LastX and
    // LastY are the last column and row the ring is normalised by; WhiteCore turns the
    // middle of the ring white.
    static void RenderRing(QImage &bitmap, int LastX, int LastY, float Intensity, TColor Color,
                           bool WhiteCore);

    // Puts a rendered ring on the painter's device at (0, 0).
    static void DrawRing(QPainter &painter, const QImage &ring);
};
