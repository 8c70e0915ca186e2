// Start-up cost: from process start to the first frame that shows the photograph, for the
// program and for a bare Qt window with the same menus that loads the same photograph at
// 400 x 400 through QImageReader. Both run as child processes of this one, alternately in
// the same run, so a busy machine slows both alike; the ratio program / bare window is
// printed (of the medians, and the median of each pair's) with the processor time to the
// first frame and the peak memory of each.
//
// One start-up alone: `bench_startup --probe=full` or `--probe=bare` (e.g. under
// /usr/bin/time -v); it prints one line at the first frame with the photograph and ends
// shortly after the Help window has opened.
#include <app/appresources.h>
#include <app/mainform.h>
#include <app/startup.h>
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

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

// How long a probe runs on after its first frame: the supporter's set-up and the Help
// window's first tick fall into it, so the peak memory includes them.
constexpr int RunOnMs = 400;

// Reports the first paint of the watched widget that really drew the picture, then ends
// the process a little later.
class TFirstFrame final : public QObject
{
public:
    // drewPicture is asked after each paint, with the widget's place before it.
    TFirstFrame(QWidget *watched, std::function<bool(QPoint)> drewPicture)
        : QObject(watched)
        , m_drewPicture(std::move(drewPicture))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() != QEvent::Paint || m_done)
            return false;
        // Paint now, then look whether this paint was the one with the picture.
        auto *w = static_cast<QWidget *>(watched);
        const QPoint before = w->pos();
        w->removeEventFilter(this);
        static_cast<QObject *>(w)->event(e);
        if (m_drewPicture(before)) {
            m_done = true;
            // The processor time so far, all threads: a figure a busy machine does not
            // stretch the way it stretches the wall-clock time.
            rusage usage{};
            ::getrusage(RUSAGE_SELF, &usage);
            const double cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                                 (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
            char line[64];
            const int len = std::snprintf(line, sizeof line, "first frame %.3f\n", cpuMs);
            [[maybe_unused]] ssize_t n = ::write(STDOUT_FILENO, line, size_t(len));
            QTimer::singleShot(RunOnMs, qApp, &QCoreApplication::quit);
        } else {
            w->installEventFilter(this);
        }
        return true;
    }

private:
    std::function<bool(QPoint)> m_drewPicture;
    bool m_done = false;
};

// The program's own start-up, step for step as main() does it.
int probeProgram(int &argc, char **argv)
{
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

std::unique_ptr<QMainWindow> makeBareWindow(QLabel *&picture)
{
    InitAppResources();
    QImageReader reader(QStringLiteral(":/card.jpg"));
    reader.setScaledSize(QSize(400, 400));
    const QImage photo = reader.read();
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
    picture = new QLabel(window.get());
    picture->setAlignment(Qt::AlignCenter);
    picture->setPixmap(QPixmap::fromImage(photo));
    window->setCentralWidget(picture);
    return window;
}

int probeBare(int &argc, char **argv)
{
    QApplication app(argc, argv);
    QLabel *picture = nullptr;
    auto window = makeBareWindow(picture);
    new TFirstFrame(picture, [](QPoint) { return true; });
    if (const QScreen *s = QGuiApplication::primaryScreen())
        window->setGeometry(s->availableGeometry());
    window->showMaximized();
    return app.exec();
}

struct StartUp
{
    double firstFrameMs = 0;
    double cpuMs = 0;
    double peakRssMb = 0;
};

// Starts this program as a probe and times it from the spawn to its first-frame line.
StartUp runProbe(const char *which)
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
    char *args[] = {const_cast<char *>("bench_startup"), arg.data(), nullptr};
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
        std::sscanf(buf, "first frame %lf", &result.cpuMs);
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

void BM_StartUpToFirstFrame(benchmark::State &state)
{
    std::vector<double> full, bare, pairs, fullCpu, bareCpu, fullRss, bareRss;
    bool fullFirst = true;
    for (auto _ : state) {
        StartUp f, b;
        // Alternate the order, so neither always starts with the warmer file cache.
        if (fullFirst) {
            f = runProbe("full");
            b = runProbe("bare");
        } else {
            b = runProbe("bare");
            f = runProbe("full");
        }
        fullFirst = !fullFirst;
        if (f.firstFrameMs <= 0 || b.firstFrameMs <= 0) {
            state.SkipWithError("a probe did not report its first frame");
            break;
        }
        state.SetIterationTime(f.firstFrameMs / 1000.0);
        full.push_back(f.firstFrameMs);
        bare.push_back(b.firstFrameMs);
        pairs.push_back(f.firstFrameMs / b.firstFrameMs);
        fullCpu.push_back(f.cpuMs);
        bareCpu.push_back(b.cpuMs);
        fullRss.push_back(f.peakRssMb);
        bareRss.push_back(b.peakRssMb);
    }
    const double fullMs = median(full);
    const double bareMs = median(bare);
    state.counters["program_ms"] = fullMs;
    state.counters["bare_ms"] = bareMs;
    state.counters["ratio"] = bareMs > 0 ? fullMs / bareMs : 0;
    // The same from each pair started back to back: steadier where the machine's speed
    // drifts during the run.
    state.counters["pair_ratio"] = median(pairs);
    // Processor time to the first frame, the worker thread's included.
    state.counters["program_cpu_ms"] = median(fullCpu);
    state.counters["bare_cpu_ms"] = median(bareCpu);
    state.counters["program_rss_MB"] = median(fullRss);
    state.counters["bare_rss_MB"] = median(bareRss);
}
BENCHMARK(BM_StartUpToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(31);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--probe=full")
            return probeProgram(argc, argv);
        if (arg == "--probe=bare")
            return probeBare(argc, argv);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
