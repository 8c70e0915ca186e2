// Renders the top view of the two-port RS-422/485 serial card that the board view
// shows, and writes it as a progressive JPEG through libjpeg.
//
//   makephoto [output.jpg]        (default: resources/card.jpg)
//
// The board view stretches the picture into a 400 x 400 area and lays its highlight
// circles over that area, so every jumper header below is placed from a circle's
// rectangle mapped back to photo pixels. All randomness is seeded, so a run always
// produces the same file.

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include <jpeglib.h>

#include <app/circles.h>
#include <tools/jumperart.h>
#include <tools/jumperblocks.h>

namespace {

constexpr int kWidth = 1128;
constexpr int kHeight = 1264;
// Photo pixels per pixel of the 400 x 400 drawn area.
constexpr double kSx = kWidth / 400.0;
// The two scales differ, 2.82 across and 3.16 down, so a rectangle from the drawn area has to be
// scaled separately on each axis.
constexpr double kSy = kHeight / 400.0;
constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfRoot2 = 0.70710678118654752440;

// Outline of the board: the main body and the bus tab on the left.
constexpr double kBoardLeft = 95;
constexpr double kBoardTop = 28;
// The picture goes on for 38 pixels to the right of this edge, which is the room the connector
// shells and screws are drawn in.
constexpr double kBoardRight = 1090;
constexpr double kBoardBottom = 1236;
constexpr double kTabLeft = 24;
constexpr double kTabTop = 196;
constexpr double kTabBottom = 1150;
// The key slot is cut out of the tab between these two heights. fingerYs leaves out the fingers
// that would touch it, so moving the slot also changes how the later fingers are numbered in
// routeBoard.
constexpr double kKeyTop = 986;
constexpr double kKeyBottom = 1012;
// Half of kPitch, so every second finger keeps step with a row of chip pins; routeBoard relies on
// this when it runs fingers straight to the bus buffer.
constexpr double kFingerPitch = 15;

// A small portable generator, so the picture does not depend on the standard
// library's distributions.
class Rng
{
public:
    // The seed is the whole state. Two generators with the same seed give the same sequence, which
    // is why each use below has a seed of its own: drawing more numbers in one step leaves the
    // other steps alone.
    explicit Rng(uint64_t seed)
        : state_(seed)
    {}

    // Steps the state by a fixed odd constant and scrambles a copy of it. The arithmetic is meant
    // to wrap, which unsigned types define. Each call moves the state once, so an added or removed
    // call shifts everything drawn later from the same generator.
    uint64_t next()
    {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2 to the 53rd. The
    // result can be 0 but never reaches 1.
    double uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    double uniform(double a, double b) { return a + (b - a) * uniform(); }
    // Both ends are included: range(1, 3) gives 1, 2 or 3. It needs b >= a, since b = a - 1 would
    // make the divisor zero.
    int range(int a, int b) { return a + int(next() % uint64_t(b - a + 1)); }
    // Roughly normal, unit variance.
    double gauss()
    {
        // Four uniform numbers add up to a mean of 2 and a variance of 4/12. Taking off 2 and
        // multiplying by the root of 3 brings that to mean 0 and variance 1. The result stays
        // within about 3.46 of zero, so grain has no wild outliers.
        double s = 0;
        for (int i = 0; i < 4; ++i)
            s += uniform();
        return (s - 2.0) * std::sqrt(3.0);
    }

private:
    uint64_t state_;
};

// Smooth lattice noise in [-1, 1], for the uneven look of solder mask and light.
class ValueNoise
{
public:
    // Three spare nodes per axis cover the right and lower neighbours of the last pixel. With
    // cells of 160, a width of 1128 gives 7 + 3 = 10 columns, and pixel 1127 reads columns 7 and
    // 8. The members are initialised in the order they are declared, so the counts must stay
    // declared before the grid.
    ValueNoise(uint64_t seed, double cell)
        : cell_(cell)
        , gw_(int(kWidth / cell) + 3)
        , gh_(int(kHeight / cell) + 3)
        , grid_(size_t(gw_) * size_t(gh_))
    {
        Rng r(seed);
        for (float &v : grid_)
            v = float(r.uniform(-1, 1));
    }

    // Blends the four nodes around the point, first along x on two rows, then along y. Coordinates
    // left of or above the picture are treated as 0, and a blend of nodes in [-1, 1] cannot leave
    // that range.
    double at(double x, double y) const
    {
        const double gx = std::max(0.0, x / cell_);
        const double gy = std::max(0.0, y / cell_);
        const int ix = int(gx);
        const int iy = int(gy);
        double fx = gx - ix;
        double fy = gy - iy;
        // Eases the fraction so that its slope is zero at the nodes; 0.25 becomes about 0.156.
        // With plain linear blending the borders of the cells would show as creases.
        fx = fx * fx * (3 - 2 * fx);
        fy = fy * fy * (3 - 2 * fy);
        const double a = g(ix, iy) * (1 - fx) + g(ix + 1, iy) * fx;
        const double b = g(ix, iy + 1) * (1 - fx) + g(ix + 1, iy + 1) * fx;
        return a * (1 - fy) + b * fy;
    }

private:
    // Indexes past the grid repeat the nearest edge node instead of reading outside the vector.
    double g(int x, int y) const
    {
        x = std::clamp(x, 0, gw_ - 1);
        y = std::clamp(y, 0, gh_ - 1);
        return grid_[size_t(y) * size_t(gw_) + size_t(x)];
    }

    double cell_;
    int gw_;
    int gh_;
    std::vector<float> grid_;
};

// --- image passes -----------------------------------------------------------------

void boxBlur(std::vector<float> &a, int w, int h, int r)
{
    // A radius of zero or less leaves the plane as it is.
    if (r <= 0)
        return;
    // The rows are blurred into this buffer and the columns back into `a`. Each pass needs its
    // source untouched, because the running sum still subtracts samples that lie behind the pixel
    // being written.
    std::vector<float> tmp(a.size());
    const float inv = 1.0f / float(2 * r + 1);
    for (int y = 0; y < h; ++y) {
        const float *src = &a[size_t(y) * size_t(w)];
        float *dst = &tmp[size_t(y) * size_t(w)];
        float acc = 0;
        // Fills the window for the first pixel. Places before the start of the row repeat its
        // first sample, so the borders do not fade toward zero.
        for (int i = -r; i <= r; ++i)
            acc += src[std::clamp(i, 0, w - 1)];
        for (int x = 0; x < w; ++x) {
            dst[x] = acc * inv;
            // Slides the window by adding the sample that enters and dropping the one that leaves,
            // so the cost does not grow with the radius. With r = 1 the window at x = 0 holds
            // samples 0, 0 and 1; adding sample 2 and dropping sample 0 leaves 0, 1 and 2 for x =
            // 1.
            acc += src[std::min(x + r + 1, w - 1)] - src[std::max(x - r, 0)];
        }
    }
    for (int x = 0; x < w; ++x) {
        float acc = 0;
        for (int i = -r; i <= r; ++i)
            acc += tmp[size_t(std::clamp(i, 0, h - 1)) * size_t(w) + size_t(x)];
        for (int y = 0; y < h; ++y) {
            a[size_t(y) * size_t(w) + size_t(x)] = acc * inv;
            acc += tmp[size_t(std::min(y + r + 1, h - 1)) * size_t(w) + size_t(x)] -
                   tmp[size_t(std::max(y - r, 0)) * size_t(w) + size_t(x)];
        }
    }
}

// Reads coverage as 0..1 and ignores the colours. The layer must have 32-bit pixels and the size
// of the photo, as newLayer makes it, since the loops run to kWidth and kHeight without asking the
// image.
std::vector<float> alphaOf(const QImage &layer)
{
    std::vector<float> a(size_t(kWidth) * size_t(kHeight));
    for (int y = 0; y < kHeight; ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(layer.constScanLine(y));
        for (int x = 0; x < kWidth; ++x)
            a[size_t(y) * kWidth + size_t(x)] = float(qAlpha(row[x])) / 255.0f;
    }
    return a;
}

// Darkens the photo under a soft copy of the shapes painted into `layer`.
void applyShadow(QImage &img, const QImage &layer, int radius, double strength)
{
    // Three box blurs in a row come close to a Gaussian. Each one spreads the shape by the radius,
    // so a radius of 6 reaches 18 pixels out.
    std::vector<float> a = alphaOf(layer);
    for (int i = 0; i < 3; ++i)
        boxBlur(a, kWidth, kHeight, radius);
    for (int y = 0; y < kHeight; ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            // Full cover at a strength of 0.55 leaves 45 percent of the light. Shadows applied one
            // after another multiply, so a spot under two of them gets darker than under either
            // alone.
            const double k = 1.0 - strength * a[size_t(y) * kWidth + size_t(x)];
            const QRgb c = row[x];
            row[x] = qRgb(int(qRed(c) * k), int(qGreen(c) * k), int(qBlue(c) * k));
        }
    }
}

QImage newLayer()
{
    QImage layer(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. Clearing it makes the alpha zero wherever nothing is
    // painted, which alphaOf depends on.
    layer.fill(Qt::transparent);
    return layer;
}

void setupPainter(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

// --- the jumper headers under the highlight circles --------------------------------

// What the photograph adds to each block of the table: which jumpers carry a shunt (the
// card as it was photographed, not anybody's settings) and where a block sits off the
// centre of its circle.
struct HeaderLook
{
    // Must spell a circle's name exactly as the blocks' table does, since lookOf finds the entry
    // by comparing the text.
    const char *circle;
    unsigned shunts; // bit i: a shunt sits on jumper i
    bool redShunts;
    // In photo pixels. placeHeaders takes it only when it is above 0, and it replaces the x alone;
    // the height still comes from the circle.
    double xOverride; // 0: centre under the circle
};

// The order here is free, because entries are looked up by name. A mask such as 0b01010 closes
// jumpers 1 and 3, counted from 0 at the top of a column.
const HeaderLook kLooks[] = {
    {"BaseHighlight", 0b01010, false, 0},      // address column
    {"IRQHighlight", 0b00100, true, 199},      // IRQ 7..3
    {"A485Highlight", 0b1, false, 0},          // port A 485
    {"ComA422Highlight", 0b0, false, 0},       // port A 422
    {"ComATermAHighlight", 0b1, false, 0},     // port A Term I
    {"ComATermBHighlight", 0b0, false, 0},     // port A Term O
    {"ComBTermAHighlight", 0b0, false, 0},     // port B Term I
    {"ComBTermBHighlight", 0b1, true, 0},      // port B Term O
    {"ComB422Highlight", 0b1, false, 0},       // port B 422
    {"BoardHighlight1", 0b0, false, 0},        // port B 485
    {"BoardHighlight2", 0b000000, false, 199}, // IRQ 9..15
};
// These checks compare counts at compile time, not names. A misspelt name compiles and stops the
// program when the headers are placed.
static_assert(std::size(kJumperBlocks) == std::size(kCircles), "one block under each circle");
static_assert(std::size(kLooks) == std::size(kJumperBlocks), "one look for each block");

// qFatal ends the program, so the reference returned is always to a real entry of kLooks.
const HeaderLook &lookOf(const char *circle)
{
    const auto look =
        std::find_if(std::begin(kLooks), std::end(kLooks),
                     [circle](const HeaderLook &l) { return std::strcmp(l.circle, circle) == 0; });
    if (look == std::end(kLooks))
        qFatal("makephoto: no look for the block under %s", circle);
    return *look;
}

// Each block's header centred under its circle's rectangle, mapped back to photo pixels,
// in the order of the blocks' table.
std::vector<Header> placeHeaders()
{
    // Joins three tables for each block: the circle gives the place, the block gives the pin
    // arrangement and the number of jumpers, and the look gives the shunts. The result keeps the
    // blocks' order, so kHeaders[i] and kJumperBlocks[i] describe the same block.
    std::vector<Header> headers;
    for (const JumperBlock &block : kJumperBlocks) {
        const auto circle =
            std::find_if(std::begin(kCircles), std::end(kCircles), [&block](const CircleSpec &c) {
                return std::strcmp(c.name, block.circle) == 0;
            });
        // Without a match there is no rectangle to place the header by, so the run ends before the
        // iterator is used.
        if (circle == std::end(kCircles))
            qFatal("makephoto: no circle named %s", block.circle);
        const HeaderLook &look = lookOf(block.circle);
        const QRect r = circle->bounds;
        QPointF c =
            QRectF(r.left() * kSx, r.top() * kSy, r.width() * kSx, r.height() * kSy).center();
        // Moves the header sideways off the circle's centre, for a block that has to sit elsewhere
        // than the mapped position.
        if (look.xOverride > 0)
            c.setX(look.xOverride);
        const bool sideBySide = block.pins == PinPair::SideBySide;
        // Pins side by side make a header of two columns with one row per jumper. Otherwise there
        // is one column per jumper and two rows, which is what shuntRect and jumperCount expect.
        headers.push_back({c, sideBySide ? 2 : block.jumpers, sideBySide ? block.jumpers : 2,
                           look.shunts, look.redShunts});
    }
    return headers;
}

// Built before main starts, so a name missing from the tables stops the program there. routeBoard
// and drawSilkscreen pick headers by fixed index, such as 0, 1 and 10; reordering the table of
// blocks would send their traces and captions to other headers.
const std::vector<Header> kHeaders = placeHeaders();

// --- component records --------------------------------------------------------------

struct Dip
{
    QPointF centre;
    // The total over both rows. It has to be even, because one half is laid along each long side.
    int pins;
    bool vertical;
    // Printed from the top line down; the first line is larger and bold.
    QStringList marks;
    QString ref;
    // The middle of the silkscreen reference, in photo pixels. It is placed by hand and does not
    // follow when the part is moved.
    QPointF refAt;
};

double dipLength(const Dip &d)
{
    // One pitch for each pin of a side plus 7 pixels at either end: 20 pins give 10 * 30 + 14 =
    // 314.
    return d.pins / 2 * kPitch + 14;
}

// Pin n (1-based) in photo coordinates: pin 1 at the notch end, counting down one
// side and back up the other.
QPointF dipPin(const Dip &d, int n)
{
    // The far row counts backwards, so that the last pin faces pin 1. With 20 pins, pins 1 and 20
    // both get i = 0 and lie 135 pixels before the centre, while pins 10 and 11 get i = 9 and lie
    // 135 after it.
    const int half = d.pins / 2;
    const bool first = n <= half;
    const int i = first ? n - 1 : d.pins - n;
    const double along = (i - (half - 1) / 2.0) * kPitch;
    // The rows stand 90 pixels apart, three pitches, and so fall on the same grid as the pins
    // along each side.
    const double across = first ? 45 : -45;
    // Local frame: long axis along x, pin 1 at bottom left.
    if (!d.vertical)
        return d.centre + QPointF(along, across);
    // Turned a quarter clockwise: pin 1 at top left.
    return d.centre + QPointF(-across, along);
}

// The same 76 pixels of width as in drawDip; the outline and the shadow are taken from here, so
// the two must agree. The pin rows are 90 apart, which leaves the lands showing beside the body.
QRectF dipBody(const Dip &d)
{
    const double l = dipLength(d);
    const double w = 76;
    return d.vertical ? QRectF(d.centre.x() - w / 2, d.centre.y() - l / 2, w, l)
                      : QRectF(d.centre.x() - l / 2, d.centre.y() - w / 2, l, w);
}

QFont markFont(double px, bool bold = false)
{
    // Needs the application object made in main. Qt picks a substitute when the family is not
    // installed. The size is cut to whole pixels.
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(int(px));
    f.setBold(bold);
    f.setStretch(QFont::SemiCondensed);
    return f;
}

QFont silkFont(double px)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(int(px));
    f.setBold(true);
    f.setStretch(QFont::Condensed);
    f.setLetterSpacing(QFont::PercentageSpacing, 104);
    return f;
}

void drawDip(QPainter &p, const Dip &d)
{
    // Draws in the local frame dipPin uses, with the long axis along x and pin 1 at the bottom
    // left, and turns the painter a quarter clockwise for a vertical part. Both must make the same
    // turn or the leads would miss their lands.
    const double l = dipLength(d);
    const double w = 76;
    p.save();
    p.translate(d.centre);
    if (d.vertical)
        p.rotate(90);
    // Leads leave the body at mid height and bend down into the board.
    const int half = d.pins / 2;
    p.setPen(Qt::NoPen);
    for (int i = 0; i < half; ++i) {
        const double x = (i - (half - 1) / 2.0) * kPitch;
        for (int side = -1; side <= 1; side += 2) {
            // The lead starts 2 pixels inside the body and ends 12 outside, from 36 to 50 off the
            // axis, so it covers the land's centre at 45. The body is painted afterwards and hides
            // the inner end.
            const double y0 = side * (w / 2 - 2);
            const double y1 = side * (w / 2 + 12);
            QRectF lead(x - 4.5, std::min(y0, y1), 9, std::abs(y1 - y0));
            p.setBrush(metal(QPointF(x - 4.5, 0), QPointF(x + 4.5, 0), QColor(190, 190, 186)));
            p.drawRect(lead);
            QRectF shoulder(x - 6.5, side > 0 ? w / 2 - 2 : -w / 2 - 2, 13, 4);
            p.drawRect(shoulder);
        }
    }
    const QRectF body(-l / 2, -w / 2, l, w);
    p.setBrush(QColor(22, 22, 24));
    p.drawRoundedRect(body, 3, 3);
    QLinearGradient top(0, -w / 2, 0, w / 2);
    top.setColorAt(0, QColor(50, 50, 53));
    top.setColorAt(0.08, QColor(36, 36, 39));
    top.setColorAt(0.9, QColor(31, 31, 33));
    top.setColorAt(1, QColor(18, 18, 19));
    p.setBrush(top);
    p.drawRoundedRect(body.adjusted(3, 3, -3, -3), 2, 2);
    // Notch at the pin 1 end and the dimple beside pin 1.
    p.save();
    // Half of the notch circle lies beyond the end of the body; the clip cuts it off so that only
    // the half inside shows. The save and restore around it stop the clip from cutting the marking
    // that follows.
    p.setClipRect(body);
    QRadialGradient notch(QPointF(-l / 2, 0), 10);
    notch.setColorAt(0, QColor(10, 10, 11));
    notch.setColorAt(0.8, QColor(16, 16, 17));
    notch.setColorAt(1, QColor(60, 60, 63));
    p.setBrush(notch);
    p.drawEllipse(QPointF(-l / 2, 0), 10, 10);
    p.restore();
    p.setBrush(QColor(26, 26, 28));
    // Positive y is the lower side of the local frame, where pin 1 is, so the dimple follows pin 1
    // when the part is turned.
    p.drawEllipse(QPointF(-l / 2 + 17, w / 2 - 16), 5, 5);
    p.setPen(QPen(QColor(55, 55, 58), 1));
    p.setBrush(Qt::NoBrush);
    // Qt measures arcs in sixteenths of a degree: this one starts at 200 degrees and runs for 180.
    p.drawArc(QRectF(-l / 2 + 12, w / 2 - 21, 10, 10), 200 * 16, 180 * 16);
    // Laser marking, faint grey.
    p.setPen(QColor(168, 168, 162, 205));
    const double lineH = 17;
    // Centres the lines as a group. Two lines start at -8.5 and stand at -8.5 and 8.5; a single
    // one stands at 0.
    const double start = -lineH * (d.marks.size() - 1) / 2.0;
    for (int i = 0; i < d.marks.size(); ++i) {
        p.setFont(markFont(i == 0 ? 16 : 13, i == 0));
        // The text box begins 24 pixels in, past the notch and the dimple, and stops 16 short of
        // the other end.
        const QRectF tr(-l / 2 + 24, start + i * lineH - 10, l - 40, 20);
        p.drawText(tr, Qt::AlignCenter, d.marks[i]);
    }
    p.restore();
}

struct Plcc
{
    QPointF centre;
    QStringList marks;
};

// The square body without its leads. The leads, lands, silkscreen outline and shadow are all
// worked out from it.
constexpr double kPlccSize = 190;

void drawPlcc(QPainter &p, const Plcc &c)
{
    const double s = kPlccSize;
    p.save();
    p.translate(c.centre);
    p.setPen(Qt::NoPen);
    // J-leads curl under the body: only their bent tops show at the edge.
    for (int side = 0; side < 4; ++side) {
        p.save();
        // Draws the top row of leads four times, turning the painter a quarter each time, so one
        // set of coordinates serves the four sides.
        p.rotate(90 * side);
        for (int i = 0; i < 11; ++i) {
            const double x = (i - 5) * 15.0;
            // The eleven leads run from -75 to 75, the same spacing as in plccLand. Each reaches 2
            // pixels under the edge of the body, which is painted later and hides the joint.
            QRectF lead(x - 3.8, -s / 2 - 7, 7.6, 9);
            p.setBrush(metal(QPointF(x - 3.8, 0), QPointF(x + 3.8, 0), QColor(196, 196, 190)));
            p.drawRoundedRect(lead, 2, 2);
        }
        p.restore();
    }
    QPolygonF outline;
    const double cut = 14;
    // Five points, because the top left corner is cut off at 45 degrees. The inner face repeats
    // the cut a little further in, which leaves a narrow rim for the moulded side.
    outline << QPointF(-s / 2 + cut, -s / 2) << QPointF(s / 2, -s / 2) << QPointF(s / 2, s / 2)
            << QPointF(-s / 2, s / 2) << QPointF(-s / 2, -s / 2 + cut);
    p.setBrush(QColor(24, 24, 26));
    p.drawPolygon(outline);
    // The moulded top sits a little inside the drafted sides.
    QLinearGradient side(-s / 2, -s / 2, s / 2, s / 2);
    side.setColorAt(0, QColor(58, 58, 61));
    side.setColorAt(1, QColor(16, 16, 17));
    QPolygonF inner;
    const double in = 9;
    inner << QPointF(-s / 2 + cut + in * 0.6, -s / 2 + in) << QPointF(s / 2 - in, -s / 2 + in)
          << QPointF(s / 2 - in, s / 2 - in) << QPointF(-s / 2 + in, s / 2 - in)
          << QPointF(-s / 2 + in, -s / 2 + cut + in * 0.6);
    p.setBrush(side);
    p.drawPolygon(outline);
    QLinearGradient face(0, -s / 2, 0, s / 2);
    face.setColorAt(0, QColor(40, 40, 43));
    face.setColorAt(1, QColor(30, 30, 32));
    p.setBrush(face);
    p.drawPolygon(inner);
    QRadialGradient dot(QPointF(0, -s / 2 + 26), 7);
    dot.setColorAt(0, QColor(22, 22, 23));
    dot.setColorAt(0.85, QColor(26, 26, 28));
    dot.setColorAt(1, QColor(56, 56, 59));
    p.setBrush(dot);
    p.drawEllipse(QPointF(0, -s / 2 + 26), 7, 7);
    p.setPen(QColor(170, 170, 164, 210));
    for (int i = 0; i < c.marks.size(); ++i) {
        p.setFont(markFont(i == 0 ? 21 : 15, i == 0));
        p.drawText(QRectF(-s / 2 + 12, -32 + i * 24, s - 24, 24), Qt::AlignCenter, c.marks[i]);
    }
    p.restore();
}

void drawCrystal(QPainter &p, QPointF c, const QString &mark)
{
    p.save();
    p.translate(c);
    p.setPen(Qt::NoPen);
    const QRectF rim(-66, -26, 132, 52);
    // The gradient runs across the short side, so the bright band lies along the length of the
    // can.
    p.setBrush(metal(QPointF(0, -26), QPointF(0, 26), QColor(150, 150, 148)));
    p.drawRoundedRect(rim, 24, 24);
    const QRectF can(-61, -21, 122, 42);
    p.setBrush(metal(QPointF(0, -21), QPointF(0, 21), QColor(196, 196, 192)));
    p.drawRoundedRect(can, 20, 20);
    p.setPen(QColor(90, 90, 90, 170));
    p.setFont(markFont(15, true));
    p.drawText(can, Qt::AlignCenter, mark);
    p.restore();
}

void drawElectrolytic(QPainter &p, QPointF c, double r, const QColor &sleeve, const QString &mark)
{
    p.save();
    p.translate(c);
    p.setPen(Qt::NoPen);
    // Both gradients have their focus up and to the left of the middle, in keeping with light from
    // the upper left over the whole picture.
    QRadialGradient outer(QPointF(-r * 0.3, -r * 0.3), r * 1.4);
    outer.setColorAt(0, shade(sleeve, 1.5));
    outer.setColorAt(0.6, sleeve);
    outer.setColorAt(1, shade(sleeve, 0.45));
    p.setBrush(outer);
    p.drawEllipse(QPointF(0, 0), r, r);
    // The printed minus stripe, seen on the rolled-over rim.
    p.setBrush(QColor(200, 205, 214));
    // A wedge from 200 to 255 degrees, painted before the smaller sleeve disc and the can. These
    // cover its inside, so the stripe remains only as a piece of the ring between 0.88 and 1 of
    // the radius.
    p.drawPie(QRectF(-r, -r, 2 * r, 2 * r), 200 * 16, 55 * 16);
    p.setBrush(sleeve);
    p.drawEllipse(QPointF(0, 0), r * 0.88, r * 0.88);
    QRadialGradient can(QPointF(-r * 0.25, -r * 0.3), r);
    can.setColorAt(0, QColor(232, 232, 234));
    can.setColorAt(0.5, QColor(192, 193, 196));
    can.setColorAt(1, QColor(140, 141, 145));
    p.setBrush(can);
    p.drawEllipse(QPointF(0, 0), r * 0.8, r * 0.8);
    // Safety vent scored into the can.
    for (int i = 0; i < 3; ++i) {
        p.save();
        // Three spokes 120 degrees apart. Each is a dark line with a thin light one beside it,
        // which reads as a groove pressed into the metal.
        p.rotate(90 + i * 120);
        p.setPen(QPen(QColor(110, 110, 114), 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0, 0), QPointF(r * 0.55, 0));
        p.setPen(QPen(QColor(245, 245, 247, 170), 1.0));
        p.drawLine(QPointF(2, -2), QPointF(r * 0.55, -2));
        p.restore();
    }
    if (!mark.isEmpty()) {
        p.setPen(QColor(220, 222, 228, 200));
        p.setFont(markFont(11, true));
        p.save();
        p.rotate(-35);
        // The text sits at the lower rim and is tilted with the painter. For a radius of 50 it
        // spans 41 to 53 pixels from the centre.
        p.drawText(QRectF(-r, r * 0.82, 2 * r, 12), Qt::AlignCenter, mark);
        p.restore();
    }
    p.restore();
}

void drawCeramic(QPainter &p, QPointF c, double angle, const QColor &col)
{
    p.save();
    p.translate(c);
    // Turned about its own centre by the angle capLead uses, so the body lies along the line
    // between its two leads.
    p.rotate(angle);
    p.setPen(Qt::NoPen);
    const QRectF body(-23, -12, 46, 24);
    p.setBrush(shade(col, 0.6));
    p.drawRoundedRect(body, 12, 12);
    QRadialGradient g(QPointF(-8, -6), 28);
    g.setColorAt(0, shade(col, 1.5));
    g.setColorAt(0.5, col);
    g.setColorAt(1, shade(col, 0.6));
    p.setBrush(g);
    p.drawRoundedRect(body.adjusted(1.5, 1.5, -1.5, -1.5), 11, 11);
    p.setBrush(QColor(255, 255, 255, 70));
    p.drawEllipse(QRectF(-16, -9, 18, 6));
    p.setPen(QColor(30, 30, 30, 150));
    p.setFont(markFont(10, true));
    p.drawText(body, Qt::AlignCenter, QStringLiteral("104"));
    p.restore();
}

struct Resistor
{
    QPointF centre;
    double angle;
    // Indexes into kBandColours, 0 to 9, with nothing checking the range. They follow the resistor
    // colour code: 4, 7, 2 is yellow, violet, red, or 47 times 100 ohms. The fourth band is not
    // stored; it is drawn in gold.
    int bands[3];
    bool blue;
};

const QColor kBandColours[] = {QColor(20, 20, 20),   QColor(120, 70, 30),  QColor(200, 30, 30),
                               QColor(230, 120, 20), QColor(230, 200, 20), QColor(40, 150, 50),
                               QColor(40, 70, 190),  QColor(140, 60, 160), QColor(128, 128, 128),
                               QColor(235, 235, 235)};

void drawResistor(QPainter &p, const Resistor &r)
{
    p.save();
    p.translate(r.centre);
    p.rotate(r.angle);
    p.setPen(QPen(QColor(185, 185, 180), 4.5, Qt::SolidLine, Qt::RoundCap));
    // The wire ends 2 pixels short of the land centres at 60, where the solder joint painted
    // afterwards covers the gap.
    p.drawLine(QPointF(-58, 0), QPointF(58, 0));
    p.setPen(QPen(QColor(235, 235, 230, 160), 1.2));
    p.drawLine(QPointF(-58, -1), QPointF(58, -1));
    const QColor base = r.blue ? QColor(96, 150, 196) : QColor(212, 186, 140);
    QPainterPath body;
    body.addRoundedRect(QRectF(-38, -13, 76, 26), 12, 12);
    p.setPen(Qt::NoPen);
    p.setBrush(base);
    p.drawPath(body);
    p.save();
    // Bands and shading are plain rectangles, a little taller than the body. The clip trims them
    // to its rounded outline.
    p.setClipPath(body);
    const double xs[] = {-24, -14, -4, 22};
    for (int i = 0; i < 4; ++i) {
        p.setBrush(i < 3 ? kBandColours[r.bands[i]] : QColor(190, 150, 60));
        p.drawRect(QRectF(xs[i] - 3.5, -14, 7, 28));
    }
    // Round body: light from above, dark along the lower edge.
    QLinearGradient g(0, -13, 0, 13);
    // A translucent layer over the base and the bands together, so the painted rings are shaded
    // with the body and look wrapped around it.
    g.setColorAt(0, QColor(0, 0, 0, 90));
    g.setColorAt(0.28, QColor(255, 255, 255, 110));
    g.setColorAt(0.45, QColor(255, 255, 255, 20));
    g.setColorAt(1, QColor(0, 0, 0, 130));
    p.setBrush(g);
    p.drawRect(QRectF(-40, -14, 80, 28));
    p.restore();
    p.restore();
}

struct Sip
{
    QPointF centre;
    int pins;
    bool vertical;
    QString mark;
};

void drawSip(QPainter &p, const Sip &s)
{
    p.save();
    p.translate(s.centre);
    if (s.vertical)
        p.rotate(90);
    // One pitch per pin plus 4 pixels, so nine pins make 274. The dot at the left end marks the
    // first pin, whose land is drawn square.
    const double l = s.pins * kPitch + 4;
    const QRectF body(-l / 2, -12, l, 24);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 96, 30));
    p.drawRoundedRect(body, 6, 6);
    p.setBrush(metal(QPointF(0, -12), QPointF(0, 12), QColor(196, 160, 64)));
    p.drawRoundedRect(body.adjusted(1.5, 1.5, -1.5, -1.5), 5, 5);
    p.setBrush(QColor(245, 245, 240));
    p.drawEllipse(QPointF(-l / 2 + 10, 0), 3, 3);
    p.setPen(QColor(50, 40, 20, 200));
    p.setFont(markFont(14, true));
    // The text box leaves 24 pixels free on the left so that the name does not run into the dot.
    p.drawText(body.adjusted(24, 0, -8, 0), Qt::AlignCenter, s.mark);
    p.restore();
}

// Right-angle DB-9 with its steel bracket over the board edge, centred at height cy.
struct Db9
{
    // The one value that places a connector; its x positions are all measured from kBoardRight.
    double cy;
};

// Half the height of the bracket. The shadow takes the same value, so both stay the same size.
constexpr double kDbHalf = 160;

QPointF db9Pin(const Db9 &d, int n)
{
    // n counts from 0 to 8. The first five pins stand at -66 to 66 around cy.
    if (n < 5)
        return QPointF(kBoardRight - 135, d.cy + (n - 2) * 33);
    // The other four stand 32 pixels further into the board, at -49.5 to 49.5, half a step off the
    // first row, which gives the staggered pattern of a DB-9.
    return QPointF(kBoardRight - 167, d.cy + (n - 6.5) * 33);
}

void drawHex(QPainter &p, QRectF r)
{
    // A hex standoff seen from the side: one face toward the camera, two falling away.
    const double h = r.height();
    // Shaded in quarters of the height: dark faces above and below, and the lit face over the
    // middle half. The caller must have switched the pen off, or each face would get an outline.
    p.setBrush(QColor(92, 92, 90));
    p.drawRect(QRectF(r.left(), r.top(), r.width(), h * 0.25));
    p.setBrush(QColor(60, 60, 59));
    p.drawRect(QRectF(r.left(), r.bottom() - h * 0.25, r.width(), h * 0.25));
    QLinearGradient g(r.left(), 0, r.right(), 0);
    g.setColorAt(0, QColor(150, 150, 146));
    g.setColorAt(0.4, QColor(196, 196, 190));
    g.setColorAt(1, QColor(168, 168, 163));
    p.setBrush(g);
    p.drawRect(QRectF(r.left(), r.top() + h * 0.25, r.width(), h * 0.5));
}

// Paints outward from the board: contacts, insert, bracket, flange, then shell and screws. Each
// layer hides the near end of the one before, so the order makes the overlaps look right.
void drawDb9(QPainter &p, const Db9 &d)
{
    const double e = kBoardRight;
    const double y0 = d.cy - kDbHalf;
    const double y1 = d.cy + kDbHalf;
    p.save();
    p.setPen(Qt::NoPen);
    // Contacts leaving the back of the body.
    for (int n = 0; n < 9; ++n) {
        const QPointF pin = db9Pin(d, n);
        p.setBrush(metal(QPointF(0, pin.y() - 3), QPointF(0, pin.y() + 3), QColor(200, 200, 196)));
        // Each contact runs 4 pixels under the insert, whose left edge is at e - 124. The near row
        // is 15 pixels long and the far row 47.
        p.drawRect(QRectF(pin.x(), pin.y() - 3, e - 120 - pin.x(), 6));
        QRadialGradient blob(pin + QPointF(-2, -2), 9);
        blob.setColorAt(0, QColor(245, 245, 242));
        blob.setColorAt(0.5, QColor(185, 185, 182));
        blob.setColorAt(1, QColor(110, 110, 108));
        p.setBrush(blob);
        p.drawEllipse(pin, 7, 7);
    }
    // Plastic insert body.
    const QRectF body(e - 124, d.cy - 128, 80, 256);
    p.setBrush(QColor(20, 20, 22));
    p.drawRoundedRect(body, 3, 3);
    QLinearGradient bg(body.topLeft(), body.topRight());
    bg.setColorAt(0, QColor(48, 48, 52));
    bg.setColorAt(0.5, QColor(32, 32, 35));
    bg.setColorAt(1, QColor(24, 24, 26));
    p.setBrush(bg);
    p.drawRoundedRect(body.adjusted(3, 3, -3, -3), 2, 2);
    p.setPen(QPen(QColor(12, 12, 13), 2));
    for (int i = 1; i < 6; ++i) {
        const double y = body.top() + body.height() * i / 6.0;
        p.drawLine(QPointF(body.left() + 8, y), QPointF(body.left() + 34, y));
    }
    p.setPen(Qt::NoPen);
    // Tin-plated steel bracket folded over the top of the body.
    const QRectF plate(e - 64, y0, 58, y1 - y0);
    p.setBrush(QColor(120, 120, 118));
    p.drawRoundedRect(plate, 3, 3);
    p.setBrush(metal(QPointF(plate.left(), 0), QPointF(plate.right(), 0), QColor(196, 197, 194)));
    p.drawRoundedRect(plate.adjusted(2, 2, -2, -2), 2, 2);
    // Stamped rib and the rivets that hold it to the board.
    p.setPen(QPen(QColor(255, 255, 255, 120), 1.5));
    p.drawLine(QPointF(plate.left() + 14, y0 + 50), QPointF(plate.left() + 14, y1 - 50));
    p.setPen(QPen(QColor(60, 60, 60, 150), 1.5));
    p.drawLine(QPointF(plate.left() + 17, y0 + 50), QPointF(plate.left() + 17, y1 - 50));
    p.setPen(Qt::NoPen);
    for (double ry : {y0 + 24, y1 - 24}) {
        QRadialGradient rv(QPointF(plate.center().x() - 4, ry - 4), 14);
        rv.setColorAt(0, QColor(250, 250, 248));
        rv.setColorAt(0.6, QColor(170, 170, 168));
        rv.setColorAt(1, QColor(90, 90, 88));
        p.setBrush(rv);
        p.drawEllipse(QPointF(plate.center().x(), ry), 12, 12);
        p.setBrush(QColor(40, 40, 40));
        p.drawEllipse(QPointF(plate.center().x(), ry), 4, 4);
    }
    // The front flange seen edge-on, then the D shell and the jack screws beyond it.
    p.setBrush(metal(QPointF(e - 8, 0), QPointF(e + 4, 0), QColor(205, 205, 202)));
    p.drawRect(QRectF(e - 8, y0 - 6, 12, y1 - y0 + 12));
    // The flat top of the D shell, its sloped sides darker.
    const QRectF shell(e + 4, d.cy - 92, kWidth - e, 184);
    p.setBrush(QColor(104, 105, 103));
    p.drawRect(shell);
    QLinearGradient sg(shell.left(), 0, shell.right(), 0);
    sg.setColorAt(0, QColor(150, 151, 148));
    sg.setColorAt(0.5, QColor(182, 183, 179));
    sg.setColorAt(1, QColor(166, 167, 163));
    p.setBrush(sg);
    p.drawRect(shell.adjusted(0, 9, 0, -9));
    p.setBrush(QColor(235, 235, 230, 140));
    p.drawRect(QRectF(shell.left(), shell.top() + 9, shell.width(), 2));
    p.setBrush(QColor(50, 50, 50, 150));
    p.drawRect(QRectF(e + 4, shell.top(), 3, shell.height()));
    p.setBrush(Qt::NoBrush);
    // The two screws lie just inside the ends of the bracket, 6 pixels from each, the lower one
    // mirrored about cy.
    drawHex(p, QRectF(e + 4, y0 + 6, kWidth - e, 44));
    drawHex(p, QRectF(e + 4, y1 - 50, kWidth - e, 44));
    p.restore();
}

// --- layout and routing ---------------------------------------------------------------

struct Cap
{
    QPointF centre;
    double angle;
    QColor colour;
};

struct Electrolytic
{
    QPointF centre;
    double radius;
    QColor sleeve;
    QString mark;
};

// A copper land that traces keep clear of, and, for pins, where a trace may start.
struct Pad
{
    QPointF c;
    // Used for clearance only. It can be larger than the land as drawn, and for a part such as an
    // electrolytic it covers the whole body.
    double r;
    int owner;   // the part it belongs to; -1 for vias
    QPointF out; // preferred way out of the part; null: any
    bool free;   // a pin that may still take a trace
};

struct Segment
{
    QPointF a;
    QPointF b;
    // The full width; the clearance tests halve it.
    double w;
};

struct Board
{
    Plcc uart;
    std::vector<Dip> dips;
    std::vector<Db9> connectors;
    std::vector<Sip> sips;
    std::vector<Resistor> resistors;
    std::vector<Cap> caps;
    std::vector<Electrolytic> electrolytics;
    std::vector<QPolygonF> traces;
    // Runs parallel to the traces, one width for each. commit fills both, and adding to one alone
    // would pair the wrong widths when the board is drawn.
    std::vector<double> traceWidths;
    std::vector<QPointF> vias;
    std::vector<QPointF> tentedVias;
    // The obstacles for routing, and also the starting points. Vias are added as they are placed,
    // so the list goes on growing after collectPads.
    std::vector<Pad> pads;
    // The traces again, cut into straight pieces for the distance tests. These are not drawn.
    std::vector<Segment> segments;
};

const QPointF kUartCentre(560, 600);
const QPointF kCrystalCentre(760, 612);
const QPointF kHoleCentre(1030, 1180);

// One path for the clip, the fill, the texture mask and the shadow of the board. The tab reaches
// 10 pixels into the main body so that the union has no seam, and the key shape starts 5 pixels
// left of the tab so that the slot is open at the edge.
QPainterPath boardOutline()
{
    QPainterPath main;
    main.addRoundedRect(
        QRectF(kBoardLeft, kBoardTop, kBoardRight - kBoardLeft, kBoardBottom - kBoardTop), 9, 9);
    QPainterPath tab;
    tab.addRoundedRect(QRectF(kTabLeft, kTabTop, kBoardLeft - kTabLeft + 10, kTabBottom - kTabTop),
                       6, 6);
    QPainterPath key;
    key.addRoundedRect(QRectF(kTabLeft - 5, kKeyTop, 46, kKeyBottom - kKeyTop), 6, 6);
    return main.united(tab).subtracted(key);
}

std::vector<double> fingerYs()
{
    std::vector<double> ys;
    // A finger is kept when it stays more than 6 pixels clear of the slot, counting 6 for its own
    // half height. From 218 in steps of 15, the ones at 983, 998 and 1013 drop out, and 968 and
    // 1028 become neighbours in the list.
    for (double y = kTabTop + 22; y < kTabBottom - 18; y += kFingerPitch)
        if (y + 6 < kKeyTop - 6 || y - 6 > kKeyBottom + 6)
            ys.push_back(y);
    return ys;
}

// PLCC land n (0..43), with the way out of the package.
std::pair<QPointF, QPointF> plccLand(int n)
{
    // Eleven lands to a side, counted clockwise from the left end of the top. Land 0 is at (-75,
    // -100) from the centre and leads up; land 11 is turned by 90 degrees to (100, -75) and leads
    // right.
    const int side = n / 11;
    const double x = (n % 11 - 5) * 15.0;
    const double y = -(kPlccSize / 2 + 5);
    const double t = side * kPi / 2;
    const QPointF local(x * std::cos(t) - y * std::sin(t), x * std::sin(t) + y * std::cos(t));
    const QPointF out(std::sin(t), -std::cos(t));
    return {kUartCentre + local, out};
}

QPointF resistorEnd(const Resistor &r, int end)
{
    // With y pointing down, this cosine and sine turn the same way as QPainter's rotate, so the
    // ends match the drawn part. At angle 0, end 0 is the left one, where the silkscreen puts the
    // R number.
    const double a = r.angle * kPi / 180.0;
    const QPointF d(std::cos(a) * 60, std::sin(a) * 60);
    return end == 0 ? r.centre - d : r.centre + d;
}

QPointF capLead(const Cap &c, int end)
{
    const double a = c.angle * kPi / 180.0;
    // The leads are only 14 pixels from the centre while the body reaches 23, so the finished part
    // covers them.
    const QPointF d(std::cos(a) * 14, std::sin(a) * 14);
    return end == 0 ? c.centre - d : c.centre + d;
}

double distance(QPointF a, QPointF b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

double pointSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    // A segment of no length would divide by zero; t then stays 0 and the result is the distance
    // to a. The clamp keeps the nearest point on the segment: for (14, 3) and a segment from (0,
    // 0) to (10, 0), t stops at 1 and the distance is 5.
    const double len2 = QPointF::dotProduct(ab, ab);
    const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / len2, 0.0, 1.0) : 0.0;
    return distance(p, a + ab * t);
}

// The sign tells on which side of a the vector b lies; zero means they are parallel.
double cross(QPointF a, QPointF b)
{
    return a.x() * b.y() - a.y() * b.x();
}

double segmentSegment(QPointF a, QPointF b, QPointF c, QPointF d)
{
    const double d1 = cross(b - a, c - a);
    const double d2 = cross(b - a, d - a);
    const double d3 = cross(d - c, a - c);
    const double d4 = cross(d - c, b - c);
    // A true crossing has each segment's ends strictly on opposite sides of the other. Segments
    // that only touch, or lie in one line, fail this test and are settled by the end distances
    // below, which give 0 where they meet.
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
        return 0;
    return std::min({pointSegment(a, c, d), pointSegment(b, c, d), pointSegment(c, a, b),
                     pointSegment(d, a, b)});
}

// Path from a to b: straight along the first axis, a 45 degree run, straight again.
QPolygonF route(QPointF a, QPointF b, bool horizontalFirst, double lead)
{
    // From (0, 0) to (100, 40) with a lead of 20, horizontal first: 20 along, a diagonal of 40 to
    // (60, 40), then straight on to the end. If the target is 50 across and 100 down, the diagonal
    // ends at (50, 30) and the last leg goes down. The kind of the last leg follows from whichever
    // distance is left over.
    QPolygonF pts;
    pts << a;
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double sx = dx < 0 ? -1 : 1;
    const double sy = dy < 0 ? -1 : 1;
    QPointF p1;
    QPointF p2;
    if (horizontalFirst) {
        // The lead is cut to the distance there is, so the path cannot overshoot b and turn back.
        // If nothing is left for a diagonal, the path becomes a right angle.
        const double run = std::min(lead, std::abs(dx));
        const double diag = std::min(std::abs(dy), std::abs(dx) - run);
        p1 = QPointF(a.x() + sx * run, a.y());
        p2 = QPointF(p1.x() + sx * diag, a.y() + sy * diag);
    } else {
        const double run = std::min(lead, std::abs(dy));
        const double diag = std::min(std::abs(dx), std::abs(dy) - run);
        p1 = QPointF(a.x(), a.y() + sy * run);
        p2 = QPointF(a.x() + sx * diag, p1.y() + sy * diag);
    }
    // Leaves out corners that fall on the point before them, as happens when a and b are in line,
    // so the path has no legs of almost no length.
    for (const QPointF &q : {p1, p2})
        if (distance(q, pts.last()) > 0.5)
            pts << q;
    if (distance(b, pts.last()) > 0.5)
        pts << b;
    return pts;
}

// Straight along x, then 45 degrees for `bend`, then straight along y into b.
QPolygonF elbow(QPointF a, QPointF b, double bend)
{
    // From (0, 0) to (100, 200) with a bend of 36 it turns at (64, 0) and (100, 36). Both
    // distances must be at least `bend`, or the path would double back; nothing here checks that.
    const double sx = b.x() < a.x() ? -1 : 1;
    const double sy = b.y() < a.y() ? -1 : 1;
    QPolygonF t;
    t << a << QPointF(b.x() - sx * bend, a.y()) << QPointF(b.x(), a.y() + sy * bend) << b;
    return t;
}

// Records a trace without testing it. Whatever is routed later keeps clear of it through its
// segments, so the order of the calls decides who has to make way.
void commit(Board &b, const QPolygonF &t, double w)
{
    b.traces.push_back(t);
    b.traceWidths.push_back(w);
    for (int i = 1; i < t.size(); ++i)
        b.segments.push_back({t[i - 1], t[i], w});
}

bool inside(QPointF p)
{
    // Keeps centre lines more than 16 pixels from the main body's edges. The tab lies outside this
    // area, so the traces on the fingers cannot go through clear().
    return p.x() > kBoardLeft + 16 && p.x() < kBoardRight - 16 && p.y() > kBoardTop + 16 &&
           p.y() < kBoardBottom - 16;
}

// True when the trace keeps its clearance from every land and trace except the lands
// it starts and ends on.
bool clear(const Board &b, const QPolygonF &t, double w, QPointF from, QPointF to)
{
    for (const QPointF &q : t)
        if (!inside(q))
            return false;
    for (int i = 1; i < t.size(); ++i) {
        for (const Pad &pad : b.pads) {
            // The end lands are recognised by position, within a pixel, so `from` and `to` must be
            // land centres. A stub passes its own pin for both.
            if (distance(pad.c, from) < 1 || distance(pad.c, to) < 1)
                continue;
            // Measured from the middle of the trace: a land of radius 10 and a trace 6 wide need
            // 10 + 3 + 5 = 18 pixels.
            if (pointSegment(pad.c, t[i - 1], t[i]) < pad.r + w / 2 + 5)
                return false;
        }
        // Two traces 6 wide need 13 pixels between their middles. There is no exception at the
        // ends here, so a pin that already has a trace on it refuses a second one.
        for (const Segment &s : b.segments)
            if (segmentSegment(t[i - 1], t[i], s.a, s.b) < (w + s.w) / 2 + 7)
                return false;
    }
    return true;
}

bool viaClear(const Board &b, QPointF v)
{
    // A via counts as 7 pixels in radius with 6 more of clearance: 23 from the centre of a land of
    // radius 10, and 16 from the middle of a trace 6 wide.
    if (!inside(v))
        return false;
    for (const Pad &pad : b.pads)
        if (distance(pad.c, v) < pad.r + 7 + 6)
            return false;
    for (const Segment &s : b.segments)
        if (pointSegment(v, s.a, s.b) < s.w / 2 + 7 + 6)
            return false;
    return true;
}

void addVia(Board &b, QPointF v, bool tented)
{
    (tented ? b.tentedVias : b.vias).push_back(v);
    // The via also becomes an obstacle for later routing. Owner -1 and free = false keep it from
    // being chosen as the end of a trace.
    b.pads.push_back({v, 7, -1, QPointF(), false});
}

// Unit steps of 45 degrees, clockwise on the screen from the right. Adding 1 turns clockwise and
// adding 7, modulo 8, turns back; even entries lie along the axes.
const QPointF kCompass[8] = {QPointF(1, 0),  QPointF(kHalfRoot2, kHalfRoot2),
                             QPointF(0, 1),  QPointF(-kHalfRoot2, kHalfRoot2),
                             QPointF(-1, 0), QPointF(-kHalfRoot2, -kHalfRoot2),
                             QPointF(0, -1), QPointF(kHalfRoot2, -kHalfRoot2)};

int compassIndex(QPointF d)
{
    // The largest dot product marks the closest direction, and d need not have unit length. On a
    // tie the lower index stays.
    int best = 0;
    for (int i = 1; i < 8; ++i)
        if (QPointF::dotProduct(kCompass[i], d) > QPointF::dotProduct(kCompass[best], d))
            best = i;
    return best;
}

// A short run out of a pin that drops through a via to the other side.
bool tryStub(Board &b, Pad &pin, Rng &rng)
{
    // Six random shapes are tried, after which the pin is left without a stub. Each try uses fresh
    // numbers from rng, so how crowded the board is also changes what later pins draw.
    for (int attempt = 0; attempt < 6; ++attempt) {
        // A pin without a preferred way out takes one of the four axis directions; doubling 0..3
        // skips the diagonal entries.
        const int dir = pin.out.isNull() ? rng.range(0, 3) * 2 : compassIndex(pin.out);
        const int turn = (dir + (rng.uniform() < 0.5 ? 1 : 7)) % 8;
        const QPointF m = pin.c + kCompass[dir] * rng.uniform(pin.r + 10, pin.r + 44);
        // About one stub in four goes straight. The others bend by 45 degrees and carry on for 12
        // to 40 pixels.
        const double jog = rng.uniform() < 0.25 ? 0 : rng.uniform(12, 40);
        const QPointF v = m + kCompass[turn] * jog;
        QPolygonF t;
        t << pin.c << m;
        if (jog > 0)
            t << v;
        // Both tests come before anything is recorded. Once the trace is committed, its own end
        // would lie on the via's place and viaClear would refuse it.
        if (clear(b, t, 6, pin.c, pin.c) && viaClear(b, v)) {
            commit(b, t, 6);
            addVia(b, v, rng.uniform() < 0.3);
            pin.free = false;
            return true;
        }
    }
    return false;
}

bool tryConnect(Board &b, size_t ia, size_t ib, Rng &rng)
{
    const QPointF a = b.pads[ia].c;
    const QPointF c = b.pads[ib].c;
    // All three are drawn before the first test, so a call uses the same count of random numbers
    // whether it succeeds or not. With two directions each, up to six paths are tried, and the
    // first clear one is kept.
    const double leads[] = {rng.uniform(12, 30), rng.uniform(30, 70), rng.uniform(70, 140)};
    for (double lead : leads)
        for (bool horizontal : {true, false}) {
            const QPolygonF t = route(a, c, horizontal, lead);
            if (clear(b, t, 6, a, c)) {
                commit(b, t, 6);
                b.pads[ia].free = false;
                b.pads[ib].free = false;
                return true;
            }
        }
    return false;
}

// Plain data in photo pixels, placed by hand. It knows nothing of the headers, whose places come
// from the circles, so a moved part has to be compared with the finished picture.
void layoutParts(Board &b)
{
    b.uart =
        Plcc{kUartCentre,
             {QStringLiteral("16C552CJ"), QStringLiteral("9726 A2"), QStringLiteral("TAIWAN")}};
    // routeBoard takes entries 0, 1 and 3 of this list for the bus buffer, the comparator and the
    // interrupt driver. New chips belong at the end, or those indexes must follow.
    b.dips = {
        {QPointF(190, 1050), 20, true, {"74HCT245N", "9731 S"}, "U3", QPointF(190, 878)},
        {QPointF(622, 1030), 20, false, {"74HCT688N", "9728 P"}, "U2", QPointF(440, 1030)},
        {QPointF(622, 1158), 20, false, {"GAL16V8B", "-15LP"}, "U6", QPointF(440, 1158)},
        {QPointF(335, 640), 14, true, {"74HCT125", "9730"}, "U7", QPointF(335, 512)},
        {QPointF(700, 150), 8, true, {"75176B", "9724"}, "U4", QPointF(700, 66)},
        {QPointF(830, 150), 8, true, {"75176B", "9724"}, "U5", QPointF(830, 66)},
        {QPointF(730, 760), 8, true, {"75176B", "9725"}, "U8", QPointF(730, 676)},
        {QPointF(850, 760), 8, true, {"75176B", "9725"}, "U9", QPointF(850, 676)},
        {QPointF(420, 150), 16, false, {"74HCT138", "9729"}, "U10", QPointF(420, 88)},
    };
    b.connectors = {{210}, {712}};
    b.sips = {{QPointF(420, 268), 9, false, QStringLiteral("A103J")}};
    // The printed reference is the position in this list plus one, so the first entry is R1 and
    // inserting one renumbers those after it.
    b.resistors = {
        {QPointF(530, 338), 0, {4, 7, 2}, false}, {QPointF(530, 378), 0, {4, 7, 2}, false},
        {QPointF(530, 418), 0, {1, 0, 2}, false}, {QPointF(530, 458), 0, {1, 0, 2}, false},
        {QPointF(880, 488), 0, {1, 2, 0}, true},  {QPointF(880, 528), 0, {1, 2, 0}, true},
        {QPointF(905, 1010), 0, {1, 2, 0}, true}, {QPointF(905, 1050), 0, {1, 2, 0}, true},
    };
    const QColor blue(58, 92, 172);
    const QColor yellow(214, 150, 40);
    b.caps = {
        {QPointF(560, 236), 0, blue},   {QPointF(250, 870), 90, blue},
        {QPointF(812, 1108), 90, blue}, {QPointF(688, 452), 0, yellow},
        {QPointF(790, 868), 0, yellow}, {QPointF(260, 200), 90, blue},
        {QPointF(640, 850), 0, blue},   {QPointF(800, 250), 0, blue},
        {QPointF(255, 1150), 90, blue},
    };
    b.electrolytics = {
        {QPointF(175, 130), 50, QColor(26, 44, 120), QStringLiteral("47uF")},
        {QPointF(600, 120), 40, QColor(22, 22, 24), QString()},
        {QPointF(880, 1160), 46, QColor(26, 44, 120), QStringLiteral("22uF")},
    };
}

// Every land on the board, so the traces can keep clear of them.
void collectPads(Board &b)
{
    // Gives each part its own number, counted on across the kinds of part, so that routing can
    // avoid joining a part to itself. It runs after layoutParts, which fills the lists, and before
    // routeBoard, which reads the lands. The order of the lands matters as well: it is what the
    // seeded shuffle starts from.
    int owner = 0;
    for (const Dip &d : b.dips) {
        for (int n = 1; n <= d.pins; ++n) {
            const QPointF c = dipPin(d, n);
            // Points away from the body: left or right for a vertical chip, up or down for a
            // horizontal one. It steers only the stubs; tryConnect ignores it.
            const QPointF out = d.vertical ? QPointF(c.x() < d.centre.x() ? -1 : 1, 0)
                                           : QPointF(0, c.y() < d.centre.y() ? -1 : 1);
            // One pixel more than the radius drawn for these lands.
            b.pads.push_back({c, 10, owner, out, true});
        }
        ++owner;
    }
    for (int n = 0; n < 44; ++n) {
        const auto land = plccLand(n);
        // All 44 lands share one owner, and each has the outward direction of its side.
        b.pads.push_back({land.first, 6, owner, land.second, true});
    }
    ++owner;
    for (const Db9 &d : b.connectors) {
        for (int n = 0; n < 9; ++n)
            b.pads.push_back({db9Pin(d, n), 10, owner, QPointF(-1, 0), true});
        ++owner;
    }
    // Header pins have no preferred direction, so a stub may leave on any of the four axes.
    for (const Header &h : kHeaders) {
        for (int r = 0; r < h.rows; ++r)
            for (int c = 0; c < h.cols; ++c)
                b.pads.push_back({pinAt(h, c, r), 11, owner, QPointF(), true});
        ++owner;
    }
    for (const Resistor &r : b.resistors) {
        for (int e = 0; e < 2; ++e)
            b.pads.push_back({resistorEnd(r, e), 10, owner, QPointF(), true});
        ++owner;
    }
    for (const Sip &s : b.sips) {
        for (int n = 0; n < s.pins; ++n)
            b.pads.push_back({s.centre + QPointF((n - (s.pins - 1) / 2.0) * kPitch, 0), 9, owner,
                              QPointF(0, 1), true});
        ++owner;
    }
    for (const Cap &c : b.caps) {
        for (int e = 0; e < 2; ++e)
            b.pads.push_back({capLead(c, e), 8, owner, QPointF(), true});
        ++owner;
    }
    for (const Electrolytic &e : b.electrolytics) {
        // One round land the size of the can plus 4 pixels, not free: it holds traces off without
        // offering them a start.
        b.pads.push_back({e.centre, e.radius + 4, owner, QPointF(), false});
        ++owner;
    }
    // A single circle of radius 30 in the middle of a can 132 pixels long, so traces may still
    // pass beneath its ends.
    b.pads.push_back({kCrystalCentre, 30, owner++, QPointF(), false});
    b.pads.push_back({kHoleCentre, 40, owner++, QPointF(), false});
}

void setPadsTaken(Board &b, const QPolygonF &t)
{
    // Looks at the corners and ends of the trace only. A pin passed in the middle of a straight
    // leg stays marked free, but the line over it makes clear() refuse every trace that would
    // start there.
    for (Pad &pad : b.pads)
        for (const QPointF &q : t)
            if (distance(pad.c, q) < 1)
                pad.free = false;
}

// For the traces laid by hand, which are not tested for clearance. Marking their end pins keeps
// the random routing from choosing them again.
void force(Board &b, const QPolygonF &t, double w)
{
    commit(b, t, w);
    setPadsTaken(b, t);
}

// The fixed connections go first, untested, and the random ones then fit in around them. Turned
// round, a fixed trace could run across a random one already on the board.
void routeBoard(Board &b)
{
    // Bus fingers: a short run into the board, most of them ending in a via; the rows
    // beside the bus buffer run straight to its pins.
    const std::vector<double> ys = fingerYs();
    for (size_t i = 0; i < ys.size(); ++i) {
        const double y = ys[i];
        // i counts the fingers that exist, and three are missing at the slot, so the even ones lie
        // at 908, 938 and 968 above it and at 1043, 1073 and 1103 below.
        if (y > 890 && y < 1200 && i % 2 == 0) {
            // Finds the buffer pin level with the finger: 908 gives 0 + 1 = 1, and 1043 gives 4 +
            // 1 = 5. The pins start at 915 and are 30 apart, so the finger is 7 or 8 pixels off
            // its pin.
            const int pin = int((y - 905) / kPitch) + 1;
            if (pin >= 1 && pin <= 10) {
                const QPointF target = dipPin(b.dips[0], pin);
                QPolygonF t;
                t << QPointF(70, y) << QPointF(104, y);
                // Going as far across as down makes this leg run at 45 degrees. The finger at 908
                // goes from (104, 908) to (111, 915) and then straight to pin 1 at (145, 915).
                t << QPointF(104 + std::abs(target.y() - y), target.y()) << target;
                force(b, t, 6);
                continue;
            }
        }
        // Beside the bus buffer the vias stay clear of its pins.
        const double end = y > 880 ? 106 + (i % 2) * 10 : 108 + (i % 3) * 16;
        QPolygonF t;
        t << QPointF(70, y) << QPointF(end, y);
        force(b, t, 6);
        addVia(b, QPointF(end, y), false);
    }

    // IRQ jumpers: one side of every jumper joins a common line to the interrupt driver.
    const Header &irqHigh = kHeaders[10];
    const Header &irqLow = kHeaders[1];
    {
        QPolygonF t;
        const QPointF top = pinAt(irqHigh, 1, 0);
        const QPointF bottom = pinAt(irqLow, 1, irqLow.rows - 1);
        // This pin lies at (290, 730). The corner before it is 50 pixels left and 50 below, at
        // (240, 780), which makes the last leg a diagonal of 45 degrees.
        const QPointF driver = dipPin(b.dips[3], 7);
        t << top << bottom << QPointF(bottom.x(), driver.y() + 50)
          << QPointF(driver.x() - 50, driver.y() + 50) << driver;
        force(b, t, 6);
    }
    // Address jumpers: one side to ground, the other into the comparator.
    const Header &addr = kHeaders[0];
    {
        QPolygonF t;
        // One straight line through the whole left column. Its ends are the first and the last
        // pin; the pins between lie on the line without being corners of it.
        t << pinAt(addr, 0, 0) << pinAt(addr, 0, addr.rows - 1);
        force(b, t, 6);
        for (int r = 0; r < addr.rows; ++r) {
            // Five rows use pins 16 to 20, which run from right to left along the upper side of
            // the chip. The top row goes to the pin furthest right, so for a block above and to
            // the left the elbows nest without crossing. A sixth row would ask for pin 21, which
            // this package does not have.
            const QPointF pin = dipPin(b.dips[1], 16 + r);
            force(b, elbow(pinAt(addr, 1, r), pin, 36), 6);
        }
    }
    // Power rail along the top edge, fed from the fingers.
    {
        QPolygonF t;
        t << QPointF(114, 218) << QPointF(114, 52) << QPointF(940, 52) << QPointF(960, 72);
        // Recorded with commit, since it ends on no pin. At 14 wide it keeps traces of 6 at a
        // distance of 17 between the middles.
        commit(b, t, 14);
    }

    // Everything else: pins join nearby pins of other parts where a clean path exists,
    // or drop through a via, the way a two-layer board is routed.
    Rng rng(0x5EED0422);
    // A snapshot of the pins the fixed traces left free. It holds indexes, which still name the
    // same lands when vias are added at the end of the list.
    std::vector<size_t> order;
    for (size_t i = 0; i < b.pads.size(); ++i)
        if (b.pads[i].free)
            order.push_back(i);
    // A Fisher-Yates shuffle with the seeded generator. Taking the lands in list order would let
    // the first parts use up the space around them.
    for (size_t i = order.size(); i > 1; --i)
        std::swap(order[i - 1], order[size_t(rng.range(0, int(i) - 1))]);
    for (size_t ia : order) {
        // An earlier pin may have been joined to this one since the list was made.
        if (!b.pads[ia].free)
            continue;
        // Somewhat over half of the pins look for a partner first. If none of the six nearest can
        // be reached, the pin goes on to the stub below like the others.
        if (rng.uniform() < 0.55) {
            std::vector<size_t> near;
            for (size_t ib = 0; ib < b.pads.size(); ++ib) {
                const Pad &o = b.pads[ib];
                const double d = distance(o.c, b.pads[ia].c);
                // Partners must belong to another part and lie between 60 and 400 pixels away,
                // which rules out tight links between neighbours and lines across the whole board.
                if (o.free && o.owner != b.pads[ia].owner && o.owner >= 0 && d > 60 && d < 400)
                    near.push_back(ib);
            }
            std::sort(near.begin(), near.end(), [&](size_t x, size_t y) {
                return distance(b.pads[x].c, b.pads[ia].c) < distance(b.pads[y].c, b.pads[ia].c);
            });
            bool done = false;
            for (size_t k = 0; k < near.size() && k < 6 && !done; ++k)
                done = tryConnect(b, ia, near[k], rng);
            if (done)
                continue;
        }
        // One pin in five that gets here is left bare on purpose, and a stub that finds no room
        // leaves its pin bare too.
        if (rng.uniform() < 0.8)
            tryStub(b, b.pads[ia], rng);
    }
    // Loose vias scattered over the open areas.
    for (int i = 0; i < 120; ++i) {
        const QPointF v(rng.uniform(130, 1060), rng.uniform(60, 1210));
        bool open = viaClear(b, v);
        // Keeps a border of 24 pixels around the header bodies free. viaClear alone would allow a
        // via about 10 pixels from the body, since it measures from the pins.
        for (const Header &h : kHeaders)
            if (headerBody(h).adjusted(-24, -24, 24, 24).contains(v))
                open = false;
        if (open)
            addVia(b, v, true);
    }
}

// --- drawing of the bare board ----------------------------------------------------------

void drawBackground(QImage &img)
{
    QPainter p(&img);
    setupPainter(p);
    QLinearGradient g(0, 0, kWidth, kHeight);
    g.setColorAt(0, QColor(84, 85, 88));
    g.setColorAt(1, QColor(50, 51, 54));
    // Covers the whole image, whose pixels are undefined until then, so this has to be the first
    // step of the picture.
    p.fillRect(img.rect(), g);
}

// Hot-air levelled solder: flat, dull silver, a little brighter toward the light.
void drawPad(QPainter &p, QPointF c, double r, bool square = false)
{
    // The gradient runs from the upper left to the lower right of the land, the direction of the
    // light elsewhere. Square lands mark pin 1 and the first pin of a header or resistor network.
    QLinearGradient g(c - QPointF(r, r), c + QPointF(r, r));
    g.setColorAt(0, QColor(214, 214, 206));
    g.setColorAt(0.5, QColor(180, 181, 172));
    g.setColorAt(1, QColor(140, 141, 133));
    p.setPen(QPen(QColor(110, 112, 102), 1.0));
    p.setBrush(g);
    if (square)
        p.drawRect(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r));
    else
        p.drawEllipse(c, r, r);
}

// A lead through a pad, with its small cone of solder.
void drawJoint(QPainter &p, QPointF c, double r)
{
    QRadialGradient g(c + QPointF(-r * 0.35, -r * 0.35), r);
    g.setColorAt(0, QColor(246, 246, 240));
    g.setColorAt(0.45, QColor(176, 176, 170));
    g.setColorAt(1, QColor(120, 120, 114));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(c, r, r);
}

const QColor kSilk(228, 231, 220);

void silk(QPainter &p, QPointF c, const QString &s, double px, double angle = 0)
{
    p.save();
    // The text is centred on c and turns about that point, so -90 makes it read upward without
    // moving its middle.
    p.translate(c);
    p.rotate(angle);
    p.setFont(silkFont(px));
    p.setPen(kSilk);
    p.drawText(QRectF(-200, -px, 400, 2 * px), Qt::AlignCenter, s);
    p.restore();
}

// Silkscreen text that ends at `right`, centred on its height.
void silkBeside(QPainter &p, QPointF right, const QString &s, double px)
{
    p.save();
    p.setFont(silkFont(px));
    p.setPen(kSilk);
    p.drawText(QRectF(right.x() - 200, right.y() - px, 200, 2 * px),
               Qt::AlignRight | Qt::AlignVCenter, s);
    p.restore();
}

// Leaves its pen and an empty brush on the painter, so the next shape has to set its own.
void silkRect(QPainter &p, QRectF r)
{
    p.setPen(QPen(kSilk, 3));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
}

// Runs while the board's clip is set, after the lands and before any part is drawn, so parts cover
// the print where they overlap it.
void drawSilkscreen(QPainter &p, const Board &b)
{
    for (const Header &h : kHeaders)
        // The outline keeps clear of the milled edge, where a header comes close to it.
        silkRect(
            p, headerBody(h)
                   .adjusted(-6, -6, 6, 6)
                   .intersected(QRectF(kBoardLeft + 4, kBoardTop + 4, kBoardRight - kBoardLeft - 8,
                                       kBoardBottom - kBoardTop - 8)));
    for (const Dip &d : b.dips) {
        silkRect(p, dipBody(d).adjusted(-4, -4, 4, 4));
        silk(p, d.refAt, d.ref, 18);
    }
    // 16 pixels outside the body puts the frame 111 from the centre, just beyond the lands, which
    // reach 109.
    const QRectF uart(kUartCentre.x() - kPlccSize / 2 - 16, kUartCentre.y() - kPlccSize / 2 - 16,
                      kPlccSize + 32, kPlccSize + 32);
    silkRect(p, uart);
    silk(p, uart.topLeft() + QPointF(-20, 12), QStringLiteral("U1"), 18);
    for (size_t i = 0; i < b.resistors.size(); ++i) {
        const Resistor &r = b.resistors[i];
        p.save();
        p.translate(r.centre);
        p.rotate(r.angle);
        p.setPen(QPen(kSilk, 2.5));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(-42, -16, 84, 32));
        p.drawLine(QPointF(-48, 0), QPointF(-42, 0));
        p.drawLine(QPointF(42, 0), QPointF(48, 0));
        p.restore();
        silk(p, resistorEnd(r, 0) - QPointF(28, 0), QStringLiteral("R%1").arg(i + 1), 15);
    }
    for (const Electrolytic &e : b.electrolytics) {
        p.setPen(QPen(kSilk, 2.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(e.centre, e.radius + 6, e.radius + 6);
        silk(p, e.centre + QPointF(-e.radius - 2, -e.radius + 4), QStringLiteral("+"), 18);
    }

    // The name of each jumper beside it: left of a row whose pins stand side by side,
    // above a pair that stands upright.
    for (size_t i = 0; i < std::size(kJumperBlocks); ++i) {
        // Block and header are matched by index alone, which holds because placeHeaders walks this
        // same table.
        const JumperBlock &block = kJumperBlocks[i];
        const Header &h = kHeaders[i];
        // Stops at the first missing name, so a lone jumper, which has no label, prints nothing
        // here and gets its caption from the lines below.
        for (int k = 0; k < block.jumpers && block.labels[size_t(k)]; ++k) {
            const QString name = QString::fromLatin1(block.labels[size_t(k)]);
            if (block.pins == PinPair::SideBySide)
                silkBeside(p, QPointF(headerBody(h).left() - 12, pinAt(h, 0, k).y()), name, 16);
            else
                silk(p, QPointF(pinAt(h, k, 0).x(), headerBody(h).top() - 20), name, 16);
        }
    }

    const Header &addr = kHeaders[0];
    silk(p, QPointF(addr.centre.x(), headerBody(addr).top() - 22), QStringLiteral("ADDR"), 19);
    silk(p, QPointF(headerBody(addr).right() + 20, headerBody(addr).bottom() - 8),
         QStringLiteral("J1"), 16, -90);

    // From here on the headers are named by fixed index. The captions are text written here, not
    // taken from the table, so they rely on the order of the blocks staying the same.
    const Header &irqLow = kHeaders[1];
    const Header &irqHigh = kHeaders[10];
    silk(p, QPointF(199, headerBody(irqHigh).top() - 22), QStringLiteral("IRQ"), 19);
    silk(p, QPointF(headerBody(irqLow).right() + 20, headerBody(irqLow).bottom() - 8),
         QStringLiteral("J2"), 16, -90);

    const Header &a485 = kHeaders[2];
    const Header &b485 = kHeaders[9];
    // Centred between the two headers, since one title serves both; the letters beneath tell them
    // apart.
    silk(p, QPointF((a485.centre.x() + b485.centre.x()) / 2, headerBody(a485).top() - 22),
         QStringLiteral("485"), 19);
    silk(p, QPointF(a485.centre.x(), headerBody(a485).bottom() + 20), QStringLiteral("A"), 16);
    silk(p, QPointF(b485.centre.x(), headerBody(b485).bottom() + 20), QStringLiteral("B"), 16);

    const Header &a422 = kHeaders[3];
    silk(p, QPointF(a422.centre.x(), headerBody(a422).top() - 20), QStringLiteral("422"), 18);
    const Header &aTi = kHeaders[4];
    silk(p, QPointF(aTi.centre.x(), headerBody(aTi).top() - 19), QStringLiteral("TERM I"), 17);
    const Header &aTo = kHeaders[5];
    silk(p, QPointF(aTo.centre.x(), headerBody(aTo).bottom() + 19), QStringLiteral("TERM O"), 17);
    const Header &bTi = kHeaders[6];
    silk(p, QPointF(bTi.centre.x(), headerBody(bTi).bottom() + 19), QStringLiteral("TERM I"), 17);
    const Header &bTo = kHeaders[7];
    silk(p, QPointF(bTo.centre.x(), headerBody(bTo).bottom() + 19), QStringLiteral("TERM O"), 17);
    const Header &b422 = kHeaders[8];
    silk(p, QPointF(headerBody(b422).left() - 26, b422.centre.y()), QStringLiteral("422"), 18);

    silk(p, QPointF(945, 396), QStringLiteral("COM A"), 21);
    silk(p, QPointF(945, 890), QStringLiteral("COM B"), 21);
    silk(p, QPointF(330, 1030), QStringLiteral("KV-DUO"), 34);
    silk(p, QPointF(330, 1068), QStringLiteral("RS-422/485"), 20);
    silk(p, QPointF(330, 1094), QStringLiteral("REV C"), 18);
    silk(p, QPointF(175, 198), QStringLiteral("C1"), 16);
    silk(p, QPointF(600, 178), QStringLiteral("C2"), 16);
    silk(p, QPointF(880, 1226), QStringLiteral("C3"), 16);
    silk(p, QPointF(420, 298), QStringLiteral("RN1"), 16);
    silk(p, kCrystalCentre + QPointF(0, 46), QStringLiteral("Y1"), 16);
    silk(p, QPointF(150, 1222), QStringLiteral("(C) 1997"), 14);
}

// Builds the board in the order of its layers: laminate, mask, covered copper, bare metal, print.
// Each one paints over the last, so moving a step changes what hides what.
void drawBareBoard(QImage &img, const Board &b)
{
    const QPainterPath outline = boardOutline();
    QPainter p(&img);
    setupPainter(p);
    // The cut edge of the laminate shows below and right of the top face.
    p.fillPath(outline.translated(2.5, 3.5), QColor(118, 124, 86));
    // Cuts everything that follows to the outline, so the print and the traces cannot spill into
    // the key slot or onto the cloth.
    p.setClipPath(outline);
    p.fillPath(outline, QColor(20, 90, 48));

    // Copper under the mask reads as a lighter, yellower green.
    // The mask drapes over the copper, so each trace has a lit and a shaded edge.
    const QColor trace(40, 121, 58);
    p.setBrush(Qt::NoBrush);
    const QPointF edge[] = {QPointF(1.3, 1.5), QPointF(-1.1, -1.2)};
    const QColor edgeColour[] = {QColor(12, 66, 34), QColor(86, 168, 100)};
    // The shaded edges of all traces come first, then the lit ones, and the trace bodies last in a
    // loop of their own. Drawing each trace complete would lay the edges of one over the body of
    // another where they meet.
    for (int k = 0; k < 2; ++k)
        for (size_t i = 0; i < b.traces.size(); ++i) {
            p.setPen(
                QPen(edgeColour[k], b.traceWidths[i], Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(b.traces[i].translated(edge[k]));
        }
    for (size_t i = 0; i < b.traces.size(); ++i) {
        p.setPen(QPen(trace, b.traceWidths[i], Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(b.traces[i]);
    }
    p.setPen(Qt::NoPen);
    // Covered by the mask, so the ring has the colour of a trace and the hole is only a darker
    // green.
    for (const QPointF &v : b.tentedVias) {
        p.setBrush(trace);
        p.drawEllipse(v, 7, 7);
        p.setBrush(QColor(26, 96, 50));
        p.drawEllipse(v, 3, 3);
    }

    // Gold fingers, bare of mask.
    for (double y : fingerYs()) {
        // 10.4 high at a pitch of 15, which leaves 4.6 of green between fingers. The traces start
        // at x = 70, under the finger, so its end at 84 hides their round caps.
        const QRectF f(kTabLeft + 4, y - 5.2, 56, 10.4);
        QLinearGradient g(f.topLeft(), f.bottomLeft());
        g.setColorAt(0, QColor(150, 112, 40));
        g.setColorAt(0.35, QColor(238, 198, 108));
        g.setColorAt(0.6, QColor(214, 168, 72));
        g.setColorAt(1, QColor(130, 92, 30));
        p.setBrush(g);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(f, 2.5, 2.5);
    }

    // Exposed lands and via rings.
    for (const QPointF &v : b.vias) {
        drawPad(p, v, 6.5);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(28, 30, 28));
        p.drawEllipse(v, 3, 3);
    }
    for (const Dip &d : b.dips)
        for (int n = 1; n <= d.pins; ++n)
            drawPad(p, dipPin(d, n), 9, n == 1);
    for (int n = 0; n < 44; ++n) {
        const auto land = plccLand(n);
        p.save();
        p.translate(land.first);
        // Turns the land so that its long side points out of the package, using the direction that
        // plccLand returns.
        p.rotate(std::atan2(land.second.y(), land.second.x()) * 180 / kPi);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(186, 186, 178));
        p.drawRoundedRect(QRectF(-9, -4, 18, 8), 2, 2);
        p.restore();
    }
    for (const Db9 &d : b.connectors)
        for (int n = 0; n < 9; ++n)
            drawPad(p, db9Pin(d, n), 10);
    for (const Header &h : kHeaders)
        for (int r = 0; r < h.rows; ++r)
            for (int c = 0; c < h.cols; ++c)
                drawPad(p, pinAt(h, c, r), 11, r == 0 && c == 0);
    for (const Resistor &r : b.resistors)
        for (int e = 0; e < 2; ++e)
            drawPad(p, resistorEnd(r, e), 9.5);
    for (const Sip &s : b.sips)
        for (int n = 0; n < s.pins; ++n)
            drawPad(p, s.centre + QPointF((n - (s.pins - 1) / 2.0) * kPitch, 0), 9, n == 0);
    for (const Cap &c : b.caps)
        for (int e = 0; e < 2; ++e)
            drawPad(p, capLead(c, e), 8);
    // Ring of the mounting hole. Its dark middle is painted at the end of drawComponents, and
    // routing keeps 40 pixels away from the centre.
    drawPad(p, kHoleCentre, 30);

    drawSilkscreen(p, b);

    // The milled edge of the laminate.
    p.setClipping(false);
    p.setPen(QPen(QColor(150, 170, 120, 150), 2.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(outline);
}

// Uneven mask thickness and the weave of the laminate below it.
void textureBoard(QImage &img)
{
    QImage mask = newLayer();
    {
        QPainter p(&mask);
        setupPainter(p);
        p.fillPath(boardOutline(), Qt::black);
    }
    // 1 on the board and 0 on the cloth. Along the smoothed edge the values between mix the two
    // textures, so no hard seam appears.
    const std::vector<float> in = alphaOf(mask);
    // Three sizes of unevenness, from wide patches down to fine grain. Each has its own seed, so
    // the patterns are unrelated.
    ValueNoise coarse(11, 160);
    ValueNoise medium(12, 36);
    ValueNoise fine(13, 7);
    for (int y = 0; y < kHeight; ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            const float a = in[size_t(y) * kWidth + size_t(x)];
            // The cloth under the board gets only a faint weave.
            const double weave =
                0.04 * fine.at(x, y) + 0.03 * std::sin(x * 0.9) * std::sin(y * 0.9);
            // The three weights add up to 0.125, so on the board the factor stays between 0.875
            // and 1.125.
            const double board =
                0.06 * coarse.at(x, y) + 0.035 * medium.at(x, y) + 0.03 * fine.at(x, y);
            const double k = 1.0 + a * board + (1 - a) * weave;
            const QRgb c = row[x];
            row[x] =
                qRgb(std::clamp(int(qRed(c) * k), 0, 255), std::clamp(int(qGreen(c) * k), 0, 255),
                     std::clamp(int(qBlue(c) * k), 0, 255));
        }
    }
}

// --- component pass -----------------------------------------------------------------------

void drawLabel(QPainter &p)
{
    p.save();
    p.translate(312, 1196);
    p.rotate(-1.2);
    const QRectF label(-62, -22, 124, 44);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(236, 234, 226));
    p.drawRect(label);
    // A generator of its own, so the bars stay the same whatever the routing draws.
    Rng bars(77);
    double x = label.left() + 8;
    p.setBrush(QColor(25, 25, 25));
    // Bars and gaps are 1.3, 2.6 or 3.9 wide. The last bar starts more than 10 pixels before the
    // right edge, so it still ends about 6 inside the label.
    while (x < label.right() - 10) {
        const double w = bars.range(1, 3) * 1.3;
        p.drawRect(QRectF(x, label.top() + 5, w, 21));
        x += w + bars.range(1, 3) * 1.3;
    }
    p.setPen(QColor(25, 25, 25));
    p.setFont(markFont(11, false));
    p.drawText(QRectF(label.left(), label.top() + 27, label.width(), 15), Qt::AlignCenter,
               QStringLiteral("SN 0042173"));
    p.restore();
}

void drawComponents(QImage &img, const Board &b)
{
    // Shadows first: low parts cast short, sharp ones; tall parts long, soft ones.
    QImage low = newLayer();
    // Two layers, because a blur has one radius for the whole layer. Shapes within a layer merge,
    // and overlapping shadows there do not darken twice.
    QImage high = newLayer();
    {
        QPainter p(&low);
        setupPainter(p);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        // Moves the shapes right and down, away from the light. The shapes repeat the outlines of
        // the parts, so a part that changes size has to change here too.
        p.translate(5, 6);
        for (const Header &h : kHeaders)
            p.drawRect(headerBody(h));
        for (const Dip &d : b.dips)
            p.drawRect(dipBody(d));
        p.drawRect(QRectF(kUartCentre.x() - kPlccSize / 2, kUartCentre.y() - kPlccSize / 2,
                          kPlccSize, kPlccSize));
        for (const Resistor &r : b.resistors) {
            p.save();
            p.translate(r.centre);
            p.rotate(r.angle);
            p.drawRoundedRect(QRectF(-38, -13, 76, 26), 12, 12);
            p.restore();
        }
        for (const Sip &s : b.sips)
            p.drawRect(
                QRectF(s.centre.x() - s.pins * kPitch / 2, s.centre.y() - 12, s.pins * kPitch, 24));
        for (const Cap &c : b.caps) {
            p.save();
            p.translate(c.centre);
            p.rotate(c.angle);
            p.drawRoundedRect(QRectF(-23, -12, 46, 24), 12, 12);
            p.restore();
        }
        // The place and size of the sticker in drawLabel, without its slight tilt.
        p.drawRect(QRectF(250, 1174, 124, 44));
    }
    {
        QPainter p(&high);
        setupPainter(p);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.translate(14, 18);
        for (const Db9 &d : b.connectors) {
            p.drawRect(QRectF(kBoardRight - 124, d.cy - kDbHalf, 124, 2 * kDbHalf));
            p.drawRect(QRectF(kBoardRight, d.cy - kDbHalf, kWidth - kBoardRight, 2 * kDbHalf));
        }
        for (const Electrolytic &e : b.electrolytics)
            p.drawEllipse(e.centre, e.radius, e.radius);
        p.drawRoundedRect(QRectF(kCrystalCentre.x() - 66, kCrystalCentre.y() - 26, 132, 52), 24,
                          24);
        // Adds to the shift above, so the shunts are moved by (8, 10): they stand higher than the
        // low parts but lower than the connectors.
        p.translate(-6, -8);
        for (const Header &h : kHeaders)
            for (int j = 0; j < jumperCount(h); ++j)
                if (h.shunts & (1u << j))
                    p.drawRoundedRect(shuntRect(h, j), 4, 4);
    }
    // Both are applied to the finished bare board before any part is painted, so the shadows fall
    // on the board and the cloth and do not darken the parts themselves.
    applyShadow(img, low, 3, 0.55);
    applyShadow(img, high, 6, 0.5);

    QPainter p(&img);
    setupPainter(p);
    // The painting order decides which part lies on top where two meet, from the flat resistors up
    // to the connectors.
    for (const Resistor &r : b.resistors) {
        drawResistor(p, r);
        // The joints come after the resistor so that the solder covers the ends of its wire.
        for (int e = 0; e < 2; ++e)
            drawJoint(p, resistorEnd(r, e), 5);
    }
    for (const Cap &c : b.caps)
        drawCeramic(p, c.centre, c.angle, c.colour);
    for (const Sip &s : b.sips)
        drawSip(p, s);
    for (const Dip &d : b.dips)
        drawDip(p, d);
    drawPlcc(p, b.uart);
    drawCrystal(p, kCrystalCentre, QStringLiteral("14.7456"));
    for (const Header &h : kHeaders)
        drawHeader(p, h);
    for (const Electrolytic &e : b.electrolytics)
        drawElectrolytic(p, e.centre, e.radius, e.sleeve, e.mark);
    for (const Db9 &d : b.connectors)
        drawDb9(p, d);

    // Mounting hole: the plated ring with the cloth showing through.
    p.setPen(Qt::NoPen);
    // Painted over the ring drawn with the bare board. With a radius of 17 inside 30, 13 pixels of
    // metal remain around it.
    p.setBrush(QColor(44, 45, 48));
    p.drawEllipse(kHoleCentre, 17, 17);
    drawLabel(p);
}

// --- camera ---------------------------------------------------------------------------------

// Light falling off from the upper left, a soft reflection across the glossy mask, lens
// softness and sensor grain.
void camera(QImage &img)
{
    // Works on the whole picture in the order of a real exposure: light, dust, softness, grain.
    // Grain has to come last, or the softening would smear it.
    Rng rng(0xC0FFEE);
    ValueNoise light(21, 300);
    // One plane of floats per channel. Values may go above 255 and keep their fractions until the
    // last loop, which rounds and clamps just once.
    std::vector<float> r(size_t(kWidth) * kHeight);
    std::vector<float> g(r.size());
    std::vector<float> bl(r.size());
    for (int y = 0; y < kHeight; ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            const double dx = (x - 380.0) / kWidth;
            const double dy = (y - 330.0) / kHeight;
            // Brightest around (380, 330), at about 1.1, and down to about 0.61 in the lower right
            // corner. The noise adds or takes away up to 0.04.
            const double fall = 1.1 - 0.5 * (dx * dx + dy * dy) + 0.04 * light.at(x, y);
            // Distance from the diagonal along which a softbox reflects.
            const double d = (x * 0.6 + y * 0.8 - 760.0);
            // The factors 0.6 and 0.8 form a unit vector, so d is a true distance in pixels from
            // the line. The reflection adds 9 levels on the line and about 5.5 at 170 pixels from
            // it.
            const double sheen = 9.0 * std::exp(-d * d / (2 * 170.0 * 170.0));
            const size_t i = size_t(y) * kWidth + size_t(x);
            const QRgb c = row[x];
            // Slightly muted and warm, as a camera renders it.
            const double luma = 0.3 * qRed(c) + 0.59 * qGreen(c) + 0.11 * qBlue(c);
            const double mute = 0.88;
            // Each channel moves 12 percent of the way toward the grey of the same brightness. Red
            // is then raised and blue lowered a little for the warm tint. The sheen is added last
            // and equally, so it stays white.
            r[i] = float(((qRed(c) - luma) * mute + luma) * fall * 1.03 + sheen);
            g[i] = float(((qGreen(c) - luma) * mute + luma) * fall + sheen);
            bl[i] = float(((qBlue(c) - luma) * mute + luma) * fall * 0.95 + sheen);
        }
    }
    // Dust and lint on the board.
    for (int k = 0; k < 90; ++k) {
        // The margin of 30 keeps the small window around each speck inside the picture, so the
        // loops below need no bounds check.
        const double cx = rng.uniform(30, kWidth - 30);
        const double cy = rng.uniform(30, kHeight - 30);
        const double rad = rng.uniform(0.6, 2.2);
        const float add = float(rng.uniform(25, 70));
        for (int y = int(cy - 3); y <= int(cy + 3); ++y)
            for (int x = int(cx - 3); x <= int(cx + 3); ++x) {
                const double q = std::hypot(x - cx, y - cy) / rad;
                if (q >= 1.5)
                    continue;
                // Falls from full strength in the middle to zero at q = 1.5, since 1.5 squared is
                // 2.25, so a speck has no hard rim.
                const float w = float(std::max(0.0, 1.0 - q * q / 2.25)) * add;
                const size_t i = size_t(y) * kWidth + size_t(x);
                r[i] += w;
                g[i] += w;
                bl[i] += w * 0.95f;
            }
    }
    // A touch of softness.
    auto soften = [](std::vector<float> &ch) {
        // Blurs with weights 1, 2, 1, first along the rows into tmp and then down the columns back
        // into ch. Each pass reads one buffer and writes the other, so no value is blurred twice
        // in one direction.
        std::vector<float> tmp(ch.size());
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const size_t i = size_t(y) * kWidth + size_t(x);
                // At the borders the offset becomes 0 and the pixel stands in for its missing
                // neighbour. The weights still add up to 1, so the edge does not darken.
                const float l = ch[i - (x > 0 ? 1 : 0)];
                const float rr = ch[i + (x < kWidth - 1 ? 1 : 0)];
                tmp[i] = 0.25f * l + 0.5f * ch[i] + 0.25f * rr;
            }
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const size_t i = size_t(y) * kWidth + size_t(x);
                const float u = tmp[i - (y > 0 ? kWidth : 0)];
                const float d = tmp[i + (y < kHeight - 1 ? kWidth : 0)];
                ch[i] = 0.25f * u + 0.5f * tmp[i] + 0.25f * d;
            }
    };
    soften(r);
    soften(g);
    soften(bl);
    for (int y = 0; y < kHeight; ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            const size_t i = size_t(y) * kWidth + size_t(x);
            // One shared value per pixel moves the three channels together, and each adds a weaker
            // one of its own. The grain is therefore mostly a change of brightness with a slight
            // tint.
            const double luma = 2.2 * rng.gauss();
            auto px = [&](float v) {
                // Rounds first and clamps after, because light, sheen and grain together can push
                // a value past either end.
                return std::clamp(int(std::lround(v + luma + 0.8 * rng.gauss())), 0, 255);
            };
            row[x] = qRgb(px(r[i]), px(g[i]), px(bl[i]));
        }
    }
}

// --- JPEG output ----------------------------------------------------------------------------

struct JpegError
{
    // Must stay the first member. onJpegError gets a pointer to this part and casts it back to the
    // whole struct, which works only while both start at the same address.
    jpeg_error_mgr mgr;
    // Set by setjmp in writeJpeg and valid only while that call is still running.
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Takes the place of libjpeg's own handler, which would end the program. It must not return, since
// the library does not expect to go on after an error. The text is saved first, while the
// library's state still describes the failure.
void onJpegError(j_common_ptr cinfo)
{
    JpegError *err = reinterpret_cast<JpegError *>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    // Jumps over the library's frames without running destructors, so writeJpeg keeps nothing but
    // plain data between setjmp and the end.
    longjmp(err->jump, 1);
}

// The progressive scans: the DC coefficients of all components, then the luminance's AC
// coefficients in bands that end where the scaled decodes stop needing them (a 3 x 3, 5 x 5
// and 6 x 6 inverse DCT, for 3/8, 5/8 and 6/8 of the full size), with each chrominance
// component's AC coefficients whole after the first band. A decode for a smaller size can
// stop reading after the scans it needs. Without successive approximation there are no
// refinement scans, which cost the most to decode; the coefficients, and so the pixels,
// are those of any other scan order.
const jpeg_scan_info kScans[] = {
    {3, {0, 1, 2, 0}, 0, 0, 0, 0},   {1, {0, 0, 0, 0}, 1, 12, 0, 0},
    {1, {1, 0, 0, 0}, 1, 63, 0, 0},  {1, {2, 0, 0, 0}, 1, 63, 0, 0},
    {1, {0, 0, 0, 0}, 13, 39, 0, 0}, {1, {0, 0, 0, 0}, 40, 51, 0, 0},
    {1, {0, 0, 0, 0}, 52, 63, 0, 0},
};

// Writes an RGB888 image as a progressive JPEG. Returns false with a message on failure.
bool writeJpeg(const QImage &rgb, FILE *out, int quality, JpegError &err)
{
    jpeg_compress_struct cinfo;
    // Fills in the default handlers and returns the address of mgr, so error_exit can only be
    // replaced after this call.
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = onJpegError;
    err.message[0] = '\0';
    // Returns 0 when first called and 1 when onJpegError jumps back here. It has to come before
    // the library calls that may fail, or the jump would have no target. The caller still owns the
    // file and closes it.
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, out);
    cinfo.image_width = JDIMENSION(rgb.width());
    cinfo.image_height = JDIMENSION(rgb.height());
    // Three packed bytes per pixel in the order red, green, blue, the layout of Format_RGB888;
    // another format would be read as wrong colours.
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Picks its settings from in_color_space, so that must be set by now. It also resets the scan
    // script, so kScans has to be assigned after it.
    jpeg_set_defaults(&cinfo);
    // TRUE limits the quantisation values to 8 bits, which baseline decoders require.
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.scan_info = kScans;
    cinfo.num_scans = int(sizeof kScans / sizeof kScans[0]);
    jpeg_start_compress(&cinfo, TRUE);
    // next_scanline is advanced by the library as it accepts rows. Fetching each row through
    // QImage skips the padding QImage may put at the end of a line.
    while (cinfo.next_scanline < cinfo.image_height) {
        // The library's row type is not const, though compression only reads from it.
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    // With several scans the library holds the coefficients back and writes much of the file here,
    // so a failed write may only show up at this point.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

// Each step relies on the ones before: parts, then their lands, then the traces between the lands,
// and only then the painting. The texture goes on before the parts, so they stay smooth, and the
// camera comes last because it affects everything in view.
QImage renderCard()
{
    Board board;
    layoutParts(board);
    collectPads(board);
    routeBoard(board);
    QImage img(kWidth, kHeight, QImage::Format_RGB32);
    drawBackground(img);
    {
        // The shadow the whole card casts on the cloth. It is applied before the board is painted,
        // which then covers all of it but the part showing below and to the right.
        QImage layer = newLayer();
        QPainter p(&layer);
        setupPainter(p);
        p.translate(12, 16);
        p.fillPath(boardOutline(), Qt::black);
        // Ends the painting before the layer's pixels are read by applyShadow.
        p.end();
        applyShadow(img, layer, 7, 0.6);
    }
    drawBareBoard(img, board);
    textureBoard(img);
    drawComponents(img, board);
    camera(img);
    return img;
}

} // namespace

int main(int argc, char **argv)
{
    // Fonts need a GUI application object, never a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform variable must be set before this line, because the constructor loads the
    // platform plugin. The constructor also takes the options meant for Qt out of argv, so the
    // path is read after it.
    QGuiApplication app(argc, argv);
    const std::string path = argc > 1 ? argv[1] : "resources/card.jpg";

    // writeJpeg reads three bytes per pixel, while the picture was painted with four. Rendering is
    // finished before the file is opened, so an existing picture is not emptied until the new one
    // is ready.
    const QImage rgb = renderCard().convertToFormat(QImage::Format_RGB888);
    FILE *out = std::fopen(path.c_str(), "wb");
    if (!out) {
        std::fprintf(stderr, "makephoto: cannot write %s\n", path.c_str());
        return 1;
    }
    JpegError err;
    const bool ok = writeJpeg(rgb, out, 90, err);
    // Closed whether or not writing worked. The result counts, because data still in the buffer is
    // written here and a full disk may be noticed only now.
    const bool closed = std::fclose(out) == 0;
    if (!ok || !closed) {
        // err.message holds text only when libjpeg reported the failure; if just the closing
        // failed, a fixed message is printed instead.
        std::fprintf(stderr, "makephoto: %s: %s\n", path.c_str(),
                     ok ? "write failed" : err.message);
        return 1;
    }
    std::printf("%s: %d x %d\n", path.c_str(), rgb.width(), rgb.height());
    return 0;
}
