// The shrinking the photograph's decode goes through: each target pixel the exact average
// of the source area it covers.
#include "testsdir.h"
#include <formats/areashrinker.h>
#include <formats/jpegdecoder.h>

#include <QFile>
#include <QTest>

#include <algorithm>
#include <cstring>

namespace {

// Feeds the whole of source to a shrinker, row by row as a decoder would.
QImage shrunk(const QImage &source, QSize to)
{
    // Four bytes per pixel, the layout of the shrinker's rows, so that a line can be copied as it
    // is.
    const QImage rgb = source.convertToFormat(QImage::Format_RGB32);
    TAreaShrinker shrink(to);
    // A refused size gives a null image, which no expected picture equals, so the comparing test
    // fails.
    if (!shrink.Start(rgb.size()))
        return {};
    for (int y = 0; y < rgb.height(); ++y) {
        quint32 *row = shrink.NextRow();
        if (!row)
            return {};
        // The row belongs to the shrinker: it is filled first and handed back with RowDone(), and
        // only then is the next one asked for.
        std::memcpy(row, rgb.constScanLine(y), size_t(rgb.width()) * 4);
        shrink.RowDone();
    }
    // After the last source row the shrinker must want no more. If it still offers a row, a null
    // image is returned so that the miscount fails the test.
    return shrink.NextRow() ? QImage() : shrink.Result();
}

QImage rowOf(std::initializer_list<QRgb> pixels)
{
    QImage img(int(pixels.size()), 1, QImage::Format_RGB32);
    int x = 0;
    for (QRgb p : pixels)
        img.setPixel(x++, 0, p);
    return img;
}

// Compares red, green and blue and ignores alpha. It walks over the size of a, so b must be at
// least as large.
int largestChannelDifference(const QImage &a, const QImage &b)
{
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q))});
        }
    return most;
}

} // namespace

class TestAreaShrinker : public QObject
{
    Q_OBJECT

private slots:
    void sizesItTakes_data()
    {
        QTest::addColumn<QSize>("from");
        QTest::addColumn<QSize>("to");
        QTest::addColumn<bool>("fits");
        QTest::newRow("smaller both ways") << QSize(423, 474) << QSize(400, 400) << true;
        // The limit itself is allowed: an equal size fits, while one pixel more in either
        // direction, as in the rows below, does not.
        QTest::newRow("the same size") << QSize(40, 30) << QSize(40, 30) << true;
        QTest::newRow("to one pixel") << QSize(7, 5) << QSize(1, 1) << true;
        QTest::newRow("wider target") << QSize(40, 30) << QSize(41, 30) << false;
        QTest::newRow("taller target") << QSize(40, 30) << QSize(40, 31) << false;
        QTest::newRow("empty target") << QSize(40, 30) << QSize(0, 30) << false;
    }
    void sizesItTakes()
    {
        QFETCH(QSize, from);
        QFETCH(QSize, to);
        QFETCH(bool, fits);
        TAreaShrinker shrink(to);
        QCOMPARE(shrink.Fits(from), fits);
        QCOMPARE(shrink.Start(from), fits);
        // A refused Start() must also leave no row to write into, so a caller cannot feed a
        // shrinker that has no valid sizes.
        QCOMPARE(shrink.NextRow() != nullptr, fits);
    }

    // Shares of a pixel split between two target pixels add up exactly: a flat colour stays
    // exactly that colour, whatever the ratio.
    void flatColourStaysExact_data()
    {
        QTest::addColumn<QSize>("from");
        QTest::addColumn<QSize>("to");
        QTest::newRow("423 x 474 to 400 x 400") << QSize(423, 474) << QSize(400, 400);
        // Each target pixel covers 7/3 by 5/2 source pixels, so pixels are split in both
        // directions.
        QTest::newRow("7 x 5 to 3 x 2") << QSize(7, 5) << QSize(3, 2);
        QTest::newRow("101 x 3 to 100 x 1") << QSize(101, 3) << QSize(100, 1);
        QTest::newRow("to one pixel") << QSize(13, 11) << QSize(1, 1);
        QTest::newRow("the same size") << QSize(9, 4) << QSize(9, 4);
    }
    void flatColourStaysExact()
    {
        QFETCH(QSize, from);
        QFETCH(QSize, to);
        QImage flat(from, QImage::Format_RGB32);
        // Three unlike channels show a mix-up between them, and 254 lies close enough to the top
        // to show a sum that runs over.
        flat.fill(qRgb(201, 17, 254));
        QImage expected(to, QImage::Format_RGB32);
        expected.fill(qRgb(201, 17, 254));
        QCOMPARE(shrunk(flat, to), expected);
    }

    void averagesTheCoveredArea_data()
    {
        QTest::addColumn<QImage>("source");
        QTest::addColumn<QImage>("expected");
        // Halves round up: 0 and 255 average 127.5, giving 128; 0 and 101 give 50.5, so 51; 30 and
        // 31 give 30.5, so 31.
        QTest::newRow("halved: pairs")
            << rowOf({qRgb(0, 0, 0), qRgb(255, 101, 10), qRgb(30, 30, 30), qRgb(31, 30, 30)})
            << rowOf({qRgb(128, 51, 5), qRgb(31, 30, 30)});
        // Three into two: the middle pixel is shared half and half.
        QTest::newRow("three into two") << rowOf({qRgb(90, 0, 0), qRgb(0, 90, 0), qRgb(0, 0, 90)})
                                        << rowOf({qRgb(60, 30, 0), qRgb(0, 30, 60)});
        QTest::newRow("all into one")
            << rowOf({qRgb(10, 0, 0), qRgb(20, 0, 0), qRgb(30, 0, 0), qRgb(40, 0, 0)})
            << rowOf({qRgb(25, 0, 0)});
        // The same split between rows: (0 + 45) / 1.5 = 30 above and (45 + 180) / 1.5 = 150 below.
        QImage column(1, 3, QImage::Format_RGB32);
        column.setPixel(0, 0, qRgb(0, 0, 0));
        column.setPixel(0, 1, qRgb(0, 0, 90));
        column.setPixel(0, 2, qRgb(0, 0, 180));
        QImage down(1, 2, QImage::Format_RGB32);
        down.setPixel(0, 0, qRgb(0, 0, 30));
        down.setPixel(0, 1, qRgb(0, 0, 150));
        QTest::newRow("three rows into two") << column << down;
    }
    void averagesTheCoveredArea()
    {
        QFETCH(QImage, source);
        QFETCH(QImage, expected);
        QCOMPARE(shrunk(source, expected.size()), expected);
    }

    // The photograph as the board shows it: what the decode gives in one pass is the
    // toolkit's own smooth scaling of the whole decode, within rounding.
    void photographAsTheToolkitScalesIt()
    {
        QFile f(TestsDir() + QStringLiteral("/../resources/card.jpg"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const TJpegDecoder photo(f.readAll());
        const QSize size(400, 400);
        QString error;
        const QImage whole = photo.Decode(size, &error);
        // Decode() returns the picture at the decode's own size, not at the size asked for; the
        // shrinking is left to the next step.
        QCOMPARE(whole.size(), QSize(423, 474));
        const QImage shrunkInOnePass = photo.DecodeScaled(size, &error);
        // Exact equality: shrinking while decoding must give the same pixels as shrinking the
        // finished decode.
        QCOMPARE(shrunkInOnePass, shrunk(whole, size));
        const QImage toolkits = whole.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // The toolkit rounds in its own way, so each channel may differ by up to 3.
        QVERIFY(largestChannelDifference(shrunkInOnePass, toolkits) <= 3);
    }

    // Larger than the decode: stretched by the toolkit instead.
    void largerThanTheDecodeIsStretched()
    {
        QFile f(TestsDir() + QStringLiteral("/../resources/card.jpg"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const TJpegDecoder photo(f.readAll());
        QString error;
        // The shrinker takes no target larger than its source, so this size needs the other path.
        // Only the resulting size is checked.
        QCOMPARE(photo.DecodeScaled(QSize(1200, 1300), &error).size(), QSize(1200, 1300));
    }
};

// Images can be used without a window system, so no GUI application is created.
QTEST_GUILESS_MAIN(TestAreaShrinker)
#include "tst_areashrinker.moc"
