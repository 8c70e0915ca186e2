/*
 * Checks the two-pin jumper widget and its painter by comparing pixels, sizes and signals. The
 * picture tests build a TTwoJumper, set its properties, force a paint through Picture() and read
 * the result with Px(), Halves() or Count(). The upright picture is the base: the pins are
 * measured in it, and the turned picture is compared with it pixel by pixel. The painter tests
 * call TJumperPainter directly with a size, a state and a Look, without a widget.
 */
#include "paintcounter.h"
#include <controls/jumperpainter.h>
#include <controls/radiopanel.h>
#include <controls/twojumper.h>

#include <QTest>

#include <functional>

namespace {

// The face around a jumper: the application palette's window colour.
QRgb Face()
{
    return QGuiApplication::palette().color(QPalette::Window).rgb();
}
const QRgb kGrey = qRgb(128, 128, 128);
const QRgb kYellow = qRgb(255, 255, 0);
const QRgb kMaroon = qRgb(128, 0, 0);
const QRgb kBlack = qRgb(0, 0, 0);

QRgb Px(const QImage &img, int x, int y)
{
    // Sets the alpha byte to 255, as qRgb() does, so that red, green and blue alone decide a
    // comparison.
    return img.pixel(x, y) | 0xFF000000u;
}

// Bounding boxes, right and bottom excluded, of the pixels of one colour in the left
// and the right half (or the top and the bottom half) of a picture.
QPair<QRect, QRect> Halves(const QImage &img, QRgb colour, bool vertical)
{
    // Both boxes start as null rectangles, and united() with a null rectangle gives back the other
    // one, so the first match sets the box and later ones widen it. A colour missing from a half
    // leaves QRect(), which the 3 x 3 row of pins_data() relies on.
    QRect first, second;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            if (Px(img, x, y) != colour)
                continue;
            // Integer division puts the middle column or row of an odd size in the second half:
            // with width 3 the first half is column 0 alone. A width of 34 splits at x = 17,
            // between the pins.
            const bool inFirst = vertical ? y < img.height() / 2 : x < img.width() / 2;
            QRect &box = inFirst ? first : second;
            box = box.united(QRect(x, y, 1, 1));
        }
    }
    return {first, second};
}

int Count(const QImage &img, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += Px(img, x, y) == colour;
    return n;
}

QRect Box(int l, int t, int r, int b)
{
    // QRect is built from its last pixel, not from the one past it: Box(8, 6, 14, 12) ends at
    // pixel (13, 11) and is 6 x 6.
    return QRect(QPoint(l, t), QPoint(r - 1, b - 1));
}

// What a paint of the jumper puts on the screen.
QImage Picture(TTwoJumper &j)
{
    // grab() paints even a widget that was never shown. Its pixmap is dropped, since the wanted
    // result is the bitmap that the paint leaves in the jumper.
    j.grab();
    return j.OrientedBitmap();
}

} // namespace

Q_DECLARE_METATYPE(TOrientationType)
Q_DECLARE_METATYPE(TBorderStyle)

class TPanelOfAnotherClass : public TRadioPanel
{
    Q_OBJECT
public:
    using TRadioPanel::TRadioPanel;
};

// Derived without a meta-object of its own: it still reports the base class's.
class TPlainPanelOfAnotherClass : public TRadioPanel
{
public:
    using TRadioPanel::TRadioPanel;
};

// A slot named with the suffix _data fills the table for the slot of the same name without it. No
// state is kept between slots.
class TestTwoJumper : public QObject
{
    Q_OBJECT
private slots:
    void defaults()
    {
        TTwoJumper j;
        QCOMPARE(j.size(), QSize(34, 18));
        QVERIFY(!j.Closed());
        QCOMPARE(j.Orientation(), otUp);
        QCOMPARE(j.BorderStyle(), bsSingle);
        QCOMPARE(j.BaseColor(), clGray);
        QCOMPARE(j.PinColor(), clYellow);
        QCOMPARE(j.JumperColor(), clMaroon);
        QVERIFY(!j.SwapPending());
        QVERIFY(!j.PaintedOnce());
        // Tab reaches it; a mouse click does not move the focus.
        QCOMPARE(j.focusPolicy(), Qt::TabFocus);
        QCOMPARE(int(otUp), 0);
        QCOMPARE(int(otRight), 3);
    }

    void openJumperPicture()
    {
        TTwoJumper j;
        const QImage img = Picture(j);
        QCOMPARE(img.size(), QSize(34, 18));
        // One-pixel margin of the button face all round.
        for (int x = 0; x < 34; ++x) {
            QCOMPARE(Px(img, x, 0), Face());
            QCOMPARE(Px(img, x, 17), Face());
        }
        for (int y = 0; y < 18; ++y) {
            QCOMPARE(Px(img, 0, y), Face());
            QCOMPARE(Px(img, 33, y), Face());
        }
        // Body (1,1)-(33,17): black outline on its edge pixels, grey inside.
        QCOMPARE(Px(img, 1, 9), kBlack);
        QCOMPARE(Px(img, 32, 9), kBlack);
        QCOMPARE(Px(img, 17, 1), kBlack);
        QCOMPARE(Px(img, 17, 16), kBlack);
        QCOMPARE(Px(img, 4, 9), kGrey);
        QCOMPARE(Px(img, 17, 2), kGrey);
        // Rounded corners: the corner pixel keeps the background.
        QCOMPARE(Px(img, 1, 1), Face());
        QCOMPARE(Px(img, 32, 16), Face());
        QCOMPARE(Px(img, 2, 2), kBlack);
        QCOMPARE(Px(img, 3, 3), kGrey);
        // Pins without outline in (8,6)-(14,12) and (20,6)-(26,12).
        const auto pins = Halves(img, kYellow, false);
        QCOMPARE(pins.first, Box(8, 6, 14, 12));
        QCOMPARE(pins.second, Box(20, 6, 26, 12));
        QCOMPARE(Px(img, 8, 9), kYellow);
        QCOMPARE(Px(img, 7, 9), kGrey);
        // The right pin mirrors the left one, the bottom half the top half.
        QCOMPARE(img.mirrored(true, false), img);
        QCOMPARE(img.mirrored(false, true), img);
    }

    void body_data()
    {
        QTest::addColumn<bool>("closed");
        QTest::addColumn<TBorderStyle>("border");
        QTest::addColumn<QRgb>("edge");   // (1, 9), on the body's outline
        QTest::addColumn<QRgb>("frame");  // (0, 9), the picture's outermost column
        QTest::addColumn<QRgb>("inside"); // (4, 9)
        QTest::addColumn<bool>("anyBlack");
        QTest::newRow("open, single: black outline on grey")
            << false << bsSingle << kBlack << Face() << kGrey << true;
        QTest::newRow("open, none: outline in the body colour")
            << false << bsNone << kGrey << Face() << kGrey << false;
        // A closed jumper has no margin: the black frame lies in column 0 and column 1 is already
        // maroon, whereas the outline of an open one lies in column 1.
        QTest::newRow("closed, single: maroon in a black frame")
            << true << bsSingle << kMaroon << kBlack << kMaroon << true;
        QTest::newRow("closed, none: maroon to the edge")
            << true << bsNone << kMaroon << kMaroon << kMaroon << false;
    }
    void body()
    {
        QFETCH(bool, closed);
        QFETCH(TBorderStyle, border);
        QFETCH(QRgb, edge);
        QFETCH(QRgb, frame);
        QFETCH(QRgb, inside);
        QFETCH(bool, anyBlack);
        TTwoJumper j;
        j.SetClosed(closed);
        j.SetBorderStyle(border);
        const QImage img = Picture(j);
        QCOMPARE(Px(img, 1, 9), edge);
        QCOMPARE(Px(img, 0, 9), frame);
        QCOMPARE(Px(img, 4, 9), inside);
        QCOMPARE(Count(img, kBlack) > 0, anyBlack);
        // The pins are drawn in both states.
        const auto pins = Halves(img, kYellow, false);
        QCOMPARE(pins.first, Box(8, 6, 14, 12));
        QCOMPARE(pins.second, Box(20, 6, 26, 12));
        if (closed) {
            // A closed jumper fills its whole rectangle, corners included, so neither the
            // surroundings nor the open body's grey may show in a single pixel.
            QCOMPARE(Count(img, Face()), 0);
            QCOMPARE(Count(img, kGrey), 0);
        }
    }

    void ownColours()
    {
        TTwoJumper j;
        j.SetBaseColor(RGBToColor(0, 0, 200));
        j.SetPinColor(clWhite);
        QImage img = Picture(j);
        QCOMPARE(Px(img, 4, 9), qRgb(0, 0, 200));
        QCOMPARE(Px(img, 10, 9), qRgb(255, 255, 255));
        // The jumper has been painted by now, so the second picture also shows that a later change
        // replaces what that paint kept. JumperColor fills the closed body, BaseColor the open
        // one.
        j.SetJumperColor(clGreen);
        j.SetClosed(true);
        img = Picture(j);
        QCOMPARE(Px(img, 4, 9), qRgb(0, 128, 0));
    }

    // Pins from the upright picture's size: a = Round(W / 3.5), centre a + 1,
    // radius min(a div 3, Round(H / 4)).
    void pins_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<TOrientationType>("orientation");
        QTest::addColumn<QSize>("upright");
        QTest::addColumn<QRect>("first");
        QTest::addColumn<QRect>("second");
        // a = Round(34 / 3.5) = 10 puts the centre at x = 11, and 10 div 3 = 3 is below Round(18 /
        // 4) = 4, so the radius is 3: columns 8 to 13 and, around the middle y = 9, rows 6 to 11.
        // The second pin is the mirror image and starts at 34 - 14 = 20.
        QTest::newRow("34 x 18 up: Round(4.5) is 4, radius 3")
            << QSize(34, 18) << otUp << QSize(34, 18) << Box(8, 6, 14, 12) << Box(20, 6, 26, 12);
        QTest::newRow("18 x 34 left: the same upright picture")
            << QSize(18, 34) << otLeft << QSize(34, 18) << Box(8, 6, 14, 12) << Box(20, 6, 26, 12);
        QTest::newRow("16 x 34 left: upright 34 x 16")
            << QSize(16, 34) << otLeft << QSize(34, 16) << Box(8, 5, 14, 11) << Box(20, 5, 26, 11);
        // Here the height decides the radius: a = 29 would allow 29 div 3 = 9, but 26 / 4 = 6.5
        // rounds to the even 6. The pin spans 30 - 6 = 24 to 36; a radius of 7 would give 23 to
        // 37.
        QTest::newRow("100 x 26 up: Round(6.5) is 6, not 7")
            << QSize(100, 26) << otUp << QSize(100, 26) << Box(24, 7, 36, 19) << Box(64, 7, 76, 19);
        // Round(3 / 3.5) = 1 and 1 div 3 = 0, so the radius is 0 and no yellow pixel appears.
        QTest::newRow("tiny 3 x 3: no room for pins")
            << QSize(3, 3) << otUp << QSize(3, 3) << QRect() << QRect();
    }
    void pins()
    {
        QFETCH(QSize, size);
        QFETCH(TOrientationType, orientation);
        QFETCH(QSize, upright);
        QFETCH(QRect, first);
        QFETCH(QRect, second);
        TTwoJumper j;
        j.resize(size);
        j.SetOrientation(orientation);
        Picture(j);
        QCOMPARE(j.UprightBitmap().size(), upright);
        const auto pins = Halves(j.UprightBitmap(), kYellow, false);
        QCOMPARE(pins.first, first);
        QCOMPARE(pins.second, second);
    }

    void turns_data()
    {
        QTest::addColumn<TOrientationType>("orientation");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("stacked");
        QTest::newRow("down: half turn, side by side") << otDown << QSize(34, 18) << false;
        QTest::newRow("left: pins one above the other") << otLeft << QSize(18, 34) << true;
        QTest::newRow("right: pins one above the other") << otRight << QSize(18, 34) << true;
    }
    void turns()
    {
        QFETCH(TOrientationType, orientation);
        QFETCH(QSize, size);
        QFETCH(bool, stacked);
        TTwoJumper j;
        // The size is given as already turned. That works because nothing has been painted yet:
        // after a paint, going from up to left or right would exchange width and height at the
        // next paint.
        j.resize(size);
        j.SetOrientation(orientation);
        const QImage img = Picture(j);
        QCOMPARE(img.size(), size);
        const QImage &up = j.UprightBitmap();
        QCOMPARE(up.size(), QSize(34, 18));
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x) {
                // For each target pixel the formula names its source in the 34 x 18 upright
                // picture. With otLeft the target (0, 0) comes from (33, 0), the top right corner;
                // with otRight it comes from (0, 17), the bottom left one.
                QRgb expected;
                if (orientation == otDown)
                    expected = up.pixel(33 - x, 17 - y);
                else if (orientation == otLeft)
                    expected = up.pixel(33 - y, x);
                else
                    expected = up.pixel(y, 17 - x);
                QCOMPARE(img.pixel(x, y), expected);
            }
        }
        const auto pins = Halves(img, kYellow, stacked);
        if (stacked) {
            QCOMPARE(pins.first, Box(6, 8, 12, 14));
            QCOMPARE(pins.second, Box(6, 20, 12, 26));
        } else {
            QCOMPARE(pins.first, Box(8, 6, 14, 12));
            QCOMPARE(pins.second, Box(20, 6, 26, 12));
        }
    }

    void background_data()
    {
        // An index into the parents array of background(), so the order there must match these
        // rows.
        QTest::addColumn<int>("parentKind");
        QTest::addColumn<QRgb>("margin");
        QTest::newRow("on a radio panel: the panel's colour") << 0 << qRgb(10, 200, 30);
        QTest::newRow("on another widget: button face") << 1 << Face();
        QTest::newRow("on a panel of a derived class: button face") << 2 << Face();
        QTest::newRow("without a parent: button face") << 3 << Face();
        // A comparison of meta-object class names cannot tell this parent from a real TRadioPanel,
        // yet only the exact class may lend its colour.
        QTest::newRow("on a panel derived without Q_OBJECT: button face") << 4 << Face();
    }
    void background()
    {
        QFETCH(int, parentKind);
        QFETCH(QRgb, margin);
        TRadioPanel panel;
        panel.SetColor(RGBToColor(10, 200, 30));
        TPanelOfAnotherClass derived;
        derived.SetColor(RGBToColor(10, 200, 30));
        QWidget other;
        QPalette pal = other.palette();
        // A child widget inherits its parent's palette, but the expected margin is still the
        // application's window colour, so the jumper must not take the margin from its own
        // palette.
        pal.setColor(QPalette::Window, QColor(10, 200, 30));
        other.setPalette(pal);
        TPlainPanelOfAnotherClass plainDerived;
        plainDerived.SetColor(RGBToColor(10, 200, 30));
        QWidget *parents[] = {&panel, &other, &derived, nullptr, &plainDerived};
        // Declared after its possible parents, the jumper is destroyed first and leaves its
        // parent's list of children. In the opposite order the parent would delete a child that
        // lives on the stack.
        TTwoJumper j(parents[parentKind]);
        const QImage img = Picture(j);
        QCOMPARE(Px(img, 0, 0), margin);
        QCOMPARE(Px(img, 17, 17), margin);
    }

    void orientationSwap_data()
    {
        QTest::addColumn<TOrientationType>("from");
        QTest::addColumn<TOrientationType>("to");
        QTest::addColumn<bool>("paintedBefore");
        QTest::addColumn<bool>("pending");
        QTest::addColumn<QSize>("after");
        QTest::newRow("up to left after a paint exchanges the size")
            << otUp << otLeft << true << true << QSize(18, 34);
        QTest::newRow("up to right after a paint exchanges the size")
            << otUp << otRight << true << true << QSize(18, 34);
        QTest::newRow("up to down keeps it") << otUp << otDown << true << false << QSize(34, 18);
        // The first paint, made with otLeft already set, clears the pending swap without
        // exchanging anything, and going from left to right asks for no new one.
        QTest::newRow("left to right keeps it")
            << otLeft << otRight << true << false << QSize(34, 18);
        // The change marks a swap, but the first paint only clears the mark, so a size set before
        // that paint is kept.
        QTest::newRow("up to left before the first paint keeps it")
            << otUp << otLeft << false << true << QSize(34, 18);
    }
    void orientationSwap()
    {
        QFETCH(TOrientationType, from);
        QFETCH(TOrientationType, to);
        QFETCH(bool, paintedBefore);
        QFETCH(bool, pending);
        QFETCH(QSize, after);
        TTwoJumper j;
        j.SetOrientation(from);
        if (paintedBefore)
            j.grab();
        j.SetOrientation(to);
        QCOMPARE(j.SwapPending(), pending);
        // The setter itself leaves the size alone; where an exchange is due, the next paint
        // carries it out.
        QCOMPARE(j.size(), QSize(34, 18));
        j.grab();
        QVERIFY(!j.SwapPending());
        QVERIFY(j.PaintedOnce());
        QCOMPARE(j.size(), after);
        // The next paint draws with the size in place.
        j.grab();
        // A second paint must not exchange the sides back.
        QCOMPARE(j.size(), after);
        QCOMPARE(j.OrientedBitmap().size(), after);
    }

    void settersRepaintOnlyOnChange_data()
    {
        QTest::addColumn<QString>("property");
        QTest::newRow("Closed") << "Closed";
        QTest::newRow("BaseColor") << "BaseColor";
        QTest::newRow("PinColor") << "PinColor";
        QTest::newRow("JumperColor") << "JumperColor";
        QTest::newRow("Orientation") << "Orientation";
        QTest::newRow("BorderStyle") << "BorderStyle";
    }
    void settersRepaintOnlyOnChange()
    {
        QFETCH(QString, property);
        // With false a setter gets the default value that the jumper already holds, with true a
        // different one. Orientation changes to otDown, which keeps the size, so the repaint is
        // not the result of a resize.
        const QMap<QString, std::function<void(TTwoJumper &, bool)>> setters = {
            {"Closed", [](TTwoJumper &j, bool change) { j.SetClosed(change); }},
            {"BaseColor",
             [](TTwoJumper &j, bool change) { j.SetBaseColor(change ? clBlue : clGray); }},
            {"PinColor",
             [](TTwoJumper &j, bool change) { j.SetPinColor(change ? clBlue : clYellow); }},
            {"JumperColor",
             [](TTwoJumper &j, bool change) { j.SetJumperColor(change ? clBlue : clMaroon); }},
            {"Orientation",
             [](TTwoJumper &j, bool change) { j.SetOrientation(change ? otDown : otUp); }},
            {"BorderStyle",
             [](TTwoJumper &j, bool change) { j.SetBorderStyle(change ? bsNone : bsSingle); }},
        };
        QWidget host;
        host.resize(100, 60);
        auto *j = new TTwoJumper(&host);
        // Attached before the host is shown, so that the first paint is counted as well. The host
        // owns the jumper and deletes it.
        PaintCounter paints(j);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QTRY_VERIFY(paints.count > 0);
        QTest::qWait(20);
        const int before = paints.count;
        setters[property](*j, false);
        // A repaint requested with update() arrives through the event loop, so the loop has to run
        // for a while before an unchanged count means anything.
        QTest::qWait(50);
        QCOMPARE(paints.count, before);
        setters[property](*j, true);
        QTRY_VERIFY(paints.count > before);
    }

    void clickToggles()
    {
        TTwoJumper j;
        QList<bool> seen;
        // The state is read while the signal is being sent: true, then false, shows that the
        // toggle comes before the signal.
        QObject::connect(&j, &TTwoJumper::clicked, [&] { seen << j.Closed(); });
        j.click();
        j.click();
        QCOMPARE(seen, (QList<bool>{true, false}));
    }

    void mouseClickOnTheJumper()
    {
        TTwoJumper j;
        int clicks = 0;
        QObject::connect(&j, &TTwoJumper::clicked, [&] { ++clicks; });
        j.show();
        QVERIFY(QTest::qWaitForWindowExposed(&j));
        QTest::mouseClick(&j, Qt::LeftButton, {}, QPoint(10, 9));
        QCOMPARE(clicks, 1);
        QVERIFY(j.Closed());
        QTest::mouseClick(&j, Qt::RightButton, {}, QPoint(10, 9));
        QCOMPARE(clicks, 1);
        // Released outside the jumper: no click.
        QTest::mousePress(&j, Qt::LeftButton, {}, QPoint(10, 9));
        QTest::mouseRelease(&j, Qt::LeftButton, {}, QPoint(60, 9));
        QCOMPARE(clicks, 1);
        QVERIFY(j.Closed());
    }

    void screenShowsThePicture()
    {
        QWidget host;
        host.resize(60, 60);
        auto *j = new TTwoJumper(&host);
        j->move(5, 5);
        j->SetClosed(true);
        // Grabbing the host draws the child at (5, 5) into it, and the geometry cuts out just its
        // 34 x 18 pixels. The format is converted because images of different formats do not
        // compare equal.
        const QImage shot =
            host.grab(j->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shot, j->OrientedBitmap());
    }

    // The painter alone: the upright picture from the size, the state and the colours.
    void painterUpright_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<TBorderStyle>("border");
        QTest::addColumn<QRgb>("corner");
        QTest::addColumn<QRgb>("edge");
        QTest::addColumn<QRect>("firstPin");
        QTest::addColumn<QRect>("secondPin");
        const QRgb back = qRgb(10, 20, 30);
        QTest::newRow("34 x 18 open, outlined: background margin, black outline")
            << QSize(34, 18) << false << bsSingle << back << kBlack << Box(8, 6, 14, 12)
            << Box(20, 6, 26, 12);
        QTest::newRow("34 x 18 closed, outlined: black frame, maroon inside")
            << QSize(34, 18) << true << bsSingle << kBlack << kMaroon << Box(8, 6, 14, 12)
            << Box(20, 6, 26, 12);
        QTest::newRow("34 x 16 open, no outline: the outline is the body's grey")
            << QSize(34, 16) << false << bsNone << back << kGrey << Box(8, 5, 14, 11)
            << Box(20, 5, 26, 11);
        QTest::newRow("100 x 26 closed, no outline: Round(6.5) is 6")
            << QSize(100, 26) << true << bsNone << kMaroon << kMaroon << Box(24, 7, 36, 19)
            << Box(64, 7, 76, 19);
    }
    void painterUpright()
    {
        QFETCH(QSize, size);
        QFETCH(bool, closed);
        QFETCH(TBorderStyle, border);
        QFETCH(QRgb, corner);
        QFETCH(QRgb, edge);
        QFETCH(QRect, firstPin);
        QFETCH(QRect, secondPin);
        // Only the background and the border are set; the other colours are Look's defaults, which
        // have to give the same grey, yellow and maroon as the widget's.
        TJumperPainter::Look look;
        look.background = RGBToColor(10, 20, 30);
        look.border = border;
        const QImage img = TJumperPainter::Upright(size, closed, look);
        QCOMPARE(img.size(), size);
        QCOMPARE(Px(img, 0, 0), corner);
        QCOMPARE(Px(img, 1, size.height() / 2), edge);
        const auto pins = Halves(img, kYellow, false);
        QCOMPARE(pins.first, firstPin);
        QCOMPARE(pins.second, secondPin);
        QVERIFY(TJumperPainter::Upright(QSize(0, 18), closed, look).isNull());
    }

    // Each pixel (i, j) of a W x H upright picture lands where the turn puts it.
    void painterTurns_data()
    {
        QTest::addColumn<TOrientationType>("orientation");
        QTest::newRow("up: a copy") << otUp;
        QTest::newRow("down: a half turn") << otDown;
        QTest::newRow("left: a quarter turn counter-clockwise") << otLeft;
        QTest::newRow("right: a quarter turn clockwise") << otRight;
    }
    void painterTurns()
    {
        QFETCH(TOrientationType, orientation);
        const int W = 5, H = 3;
        // A drawn jumper is its own mirror image, so a turn the wrong way round would look right
        // on it. Here each of the 15 pixels has its own colour: red i * 40 and green j * 80 both
        // run from 0 to 160.
        QImage up(W, H, QImage::Format_RGB32);
        for (int j = 0; j < H; ++j)
            for (int i = 0; i < W; ++i)
                up.setPixel(i, j, qRgb(i * 40, j * 80, 7));
        const QImage turned = TJumperPainter::Turned(up, orientation);
        QCOMPARE(turned.size(),
                 TJumperPainter::IsVertical(orientation) ? QSize(H, W) : QSize(W, H));
        for (int j = 0; j < H; ++j) {
            for (int i = 0; i < W; ++i) {
                // Maps source to target, the reverse of turns(): with otLeft the top right pixel
                // (4, 0) lands at (0, 0), with otRight the top left pixel (0, 0) lands at (2, 0).
                QPoint to(i, j);
                if (orientation == otDown)
                    to = QPoint(W - 1 - i, H - 1 - j);
                else if (orientation == otLeft)
                    to = QPoint(j, W - 1 - i);
                else if (orientation == otRight)
                    to = QPoint(H - 1 - j, i);
                QCOMPARE(turned.pixel(to), up.pixel(i, j));
            }
        }
    }

    void emptySizeDrawsNothing()
    {
        TTwoJumper j;
        j.resize(0, 18);
        QVERIFY(Picture(j).isNull());
        // One side stays 0 whether or not the turn exchanges width and height.
        j.SetOrientation(otLeft);
        QVERIFY(Picture(j).isNull());
        j.resize(1, 1);
        QCOMPARE(Picture(j).size(), QSize(1, 1));
    }
};

// Creates the application before the slots and data tables run, as widgets and Face() need it. The
// moc output is included below because classes with Q_OBJECT are declared in this source file.
QTEST_MAIN(TestTwoJumper)
#include "tst_twojumper.moc"
