/*
 * Tests the coloured ring that a TBoardHighlight draws over its parent, from single pixels up to a
 * whole test board. The pixel tests run TRingPainter on flat grey images, so the expected bytes
 * can be worked out by hand. The widget tests put a highlight on a board or a plain parent, let a
 * paint or a grab() build the dim, mid and bright rings, then change its state by message, slot
 * call or mouse event. The order matters: the rings come from the first paint, so a test waits for
 * Prepared() or grabs before it reads them.
 */
#include "paintcounter.h"
#include "testsdir.h"
#include <controls/boardhighlight.h>
#include <controls/boardimage.h>
#include <controls/radiopanel.h>
#include <controls/ringpainter.h>
#include <controls/twojumper.h>
#include <platform/messages.h>

#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QPainter>
#include <QTest>

#include <memory>

#include <cmath>

namespace {

// Blue, green, red and fourth byte of a 32-bit pixel, in memory order.
struct Bgra
{
    int b, g, r, a;
    bool operator==(const Bgra &o) const { return b == o.b && g == o.g && r == o.r && a == o.a; }
};

// Reads the raw 32-bit word instead of calling QImage::pixel(), which reports full alpha for RGB32
// and would hide the fourth byte that the bright-ring rows check. The image must have 32 bits a
// pixel, and x and y must lie inside it, as nothing is checked here.
Bgra At(const QImage &img, int x, int y)
{
    const quint32 v = reinterpret_cast<const quint32 *>(img.constScanLine(y))[x];
    return {int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF), int(v >> 24)};
}

// qRgb() puts 255 in the top byte, so a pixel the painter leaves alone reads back as 100, 100,
// 100, 255 at the default level. A whitened pixel, with 0 there, stands out from it.
QImage Grey(int w, int h, int level = 100)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(qRgb(level, level, level));
    return img;
}

// Test rows carry these as plain int columns and cast them back with Ring(ring), so the enum needs
// no metatype.
enum Ring { Dim, Mid, Bright };

// Renders one ring of a highlight of the given type the way BuildRings does.
QImage RenderOne(const TBoardHighlight &h, Ring ring, QImage img)
{
    // The strength and colour come from the highlight itself, so a row tests the look of its type
    // together with the painter. Only the bright ring gets the white core.
    const float intensity = ring == Dim   ? h.DimIntensity()
                            : ring == Mid ? h.MidIntensity()
                                          : h.BrightIntensity();
    // RenderRing takes the last column and row, not the size: a 65 x 65 image passes 64 and 64,
    // which puts the centre on pixel 32. The image came in by value, so drawing detaches it and
    // the caller's copy keeps its old pixels.
    TRingPainter::RenderRing(img, img.width() - 1, img.height() - 1, intensity, h.RingColor(),
                             ring == Bright);
    return img;
}

// A flat picture, so what lies under a circle is known exactly.
class FlatGraphic : public TGraphic
{
public:
    FlatGraphic(int w, int h, QColor c)
        : m_w(w)
        , m_h(h)
        , m_c(c)
    {}
    int Width() const override { return m_w; }
    int Height() const override { return m_h; }
    void Draw(QPainter &p, const QRect &dest) override { p.fillRect(dest, m_c); }
    std::unique_ptr<TGraphic> Clone() const override
    {
        return std::make_unique<FlatGraphic>(m_w, m_h, m_c);
    }

private:
    int m_w, m_h;
    QColor m_c;
};

// Gives the board a graphic of its own size, 200 x 200, in one colour. Any circle placed wholly on
// it then lies over a known flat colour, and its rings can be compared with ones rendered over
// Grey().
void FlatBoard(TBoardImage &board, QColor c)
{
    board.SetAutoSize(false);
    board.SetCenterOnForm(false);
    board.SetStretch(true);
    board.setGeometry(0, 0, 200, 200);
    board.Picture().SetGraphic(std::make_unique<FlatGraphic>(200, 200, c));
}

} // namespace

// The macro has to stand at global scope, so it follows the unnamed namespace. It lets both types
// travel through test columns and QFETCH.
Q_DECLARE_METATYPE(Bgra)
Q_DECLARE_METATYPE(THighlightType)

// A board image of a derived class: not a board image for the menu.
class TOtherBoardImage : public TBoardImage
{
    Q_OBJECT
public:
    using TBoardImage::TBoardImage;
};

// The same without a meta-object of its own: it still reports the base class's.
class TPlainOtherBoardImage : public TBoardImage
{
public:
    using TBoardImage::TBoardImage;
};

// The circle's activation handler, a private slot, called as the popup's activation
// signal calls it.
bool SetPopupActive(TBoardHighlight *h, bool value, bool recurse)
{
    // The slot is found by its name and argument types at run time, which is how a private one can
    // be reached. The result tells whether the call was made, not what the handler did, so callers
    // wrap it in QVERIFY to notice a renamed slot. In the same thread the handler has run by the
    // time this returns.
    return QMetaObject::invokeMethod(h, "SetPopupActive", Q_ARG(bool, value), Q_ARG(bool, recurse));
}

// Counts clicks through the virtual Click(), so a test sees whether the mouse handling of the base
// class got that far.
class TCountingHighlight : public TBoardHighlight
{
    Q_OBJECT
public:
    using TBoardHighlight::TBoardHighlight;
    void Click() override { ++clicks; }
    int clicks = 0;
};

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// is not a test: it fills the table of the slot it is named after, which then runs once for each
// row. Each test builds its own widgets, so no state passes from one to the next.
class TestHighlightRing : public QObject
{
    Q_OBJECT
private slots:
    void construction()
    {
        // Without a parent and before a paint, the highlight must hold its defaults and nothing
        // more: no rings, no menu, no popup. Later tests lean on these values, above all on the
        // settings type and the 65 x 65 size.
        TBoardHighlight h;
        QCOMPARE(h.size(), QSize(65, 65));
        QCOMPARE(h.HighlightType(), htSettings);
        QCOMPARE(h.RingColor(), clYellow);
        QVERIFY(h.CreatePopup());
        QVERIFY(!h.Lit());
        QVERIFY(!h.Prepared());
        QVERIFY(!h.Pinned());
        QVERIFY(!h.PopupActive());
        QVERIFY(h.Popup() == nullptr);
        QVERIFY(h.BoardMenu() == nullptr);
        QVERIFY(h.RadioPanel() == nullptr);
        QVERIFY(h.Title().isEmpty());
        QVERIFY(h.DimRing().isNull() && h.MidRing().isNull() && h.BrightRing().isNull());
    }

    void lookByType_data()
    {
        QTest::addColumn<THighlightType>("type");
        // The ordinal pins the number behind each enumerator, so reordering the enum fails here
        // even if the colours still match.
        QTest::addColumn<int>("ordinal");
        QTest::addColumn<TColor>("color");
        QTest::addColumn<float>("dim");
        QTest::addColumn<float>("mid");
        QTest::addColumn<float>("bright");
        QTest::newRow("options: blue") << htOptions << 0 << clBlue << 0.25f << 0.5f << 1.0f;
        QTest::newRow("settings: yellow") << htSettings << 1 << clYellow << 0.5f << 0.75f << 1.0f;
        QTest::newRow("calibration: red") << htCalibration << 2 << clRed << 0.5f << 0.75f << 1.0f;
    }
    void lookByType()
    {
        QFETCH(THighlightType, type);
        QFETCH(int, ordinal);
        QFETCH(TColor, color);
        QFETCH(float, dim);
        QFETCH(float, mid);
        QFETCH(float, bright);
        TBoardHighlight h;
        // Through another type first, so the setter runs for every row.
        h.SetHighlightType(type == htOptions ? htCalibration : htOptions);
        h.SetHighlightType(type);
        QCOMPARE(int(h.HighlightType()), ordinal);
        QCOMPARE(h.RingColor(), color);
        QCOMPARE(h.DimIntensity(), dim);
        QCOMPARE(h.MidIntensity(), mid);
        QCOMPARE(h.BrightIntensity(), bright);
    }

    void unknownTypeIsIgnored()
    {
        TBoardHighlight h;
        // Seven is no known type. The setter must drop it and keep both type and colour, so the
        // defaults are still there afterwards.
        h.SetHighlightType(THighlightType(7));
        QCOMPARE(h.HighlightType(), htSettings);
        QCOMPARE(h.RingColor(), clYellow);
    }

    // 65 x 65 over grey 100, row 32 unless the row says otherwise.
    void ringPixels_data()
    {
        QTest::addColumn<THighlightType>("type");
        QTest::addColumn<int>("ring");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<Bgra>("expected");
        // With LastX 64, column x maps to nx = x / 32 - 1. Column 56 gives 0.75, whose square
        // 0.5625 is below the inner disc's limit of 0.5929; column 57 gives 0.78125, squared about
        // 0.61, and is in the ring band. Column 60 gives 0.875, where the band weight w reaches 1.
        const Bgra grey{100, 100, 100, 255};
        const THighlightType s = htSettings;
        // The inner disc takes 0.16 of the ring's strength. Dim yellow has 0.5, so the share is
        // 0.08: blue falls to 100 * 0.92 = 92, while green and red become 92 + 255 * 0.08 = 112.4,
        // stored as 112.
        QTest::newRow("centre, dim") << s << int(Dim) << 32 << 32 << Bgra{92, 112, 112, 255};
        QTest::newRow("centre, mid") << s << int(Mid) << 32 << 32 << Bgra{88, 119, 119, 255};
        QTest::newRow("centre, bright: inner disc, no white")
            << s << int(Bright) << 32 << 32 << Bgra{84, 125, 125, 255};
        QTest::newRow("col 56 still inner disc, dim")
            << s << int(Dim) << 56 << 32 << Bgra{92, 112, 112, 255};
        QTest::newRow("col 56 still inner disc, mid")
            << s << int(Mid) << 56 << 32 << Bgra{88, 119, 119, 255};
        QTest::newRow("col 56 still inner disc, bright")
            << s << int(Bright) << 56 << 32 << Bgra{84, 125, 125, 255};
        // Here the share is w times the strength, 0.25 * 0.5 = 0.125. Blue is 87.5 and goes to the
        // even 88; green and red are 87.5 + 31.875 = 119.375, stored as 119.
        QTest::newRow("col 57 w 0.25, dim") << s << int(Dim) << 57 << 32 << Bgra{88, 119, 119, 255};
        QTest::newRow("col 57 w 0.25, mid") << s << int(Mid) << 57 << 32 << Bgra{81, 129, 129, 255};
        // The white core doubles w in the bright ring, so the share is 0.5 and not 0.25: blue 50,
        // green and red 177.5, which rounds to the even 178.
        QTest::newRow("col 57 w 0.25, bright")
            << s << int(Bright) << 57 << 32 << Bgra{50, 178, 178, 255};
        QTest::newRow("col 58 mid: 62.5 goes to even 62")
            << s << int(Mid) << 58 << 32 << Bgra{62, 158, 158, 255};
        QTest::newRow("col 58 bright: 2w = 1 is full yellow, not white")
            << s << int(Bright) << 58 << 32 << Bgra{0, 255, 255, 255};
        // Full yellow is 0, 255, 255, and half of the way to white lifts blue to 127.5, rounded to
        // 128. Whitened pixels also end with 0 in the fourth byte, which matters when the ring is
        // drawn on a widget.
        QTest::newRow("col 59 bright: whitened, then w 0.5")
            << s << int(Bright) << 59 << 32 << Bgra{128, 255, 255, 0};
        QTest::newRow("col 60 on the ellipse, dim")
            << s << int(Dim) << 60 << 32 << Bgra{50, 178, 178, 255};
        QTest::newRow("col 60 on the ellipse, mid")
            << s << int(Mid) << 60 << 32 << Bgra{25, 216, 216, 255};
        QTest::newRow("col 60 on the ellipse, bright: pure white")
            << s << int(Bright) << 60 << 32 << Bgra{255, 255, 255, 0};
        // Column 64 has nx = 1 and so lies exactly on the outer edge, where d is 1; the corners
        // have d = 2. Neither may change at any strength, the fourth byte included.
        for (int ring : {int(Dim), int(Mid), int(Bright)}) {
            const char *name = ring == Dim ? "dim" : ring == Mid ? "mid" : "bright";
            QTest::addRow("col 64 edge unchanged, %s", name) << s << ring << 64 << 32 << grey;
            QTest::addRow("corner 0,0 unchanged, %s", name) << s << ring << 0 << 0 << grey;
            QTest::addRow("corner 64,0 unchanged, %s", name) << s << ring << 64 << 0 << grey;
            QTest::addRow("corner 0,64 unchanged, %s", name) << s << ring << 0 << 64 << grey;
            QTest::addRow("corner 64,64 unchanged, %s", name) << s << ring << 64 << 64 << grey;
        }
        // Blue and red circles take the same shape with their own colour and strengths.
        QTest::newRow("options, col 60 dim: quarter blue")
            << htOptions << int(Dim) << 60 << 32 << Bgra{139, 75, 75, 255};
        QTest::newRow("options, centre mid")
            << htOptions << int(Mid) << 32 << 32 << Bgra{112, 92, 92, 255};
        QTest::newRow("options, col 57 bright: half blue")
            << htOptions << int(Bright) << 57 << 32 << Bgra{178, 50, 50, 255};
        QTest::newRow("calibration, col 60 mid")
            << htCalibration << int(Mid) << 60 << 32 << Bgra{25, 25, 216, 255};
        QTest::newRow("calibration, col 57 dim")
            << htCalibration << int(Dim) << 57 << 32 << Bgra{88, 88, 119, 255};
        // Row 4 gives ny = 4 / 32 - 1 = -0.875, the same distance from the centre as column 60, so
        // the result must be the same pure white.
        QTest::newRow("calibration, row 4 bright: white core in the vertical too")
            << htCalibration << int(Bright) << 32 << 4 << Bgra{255, 255, 255, 0};
    }
    void ringPixels()
    {
        QFETCH(THighlightType, type);
        QFETCH(int, ring);
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(Bgra, expected);
        TBoardHighlight h;
        h.SetHighlightType(type);
        const QImage img = RenderOne(h, Ring(ring), Grey(65, 65));
        const Bgra got = At(img, x, y);
        // Compared by hand so that a failure prints all four channels; QCOMPARE has no text form
        // for Bgra.
        QVERIFY2(
            got == expected,
            qPrintable(
                QStringLiteral("got %1,%2,%3,%4").arg(got.b).arg(got.g).arg(got.r).arg(got.a)));
    }

    // In a 3 x 201 circle, pixel (1, 23) has ny = -0.77, so d is 0.77 squared in single
    // precision, a hair below 0.5929: inner disc, where the white core's doubling of the
    // ring band does not reach.
    void innerDiscEdgeIsComparedPrecisely()
    {
        TBoardHighlight h;
        // The width of 3 makes LastX 2, so column 1 has nx = 0 and d depends on the row alone.
        // LastY is 200, hence ny = 23 / 100 - 1 = -0.77, and row 177 is its mirror image at +0.77.
        // Both expect the centre's bright colour, 84, 125, 125.
        const QImage img = RenderOne(h, Bright, Grey(3, 201));
        QVERIFY(At(img, 1, 23) == (Bgra{84, 125, 125, 255}));
        QVERIFY(At(img, 1, 177) == (Bgra{84, 125, 125, 255}));
    }

    // A 32 x 55 circle is an ellipse reaching from column 0 to 31 and row 0 to 54.
    void ellipseFollowsTheControl()
    {
        TBoardHighlight h;
        const QImage before = Grey(32, 55);
        const QImage img = RenderOne(h, Dim, before);
        for (int y = 0; y < 55; ++y) {
            for (int x = 0; x < 32; ++x) {
                // The divisors are half of the last column and row, 31 / 2 and 54 / 2, worked out
                // here in double precision apart from the painter.
                const double nx = x / 15.5 - 1, ny = y / 27.0 - 1;
                const double d = nx * nx + ny * ny;
                // So close to the edge, rounding may put the painter's single precision value on
                // the other side of 1, so these pixels are left out of the comparison.
                if (std::abs(d - 1) < 1e-4)
                    continue;
                const bool changed = img.pixel(x, y) != before.pixel(x, y);
                QVERIFY2(changed == (d < 1),
                         qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
            }
        }
        // The edges of the control lie on the ellipse and stay as they were.
        QCOMPARE(img.pixel(0, 27), before.pixel(0, 27));
        // Columns 0 and 31 in row 27 have d = 1 and were skipped by the loop, so they are checked
        // by name. One column further in, at column 1, nx is about -0.935 and d about 0.875, which
        // must be drawn.
        QCOMPARE(img.pixel(31, 27), before.pixel(31, 27));
        QCOMPARE(img.pixel(15, 0), before.pixel(15, 0));
        QCOMPARE(img.pixel(16, 54), before.pixel(16, 54));
        QVERIFY(img.pixel(1, 27) != before.pixel(1, 27));
        QVERIFY(img.pixel(30, 27) != before.pixel(30, 27));
    }

    void degenerateSizesLeaveThePicture_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("lastX");
        QTest::addColumn<int>("lastY");
        // A last column of 0 leaves a half width of zero, and x divided by it gives no usable
        // position. The picture must come back untouched, not filled with whatever such a division
        // yields.
        QTest::newRow("one pixel wide") << QSize(1, 40) << 0 << 39;
        QTest::newRow("one pixel high") << QSize(40, 1) << 39 << 0;
        QTest::newRow("negative extents") << QSize(10, 10) << -1 << -5;
    }
    void degenerateSizesLeaveThePicture()
    {
        QFETCH(QSize, size);
        QFETCH(int, lastX);
        QFETCH(int, lastY);
        QImage img = Grey(size.width(), size.height());
        // Shares its pixels with img until the painter writes to img; Qt then gives img a copy of
        // its own, so this one keeps the old picture.
        const QImage before = img;
        TRingPainter::RenderRing(img, lastX, lastY, 1.0f, clYellow, true);
        QCOMPARE(img, before);
    }

    void extentsBeyondTheBitmapStayInside()
    {
        // The shape follows LastX and LastY; only the pixels the bitmap has are touched.
        QImage small = Grey(20, 20);
        // The bitmap has 20 columns while the shape is laid out for 65. The result must equal the
        // top left 20 x 20 of the full circle, which shows that the shape was not squeezed into
        // the bitmap.
        TRingPainter::RenderRing(small, 64, 64, 1.0f, clYellow, false);
        QImage full = Grey(65, 65);
        TRingPainter::RenderRing(full, 64, 64, 1.0f, clYellow, false);
        QCOMPARE(small, full.copy(0, 0, 20, 20));

        // A null image has no pixel to write and must stay null.
        QImage null;
        TRingPainter::RenderRing(null, 10, 10, 1.0f, clYellow, false);
        QVERIFY(null.isNull());
    }

    void otherPixelFormatsAreTakenAsRgb32()
    {
        QImage argb(65, 65, QImage::Format_ARGB32);
        argb.fill(qRgb(100, 100, 100));
        // The image is passed by reference and comes back in another format, so a caller must not
        // count on keeping ARGB32. Strength 0.5 at column 60 gives the same value as the dim row
        // of ringPixels.
        TRingPainter::RenderRing(argb, 64, 64, 0.5f, clYellow, false);
        QCOMPARE(argb.format(), QImage::Format_RGB32);
        QVERIFY(At(argb, 60, 32) == (Bgra{50, 178, 178, 255}));
    }

    void neverPaintedBuildsNoRings()
    {
        TBoardImage board;
        FlatBoard(board, QColor(100, 100, 100));
        QMenuBar menu;
        board.SetMenu(&menu);
        auto *hidden = new TBoardHighlight(&board);
        // Hidden before the board is shown, so showing the parent does not show it too and it gets
        // no paint event.
        hidden->hide();
        PaintCounter paints(&board);
        board.show();
        QVERIFY(QTest::qWaitForWindowExposed(&board));
        // Proves that the board itself has been painted. Without this the checks below could pass
        // merely because nothing had been drawn yet.
        QTRY_VERIFY(paints.count > 0);
        QVERIFY(!hidden->Prepared());
        QVERIFY(hidden->DimRing().isNull());
        QVERIFY(hidden->BoardMenu() == nullptr);
    }

    void firstPaintBuildsFromWhatLiesUnder()
    {
        TBoardImage board;
        FlatBoard(board, QColor(100, 100, 100));
        QMenuBar menu;
        board.SetMenu(&menu);
        auto *h = new TBoardHighlight(&board);
        h->setGeometry(20, 30, 65, 65);
        board.show();
        QVERIFY(QTest::qWaitForWindowExposed(&board));
        QTRY_VERIFY(h->Prepared());
        // The menu is taken from the board together with building the rings; before that
        // BoardMenu() is null, as neverPaintedBuildsNoRings checks.
        QCOMPARE(h->BoardMenu(), &menu);

        // Used for its default type and strengths only. The board is flat grey 100, so rings
        // rendered over Grey(65, 65) must match those the circle made from its surroundings.
        TBoardHighlight ref;
        QCOMPARE(h->DimRing(), RenderOne(ref, Dim, Grey(65, 65)));
        QCOMPARE(h->MidRing(), RenderOne(ref, Mid, Grey(65, 65)));
        QCOMPARE(h->BrightRing(), RenderOne(ref, Bright, Grey(65, 65)));
        // Compares addresses: CurrentRing() must hand out the stored dim ring itself, not an equal
        // picture.
        QCOMPARE(&h->CurrentRing(), &h->DimRing());

        // The screen shows the idle ring, copied at the control's place.
        const QImage shown =
            board.grab(h->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown, h->DimRing());
    }

    void ringsStayAfterTheFirstPaint()
    {
        TBoardImage board;
        FlatBoard(board, QColor(100, 100, 100));
        auto *h = new TBoardHighlight(&board);
        h->SetCreatePopup(false);
        PaintCounter paints(h);
        board.show();
        QVERIFY(QTest::qWaitForWindowExposed(&board));
        QTRY_VERIFY(h->Prepared());
        const QImage dim = h->DimRing();
        // Lets late paints from showing the window arrive before the count is taken, or one of
        // them would look like a repaint caused by the setter.
        QTest::qWait(20);

        // The same type again asks for no paint.
        const int before = paints.count;
        h->SetHighlightType(htSettings);
        QTest::qWait(50);
        QCOMPARE(paints.count, before);

        // Another type repaints, from the rings of the first paint.
        h->SetHighlightType(htCalibration);
        QTRY_VERIFY(paints.count > before);
        QCOMPARE(h->RingColor(), clRed);
        // The ring colour is red by now, yet the stored picture is still the yellow one, as the
        // rings are made once and not again when the type changes.
        QCOMPARE(h->DimRing(), dim);

        // A new size does not rebuild them either.
        h->resize(40, 40);
        // One paint beyond the count was already used up by the change of type, so at least one
        // more has to come after the resize.
        QTRY_VERIFY(paints.count > before + 1);
        QCOMPARE(h->DimRing().size(), QSize(65, 65));
    }

    void boardOfADerivedClassGivesNoMenu_data()
    {
        QTest::addColumn<bool>("ownMetaObject");
        QTest::newRow("derived with Q_OBJECT") << true;
        // Such a class still reports the base class through its meta-object, so a check by
        // meta-object would let it pass as a board image. Only a check of the exact C++ type turns
        // away both rows.
        QTest::newRow("derived without Q_OBJECT") << false;
    }

    void boardOfADerivedClassGivesNoMenu()
    {
        QFETCH(bool, ownMetaObject);
        std::unique_ptr<TBoardImage> derived;
        if (ownMetaObject)
            derived = std::make_unique<TOtherBoardImage>();
        else
            derived = std::make_unique<TPlainOtherBoardImage>();
        TBoardImage &board = *derived;
        FlatBoard(board, QColor(100, 100, 100));
        QMenuBar menu;
        board.SetMenu(&menu);
        auto *h = new TBoardHighlight(&board);
        // grab() renders the board and its children without showing a window, which is enough to
        // run the circle's first paint. The rings must still be built; only the menu is withheld.
        board.grab();
        QVERIFY(h->Prepared());
        QVERIFY(h->BoardMenu() == nullptr);
        QVERIFY(!h->DimRing().isNull());
    }

    void anyOtherParentLendsItsOwnDrawing()
    {
        QWidget parent;
        parent.resize(120, 120);
        // A plain QWidget draws no background of its own when it is a child or unfilled; with this
        // set it fills itself with the palette's Window colour, which the circle can then pick up.
        parent.setAutoFillBackground(true);
        QPalette pal = parent.palette();
        pal.setColor(QPalette::Window, QColor(30, 60, 90));
        parent.setPalette(pal);
        auto *h = new TBoardHighlight(&parent);
        h->move(10, 10);
        parent.grab();
        QVERIFY(h->Prepared());
        QVERIFY(h->BoardMenu() == nullptr);
        QCOMPARE(h->DimRing().size(), QSize(65, 65));
        // The corner lies outside the ellipse and shows the bare parent. QColor takes red, green,
        // blue, so 30, 60, 90 reads back here as 90, 60, 30.
        QVERIFY(At(h->DimRing(), 0, 0) == (Bgra{90, 60, 30, 255}));
        // Centre: 0.16 * 0.5 of yellow over the parent's colour.
        QVERIFY(At(h->DimRing(), 32, 32) == (Bgra{83, 76, 48, 255}));
    }

    void mouseClickInsideClicks()
    {
        TCountingHighlight h;
        h.SetCreatePopup(false);
        h.show();
        QVERIFY(QTest::qWaitForWindowExposed(&h));
        QTest::mouseClick(&h, Qt::LeftButton, {}, QPoint(30, 30));
        QCOMPARE(h.clicks, 1);
        QTest::mouseClick(&h, Qt::RightButton, {}, QPoint(30, 30));
        QCOMPARE(h.clicks, 1);
        // Pressed inside, released outside: no click.
        QTest::mousePress(&h, Qt::LeftButton, {}, QPoint(30, 30));
        // Column 90 is beyond the 65-pixel width, so the press and the release belong to the same
        // widget but end outside it. The count stays at 1 from the first click.
        QTest::mouseRelease(&h, Qt::LeftButton, {}, QPoint(90, 30));
        QCOMPARE(h.clicks, 1);
    }

    void enterReachesTheHoverHandler_data()
    {
        QTest::addColumn<int>("how");
        QTest::addColumn<bool>("lit");
        QTest::newRow("pointer enters") << 0 << true;
        QTest::newRow("message sent") << 1 << true;
        // Only a message is a message: an event numbered like one is somebody else's.
        QTest::newRow("bare event with the message's number") << 2 << false;
    }
    void enterReachesTheHoverHandler()
    {
        QFETCH(int, how);
        QFETCH(bool, lit);
        TBoardHighlight h;
        h.SetCreatePopup(false);
        if (how == 0) {
            // An event made by hand does not depend on where the real pointer is. The three points
            // are the local, window and global positions.
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            QCoreApplication::sendEvent(&h, &enter);
        } else if (how == 1) {
            Win::SendMessage(&h, CM_MOUSEENTER, 1, 0);
        } else {
            // Has the same type number as the message but is an ordinary QEvent. Taking it for a
            // message would mean reading message fields the object does not have, so Lit() must
            // stay false.
            QEvent bare{QEvent::Type(CM_MOUSEENTER)};
            QCoreApplication::sendEvent(&h, &bare);
        }
        QCOMPARE(h.Lit(), lit);
    }

    void paintShowsTheRingOfTheState_data()
    {
        QTest::addColumn<bool>("lit");
        QTest::addColumn<bool>("active");
        QTest::addColumn<int>("ring");
        // Being lit and having an active popup count alike: neither gives the dim ring, either one
        // the mid ring, both the bright ring.
        QTest::newRow("idle: dim") << false << false << int(Dim);
        QTest::newRow("lit: mid") << true << false << int(Mid);
        QTest::newRow("popup active: mid") << false << true << int(Mid);
        QTest::newRow("lit and active: bright") << true << true << int(Bright);
    }
    void paintShowsTheRingOfTheState()
    {
        QFETCH(bool, lit);
        QFETCH(bool, active);
        QFETCH(int, ring);
        TBoardImage board;
        FlatBoard(board, QColor(100, 100, 100));
        auto *h = new TBoardHighlight(&board);
        h->SetCreatePopup(false);
        // Builds the rings first, while the circle is idle, so what follows tests the choice among
        // finished rings and not their making.
        board.grab();
        QVERIFY(h->Prepared());
        if (lit)
            Win::SendMessage(h, CM_MOUSEENTER, 1, 0);
        if (active)
            QVERIFY(SetPopupActive(h, true, false));
        const QImage &expected = ring == Dim   ? h->DimRing()
                                 : ring == Mid ? h->MidRing()
                                               : h->BrightRing();
        QCOMPARE(&h->CurrentRing(), &expected);
        // The whitened pixels of the bright ring show white, not see-through, on any
        // surface.
        const QImage shown = h->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Whitened pixels hold 0 in the fourth byte. Going to ARGB32 and back sets that byte to
        // 255 and keeps the colours, so the expected picture is the ring as an opaque surface
        // shows it.
        QCOMPARE(
            shown,
            expected.convertToFormat(QImage::Format_ARGB32).convertToFormat(QImage::Format_RGB32));
    }

    // The test board: circles of the three types at their three strengths over the card
    // photograph, and jumpers in the four orientations, open and closed. Saved as
    // controls.png when SHOTS_DIR names a folder.
    void testBoardPicture()
    {
        QWidget host;
        host.resize(640, 400);
        auto *board = new TBoardImage(&host);
        board->SetAutoSize(false);
        board->SetCenterOnForm(false);
        board->SetStretch(true);
        board->setGeometry(0, 0, 400, 400);
        QFile photo(TestsDir() + QStringLiteral("/../resources/card.jpg"));
        QVERIFY(photo.open(QIODevice::ReadOnly));
        board->Picture().LoadFromData(photo.readAll());

        const THighlightType types[] = {htOptions, htSettings, htCalibration};
        // Kept row by row, so the circle at a given row and column is circles[row * 3 + col]. The
        // list only points at them; the board is their parent.
        QList<TBoardHighlight *> circles;
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col) {
                auto *h = new TBoardHighlight(board);
                h->SetCreatePopup(false);
                h->SetHighlightType(types[row]);
                h->setGeometry(40 + col * 120, 40 + row * 120, 65, 65);
                circles << h;
            }
        }

        auto *panel = new TRadioPanel(&host);
        panel->setGeometry(400, 0, 240, 400);
        panel->show();
        const TOrientationType turns[] = {otUp, otDown, otLeft, otRight};
        for (int i = 0; i < 4; ++i) {
            for (int closed = 0; closed < 2; ++closed) {
                auto *j = new TTwoJumper(panel);
                // A jumper turned left or right stands upright, so its 34 x 18 becomes 18 x 34.
                const bool vertical = turns[i] == otLeft || turns[i] == otRight;
                j->setGeometry(30 + closed * 100, 30 + i * 90, vertical ? 18 : 34,
                               vertical ? 34 : 18);
                j->SetOrientation(turns[i]);
                j->SetClosed(closed);
            }
        }

        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        for (TBoardHighlight *h : circles)
            QTRY_VERIFY(h->Prepared());

        // Second column lit, third column lit with its popup active.
        for (int row = 0; row < 3; ++row) {
            Win::SendMessage(circles[row * 3 + 1], CM_MOUSEENTER, 1, 0);
            Win::SendMessage(circles[row * 3 + 2], CM_MOUSEENTER, 1, 0);
            QVERIFY(SetPopupActive(circles[row * 3 + 2], true, false));
        }
        const QImage shot = host.grab().toImage();
        const QString dir = qEnvironmentVariable("SHOTS_DIR");
        if (!dir.isEmpty()) {
            QDir().mkpath(dir);
            QVERIFY(shot.save(QDir(dir).filePath(QStringLiteral("controls.png"))));
        }

        // The whitened core of a bright ring shows white, not see-through.
        const QRect bright = circles[8]->geometry();
        QCOMPARE(QColor(shot.pixel(bright.x() + 60, bright.y() + 32)).rgb(), qRgb(255, 255, 255));
        // The first jumper's left pin is yellow at its place on the panel.
        QCOMPARE(QColor(shot.pixel(400 + 30 + 10, 30 + 9)).rgb(), qRgb(255, 255, 0));
    }
};

// Starts a full QApplication, which the widgets above need before the first of them is made.
QTEST_MAIN(TestHighlightRing)
#include "tst_highlightring.moc"
