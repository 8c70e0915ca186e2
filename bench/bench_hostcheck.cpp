// The resource check on this computer: reading /proc and /sys and judging a window and an
// IRQ, as the summary and the command line do it (target: under 5 ms).
#include <hostcheck/hostcheck.h>
#include <hostcheck/hostreader.h>
#include <hostcheck/legacytable.h>

#include <benchmark/benchmark.h>

namespace {

void BM_CheckResources(benchmark::State &state)
{
    for (auto _ : state) {
        const hostcheck::HostReport report = hostcheck::ReadHostReport();
        const hostcheck::Verdict io = hostcheck::CheckIoWindow(report, 0x2E0, 0x2FF);
        const hostcheck::Verdict irq = hostcheck::CheckIrq(report, 5);
        benchmark::DoNotOptimize(io.Text().size() + irq.Text().size() +
                                 hostcheck::IoNote(0x2E0, 0x2FF).size() +
                                 hostcheck::IrqNote(5).size());
    }
}
BENCHMARK(BM_CheckResources)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
