/*
 * Draws the picture of a two-pin jumper pixel by pixel into a QImage. Upright paints in layers,
 * background first, then the body, then the pins, each covering what lies beneath. It does so
 * through JumperCanvas, whose pen and brush settings stay in force from one shape to the next.
 * Turned rotates the finished picture, and MarkFocus paints over whichever picture it is given.
 */
#include <controls/jumperpainter.h>
#include <platform/rounding.h>

#include <QPainter>
#include <QTransform>

#include <algorithm>

namespace {

// Draws the way the jumper pictures were designed: no smoothing, boxes with the right
// and bottom edges excluded, a one-pixel pen on the outermost pixels of a shape and the
// brush inside. A pixel belongs to a shape when its centre lies inside the shape's
// outline; it is pen when one of its four neighbours does not.
class JumperCanvas
{
public:
    explicit JumperCanvas(QImage &image)
        : m_image(image)
    {}

    TColor PenColor = clBlack;
    // A clear pen doesn't shrink the shape: its edge pixels take the brush colour instead.
    bool PenClear = false;
    TColor BrushColor = clWhite;
    // How many pixels deep the outline reaches in from each side.
    int PenWidth = 1;

    void Rectangle(int l, int t, int r, int b)
    {
        Shape(l, t, r, b, [=](int x, int y) { return InBox(x, y, l, t, r, b); });
    }

    // Corners rounded with an ellipse ew wide and eh high.
    void RoundRect(int l, int t, int r, int b, int ew, int eh)
    {
        // Capped at the box's size so that opposite corners never overlap.
        ew = std::min(ew, r - l);
        eh = std::min(eh, b - t);
        if (ew <= 0 || eh <= 0) {
            Rectangle(l, t, r, b);
            return;
        }
        // Twice the coordinates keep the pixel centres and the corner centres whole.
        const long double ew2 = (long double)ew * ew;
        const long double eh2 = (long double)eh * eh;
        Shape(l, t, r, b, [=](int x, int y) {
            if (!InBox(x, y, l, t, r, b))
                return false;
            // In doubled units a pixel's centre is 2x + 1. With l = t = 1 and ew = eh = 10 the
            // corner's centre is 12. Pixel (1, 1) has dx = dy = -9, and 8100 + 8100 exceeds 10000,
            // so it is cut off; pixel (1, 5) has dy = -1, and 8100 + 100 keeps it.
            const long long px = 2LL * x + 1, py = 2LL * y + 1;
            long long cx, cy;
            if (px < 2LL * l + ew)
                cx = 2LL * l + ew;
            else if (px > 2LL * r - ew)
                cx = 2LL * r - ew;
            else
                return true;
            if (py < 2LL * t + eh)
                cy = 2LL * t + eh;
            else if (py > 2LL * b - eh)
                cy = 2LL * b - eh;
            else
                return true;
            const long double dx = px - cx, dy = py - cy;
            return dx * dx * eh2 + dy * dy * ew2 <= ew2 * eh2;
        });
    }

    void Ellipse(int l, int t, int r, int b)
    {
        const long double w2 = (long double)(r - l) * (r - l);
        const long double h2 = (long double)(b - t) * (b - t);
        Shape(l, t, r, b, [=](int x, int y) {
            if (!InBox(x, y, l, t, r, b))
                return false;
            // l + r is twice the centre, so no half is lost when the width is odd.
            const long double dx = 2LL * x + 1 - (long long)l - r;
            const long double dy = 2LL * y + 1 - (long long)t - b;
            return dx * dx * h2 + dy * dy * w2 <= w2 * h2;
        });
    }

private:
    static bool InBox(int x, int y, int l, int t, int r, int b)
    {
        return x >= l && x < r && y >= t && y < b;
    }

    template <typename Inside> void Shape(int l, int t, int r, int b, Inside inside)
    {
        // Only the loop is clipped to the image; inside still sees the whole shape, so a shape cut
        // off by the image gets no pen along the cut.
        const int x0 = std::max(l, 0), x1 = std::min(r, m_image.width());
        const int y0 = std::max(t, 0), y1 = std::min(b, m_image.height());
        const QRgb pen = toQColor(PenColor).rgb();
        const QRgb brush = toQColor(BrushColor).rgb();
        for (int y = y0; y < y1; ++y) {
            // Needs an image with 32 bits a pixel, as Upright creates.
            auto *row = reinterpret_cast<QRgb *>(m_image.scanLine(y));
            for (int x = x0; x < x1; ++x) {
                if (!inside(x, y))
                    continue;
                bool edge = false;
                for (int k = 1; k <= PenWidth && !edge; ++k)
                    edge = !inside(x - k, y) || !inside(x + k, y) || !inside(x, y - k) ||
                           !inside(x, y + k);
                row[x] = (edge && !PenClear) ? pen : brush;
            }
        }
    }

    QImage &m_image;
};

} // namespace

QImage TJumperPainter::Upright(QSize size, bool closed, const Look &look, qreal scale)
{
    const int W = size.width();
    const int H = size.height();
    if (W <= 0 || H <= 0)
        return QImage();
    const auto px = [scale](int v) { return scale == 1.0 ? v : qRound(v * scale); };
    const int DW = px(W);
    const int DH = px(H);
    QImage image(DW, DH, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);

    JumperCanvas canvas(image);
    // At least one pixel, so a small scale can't round the outline away.
    canvas.PenWidth = std::max(1, px(1));
    canvas.BrushColor = look.background;
    // Pen and brush alike, so the background shows no outline. This fill also gives every pixel of
    // the new, uninitialised image its first value.
    canvas.PenColor = look.background;
    canvas.Rectangle(0, 0, DW, DH);

    canvas.PenClear = false;
    if (closed) {
        canvas.PenColor = look.border == bsSingle ? clBlack : look.jumper;
        canvas.BrushColor = look.jumper;
        canvas.Rectangle(0, 0, DW, DH);
    } else {
        canvas.PenColor = look.border == bsSingle ? clBlack : look.base;
        canvas.BrushColor = look.base;
        // The right and bottom margins are subtracted after scaling, to match the left and top. At
        // scale 1.5 a width of 10 gives DW = 15 and px(1) = 2, so the body ends at 13; px(9) would
        // give 14 and a thinner margin.
        canvas.RoundRect(px(1), px(1), DW - px(1), DH - px(1), px(H / 2), px(H / 2));
    }

    canvas.PenClear = true;
    canvas.BrushColor = look.pin;
    // For 28 by 14 at scale 1: a = 8, c = 9, d = 2, cy = 7, so the pins span x 7 to 11 and 17 to
    // 21, right edges excluded. Below a = 3 the radius is 0 and no pin appears.
    const int a = RoundHalfEven(W / 3.5);
    const int c = px(a + 1);
    const int d = px(std::min(a / 3, RoundHalfEven(H / 4.0)));
    const int cy = px(H / 2);
    canvas.Ellipse(c - d, cy - d, c + d, cy + d);
    canvas.Ellipse(DW - c - d, cy - d, DW - c + d, cy + d);
    return image;
}

QImage TJumperPainter::Turned(const QImage &upright, TOrientationType o)
{
    if (upright.isNull())
        return QImage();
    // Positive angles turn clockwise because y grows downwards, so 270 is the quarter turn
    // counter-clockwise.
    int degrees = 0;
    switch (o) {
    case otDown:
        degrees = 180;
        break;
    case otLeft:
        degrees = 270;
        break;
    case otRight:
        degrees = 90;
        break;
    default:
        break;
    }
    // Quarter turns move whole pixels, so the turned picture is exact.
    QImage turned = degrees ? upright.transformed(QTransform().rotate(degrees)) : upright.copy();
    turned.setDevicePixelRatio(upright.devicePixelRatio());
    return turned;
}

void TJumperPainter::MarkFocus(QImage &picture, const QColor &color)
{
    if (picture.isNull())
        return;
    QPainter mark(&picture);
    // With a pen, drawRect would also outline each strip and make it wider.
    mark.setPen(Qt::NoPen);
    mark.setBrush(color);
    const QRect r = picture.rect();
    mark.drawRect(QRect(r.left(), r.top(), r.width(), 2));
    // QRect::bottom() is the last row itself, so a strip two high starts one above it.
    mark.drawRect(QRect(r.left(), r.bottom() - 1, r.width(), 2));
    mark.drawRect(QRect(r.left(), r.top(), 2, r.height()));
    mark.drawRect(QRect(r.right() - 1, r.top(), 2, r.height()));
}
