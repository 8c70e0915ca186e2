// Drawing on high-density screens: CTest runs this at QT_SCALE_FACTOR 1.5 and 2. What is
// drawn is built at the screen's pixels, so it is as sharp and as even as at 1.
#include <controls/boardhighlight.h>
#include <controls/ringpainter.h>
#include <controls/twojumper.h>
#include <platform/messages.h>
#include <platform/tcolor.h>

#include <QTest>

namespace {

// A grab in device pixels, without the fourth byte.
QImage Grabbed(QWidget *w)
{
    QImage img = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    img.setDevicePixelRatio(1.0);
    return img;
}

// How many outline pixels follow the background, walking in from one end of a line.
int OutlineFrom(const QList<QRgb> &line, QRgb outline)
{
    int i = 0;
    while (i < line.size() && line[i] != outline)
        ++i;
    int n = 0;
    while (i + n < line.size() && line[i + n] == outline)
        ++n;
    return n;
}

} // namespace

class TestHighDensity : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (qApp->devicePixelRatio() == 1.0)
            QSKIP("needs a pixel ratio above 1 (QT_SCALE_FACTOR)");
    }

    void ringsAtDevicePixels_data();
    void ringsAtDevicePixels();
    void jumperOutlinesEven_data();
    void jumperOutlinesEven();
};

void TestHighDensity::ringsAtDevicePixels_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("lit");
    QTest::newRow("65 x 65, dim") << QSize(65, 65) << false;
    QTest::newRow("65 x 65, lit") << QSize(65, 65) << true;
    QTest::newRow("32 x 55, lit") << QSize(32, 55) << true;
    QTest::newRow("15 x 31, dim") << QSize(15, 31) << false;
}

void TestHighDensity::ringsAtDevicePixels()
{
    QFETCH(QSize, size);
    QFETCH(bool, lit);
    QWidget parent;
    QPalette pal = parent.palette();
    pal.setColor(QPalette::Window, QColor(90, 110, 70));
    parent.setPalette(pal);
    parent.setAutoFillBackground(true);
    parent.resize(200, 200);
    auto *h = new TBoardHighlight(&parent);
    h->SetCreatePopup(false);
    h->setGeometry(QRect(QPoint(20, 30), size));
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    if (lit) {
        Win::SendMessage(h, CM_MOUSEENTER);
        QVERIFY(h->Lit());
    }

    const QImage shown = Grabbed(h);
    const qreal dpr = h->devicePixelRatioF();
    QCOMPARE(shown.size(), size * dpr);

    // The same ring made straight on the screen's pixel grid, over the same background.
    QImage expected(size * dpr, QImage::Format_RGB32);
    expected.fill(QColor(90, 110, 70));
    TRingPainter::RenderRing(expected, expected.width() - 1, expected.height() - 1,
                             lit ? h->MidIntensity() : h->DimIntensity(), h->RingColor(), false);
    QCOMPARE(shown, expected);
    // Even on every side.
    QCOMPARE(shown.mirrored(true, false), shown);
    QCOMPARE(shown.mirrored(false, true), shown);
}

void TestHighDensity::jumperOutlinesEven_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<bool>("closed");
    for (int o : {int(otUp), int(otDown), int(otLeft), int(otRight)})
        for (bool closed : {false, true})
            QTest::addRow("%s, %s",
                          o == otUp     ? "up"
                          : o == otDown ? "down"
                          : o == otLeft ? "left"
                                        : "right",
                          closed ? "closed" : "open")
                << o << closed;
}

void TestHighDensity::jumperOutlinesEven()
{
    QFETCH(int, orientation);
    QFETCH(bool, closed);
    QWidget parent;
    parent.resize(100, 100);
    auto *j = new TTwoJumper(&parent);
    j->setGeometry(10, 10, 34, 18);
    j->SetOrientation(TOrientationType(orientation));
    j->SetClosed(closed);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));

    const QImage shown = Grabbed(j);
    const QRgb black = qRgb(0, 0, 0);
    const int midRow = shown.height() / 2;
    const int midCol = shown.width() / 2;
    QList<QRgb> row, column;
    for (int x = 0; x < shown.width(); ++x)
        row << shown.pixel(x, midRow);
    for (int y = 0; y < shown.height(); ++y)
        column << shown.pixel(midCol, y);
    const int left = OutlineFrom(row, black);
    const int top = OutlineFrom(column, black);
    std::reverse(row.begin(), row.end());
    std::reverse(column.begin(), column.end());
    const int right = OutlineFrom(row, black);
    const int bottom = OutlineFrom(column, black);
    QVERIFY(left > 0);
    QCOMPARE(right, left);
    QCOMPARE(top, left);
    QCOMPARE(bottom, left);
    // As wide as one pixel of the layout, in the screen's pixels.
    QCOMPARE(left, qRound(j->devicePixelRatioF()));
}

QTEST_MAIN(TestHighDensity)
#include "tst_highdensity.moc"
