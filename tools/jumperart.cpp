/*
 * Draws a jumper header with QPainter from a Header value: a moulded body, a square post at each
 * grid position and a shunt over each closed pair. One geometry serves it all: headerBody, pinAt
 * and shuntRect derive their places from the centre, the grid counts and kPitch, so callers can
 * lay shadows, lands and labels that match the drawing. drawHeader paints from the bottom up,
 * since later shapes cover earlier ones. The colours come from shade and metal, which vary one
 * base colour. The drawing routines leave their last pen and brush set on the painter.
 */
#include <tools/jumperart.h>

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

// Scales each channel, rounds it and clamps it to 0..255: a red of 205 at 1.4 gives 287 and ends
// as 255. The alpha comes from the argument, not from c.
QColor shade(const QColor &c, double f, int alpha)
{
    auto ch = [f](int v) { return std::clamp(int(std::lround(v * f)), 0, 255); };
    return QColor(ch(c.red()), ch(c.green()), ch(c.blue()), alpha);
}

QLinearGradient metal(QPointF a, QPointF b, const QColor &base)
{
    QLinearGradient g(a, b);
    g.setColorAt(0.0, shade(base, 0.55));
    g.setColorAt(0.25, shade(base, 1.15));
    g.setColorAt(0.42, shade(base, 1.4));
    g.setColorAt(0.6, shade(base, 0.95));
    g.setColorAt(1.0, shade(base, 0.5));
    return g;
}

// The body stops one pixel short of the pitch grid on each side, so two columns by five rows
// measure 58 x 148.
QRectF headerBody(const Header &h)
{
    const QPointF c = h.centre;
    const double w = h.cols * kPitch - 2;
    const double hh = h.rows * kPitch - 2;
    return QRectF(c.x() - w / 2, c.y() - hh / 2, w, hh);
}

// Counts from the middle of the grid, so an even count straddles the centre: two columns land 15
// pixels left and right of it.
QPointF pinAt(const Header &h, int col, int row)
{
    const QPointF c = h.centre;
    return QPointF(c.x() + (col - (h.cols - 1) / 2.0) * kPitch,
                   c.y() + (row - (h.rows - 1) / 2.0) * kPitch);
}

void drawPost(QPainter &p, QPointF c, const QColor &base)
{
    const double s = 9.5;
    QRectF outer(c.x() - s / 2, c.y() - s / 2, s, s);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(8, 8, 8));
    p.drawRect(outer.adjusted(-1.5, -1.5, 1.5, 1.5));
    QLinearGradient g(outer.topLeft(), outer.bottomRight());
    g.setColorAt(0, shade(base, 1.45));
    g.setColorAt(0.45, shade(base, 1.1));
    g.setColorAt(1, shade(base, 0.5));
    p.setBrush(g);
    p.drawRect(outer);
    // The chamfered tip of the post catches the light.
    p.setBrush(shade(base, 1.25));
    p.drawRect(QRectF(c.x() - 2.2, c.y() - 2.2, 4.4, 4.4));
}

void drawShunt(QPainter &p, QRectF r, bool red)
{
    const QColor base = red ? QColor(176, 30, 26) : QColor(44, 44, 47);
    const bool vertical = r.height() > r.width();
    p.setPen(Qt::NoPen);
    p.setBrush(shade(base, 0.45));
    p.drawRoundedRect(r, 4, 4);
    // Moulded sides catch the light on the upper left.
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, shade(base, red ? 1.4 : 2.6));
    g.setColorAt(0.35, shade(base, red ? 1.05 : 1.3));
    g.setColorAt(1, shade(base, 0.6));
    p.setBrush(g);
    p.drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), 3.5, 3.5);
    const QRectF top = r.adjusted(4.5, 4.5, -4.5, -4.5);
    p.setBrush(base);
    p.drawRoundedRect(top, 2.5, 2.5);
    // The open top shows the contact strip inside.
    const QRectF slot = vertical
                            ? QRectF(top.center().x() - 3, top.top() + 6, 6, top.height() - 12)
                            : QRectF(top.left() + 6, top.center().y() - 3, top.width() - 12, 6);
    p.setBrush(QColor(12, 12, 12));
    p.drawRect(slot.adjusted(-1.5, -1.5, 1.5, 1.5));
    p.setBrush(metal(vertical ? slot.topLeft() : slot.topLeft(),
                     vertical ? slot.topRight() : slot.bottomLeft(), QColor(196, 160, 80)));
    p.drawRect(slot);
    // Gloss along the upper edge.
    p.setBrush(QColor(255, 255, 255, red ? 60 : 45));
    if (vertical)
        p.drawRoundedRect(QRectF(top.left() + 1, top.top() + 1, 3, top.height() - 2), 1.5, 1.5);
    else
        p.drawRoundedRect(QRectF(top.left() + 1, top.top() + 1, top.width() - 2, 3), 1.5, 1.5);
}

// Covers both pins of one jumper with an equal margin whichever way the pair lies. Pins 30 apart
// side by side give 58 x 26, an upright pair 26 x 58.
QRectF shuntRect(const Header &h, int jumper)
{
    if (h.cols == 2 && h.rows >= 1) {
        const QPointF a = pinAt(h, 0, jumper);
        const QPointF b = pinAt(h, 1, jumper);
        return QRectF(a.x() - 14, a.y() - 13, b.x() - a.x() + 28, 26);
    }
    const QPointF a = pinAt(h, jumper, 0);
    const QPointF b = pinAt(h, jumper, 1);
    return QRectF(a.x() - 13, a.y() - 14, 26, b.y() - a.y() + 28);
}

// A header of two columns counts its rows, even at 2 x 2, which is the reading shuntRect uses too;
// the two tests must change together.
int jumperCount(const Header &h)
{
    return h.cols == 2 ? h.rows : h.cols;
}

void drawHeader(QPainter &p, const Header &h)
{
    const QRectF body = headerBody(h);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(14, 14, 15));
    p.drawRoundedRect(body, 2.5, 2.5);
    QLinearGradient g(body.topLeft(), body.bottomRight());
    g.setColorAt(0, QColor(52, 52, 55));
    g.setColorAt(0.5, QColor(30, 30, 32));
    g.setColorAt(1, QColor(20, 20, 21));
    p.setBrush(g);
    p.drawRoundedRect(body.adjusted(1.5, 1.5, -1.5, -1.5), 2, 2);
    // Each position of the strip is a separate square shoulder.
    p.setPen(QPen(QColor(6, 6, 6), 1.4));
    for (int r = 1; r < h.rows; ++r) {
        // The body starts one pixel inside the grid, so taking one off puts the groove exactly
        // midway between two rows of posts.
        const double y = body.top() + r * kPitch - 1;
        p.drawLine(QPointF(body.left() + 1, y), QPointF(body.right() - 1, y));
    }
    for (int c = 1; c < h.cols; ++c) {
        const double x = body.left() + c * kPitch - 1;
        p.drawLine(QPointF(x, body.top() + 1), QPointF(x, body.bottom() - 1));
    }
    const QColor gold(205, 164, 72);
    for (int r = 0; r < h.rows; ++r)
        for (int c = 0; c < h.cols; ++c)
            drawPost(p, pinAt(h, c, r), gold);
    for (int j = 0; j < jumperCount(h); ++j)
        if (h.shunts & (1u << j))
            drawShunt(p, shuntRect(h, j), h.redShunts);
}
