// The settings sheet: writing it as a one-page PDF (target: under 500 ms), and one
// refresh of the summary after a change.
#include <app/mainform.h>
#include <app/settingssummary.h>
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
