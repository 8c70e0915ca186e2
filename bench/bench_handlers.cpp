// What a user waits on inside a popup: one paint of a jumper, and typing an address
// that sets the five address jumpers.
#include <app/mainform.h>
#include <controls/jumperpainter.h>
#include <controls/radiopanel.h>
#include <controls/twojumper.h>
#include <platform/application.h>

#include <benchmark/benchmark.h>

namespace {

// Drawing and turning are timed together; the upright size is worked out once, ahead of the loop.
void BM_JumperPaint(benchmark::State &state)
{
    const auto o = TOrientationType(state.range(0));
    const QSize upright = TJumperPainter::UprightSize(QSize(34, 18), o);
    bool closed = false;
    for (auto _ : state) {
        // Flipped before drawing, so the first round paints the closed state and the next the open
        // one; the reported time averages both.
        closed = !closed;
        const QImage picture =
            TJumperPainter::Turned(TJumperPainter::Upright(upright, closed, {}), o);
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(BM_JumperPaint)->Arg(otUp)->Arg(otLeft)->Unit(benchmark::kMicrosecond);

void BM_TypeAddress(benchmark::State &state)
{
    TMainForm form;
    // The panel's enter handler is called by hand, once and untimed, as nobody enters the panel
    // here.
    form.BasePanelEnter(form.ui().BasePanel);
    // Neighbouring texts differ, also where index 3 wraps to 0, so each round sets a changed text.
    // x1 is no hex number, so such input is timed too.
    const QString texts[] = {QStringLiteral("3F8"), QStringLiteral("300"), QStringLiteral("2A0"),
                             QStringLiteral("x1")};
    size_t i = 0;
    for (auto _ : state) {
        form.ui().BaseEdit->setText(texts[i++ % std::size(texts)]);
        benchmark::DoNotOptimize(form.Settings().Address[0]);
    }
}
BENCHMARK(BM_TypeAddress)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
