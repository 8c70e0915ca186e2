// Start-up cost: from process start to the end of the first frame that shows the
// photograph (and the circles painted in the same frame), for the program, for a bare Qt
// window with the same menus that loads the same photograph at 400 x 400 through
// QImageReader, and for the same menus over an empty window (the toolkit's cost of showing
// any window). All three run as child processes of this one, in turn in the same run, so
// a busy machine slows them alike; the ratio program / bare window is printed (of the
// medians, and the median of each round's) with the processor time to the first frame and
// the peak memory of each. Three machines: as it is (idle), every probe on one processor
// (as under taskset), and the second processor kept busy by a loop this program runs.
//
// One start-up alone: `bench_startup --probe=full`, `--probe=bare` or `--probe=empty`,
// with `--processor=n` to keep it on one processor (e.g. under /usr/bin/time -v); it
// prints one line at the first frame and ends shortly after the Help window has opened, or
// at once with BENCH_STARTUP_END_AT_FIRST_FRAME set (to profile the start-up alone).
#include <app/appresources.h>
#include <app/mainform.h>
#include <app/startup.h>
#include <app/startupthreads.h>
#include <controls/boardimage.h>
#include <platform/application.h>
#include <platform/platformtesting.h>

#include <QApplication>
#include <QImageReader>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <benchmark/benchmark.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <sched.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

// How long a probe runs on after its first frame: the supporter's set-up and the Help
// window's first tick fall into it, so the peak memory includes them.
constexpr int RunOnMs = 400;

// Reports the end of the first frame in which the watched widget drew the picture: the
// whole frame, with the widgets painted after it (the circles) and its delivery to the
// window system. Ends the process a little later.
class TFirstFrame final : public QObject
{
public:
    // drewPicture is asked after each paint of watched, with the widget's place before it.
    TFirstFrame(QWidget *watched, std::function<bool(QPoint)> drewPicture)
        : QObject(watched)
        , m_watched(watched)
        , m_drewPicture(std::move(drewPicture))
    {
        watched->installEventFilter(this);
        // A frame is painted while the window handles one of these events.
        m_frameSources << watched->window() << watched->window()->windowHandle();
        for (QObject *source : m_frameSources)
            if (source && source != watched)
                source->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (m_done)
            return false;
        const bool paint = watched == m_watched && e->type() == QEvent::Paint;
        const bool frame = (e->type() == QEvent::Expose || e->type() == QEvent::UpdateRequest) &&
                           m_frameSources.contains(watched);
        if (!paint && !frame)
            return false;
        // Handled here, so that what comes after it can be seen.
        const QPoint before = m_watched->pos();
        watched->removeEventFilter(this);
        ++m_depth;
        const bool handled = watched->event(e);
        --m_depth;
        if (!m_done)
            watched->installEventFilter(this);
        if (paint && m_drewPicture(before))
            m_drew = true;
        // A paint outside the window's frame events: the frame ends with it.
        if (m_drew && m_depth == 0)
            report();
        return handled || paint;
    }

private:
    void report()
    {
        m_done = true;
        for (QObject *source : m_frameSources)
            if (source)
                source->removeEventFilter(this);
        // The processor time so far, all threads: a figure a busy machine does not
        // stretch the way it stretches the wall-clock time.
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        const double cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                             (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
        char line[64];
        const int len = std::snprintf(line, sizeof line, "first frame %.3f %ld\n", cpuMs,
                                      usage.ru_minflt + usage.ru_majflt);
        [[maybe_unused]] ssize_t n = ::write(STDOUT_FILENO, line, size_t(len));
#ifdef CALLGRIND_DUMP_STATS_AT
        // Under callgrind the start-up's profile is written on its own.
        CALLGRIND_DUMP_STATS_AT("first frame");
#endif
        // For a profiler: the process ends at once, so all it saw is the start-up.
        if (qEnvironmentVariableIsSet("BENCH_STARTUP_END_AT_FIRST_FRAME"))
            ::_exit(0);
        QTimer::singleShot(RunOnMs, qApp, &QCoreApplication::quit);
    }

    QWidget *m_watched;
    std::function<bool(QPoint)> m_drewPicture;
    QList<QObject *> m_frameSources;
    int m_depth = 0;
    bool m_drew = false;
    bool m_done = false;
};

// The program's own start-up, step for step as main() does it.
int probeProgram(int &argc, char **argv)
{
    const TStartupThreads aside;
    TApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("card-setup"));
    // Error boxes would wait for a person.
    SetErrorReporter([](const QString &m) { qWarning("error: %s", qPrintable(m)); });
    const std::unique_ptr<TMainForm> form = StartMainWindow(app);
    // Nothing has painted yet: that happens in the loop.
    TBoardImage *board = form->ui().BoardImage1;
    // A paint that moves the board to the centre draws nothing; the next one draws.
    new TFirstFrame(board, [board](QPoint before) { return board->pos() == before; });
    return app.exec();
}

// A main window with the program's menus: the toolkit's cost of showing any window.
std::unique_ptr<QMainWindow> makeMenuWindow()
{
    auto window = std::make_unique<QMainWindow>();
    window->setWindowTitle(QStringLiteral("Setup"));
    QMenu *file = window->menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&Exit"));
    QMenu *settings = window->menuBar()->addMenu(QStringLiteral("&Settings"));
    for (int i = 0; i < 10; ++i)
        settings->addAction(QStringLiteral("Item %1").arg(i));
    QMenu *help = window->menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(QStringLiteral("H&ow to use this program"));
    help->addAction(QStringLiteral("&Technical Support"));
    return window;
}

void showMaximized(QMainWindow &window)
{
    if (const QScreen *s = QGuiApplication::primaryScreen())
        window.setGeometry(s->availableGeometry());
    window.showMaximized();
}

// The same menus with the photograph read at 400 x 400 through QImageReader.
int probeBare(int &argc, char **argv)
{
    QApplication app(argc, argv);
    InitAppResources();
    QImageReader reader(QStringLiteral(":/card.jpg"));
    reader.setScaledSize(QSize(400, 400));
    const QImage photo = reader.read();
    const std::unique_ptr<QMainWindow> window = makeMenuWindow();
    auto *picture = new QLabel(window.get());
    picture->setAlignment(Qt::AlignCenter);
    picture->setPixmap(QPixmap::fromImage(photo));
    window->setCentralWidget(picture);
    showMaximized(*window);
    new TFirstFrame(picture, [](QPoint) { return true; });
    return app.exec();
}

// The same menus over an empty client area.
int probeEmpty(int &argc, char **argv)
{
    QApplication app(argc, argv);
    const std::unique_ptr<QMainWindow> window = makeMenuWindow();
    auto *client = new QWidget(window.get());
    window->setCentralWidget(client);
    showMaximized(*window);
    new TFirstFrame(client, [](QPoint) { return true; });
    return app.exec();
}

struct StartUp
{
    double firstFrameMs = 0;
    double cpuMs = 0;
    double peakRssMb = 0;
    double pageFaults = 0;
};

// Starts this program as a probe and times it from the spawn to its first-frame line.
// A processor number >= 0 keeps the probe, all its threads included, on that processor.
StartUp runProbe(const char *which, int processor)
{
    int out[2];
    if (::pipe(out) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string self = "/proc/self/exe";
    std::string arg = std::string("--probe=") + which;
    std::string on = "--processor=" + std::to_string(processor);
    char *args[] = {const_cast<char *>("bench_startup"), arg.data(), on.data(), nullptr};
    pid_t pid = 0;
    const auto start = std::chrono::steady_clock::now();
    const int rc = posix_spawn(&pid, self.c_str(), &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    StartUp result;
    if (rc != 0) {
        ::close(out[0]);
        return result;
    }
    char buf[64] = {};
    if (::read(out[0], buf, sizeof buf - 1) > 0) {
        result.firstFrameMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        std::sscanf(buf, "first frame %lf %lf", &result.cpuMs, &result.pageFaults);
    }
    ::close(out[0]);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    result.peakRssMb = double(usage.ru_maxrss) / 1024.0;
    return result;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::vector<int> allowedProcessors()
{
    std::vector<int> list;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &set))
                list.push_back(cpu);
    return list;
}

// Keeps one processor busy with other work while it lives, as another program would.
class TBusyProcessor
{
public:
    explicit TBusyProcessor(int processor)
        : m_thread([this, processor] {
            cpu_set_t set;
            CPU_ZERO(&set);
            CPU_SET(processor, &set);
            sched_setaffinity(0, sizeof set, &set);
            while (!m_stop.load(std::memory_order_relaxed)) {
            }
        })
    {}
    ~TBusyProcessor()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

enum class Machine { Idle, OneProcessor, SecondBusy };

struct Series
{
    std::vector<double> ms, cpuMs, rssMb, faults;
    void add(const StartUp &s)
    {
        ms.push_back(s.firstFrameMs);
        cpuMs.push_back(s.cpuMs);
        rssMb.push_back(s.peakRssMb);
        faults.push_back(s.pageFaults);
    }
};

// The three probes side by side, in turn first, on the machine as the mode sets it up.
void BM_StartUpToFirstFrame(benchmark::State &state, Machine machine)
{
    const std::vector<int> processors = allowedProcessors();
    if (machine != Machine::Idle && processors.size() < 2) {
        state.SkipWithError("needs two processors");
        return;
    }
    const int pinned = machine == Machine::OneProcessor ? processors[0] : -1;
    std::unique_ptr<TBusyProcessor> busy;
    if (machine == Machine::SecondBusy)
        busy = std::make_unique<TBusyProcessor>(processors[1]);

    const char *names[] = {"full", "bare", "empty"};
    Series series[3];
    std::vector<double> pairs, emptyPairs;
    int first = 0;
    for (auto _ : state) {
        StartUp run[3];
        // Each probe starts a round in turn, so none always has the warmest file cache.
        for (int k = 0; k < 3; ++k) {
            const int i = (first + k) % 3;
            run[i] = runProbe(names[i], pinned);
        }
        first = (first + 1) % 3;
        if (run[0].firstFrameMs <= 0 || run[1].firstFrameMs <= 0 || run[2].firstFrameMs <= 0) {
            state.SkipWithError("a probe did not report its first frame");
            break;
        }
        state.SetIterationTime(run[0].firstFrameMs / 1000.0);
        for (int i = 0; i < 3; ++i)
            series[i].add(run[i]);
        pairs.push_back(run[0].firstFrameMs / run[1].firstFrameMs);
        emptyPairs.push_back(run[0].firstFrameMs / run[2].firstFrameMs);
    }
    const double fullMs = median(series[0].ms);
    const double bareMs = median(series[1].ms);
    const double emptyMs = median(series[2].ms);
    state.counters["program_ms"] = fullMs;
    state.counters["bare_ms"] = bareMs;
    state.counters["empty_ms"] = emptyMs;
    state.counters["ratio"] = bareMs > 0 ? fullMs / bareMs : 0;
    // The same from each round started back to back: steadier where the machine's speed
    // drifts during the run.
    state.counters["pair_ratio"] = median(pairs);
    // How far the program is from the toolkit's cost of showing any window.
    state.counters["empty_pair_ratio"] = median(emptyPairs);
    // Processor time to the first frame, every thread's included.
    state.counters["program_cpu_ms"] = median(series[0].cpuMs);
    state.counters["bare_cpu_ms"] = median(series[1].cpuMs);
    state.counters["empty_cpu_ms"] = median(series[2].cpuMs);
    // Pages first touched before the first frame: each costs the kernel a fault.
    state.counters["program_faults"] = median(series[0].faults);
    state.counters["bare_faults"] = median(series[1].faults);
    state.counters["empty_faults"] = median(series[2].faults);
    state.counters["program_rss_MB"] = median(series[0].rssMb);
    state.counters["bare_rss_MB"] = median(series[1].rssMb);
}
BENCHMARK_CAPTURE(BM_StartUpToFirstFrame, idle, Machine::Idle)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(31);
BENCHMARK_CAPTURE(BM_StartUpToFirstFrame, one_processor, Machine::OneProcessor)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(31);
BENCHMARK_CAPTURE(BM_StartUpToFirstFrame, second_busy, Machine::SecondBusy)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(31);

// A probe started with --processor=n runs on that processor alone, as under taskset.
void keepToProcessor(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        int processor = -1;
        if (std::sscanf(argv[i], "--processor=%d", &processor) == 1 && processor >= 0) {
            cpu_set_t set;
            CPU_ZERO(&set);
            CPU_SET(processor, &set);
            sched_setaffinity(0, sizeof set, &set);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (!arg.startsWith("--probe="))
            continue;
        keepToProcessor(argc, argv);
        if (arg == "--probe=full")
            return probeProgram(argc, argv);
        if (arg == "--probe=bare")
            return probeBare(argc, argv);
        if (arg == "--probe=empty")
            return probeEmpty(argc, argv);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
