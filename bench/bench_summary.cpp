// The settings sheet: writing it as a one-page PDF (target: under 500 ms) from the window
// and from values alone, and one refresh of the summary after a change.
#include <app/mainform.h>
#include <app/settingssheet.h>
#include <app/settingssummary.h>
#include <hostcheck/hostreader.h>
#include <platform/application.h>

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void BM_SavePdf(benchmark::State &state)
{
    TMainForm form;
    form.SettingsSummary1Click(nullptr);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sheet.pdf"));
    for (auto _ : state)
        benchmark::DoNotOptimize(form.SummaryForm()->SavePdf(path));
}
BENCHMARK(BM_SavePdf)->Unit(benchmark::kMillisecond);

// Every option chosen, so every block is drawn: the largest sheet.
void BM_WriteSheetPdf(benchmark::State &state)
{
    cardsettings::TCardSettings settings;
    settings.Chosen.fill(true);
    settings.Irq = cardsettings::JumpersOfIrqItem(cardsettings::IrqItemOfLevel(12));
    const TSheetContent content =
        SheetContent(settings, QStringLiteral("KV-DUO-A"), hostcheck::ReadHostReport());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sheet.pdf"));
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteSheetPdf(path, content));
}
BENCHMARK(BM_WriteSheetPdf)->Unit(benchmark::kMillisecond);

void BM_Refresh(benchmark::State &state)
{
    TMainForm form;
    form.SettingsSummary1Click(nullptr);
    for (auto _ : state)
        form.SummaryForm()->Refresh();
}
BENCHMARK(BM_Refresh)->Unit(benchmark::kMicrosecond);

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
