// Start-up cost: the main window created, shown and run to its first idle moment (the
// supporter's set-up included), against a bare Qt main window with a 400 x 400 picture
// and the same menu, measured in the same run.
#include "application.h"
#include "appresources.h"
#include "mainform.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

#include <benchmark/benchmark.h>

namespace {

// Runs the loop until the application's idle hook has fired and detached itself.
void runToFirstIdle(TApplication &app)
{
    QElapsedTimer guard;
    guard.start();
    while (app.hasOnIdle() && guard.elapsed() < 10000)
        app.processEvents(QEventLoop::WaitForMoreEvents, 50);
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

void BM_BareQtWindowToFirstIdle(benchmark::State &state)
{
    auto &app = *TApplication::instance();
    InitAppResources();
    for (auto _ : state) {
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
        picture->setPixmap(QPixmap(QStringLiteral(":/card.jpg"))
                               .scaled(400, 400, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        window->setCentralWidget(picture);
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

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    // Error boxes would wait for a person.
    SetErrorReporter([](const QString &m) { qWarning("error: %s", qPrintable(m)); });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
