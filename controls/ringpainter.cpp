#include <controls/ringpainter.h>
#include <platform/rounding.h>

#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace {

// One blended channel, rounded with halves to even and kept in a byte.
inline quint32 Blend(quint32 p, float inv, quint32 c, float w)
{
    return quint32(std::clamp(RoundHalfEven((double)p * inv + (double)c * w), 0, 255));
}

bool TargetHasAlpha(QPainter &painter)
{
    const QPaintEngine *engine = painter.paintEngine();
    const QPaintDevice *dev = engine ? engine->paintDevice() : nullptr;
    if (!dev)
        return true;
    if (dev->devType() == QInternal::Image)
        return static_cast<const QImage *>(dev)->hasAlphaChannel();
    if (dev->devType() == QInternal::Pixmap)
        return static_cast<const QPixmap *>(dev)->hasAlphaChannel();
    return true;
}

} // namespace

// Every named quantity is kept in single precision, as the look of the ring was tuned
// with; the arithmetic between them runs in double precision, and the edge of the inner
// disc is tested in extended precision, where a d of exactly 0.77 squared in single
// precision still lies inside.
void TRingPainter::RenderRing(QImage &bitmap, int LastX, int LastY, float Intensity, TColor Color,
                              bool WhiteCore)
{
    // A ring one pixel wide or high has no extent to normalise by: leave it as it is.
    if (LastX <= 0 || LastY <= 0 || bitmap.isNull())
        return;
    if (bitmap.format() != QImage::Format_RGB32)
        bitmap = bitmap.convertToFormat(QImage::Format_RGB32);

    const quint32 cB = (Color >> 16) & 0xFF;
    const quint32 cG = (Color >> 8) & 0xFF;
    const quint32 cR = Color & 0xFF;
    const float sx = float(2.0 / LastX);
    const float sy = float(2.0 / LastY);

    // The pixels the bitmap really has; the ring's shape still follows LastX and LastY.
    const int lastCol = std::min(LastX, bitmap.width() - 1);
    const int lastRow = std::min(LastY, bitmap.height() - 1);
    for (int y = 0; y <= lastRow; ++y) {
        auto *row = reinterpret_cast<quint32 *>(bitmap.scanLine(y));
        const float ny = float((double)y * sy - 1);
        for (int x = 0; x <= lastCol; ++x) {
            const float nx = float((double)x * sx - 1);
            const float d = float((double)nx * nx + (double)ny * ny);
            if (d >= 1.0f)
                continue;
            quint32 px = row[x];
            float w;
            if ((long double)d < 0.5929L) {
                w = 0.16f;
            } else {
                const float r = float(std::sqrt((double)d));
                w = float(1 - std::fabs((double)r - 0.875) * 8);
                if (WhiteCore) {
                    w = float(2 * (double)w);
                    if (w > 1.0f) {
                        px = 0x00FFFFFF;
                        w = float(2 - (double)w);
                    }
                }
            }
            w = float((double)w * Intensity);
            const float inv = float(1 - (double)w);
            // Pixel value 0xAARRGGBB: blue, green, red, fourth byte in memory.
            const quint32 b = Blend(px & 0xFF, inv, cB, w);
            const quint32 g = Blend((px >> 8) & 0xFF, inv, cG, w);
            const quint32 rd = Blend((px >> 16) & 0xFF, inv, cR, w);
            row[x] = (px & 0xFF000000u) | (rd << 16) | (g << 8) | b;
        }
    }
}

void TRingPainter::DrawRing(QPainter &painter, const QImage &ring)
{
    // The whitened pixels carry a zero fourth byte, which a surface with an alpha
    // channel (a grab, a translucent window) would take for transparency.
    if (TargetHasAlpha(painter))
        painter.drawImage(QPoint(0, 0), ring.convertToFormat(QImage::Format_ARGB32));
    else
        painter.drawImage(QPoint(0, 0), ring);
}
