// The resource check on this computer: reading /proc and /sys and judging a window and an
// IRQ, as the summary and the command line do it (target: under 5 ms), and the same over
// a tree whose sources are 50 MB each, as a bind mount could make them: the reader must
// stop at its bounds.
#include <hostcheck/hostcheck.h>
#include <hostcheck/hostchecktesting.h>
#include <hostcheck/hostreader.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void check()
{
    const hostcheck::HostReport report = hostcheck::ReadHostReport();
    const hostcheck::CheckLine io = hostcheck::IoWindowLine(report, 0x2E0);
    const hostcheck::CheckLine irq = hostcheck::IrqLine(report, 5);
    benchmark::DoNotOptimize(io.verdict.size() + io.note.size() + irq.verdict.size() +
                             irq.note.size() + hostcheck::CheckLimits(report).size());
}

void BM_CheckResources(benchmark::State &state)
{
    for (auto _ : state)
        check();
}
// One check per run: the median over 1,000 runs.
BENCHMARK(BM_CheckResources)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1)
    ->Repetitions(1000)
    ->ReportAggregatesOnly(true);

bool writeFile(const QString &path, const QByteArray &line, qsizetype size)
{
    if (!QDir().mkpath(path.section(QLatin1Char('/'), 0, -2)))
        return false;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray block;
    while (block.size() < (1 << 20))
        block += line;
    for (qsizetype written = 0; written < size; written += block.size())
        if (f.write(block) != block.size())
            return false;
    return true;
}

// Written once for all the runs.
struct BigTree
{
    QTemporaryDir dir;
    bool made = false;
    BigTree()
    {
        const QString root = dir.path();
        constexpr qsizetype kSize = 50 << 20;
        made =
            writeFile(root + QStringLiteral("/proc/ioports"), "  03f8-03ff : serial\n", kSize) &&
            writeFile(root + QStringLiteral("/proc/interrupts"),
                      " 26:  0  1  IO-APIC   4-edge      ttyS0\n", kSize) &&
            writeFile(root + QStringLiteral("/proc/iomem"), "fec00000-fec003ff : IOAPIC 0\n",
                      kSize) &&
            writeFile(root + QStringLiteral("/sys/class/tty/ttyS0/port"), "0x3F8\n", kSize) &&
            writeFile(root + QStringLiteral("/sys/class/tty/ttyS0/irq"), "26\n", kSize) &&
            writeFile(root + QStringLiteral("/sys/class/tty/ttyS0/type"), "4\n", kSize) &&
            writeFile(root + QStringLiteral("/sys/bus/pnp/devices/00:00/id"), "PNP0501\n", kSize) &&
            writeFile(root + QStringLiteral("/sys/bus/pnp/devices/00:00/resources"), "irq 26\n",
                      kSize) &&
            writeFile(root + QStringLiteral("/sys/kernel/irq/26/chip_name"), "IO-APIC\n", kSize);
    }
};

void BM_CheckResources50MB(benchmark::State &state)
{
    static BigTree tree;
    if (!tree.made) {
        state.SkipWithError("the 50 MB tree could not be written");
        return;
    }
    hostcheck::SetHostRootOverride(tree.dir.path());
    for (auto _ : state)
        check();
    hostcheck::SetHostRootOverride(QString());
}
BENCHMARK(BM_CheckResources50MB)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1)
    ->Repetitions(1000)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
