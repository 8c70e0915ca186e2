/*
 * Checks how the main window's supporter sets itself up: creating the window hooks an idle
 * handler, the first idle moment after the window is drawn builds the header line and the Help and
 * Technical Support windows, and a later timer tick opens Help. Tests of the set-up usually create
 * a TProgram, arrange settings or failures while the loop is still at rest, call start() and turn
 * the loop until a condition holds. The idle handler, the main form pointer and the test overrides
 * belong to the whole process, so state left behind would reach the next test.
 */
#include "paintcounter.h"
#include "supporterhost.h"
#include "testsdir.h"
#include <app/mainform.h>
#include <app/startup.h>
#include <controls/boardhighlight.h>
#include <controls/boardimage.h>
#include <controls/popupform.h>
#include <platform/errors.h>
#include <platform/messages.h>
#include <platform/platformtesting.h>
#include <platform/stdctrls.h>
#include <supporter/helpform.h>
#include <supporter/supportertesting.h>
#include <supporter/techform.h>

#include <QAction>
#include <QFontDatabase>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTextEdit>

#include <memory>

namespace {

// Looks among the client area's direct children, so a second header built by a repeated set-up
// would raise the count above 1.
QList<QLabel *> headerLabels(const TForm *form)
{
    return form->client()->findChildren<QLabel *>(QStringLiteral("HeaderLabel"),
                                                  Qt::FindDirectChildrenOnly);
}

// The program's main window as the program starts it.
struct TProgram
{
    // Creates the window without showing or registering it, so a test can still change the
    // supporter before the set-up gets its first idle moment.
    TProgram()
        : form(std::make_unique<TMainForm>())
    {}
    // What the start-up does once the window is created.
    void start()
    {
        // Registered before it is shown, so the main form is already known when the loop first
        // handles this window.
        TScreen::SetMainForm(form.get());
        form->show();
    }
    // A failed QVERIFY returns from the test at once, so the undoing sits here. The body runs
    // before the form member is destroyed: the main form pointer and the idle handler, which may
    // still refer to the window, are gone first.
    ~TProgram()
    {
        TScreen::SetMainForm(nullptr);
        TApplication::instance()->clearOnIdle();
    }
    std::unique_ptr<TMainForm> form;
};

} // namespace

// Qt Test runs the private slots as tests in the order declared, with init() and cleanup() around
// each one and around each data row; failedSetUp_data() supplies the rows of failedSetUp().
class TestSupporter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void mainWindowSettings();
    void setUpOnceOnFirstIdle();
    void setUpAfterTheFirstFrame();
    void iconAfterTheFirstFrame();
    void idleWaitsForPendingPaint();
    void idleTasksRunOnceBeforeTheHandler();
    void failedSetUp_data();
    void failedSetUp();
    void menuCommandsBeforeSetUp();
    void menuCommandsShowWindows();
    void headerBeneathThePhotograph();
    void startRestoresMinimisedMainWindow();
};

void TestSupporter::init()
{
    // A fixed screen keeps sizes and places independent of the computer that runs the tests.
    SetScreenSizeOverride(QSize(1280, 768));
}

// Runs also after a test that stopped at a failed check, so a refused timer or a test hive does
// not leak into the next one.
void TestSupporter::cleanup()
{
    SetScreenSizeOverride(QSize());
    SetSupporterTimersRefused(false);
    SetHivePath(QString());
}

void TestSupporter::mainWindowSettings()
{
    // The program is not started: the values below are those the window has from its creation,
    // before any set-up.
    TProgram p;
    TSetupSupporter *sup = p.form->ui().SetSup;
    QVERIFY(sup);
    QCOMPARE(sup->objectName(), QStringLiteral("SetSup"));
    QCOMPARE(sup->parent(), p.form.get());
    QCOMPARE(sup->CompanyName(), QStringLiteral("KORVA"));
    QCOMPARE(sup->CardNameA(), QStringLiteral("KV-DUO-A"));
    QCOMPARE(sup->CardNameB(), QStringLiteral("KV-DUO-B"));
    QVERIFY(!sup->UseCardNameB());
    QCOMPARE(sup->CallHow(),
             QStringLiteral("between 8 am and 5 pm Pacific Time at 1-800-555-0142"));
    QVERIFY(!sup->MultiPort());
    QCOMPARE(sup->Channels(), quint8(0));
    QVERIFY(sup->ChangeButtons());
    QVERIFY(sup->bSeries());
    QVERIFY(!sup->OnBeginCalib() && !sup->OnGetCardString() && !sup->OnGetCalibString());
    QVERIFY(!sup->OnStartButtonClick() && !sup->OnStopButtonClick());
}

void TestSupporter::setUpOnceOnFirstIdle()
{
    // Declared before the program, so it is destroyed after it and still exists while the window
    // goes down.
    TErrorLog errors;
    TProgram p;
    TSetupSupporter *sup = p.form->ui().SetSup;

    // Creating the window only hooks the set-up.
    QVERIFY(HasIdleHandler());
    QVERIFY(headerLabels(p.form.get()).isEmpty());
    QVERIFY(!sup->HelpForm());

    p.start();
    // The Help form's existence is the sign that the idle handler has run; the handler must have
    // unhooked itself by then.
    QVERIFY(WaitUntil([sup] { return sup->HelpForm() != nullptr; }));
    QVERIFY(!HasIdleHandler());
    QCOMPARE(headerLabels(p.form.get()).size(), 1);
    QLabel *header = sup->HeaderLabel();
    // The title begins with CardNameA, the name in use while UseCardNameB is off.
    QCOMPARE(header->text(), QStringLiteral("KV-DUO-A Series Setup Program"));
    // QFontInfo tells the font really used, while font() gives the one asked for; both are checked
    // so that a silent substitute does not pass.
    QCOMPARE(QFontInfo(header->font()).family(), QStringLiteral("Liberation Sans"));
    QVERIFY(QFontDatabase::hasFamily(header->font().family()));
    QCOMPARE(header->font().pointSize(), 18);
    QVERIFY(header->font().bold());
    QCOMPARE(header->palette().color(QPalette::WindowText), QColor(Qt::black));
    QVERIFY(header->alignment() & Qt::AlignHCenter);
    QCOMPARE(header->geometry(), QRect(0, 0, p.form->client()->width(), header->height()));
    QVERIFY(sup->TechForm() && !sup->TechForm()->isVisible());
    QVERIFY(!sup->PCIForm());

    // The Help window waits for the first tick; then the timer stops.
    QVERIFY(sup->HelpPending());
    QVERIFY(sup->TimerWindow()->isActive());
    QVERIFY(!sup->HelpForm()->isVisible());
    QVERIFY(WaitUntil([sup] { return sup->HelpForm()->isVisible(); }));
    QVERIFY(!sup->HelpPending());
    QVERIFY(!sup->TimerWindow()->isActive());
    QCOMPARE(QSize(sup->HelpForm()->ClientWidth(), sup->HelpForm()->ClientHeight()),
             QSize(781, 353));

    // However often the loop idles from now on, nothing is built again and the Help
    // window does not come back by itself.
    sup->HelpForm()->hide();
    for (int i = 0; i < 5; ++i) {
        TApplication::instance()->DoIdle();
        RunLoop(50);
    }
    QCOMPARE(headerLabels(p.form.get()).size(), 1);
    QCOMPARE(p.form->findChildren<THelpForm *>().size(), 1);
    QCOMPARE(p.form->findChildren<TTechForm *>().size(), 1);
    QVERIFY(!sup->HelpForm()->isVisible());
    QCOMPARE(errors.messages, QStringList());
}

void TestSupporter::setUpAfterTheFirstFrame()
{
    TErrorLog errors;
    TProgram p;
    PaintCounter boardPaints(p.form->ui().BoardImage1);
    // The window's own hook, with a look at the board when the set-up starts.
    int paintsAtSetUp = -1;
    // Takes the place of the handler the window hooked at its creation, so it has to call
    // IdleSetup itself or nothing would be built.
    TApplication::instance()->setOnIdle([&](bool &Done) {
        paintsAtSetUp = boardPaints.count;
        p.form->ui().SetSup->IdleSetup(TApplication::instance(), Done);
    });
    p.start();
    // -1 means the handler has not run yet; 0 would mean it ran before the board was painted,
    // which the next check rejects.
    QVERIFY(WaitUntil([&] { return paintsAtSetUp >= 0; }));
    // The board has drawn the photograph before the set-up's windows are built.
    QVERIFY2(paintsAtSetUp >= 1, qPrintable(QString::number(paintsAtSetUp)));
    QVERIFY(p.form->ui().SetSup->HelpForm());
    QCOMPARE(errors.messages, QStringList());
}

void TestSupporter::iconAfterTheFirstFrame()
{
    TErrorLog errors;
    TApplication *app = TApplication::instance();
    // Clears any icon set earlier in the process, so an icon seen later must come from this start.
    app->setWindowIcon(QIcon());
    const std::unique_ptr<TMainForm> form = StartMainWindow(*app);
    // Declared after the form, so it runs before the form is destroyed, also when a check below
    // fails.
    const auto forget = qScopeGuard([app] {
        TScreen::SetMainForm(nullptr);
        app->clearOnIdle();
    });
    // Nothing of the icon is read before the loop runs.
    QVERIFY(app->windowIcon().isNull());
    PaintCounter boardPaints(form->ui().BoardImage1);
    int paintsAtSetUp = -1;
    bool iconAtSetUp = false;
    app->setOnIdle([&](bool &Done) {
        paintsAtSetUp = boardPaints.count;
        // Read before IdleSetup is called, so it tells what the windows built there will find.
        iconAtSetUp = !app->windowIcon().isNull();
        form->ui().SetSup->IdleSetup(app, Done);
    });
    QVERIFY(WaitUntil([&] { return paintsAtSetUp >= 0; }));
    // The photograph is drawn first; the supporter's windows are built with the icon.
    QVERIFY2(paintsAtSetUp >= 1, qPrintable(QString::number(paintsAtSetUp)));
    QVERIFY(iconAtSetUp);
    QCOMPARE(errors.messages, QStringList());
}

void TestSupporter::idleWaitsForPendingPaint()
{
    QWidget window;
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Lets the paints that come with showing the window pass, so that the counter sees just the
    // one requested below.
    RunLoop(50);
    PaintCounter paints(&window);
    int paintsAtIdle = -1;
    // update() only queues a paint. The idle handler must find it done: a count of 0 would mean
    // that idling came first, 2 that the window was painted again.
    window.update();
    TApplication::instance()->setOnIdle([&](bool &) {
        paintsAtIdle = paints.count;
        TApplication::instance()->clearOnIdle();
    });
    QVERIFY(WaitUntil([&] { return paintsAtIdle >= 0; }));
    QCOMPARE(paintsAtIdle, 1);
}

void TestSupporter::idleTasksRunOnceBeforeTheHandler()
{
    TApplication *app = TApplication::instance();
    QStringList ran;
    app->runWhenIdle([&] { ran << "first"; });
    app->runWhenIdle([&] {
        ran << "second";
        // Added while the tasks run: waits for the next idle moment.
        app->runWhenIdle([&] { ran << "later"; });
    });
    // The first idle moment gives first, second, handler and queues "later"; the next gives later,
    // handler. The handler's second run unhooks it, which ends the wait.
    app->setOnIdle([&](bool &) {
        ran << "handler";
        if (ran.count(QStringLiteral("handler")) == 2)
            app->clearOnIdle();
    });
    QVERIFY(WaitUntil([&] { return !HasIdleHandler(); }));
    // Gives a task that wrongly ran again the time to appear in the list.
    RunLoop(50);
    QCOMPARE(ran, (QStringList{"first", "second", "handler", "later", "handler"}));
}

void TestSupporter::failedSetUp_data()
{
    // The failure column picks the branch in failedSetUp(); header is the label's expected text
    // afterwards. "HeaderLabel" is the label's object name, still shown where the set-up fails
    // before the title is written.
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("header");

    QTest::newRow("host's card handler fails") << "handler"
                                               << "No driver"
                                               << "HeaderLabel";
    QTest::newRow("stored records of the wrong type") << "registry"
                                                      << "Invalid data type for 'PCICommonConfig'"
                                                      << "HeaderLabel";
    // The header comes before the timer, so it already shows the title.
    QTest::newRow("timer refused") << "timer"
                                   << "Not enough timers available"
                                   << "KV-DUO-A Series Setup Program";
}

void TestSupporter::failedSetUp()
{
    QFETCH(QString, failure);
    QFETCH(QString, message);
    QFETCH(QString, header);

    TErrorLog errors;
    TProgram p;
    TSetupSupporter *sup = p.form->ui().SetSup;
    // Arranged between creation and start(), since creating the window only hooks the set-up.
    if (failure == QLatin1String("handler")) {
        SetHivePath(TestsDir() + QStringLiteral("/data/cards_three.reg"));
        sup->SetOnGetCardString([](QObject *, PPCI_COMMON_CONFIG) -> QString {
            throw EPlatformError(QStringLiteral("No driver"));
        });
    } else if (failure == QLatin1String("registry")) {
        SetHivePath(TestsDir() + QStringLiteral("/data/cards_string.reg"));
        // This handler succeeds, so the error reported must come from the stored records.
        sup->SetOnGetCardString([](QObject *, PPCI_COMMON_CONFIG) { return QString(); });
    } else {
        SetSupporterTimersRefused(true);
    }
    p.start();
    QVERIFY(WaitUntil([&errors] { return !errors.messages.isEmpty(); }));
    // Timers work again from here on, so a second attempt would succeed and open the Help window,
    // and the checks below would notice it.
    SetSupporterTimersRefused(false);

    // Reported once; the set-up is not tried again and the Help window never opens by
    // itself.
    for (int i = 0; i < 5; ++i) {
        TApplication::instance()->DoIdle();
        RunLoop(60);
    }
    QCOMPARE(errors.messages, QStringList{message});
    QVERIFY(!HasIdleHandler());
    // Even a failed set-up leaves one header, and the Help form exists, merely hidden.
    QCOMPARE(headerLabels(p.form.get()).size(), 1);
    QCOMPARE(sup->HeaderLabel()->text(), header);
    QVERIFY(!sup->HelpForm()->isVisible());
    QVERIFY(!sup->TimerWindow()->isActive());
}

void TestSupporter::menuCommandsBeforeSetUp()
{
    TErrorLog errors;
    TProgram p;
    // start() is not called and the loop does not turn, so the supporter's windows do not exist
    // yet. The commands must neither report an error nor build them.
    p.form->ui().Howtousethisprogram1->trigger();
    p.form->ui().TechnicalSupport1->trigger();
    p.form->DisplayClick(p.form.get());
    QCOMPARE(errors.messages, QStringList());
    QVERIFY(!p.form->ui().SetSup->HelpForm());
}

void TestSupporter::menuCommandsShowWindows()
{
    TProgram p;
    TSetupSupporter *sup = p.form->ui().SetSup;
    p.start();
    // Help opens on a timer tick after the set-up, so the wait covers both steps.
    QVERIFY(WaitUntil([sup] { return sup->HelpForm() && sup->HelpForm()->isVisible(); }, 2000));
    THelpForm *help = sup->HelpForm();
    // Kept to compare after closing and reopening: the same window must return with its size and
    // text unchanged.
    const QSize size = help->size();
    const QString text = help->HelpRich->toPlainText();

    help->CloseButton->click();
    QVERIFY(!help->isVisible());
    p.form->ui().Howtousethisprogram1->trigger();
    QVERIFY(help->isVisible());
    QCOMPARE(help->size(), size);
    QCOMPARE(help->HelpRich->toPlainText(), text);

    // Choosing it while it is visible changes nothing.
    help->move(40, 50);
    const QRect placed = help->geometry();
    p.form->ui().Howtousethisprogram1->trigger();
    QCOMPARE(help->geometry(), placed);

    TTechForm *tech = sup->TechForm();
    QVERIFY(!tech->isVisible());
    p.form->ui().TechnicalSupport1->trigger();
    QVERIFY(tech->isVisible());
    tech->CloseButton->click();
    QVERIFY(!tech->isVisible());
    p.form->ui().TechnicalSupport1->trigger();
    QVERIFY(tech->isVisible());

    // No installed-cards window in this program: the command does nothing.
    p.form->DisplayClick(p.form.get());
    QVERIFY(!sup->PCIForm());
}

// In a short window the header line, made later than the photograph, meets it: the
// label is drawn beneath it, as every label is beneath the window's other controls.
void TestSupporter::headerBeneathThePhotograph()
{
    TProgram p;
    p.form->SetWidth(702);
    p.form->SetHeight(445);
    p.start();
    QVERIFY(QTest::qWaitForWindowExposed(p.form.get()));
    // Makes sure the header exists here, whether or not the loop has already idled while the
    // window was being exposed.
    p.form->ui().SetSup->BuildWindows();
    QLabel *header = p.form->ui().SetSup->HeaderLabel();
    QVERIFY(header);
    TBoardImage *board = p.form->ui().BoardImage1;
    board->repaint();
    const QRect overlap = header->geometry() & board->geometry();
    // Without an overlap the stacking check below would prove nothing, so a changed layout fails
    // here with its own message.
    QVERIFY2(!overlap.isEmpty(), "the header no longer meets the photograph here");
    QWidget *shown = p.form->client()->childAt(overlap.center());
    // childAt() returns the innermost widget at the point, which may be a child of the board.
    QVERIFY(shown == board || shown->parentWidget() == board);

    // Labels keep their own order among themselves.
    auto *later = new TLabel(p.form->client());
    // Qt keeps sibling widgets in stacking order, the lowest first. A new child would normally go
    // on top; the new label must land above the header yet below the board.
    const QObjectList &order = p.form->client()->children();
    QVERIFY(order.indexOf(later) < order.indexOf(board));
    QVERIFY(order.indexOf(header) < order.indexOf(later));
}

// Start with the main window minimised, after the first popup was opened once by hand:
// the main window comes back and the popup shows, pinned.
void TestSupporter::startRestoresMinimisedMainWindow()
{
    // Keeps the pointer far from the windows, so the real mouse cannot hold the popup open or
    // bring it up.
    SetCursorPosOverride(QPoint(-30000, -30000));
    auto form = std::make_unique<TMainForm>();
    TScreen::SetMainForm(form.get());
    form->resize(1000, 700);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    form->ui().SetSup->BuildWindows();
    THelpForm *help = form->ui().SetSup->HelpForm();
    TBoardHighlight *first = form->ui().BaseHighlight;
    // Entering creates the popup and leaving lets it hide again: it exists but is hidden when the
    // rounds begin.
    Win::SendMessage(first, CM_MOUSEENTER);
    Win::SendMessage(first, CM_MOUSELEAVE);
    QVERIFY(first->Popup());
    QTRY_VERIFY(!first->Popup()->isVisible());

    // The second round starts from a popup that was pinned and then closed with its Done button,
    // so leftovers of the first would show.
    for (int round = 0; round < 2; ++round) {
        form->showMinimized();
        // The window system may minimise and restore with a delay, hence the repeated checks.
        QTRY_VERIFY(form->isMinimized());
        help->Show();
        help->StartButton->click();
        QVERIFY(!help->isVisible());
        QTRY_VERIFY(!form->isMinimized());
        QVERIFY(form->isVisible());
        QTRY_VERIFY(first->Popup()->isVisible());
        QVERIFY(first->Pinned());
        first->Popup()->DoneButton()->click();
        QTRY_VERIFY(!first->Popup()->isVisible());
    }
    form.reset();
    TScreen::SetMainForm(nullptr);
    SetCursorPosOverride(std::nullopt);
}

int main(int argc, char **argv)
{
    // The tests reach idle handling through TApplication::instance(), so the application must be a
    // TApplication, where QTEST_MAIN would create a plain QApplication. It must exist before any
    // widget does.
    TApplication app(argc, argv);
    TestSupporter tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_supporter.moc"
