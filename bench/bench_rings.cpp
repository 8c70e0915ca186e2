// The cost of the circles' first paint: three rings for each of the eleven circles of
// the main window, over the card photograph drawn at 400 x 400.
#include <app/appresources.h>
#include <controls/boardhighlight.h>
#include <controls/boardimage.h>
#include <controls/ringpainter.h>

#include <QApplication>
#include <QFile>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

struct Spot
{
    int left, top, width, height;
};

// The circles of the main window's layout.
constexpr Spot kSpots[] = {
    {118, 251, 32, 55}, {56, 204, 28, 57},  {99, 122, 15, 31},  {246, 84, 19, 25},
    {288, 109, 25, 16}, {366, 124, 17, 24}, {279, 283, 26, 17}, {228, 279, 25, 15},
    {359, 286, 16, 25}, {115, 121, 15, 32}, {58, 130, 27, 63},
};

struct Board
{
    Board()
    {
        board.SetAutoSize(false);
        board.SetCenterOnForm(false);
        board.SetStretch(true);
        board.setGeometry(0, 0, 400, 400);
        QFile photo(QStringLiteral(":/card.jpg"));
        if (photo.open(QIODevice::ReadOnly))
            board.Picture().LoadFromData(photo.readAll());
        for (const Spot &s : kSpots) {
            auto *h = new TBoardHighlight(&board);
            h->SetCreatePopup(false);
            h->setGeometry(s.left, s.top, s.width, s.height);
            circles.push_back(h);
        }
        // Decodes and scales the photograph once, as the board's first paint does.
        board.RenderArea(board.rect());
    }
    TBoardImage board;
    std::vector<TBoardHighlight *> circles;
};

// Everything a circle's first paint does for its rings: copy what lies under it three
// times and blend a ring into each copy.
void BM_BuildRingsOfTheLayout(benchmark::State &state)
{
    Board b;
    for (auto _ : state) {
        for (TBoardHighlight *h : b.circles)
            h->BuildRings();
        benchmark::DoNotOptimize(b.circles.back()->DimRing().constBits());
    }
    state.SetItemsProcessed(state.iterations() * std::size(kSpots));
    state.SetLabel("11 circles, 3 rings each");
}
BENCHMARK(BM_BuildRingsOfTheLayout)->Unit(benchmark::kMicrosecond);

// The per-pixel blending, over fresh copies of the photograph under each circle.
void BM_RenderRingsOnly(benchmark::State &state)
{
    Board b;
    std::vector<QImage> under;
    for (const Spot &s : kSpots)
        under.push_back(b.board.RenderArea(QRect(s.left, s.top, s.width, s.height)));
    std::vector<QImage> work(under.size());
    long pixels = 0;
    for (const QImage &img : under)
        pixels += 3L * img.width() * img.height();
    for (auto _ : state) {
        for (size_t i = 0; i < under.size(); ++i) {
            for (int ring = 0; ring < 3; ++ring) {
                work[i] = under[i].copy();
                TRingPainter::RenderRing(work[i], work[i].width() - 1, work[i].height() - 1,
                                         ring == 0   ? 0.5f
                                         : ring == 1 ? 1.0f
                                                     : 0.75f,
                                         clYellow, ring == 1);
                benchmark::DoNotOptimize(work[i].constBits());
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * pixels);
    state.SetLabel("items are pixels");
}
BENCHMARK(BM_RenderRingsOnly)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InitAppResources();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
