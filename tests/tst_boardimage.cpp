/*
 * Checks how the board image control sizes, places and repaints itself, and how the JPEG graphic
 * behind it decodes at reduced scales, ahead of time and from damaged data. Layout tests use a
 * flat graphic of a chosen size, so only the numbers matter; decoding tests derive their broken or
 * re-encoded variants from the bytes of one photograph. Errors go through a global reporter that
 * init points at m_errors and cleanup takes away again. Paints are forced synchronously, so their
 * result can be checked on the next line, while error reports need the event loop to run first.
 */
#include "paintcounter.h"
#include "testsdir.h"
#include <controls/boardimage.h>
#include <platform/application.h>
#include <platform/errors.h>
#include <platform/messages.h>
#include <platform/platformtesting.h>
#include <platform/tcolor.h>

#include <QFile>
#include <QPainter>
#include <QTest>

#include <csetjmp>
#include <cstdio>
#include <thread>

#include <jpeglib.h>

namespace {

// A graphic of any size that paints a flat colour; stands in for odd pictures.
class FlatGraphic : public TGraphic
{
public:
    // The size is taken unchecked: the rows with a zero width or height depend on it reaching the
    // control unchanged.
    FlatGraphic(int w, int h)
        : m_w(w)
        , m_h(h)
    {}
    int Width() const override { return m_w; }
    int Height() const override { return m_h; }
    void Draw(QPainter &p, const QRect &dest) override { p.fillRect(dest, Qt::darkGreen); }
    // The copy needs nothing but the size, since Draw keeps no state and fills whatever rectangle
    // it is given.
    std::unique_ptr<TGraphic> Clone() const override
    {
        return std::make_unique<FlatGraphic>(m_w, m_h);
    }

private:
    int m_w, m_h;
};

// Reads the photograph from disk on each call, so a test may alter the bytes it gets without
// affecting another one.
QByteArray photo()
{
    QFile f(TestsDir() + QStringLiteral("/../resources/card.jpg"));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Grabbing renders the widget into a pixmap before it returns, even when the widget was never
// shown. The picture itself is dropped; what counts is that the paint code has run.
void paintNow(QWidget *w)
{
    w->grab();
}

// The photograph with a Huffman table between its scans made impossible: the header
// reads, the pixels fail to decode.
QByteArray photoFailingInThePixels()
{
    QByteArray data = photo();
    // FF DA opens a scan and FF C4 a Huffman table. Reading the header stops at the first scan, so
    // a table found after that point is not looked at until the pixels are decoded.
    const int firstScan = data.indexOf("\xFF\xDA");
    const int laterTable = data.indexOf("\xFF\xC4", firstScan);
    // An empty result tells the caller that the photograph lacks the expected layout; the tests
    // check for it before they go on.
    if (firstScan < 0 || laterTable < 0)
        return {};
    // Sixteen code counts of 255 each: more codes than a table can hold.
    data.replace(laterTable + 5, 16, QByteArray(16, char(0xFF)));
    // The counts sit 5 bytes in: 2 for the marker, 2 for the length and 1 for the table's class
    // and number. Sixteen bytes replace sixteen, so the segment length and all later offsets still
    // hold.
    return data;
}

// libjpeg's error manager extended with a place to jump to. The manager has to stay the first
// member, because the handler casts the pointer libjpeg holds back to the whole struct.
struct TranscodeError
{
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// libjpeg does not expect its error_exit to return, and the default one ends the process. Jumping
// back to the setjmp in transcoded turns the error into an empty result instead. C linkage matches
// the callback type of the C library.
extern "C" void onTranscodeError(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<TranscodeError *>(cinfo->err)->jump, 1);
}

// The same coefficients written again, in one sequential scan or in libjpeg's standard
// progression with successive approximation; empty on failure.
QByteArray transcoded(const QByteArray &jpeg, bool progressive)
{
    jpeg_decompress_struct in;
    jpeg_compress_struct out;
    TranscodeError inErr, outErr;
    // The error managers go in before the create calls, which already report through them.
    // jpeg_std_error fills in every handler, so error_exit can be replaced only afterwards.
    in.err = jpeg_std_error(&inErr.mgr);
    out.err = jpeg_std_error(&outErr.mgr);
    inErr.mgr.error_exit = outErr.mgr.error_exit = onTranscodeError;
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    jpeg_create_decompress(&in);
    jpeg_create_compress(&out);
    bool ok = false;
    // Both calls return 0 when the jump points are set. A later error in either object returns
    // here with 1, skips the block and falls through to the cleanup with ok still false.
    if (!setjmp(inErr.jump) && !setjmp(outErr.jump)) {
        jpeg_mem_src(&in, reinterpret_cast<const unsigned char *>(jpeg.constData()),
                     static_cast<unsigned long>(jpeg.size()));
        jpeg_read_header(&in, TRUE);
        // Reads the quantized coefficients without turning them into pixels, so writing them again
        // loses nothing and both files decode to the same picture.
        jvirt_barray_ptr *coefficients = jpeg_read_coefficients(&in);
        jpeg_copy_critical_parameters(&in, &out);
        // The progression script depends on the components and colour space, so it is set up after
        // the parameters have been copied.
        if (progressive)
            jpeg_simple_progression(&out);
        // With a null buffer libjpeg allocates the output itself and enlarges it as needed. The
        // final address and size are stored by jpeg_finish_compress, and the memory then belongs
        // to the caller.
        jpeg_mem_dest(&out, &buffer, &size);
        jpeg_write_coefficients(&out, coefficients);
        jpeg_finish_compress(&out);
        // The coefficient arrays live in the reader's memory, so the reader is finished only after
        // the writer has used them.
        jpeg_finish_decompress(&in);
        ok = true;
    }
    jpeg_destroy_compress(&out);
    jpeg_destroy_decompress(&in);
    // The bytes are copied into the result before the buffer is freed. QByteArray would otherwise
    // point at released memory.
    const QByteArray result =
        ok ? QByteArray(reinterpret_cast<const char *>(buffer), qsizetype(size)) : QByteArray();
    std::free(buffer);
    return result;
}

// A board drawing the given bytes stretched over 400 x 400, inside a host of that size.
struct TDrawnBoard
{
    explicit TDrawnBoard(const QByteArray &data)
    {
        // Auto-size is switched off before the picture is loaded, or the control would take on the
        // photograph's 1128 x 1264 instead of staying at 400 x 400. A load that throws leaves the
        // constructor, so the data needs a readable header.
        host.resize(400, 400);
        img.SetAutoSize(false);
        img.SetStretch(true);
        img.resize(400, 400);
        img.Picture().LoadFromData(data);
    }
    // Declared before the image so that it is destroyed after it. The other way round the host
    // would delete its child, which is a member here and not a heap object.
    QWidget host;
    TBoardImage img{&host};
};

} // namespace

class TestBoardImage : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // Runs before each test function and each data row, so every row starts with a reporter
        // that collects into m_errors.
        SetErrorReporter([this](const QString &m) { m_errors << m; });
    }
    void cleanup()
    {
        // Errors inside paints are reported after them: take this test's own.
        QCoreApplication::sendPostedEvents();
        // The reporter holds this object, so it is removed once the queued reports are in.
        // Clearing the list last keeps those reports out of the next test.
        SetErrorReporter({});
        m_errors.clear();
    }

    void defaultsAfterConstruction()
    {
        TBoardImage img;
        QCOMPARE(img.size(), QSize(105, 105));
        QVERIFY(img.AutoSize());
        QVERIFY(img.CenterOnForm());
        QVERIFY(img.Scale());
        QVERIFY(!img.Stretch());
        QVERIFY(!img.Center());
        QVERIFY(!img.Transparent());
        QCOMPARE(img.AspectRatio(), 1.0);
        QVERIFY(!img.PositionRecorded());
        QCOMPARE(img.First(), nullptr);
    }

    void destinationRectangle_data()
    {
        QTest::addColumn<bool>("stretch");
        QTest::addColumn<bool>("center");
        QTest::addColumn<QRect>("dest");
        // Control 100 x 80, picture 40 x 30.
        QTest::newRow("stretch fills the client area") << true << false << QRect(0, 0, 100, 80);
        QTest::newRow("stretch wins over center") << true << true << QRect(0, 0, 100, 80);
        // Half of what is left over on each side: (100 - 40) / 2 = 30 and (80 - 30) / 2 = 25.
        QTest::newRow("center places it in the middle") << false << true << QRect(30, 25, 40, 30);
        QTest::newRow("neither: own size at the origin") << false << false << QRect(0, 0, 40, 30);
    }
    void destinationRectangle()
    {
        QFETCH(bool, stretch);
        QFETCH(bool, center);
        QFETCH(QRect, dest);
        TBoardImage img;
        img.SetAutoSize(false);
        img.resize(100, 80);
        img.Picture().SetGraphic(std::make_unique<FlatGraphic>(40, 30));
        img.SetStretch(stretch);
        img.SetCenter(center);
        QCOMPARE(img.DestRect(), dest);
    }

    void centresOnParentRoundingTowardZero_data()
    {
        QTest::addColumn<QSize>("parent");
        QTest::addColumn<QPoint>("pos");
        QTest::newRow("wider parent") << QSize(500, 420) << QPoint(50, 10);
        QTest::newRow("odd difference truncates") << QSize(401, 403) << QPoint(0, 1);
        // The differences are -5 and -7. Integer division cuts them to -2 and -3, where rounding
        // down would give -3 and -4.
        QTest::newRow("narrower parent gives -2, not -3") << QSize(395, 393) << QPoint(-2, -3);
    }
    void centresOnParentRoundingTowardZero()
    {
        QFETCH(QSize, parent);
        QFETCH(QPoint, pos);
        QWidget host;
        host.resize(parent);
        TBoardImage img(&host);
        img.SetAutoSize(false);
        img.setGeometry(7, 9, 400, 400);
        // The control moves itself when it paints, not when it is placed. The position set before,
        // 7 and 9, must survive as the design position.
        paintNow(&img);
        QCOMPARE(img.pos(), pos);
        QCOMPARE(img.DesignLeft(), 7);
        QCOMPARE(img.DesignTop(), 9);
    }

    void pictureChangeFollowsPictureSize_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<double>("aspect");
        QTest::addColumn<QSize>("size");
        // The aspect is height divided by width: 100 / 200 = 0.5. A zero on either side yields no
        // usable ratio, so the control keeps its initial 1.0 and 105 x 105.
        QTest::newRow("normal picture sizes the control")
            << QSize(200, 100) << 0.5 << QSize(200, 100);
        QTest::newRow("zero width keeps both") << QSize(0, 50) << 1.0 << QSize(105, 105);
        QTest::newRow("zero height keeps both") << QSize(50, 0) << 1.0 << QSize(105, 105);
    }
    void pictureChangeFollowsPictureSize()
    {
        QFETCH(QSize, picture);
        QFETCH(double, aspect);
        QFETCH(QSize, size);
        TBoardImage img;
        img.Picture().SetGraphic(std::make_unique<FlatGraphic>(picture.width(), picture.height()));
        QCOMPARE(img.AspectRatio(), aspect);
        QCOMPARE(img.size(), size);
    }

    void zeroSizePictureKeepsThePreviousAspect()
    {
        TBoardImage img;
        img.Picture().SetGraphic(std::make_unique<FlatGraphic>(100, 300));
        QCOMPARE(img.AspectRatio(), 3.0);
        // An empty picture must not reset the ratio to 1.0: the 300 / 100 = 3.0 of the picture
        // before it stays, and so does the size.
        img.Picture().SetGraphic(std::make_unique<FlatGraphic>(0, 0));
        QCOMPARE(img.AspectRatio(), 3.0);
        QCOMPARE(img.size(), QSize(100, 300));
    }

    void opaqueDecision_data()
    {
        QTest::addColumn<bool>("stretch");
        QTest::addColumn<bool>("transparent");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<bool>("opaque");
        // Control 100 x 100, auto-size off.
        QTest::newRow("stretched") << true << false << QSize(10, 10) << true;
        QTest::newRow("covers the control") << false << false << QSize(100, 120) << true;
        // One column short is enough: at 99 x 100 the background shows through at the edge, so the
        // control cannot claim to cover it.
        QTest::newRow("smaller picture") << false << false << QSize(99, 100) << false;
        QTest::newRow("transparent") << true << true << QSize(100, 100) << false;
    }
    void opaqueDecision()
    {
        QFETCH(bool, stretch);
        QFETCH(bool, transparent);
        QFETCH(QSize, picture);
        QFETCH(bool, opaque);
        TBoardImage img;
        img.SetAutoSize(false);
        img.resize(100, 100);
        img.SetStretch(stretch);
        // Set before there is a graphic, so the control has to pass the flag on to a graphic that
        // arrives later; the check on Graphic()->Transparent covers that.
        img.SetTransparent(transparent);
        img.Picture().SetGraphic(std::make_unique<FlatGraphic>(picture.width(), picture.height()));
        QCOMPARE(img.Opaque(), opaque);
        QCOMPARE(img.Picture().Graphic()->Transparent, transparent);
        // Without a picture nothing covers the background, so even a stretched control is no
        // longer opaque.
        img.Picture().Clear();
        QVERIFY(!img.Opaque());
    }

    void canAutoSizeProposesThePictureSize()
    {
        TBoardImage img;
        img.Picture().SetGraphic(std::make_unique<FlatGraphic>(30, 40));
        int w = 1, h = 2;
        // An aligned control has its width dictated by the parent. Only the height is proposed,
        // and w keeps the 1 it came in with.
        img.SetAlign(TBoardImage::alTop);
        QVERIFY(img.CanAutoSize(w, h));
        QCOMPARE(w, 1);
        QCOMPARE(h, 40);
        img.SetAlign(TBoardImage::alNone);
        QVERIFY(img.CanAutoSize(w, h));
        QCOMPARE(w, 30);
    }

    void settersWithTheCurrentValueDoNotRepaint()
    {
        QWidget host;
        host.resize(400, 400);
        TBoardImage img(&host);
        PaintCounter paints(&img);
        img.Picture().SetGraphic(std::make_unique<FlatGraphic>(50, 50));
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QTRY_VERIFY(paints.count > 0);
        // Lets the paints caused by showing the window run out, so that the baseline does not miss
        // a late one.
        QTest::qWait(50);
        const int before = paints.count;
        img.SetStretch(false);
        img.SetCenter(false);
        img.SetTransparent(false);
        img.SetScale(true);
        QTest::qWait(50);
        QCOMPARE(paints.count, before);
        // A real change must repaint. Without this step a counter that had stopped working would
        // pass the check above.
        img.SetStretch(true);
        QTRY_VERIFY(paints.count > before);
    }

    void setupStartWithoutFirstDoesNothing()
    {
        TBoardImage img;
        // A setup start message to a control whose First is null is answered with 0 and reports no
        // error.
        QCOMPARE(Win::SendMessage(&img, WM_SETUP_START), qintptr(0));
        QVERIFY(m_errors.isEmpty());
    }

    void photographIsAProgressiveJpegDecodedAtTheSmallestCoveringScale()
    {
        const QByteArray data = photo();
        TJPEGImage jpeg(data);
        QCOMPARE(jpeg.Width(), 1128);
        QCOMPARE(jpeg.Height(), 1264);
        QCOMPARE(jpeg.Components(), 3);
        QVERIFY(jpeg.Progressive());
        // 3/8 gives 423 x 474, the first scale that covers 400 x 400.
        QCOMPARE(jpeg.ScaleFor(QSize(400, 400)), 3);
        QCOMPARE(jpeg.Decode(QSize(400, 400)).size(), QSize(423, 474));
        // 5/8 would give 705 x 790, too short for 800, so 6/8 with 846 x 948 is taken. A target
        // larger than the photograph stops at 8/8, since decoding does not enlarge.
        QCOMPARE(jpeg.ScaleFor(QSize(800, 800)), 6);
        QCOMPARE(jpeg.ScaleFor(QSize(2000, 2000)), 8);
        // Decode returns the size of the chosen scale, whereas Scaled goes on to bring it to
        // exactly the size asked for.
        QCOMPARE(jpeg.Scaled(QSize(400, 400)).size(), QSize(400, 400));
    }

    // A decode for a small size leaves the photograph's last scans unread: the pixels at
    // every scale are those of the same coefficients read in full, whether they come in one
    // sequential scan or in scans that refine each coefficient's low bits last.
    void scansLeftUnreadChangeNoPixel_data()
    {
        QTest::addColumn<int>("scale");
        for (int n = 1; n <= 8; ++n)
            QTest::addRow("%d/8", n) << n;
    }
    void scansLeftUnreadChangeNoPixel()
    {
        QFETCH(int, scale);
        const QByteArray data = photo();
        // The division rounds up, as libjpeg does for its scaled sizes. For 1/8 this gives 141 x
        // 158, exactly what that scale yields, so ScaleFor has to choose the very scale under
        // test.
        const QSize size((1128 * scale + 7) / 8, (1264 * scale + 7) / 8);
        TJPEGImage photograph(data);
        QCOMPARE(photograph.ScaleFor(size), scale);
        const QImage pixels = photograph.Decode(size);
        QCOMPARE(pixels.size(), size);
        for (bool progressive : {false, true}) {
            const QByteArray other = transcoded(data, progressive);
            // An empty transcoding would otherwise show up as a decoding error further on and hide
            // the real cause.
            QVERIFY(!other.isEmpty());
            TJPEGImage same(other);
            QCOMPARE(same.Progressive(), progressive);
            QVERIFY2(same.Decode(size) == pixels, progressive ? "refined" : "sequential");
        }
    }

    // A progressive picture's coefficients are held in memory of their own while it is
    // read: every decode gives it back, whether it ends with pixels or with an error.
    void decodesGiveTheirMemoryBack()
    {
#if defined(CARDSETUP_SANITIZED)
        QSKIP("The sanitizer's allocator maps memory of its own as it goes");
#elif defined(Q_OS_LINUX)
        const QByteArray good = photo();
        const QByteArray failing = photoFailingInThePixels();
        QVERIFY(!failing.isEmpty());
        // Each line of the maps file is one mapping of the process. Large blocks usually get a
        // mapping of their own, so one that is not given back shows as an extra line.
        const auto mappings = [] {
            QFile maps(QStringLiteral("/proc/self/maps"));
            return maps.open(QIODevice::ReadOnly) ? maps.readAll().count('\n') : -1;
        };
        const auto decodeAll = [&] {
            for (const QSize size : {QSize(400, 400), QSize(1128, 1264)}) {
                QVERIFY(!TJPEGImage(good).Decode(size).isNull());
                // The failing picture has a readable header, so the exception comes from Decode,
                // at a point where the coefficient memory may already be in use.
                QVERIFY_THROWS_EXCEPTION(EPlatformError, TJPEGImage(failing).Decode(size));
            }
        };
        decodeAll(); // the allocator's own first mappings
        const qsizetype before = mappings();
        // Eight rounds with two sizes and two pictures make 32 decodes, so even a loss that occurs
        // in only some of them adds up.
        for (int i = 0; i < 8; ++i)
            decodeAll();
        QCOMPARE(mappings(), before);
#else
        QSKIP("Counts the process's mappings on Linux");
#endif
    }

    void decodedAheadGivesThePaintsPicture_data()
    {
        QTest::addColumn<QSize>("prepared");
        QTest::addColumn<bool>("runnerTakesIt");
        QTest::newRow("ahead for the drawn size") << QSize(400, 400) << true;
        // Work begun for 800 x 800 must not influence a paint at 400 x 400: the picture has to
        // equal one decoded directly for that size.
        QTest::newRow("ahead for another size") << QSize(800, 800) << true;
        QTest::newRow("the runner declines") << QSize(400, 400) << false;
    }
    void decodedAheadGivesThePaintsPicture()
    {
        QFETCH(QSize, prepared);
        QFETCH(bool, runnerTakesIt);
        // A runner that starts the work on a thread of its own, joined by the last handle.
        int started = 0;
        SetAheadRunner([&](std::function<void()> work) -> std::shared_ptr<void> {
            ++started;
            if (!runnerTakesIt)
                return nullptr;
            auto *thread = new std::thread(std::move(work));
            // A std::thread that is destroyed while joinable ends the program, so the deleter
            // joins first. Dropping the last handle therefore waits until the work is done.
            return std::shared_ptr<std::thread>(thread, [](std::thread *t) {
                t->join();
                delete t;
            });
        });
        const QByteArray data = photo();
        TJPEGImage ahead(data);
        ahead.Prepare(prepared);
        ahead.Prepare(prepared); // already under way, or declined again
        const QImage expected = TJPEGImage(data).Scaled(QSize(400, 400));
        QCOMPARE(ahead.Scaled(QSize(400, 400)), expected);
        // The runner refers to local variables of this test, so it is taken out before they go.
        SetAheadRunner(nullptr);
        // Accepted work is remembered, so the second Prepare starts nothing and the count is 1. A
        // refusal is not remembered: both calls ask the runner, which makes 2.
        QCOMPARE(started, runnerTakesIt ? 1 : 2);
    }

    void damagedPhotograph_data()
    {
        QTest::addColumn<QByteArray>("data");
        const QByteArray good = photo();
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not a jpeg") << QByteArray("GIF89a not a photograph at all");
        QTest::newRow("header cut short") << good.left(40);
        QByteArray badMarker = good;
        // A JPEG begins with FF D8. Changing the second byte destroys the marker while the rest
        // stays intact.
        badMarker[1] = char(0x00);
        QTest::newRow("broken start of image") << badMarker;
        // Height and width in the frame header: 65000 x 65000 would take gigabytes.
        QByteArray huge = good;
        const qsizetype frame = huge.indexOf("\xFF\xC2");
        QVERIFY(frame > 0);
        // After the marker come 2 bytes of length and 1 of precision, then height and width with
        // the high byte first: FD E8 is 253 * 256 + 232 = 65000.
        huge.replace(frame + 5, 4, QByteArray("\xFD\xE8\xFD\xE8", 4));
        QTest::newRow("claims 65000 x 65000 pixels") << huge;
    }
    void damagedPhotograph()
    {
        QFETCH(QByteArray, data);
        TBoardImage img;
        // A picture is already in place, so the null check after the failed load shows that the
        // old one is dropped. The paint then has to cope with having none.
        img.Picture().SetGraphic(std::make_unique<FlatGraphic>(10, 10));
        QVERIFY_THROWS_EXCEPTION(EPlatformError, img.Picture().LoadFromData(data));
        QCOMPARE(img.Picture().Graphic(), nullptr);
        paintNow(&img);
    }

    void truncatedOrCorruptPixelsNeverCrash_data()
    {
        QTest::addColumn<QByteArray>("data");
        const QByteArray good = photo();
        QTest::newRow("cut in half") << good.left(good.size() / 2);
        QByteArray scrambled = good;
        // Starting at byte 2000 leaves the beginning of the file alone, and from there every 97th
        // byte is altered. XOR with a nonzero value changes each byte it touches.
        for (int i = 2000; i < scrambled.size(); i += 97)
            scrambled[i] = char(scrambled[i] ^ 0x5A);
        QTest::newRow("scrambled scans") << scrambled;
    }
    void truncatedOrCorruptPixelsNeverCrash()
    {
        QFETCH(QByteArray, data);
        TDrawnBoard board(data);
        TBoardImage &img = board.img;
        // Whatever libjpeg makes of the rest, a paint draws or reports; it never crashes.
        try {
            paintNow(&img);
        } catch (const EPlatformError &) {
        }
        // The second paint stands outside the try block: an exception from it fails the test,
        // whatever the first one did.
        paintNow(&img);
    }

    void decodeFailureReportedOnceAfterThePaint_data()
    {
        QTest::addColumn<bool>("ahead");
        QTest::newRow("decoded in the paint") << false;
        QTest::newRow("decoded ahead on a worker") << true;
    }
    void decodeFailureReportedOnceAfterThePaint()
    {
        QFETCH(bool, ahead);
        const QByteArray data = photoFailingInThePixels();
        QVERIFY(!data.isEmpty());
        TDrawnBoard board(data);
        TBoardImage &img = board.img;
        // Starts the decode before there is a paint. Its failure must then surface in the same way
        // as one that happens inside the paint.
        if (ahead)
            img.PrepareDraw();
        bool reportedWhileDrawing = false;
        // Replaces the reporter from init to note also whether the control was still drawing when
        // a message came in. One such message is enough to set the flag for good.
        SetErrorReporter([&](const QString &m) {
            m_errors << m;
            reportedWhileDrawing |= img.Drawing();
        });

        // A box opened inside the paint would paint within it: nothing is reported yet.
        paintNow(&img);
        QCOMPARE(m_errors, QStringList());
        // Runs the event loop until the report posted by the paint has arrived.
        QTRY_COMPARE(m_errors.size(), 1);
        QVERIFY(m_errors.first().startsWith(QStringLiteral("JPEG error: ")));
        QVERIFY(!reportedWhileDrawing);

        // Later paints draw nothing and report nothing more; the circles' copies too.
        paintNow(&img);
        // The area shows the plain button face colour, which means that no part of the broken
        // picture was drawn.
        QCOMPARE(img.RenderArea(QRect(10, 10, 20, 20)).pixelColor(5, 5), toQColor(clBtnFace));
        // Gives a wrongly posted second report the chance to arrive before the count is checked
        // again.
        QCoreApplication::processEvents();
        QCOMPARE(m_errors.size(), 1);
    }

private:
    // Filled by the reporter during a test and emptied by cleanup, so each data row sees only its
    // own messages.
    QStringList m_errors;
};

// Widgets need a QApplication, which this macro creates. The moc output is included below because
// the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestBoardImage)
#include "tst_boardimage.moc"
