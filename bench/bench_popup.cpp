// Opening a circle's popup: the first time (the window, its controls and the panel
// move) and again after it was closed (the window is only shown).

#include <controls/boardhighlight.h>
#include <controls/boardimage.h>
#include <controls/popupform.h>
#include <controls/radiopanel.h>
#include <platform/forms.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>

#include <benchmark/benchmark.h>

namespace {

struct Board
{
    Board()
    {
        form.setGeometry(10, 10, 812, 612);
        auto *bar = new QMenuBar(&form);
        form.setMenuBar(bar);
        bar->addMenu(QStringLiteral("&Help"));
        image = new TBoardImage(form.client());
        image->SetAutoSize(false);
        image->setGeometry(222, 66, 400, 400);
        image->SetMenu(bar);
    }

    // Each call brings a panel of its own with two lines and an edit field, so a circle's first
    // popup has a panel to move that no earlier popup has used. The number only goes into the
    // title.
    TBoardHighlight *circle(int n)
    {
        auto *panel = new TRadioPanel(form.client());
        panel->setGeometry(62, 144, 163, 137);
        panel->SetLines({QStringLiteral("Enter the base address (in hex) on the top."),
                         QStringLiteral("Then set the jumpers to match.")});
        new QLineEdit(panel);
        auto *h = new TBoardHighlight(image);
        h->SetTitle(QStringLiteral("Spot %1").arg(n));
        h->SetRadioPanel(panel);
        return h;
    }

    TForm form;
    TBoardImage *image = nullptr;
};

// The circle's handler, a private slot, called as a connection would call it.
void ShowPopup(TBoardHighlight *h)
{
    // The slot is found by its name at run time: after a rename this still compiles, but the call
    // only warns and returns false, and the runs would time no popup.
    QMetaObject::invokeMethod(h, "ShowPopup");
}

void BM_FirstShowPopup(benchmark::State &state)
{
    Board board;
    int n = 0;
    for (auto _ : state) {
        // A popup opens for the first time only once per circle, so each round needs a new one;
        // building it stays off the clock.
        state.PauseTiming();
        TBoardHighlight *h = board.circle(++n);
        state.ResumeTiming();

        ShowPopup(h);

        state.PauseTiming();
        delete h;
        // Handles the events left by showing and deleting now, so they don't fall into the next
        // round's timed part.
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstShowPopup)->Unit(benchmark::kMicrosecond);

void BM_ReshowPopup(benchmark::State &state)
{
    Board board;
    TBoardHighlight *h = board.circle(1);
    // The first, costly opening happens before the loop, which also means there is a popup to hide
    // in round one.
    ShowPopup(h);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        // Each timed show has to start from a hidden window; the hiding and its events are not
        // counted.
        h->Popup()->hide();
        QCoreApplication::processEvents();
        state.ResumeTiming();

        ShowPopup(h);
    }
}
BENCHMARK(BM_ReshowPopup)->Unit(benchmark::kMicrosecond);

// An installed handler replaces Qt's own output, so every message not dropped here has to be
// printed here.
void QuietRaise(QtMsgType type, const QMessageLogContext &, const QString &msg)
{
    // The offscreen platform cannot raise windows and says so every time.
    if (type == QtWarningMsg && msg.contains(QLatin1String("does not support")))
        return;
    fprintf(stderr, "%s\n", qPrintable(msg));
}

} // namespace

int main(int argc, char **argv)
{
    // A platform named in the environment is kept, so the runs can also be made on a real display.
    // The choice must stand before QApplication is built, which reads it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QuietRaise);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
