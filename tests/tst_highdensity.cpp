// Drawing on high-density screens: CTest runs this at QT_SCALE_FACTOR 1.5 and 2. What is
// drawn is built at the screen's pixels, so it is as sharp and as even as at 1.
#include <controls/boardhighlight.h>
#include <controls/ringpainter.h>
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
        SendMessage(h, CM_MOUSEENTER);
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

QTEST_MAIN(TestHighDensity)
#include "tst_highdensity.moc"
