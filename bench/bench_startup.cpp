// Start-up cost: the main window created, shown and run to its first idle moment (the
// supporter's set-up included), against a bare Qt main window with a 400 x 400 picture
// and the same menu, measured in the same run.
#include <app/appresources.h>
#include <app/mainform.h>
#include <platform/application.h>
#include <platform/platformtesting.h>

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

// Runs the loop until the application's idle hook has fired and detached itself. The
// loop must really wait for the idle moment to come, as it does in the program.
void runToFirstIdle(TApplication &app)
{
    QTimer wake;
    wake.start(50);
    QElapsedTimer guard;
    guard.start();
    while (app.hasOnIdle() && guard.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void BM_MainWindowToFirstIdle(benchmark::State &state)
{
    auto &app = *TApplication::instance();
    for (auto _ : state) {
        auto form = std::make_unique<TMainForm>();
        TScreen::SetMainForm(form.get());
        form->show();
        runToFirstIdle(app);
        // Let the first paints (rings, menu entries) happen as they do at start.
        app.processEvents();
        state.PauseTiming();
        form.reset();
        app.processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MainWindowToFirstIdle)->Unit(benchmark::kMillisecond)->Iterations(20);

// A plain Qt main window with the same menu and the photograph as a 400 x 400 picture.
std::unique_ptr<QMainWindow> makeBareWindow()
{
    InitAppResources();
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
    auto *picture = new QLabel(window.get());
    // QImage, not QPixmap: the pixmap cache would skip the decode after the first run.
    picture->setPixmap(QPixmap::fromImage(QImage(QStringLiteral(":/card.jpg")))
                           .scaled(400, 400, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    window->setCentralWidget(picture);
    return window;
}

void BM_BareQtWindowToFirstIdle(benchmark::State &state)
{
    auto &app = *TApplication::instance();
    for (auto _ : state) {
        auto window = makeBareWindow();
        window->show();
        bool idle = false;
        app.setOnIdle([&idle, &app](bool &) {
            idle = true;
            app.clearOnIdle();
        });
        runToFirstIdle(app);
        app.processEvents();
        state.PauseTiming();
        window.reset();
        app.processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BareQtWindowToFirstIdle)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

// One start-up to the first idle moment and a little beyond, for a peak-memory reading
// with /usr/bin/time -v: --probe=full for the program's window, --probe=bare for Qt's.
int probe(TApplication &app, const QByteArray &which)
{
    std::unique_ptr<QWidget> window;
    if (which == "full") {
        auto form = std::make_unique<TMainForm>();
        TScreen::SetMainForm(form.get());
        window = std::move(form);
    } else {
        window = makeBareWindow();
        app.setOnIdle([&app](bool &) { app.clearOnIdle(); });
    }
    window->show();
    runToFirstIdle(app);
    QElapsedTimer t;
    t.start();
    QTimer wake;
    wake.start(50);
    while (t.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return 0;
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    // Error boxes would wait for a person.
    SetErrorReporter([](const QString &m) { qWarning("error: %s", qPrintable(m)); });
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]).startsWith("--probe="))
            return probe(app, QByteArray(argv[i]).mid(8));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
