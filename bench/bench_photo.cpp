// Opening the card photograph: header, decode at the chosen DCT scale and scale to the
// drawn 400 x 400, against a decode of the same file at full size.
#include <app/appresources.h>
#include <platform/picture.h>

#include <QFile>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

QByteArray photo()
{
    // Comes before the open, because Qt looks up a path starting with :/ among its registered
    // resources, not on disk.
    InitAppResources();
    QFile f(QStringLiteral(":/card.jpg"));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void BM_OpenPhotoAtDrawnSize(benchmark::State &state)
{
    // Read once ahead of the loop, so the rounds work on bytes in memory and time no file access.
    const QByteArray data = photo();
    for (auto _ : state) {
        TJPEGImage jpeg(data);
        const QImage &img = jpeg.Scaled(QSize(400, 400));
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_OpenPhotoAtDrawnSize)->Unit(benchmark::kMillisecond);

// The DCT-scaled decode alone, without the resampling to 400 x 400.
void BM_DecodePhotoAtDrawnScale(benchmark::State &state)
{
    const QByteArray data = photo();
    for (auto _ : state) {
        // A new object each round, so no picture decoded in the round before can be reused.
        TJPEGImage jpeg(data);
        QImage img = jpeg.Decode(QSize(400, 400));
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_DecodePhotoAtDrawnScale)->Unit(benchmark::kMillisecond);

void BM_DecodePhotoFullSize(benchmark::State &state)
{
    const QByteArray data = photo();
    for (auto _ : state) {
        TJPEGImage jpeg(data);
        QImage img = jpeg.Decode(QSize(1128, 1264));
        // constBits() reads without detaching, so no copy of the pixels is added to the time.
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_DecodePhotoFullSize)->Unit(benchmark::kMillisecond);

void BM_DecodePhotoFullSizeThenScale(benchmark::State &state)
{
    const QByteArray data = photo();
    for (auto _ : state) {
        TJPEGImage jpeg(data);
        // Ignoring the aspect ratio gives exactly 400 x 400, the size the drawn-size run asks for;
        // keeping it would turn 1128 x 1264 into 357 x 400, which is less work to compare.
        QImage img = jpeg.Decode(QSize(1128, 1264))
                         .scaled(400, 400, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_DecodePhotoFullSizeThenScale)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt takes its own options out of argc and argv first; the benchmark library then parses what
    // is left.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
