#pragma once

// The drawing of a jumper header (square posts on a 0.1 inch pitch, with shunts) shared
// by the card photograph and the program's icons. Lengths are photograph pixels.

#include <QColor>
#include <QLinearGradient>
#include <QPointF>
#include <QRectF>

class QPainter;

// 0.1 inch at the scale of the photograph.
constexpr double kPitch = 30.0;

struct Header
{
    QPointF centre;
    int cols, rows;
    unsigned shunts; // bit i: a shunt sits on jumper i (row i of two columns, else column i)
    bool redShunts;
};

QColor shade(const QColor &c, double f, int alpha = 255);
// A brushed-metal look across the segment a-b: dark rim, bright band, dark rim.
QLinearGradient metal(QPointF a, QPointF b, const QColor &base);

QRectF headerBody(const Header &h);
QPointF pinAt(const Header &h, int col, int row);
QRectF shuntRect(const Header &h, int jumper);
int jumperCount(const Header &h);

void drawPost(QPainter &p, QPointF c, const QColor &base);
void drawShunt(QPainter &p, QRectF r, bool red);
void drawHeader(QPainter &p, const Header &h);
