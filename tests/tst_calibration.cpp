/*
 * Drives the calibration cycle of the setup supporter with real timers and a real event loop. On
 * each timer period a pass announces itself, hides controls, asks a handler for one reading per
 * channel and writes the readings into combo box items. A flag handed from channel to channel
 * decides whether the cycle goes on or a warning offers Retry and Cancel. A host struct supplies
 * the panels, records the calls and answers the message boxes from a prepared list, so the tests
 * set up handlers and answers first, then switch calibration on and wait.
 */
#include "messageboxwatch.h"
#include "supporterhost.h"
#include <platform/errors.h>
#include <platform/platformtesting.h>
#include <supporter/setupsupporter.h>
#include <supporter/supportertesting.h>

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Compared with the box word for word, so a change to the wording in the supporter has to be
// repeated here.
const QString FailureText = QStringLiteral("Total A/D failure. The card may not be installed, "
                                           "or it may be installed at a different base address.");
const QString FailureCaption = QStringLiteral("Total A/D failure");

using TBox = TMessageBoxWatch::Box;

// A warning above the program's windows that holds the program until answered, with the
// given buttons, the last of them the default and the Escape answer.
void CheckWarning(const TBox &b, QMessageBox::StandardButtons buttons,
                  QMessageBox::StandardButton last)
{
    QCOMPARE(b.icon, QMessageBox::Warning);
    QCOMPARE(b.buttons, buttons);
    QCOMPARE(b.defaultButton, last);
    QCOMPARE(b.escapeButton, last);
    QVERIFY(b.onTop);
    QVERIFY(b.applicationModal);
}

// A host window with calibration panels: a channel list, a button and a control that
// each pass hides. The supporter holds the locations of these references.
struct TCalibHost
{
    // At most two panels, the size of the arrays below. Eight items match the default of eight
    // channels; fewer make a pass run out of items.
    explicit TCalibHost(int panels = 1, int items = 8)
    {
        sup = std::make_unique<TSetupSupporter>();
        for (int p = 0; p < panels; ++p) {
            auto *box = new QComboBox(&window);
            for (int i = 0; i < items; ++i)
                box->addItem(QStringLiteral("item %1").arg(i), i * 10);
            boxes[p] = box;
            buttons[p] = new QPushButton(QStringLiteral("Stop"), &window);
            hidden[p] = new QWidget(&window);
            // Passes the addresses of the pointers and not the widgets themselves, so the array
            // elements must remain valid as long as the supporter uses them.
            sup->AddCalibPanel(&boxes[p], &buttons[p], &hidden[p]);
        }
        watch.answer = [this](const TBox &box) {
            const QMessageBox::StandardButton answer =
                answers.isEmpty() ? box.escapeButton : answers.takeFirst();
            // Before a retry the hidden controls come back, so the next pass must hide
            // them anew.
            if (answer == QMessageBox::Retry)
                for (QWidget *w : hidden)
                    if (w)
                        w->show();
            return answer;
        };
        sup->SetOnBeginCalib([this](QObject *Sender) {
            QCOMPARE(Sender, sup.get());
            // Counts passes: the handler runs at the beginning of each one, before any channel is
            // asked.
            ++begins;
        });
        sup->SetOnStartButtonClick([this](QObject *) { ++startClicks; });
    }

    // The supporter goes first, while the lists, counters and widgets that its handlers use still
    // exist. Left to the member order, the lists and counters would go before it.
    ~TCalibHost() { sup.reset(); }

    // The handler: a reading per channel; channels listed in good clear the flag, those
    // in bad set it again.
    void readings(QList<int> good, QList<int> bad = {})
    {
        sup->SetOnGetCalibString([this, good, bad](QObject *, quint8 Channel, bool &ItsAllBad) {
            asked.append(Channel);
            // Good is applied before bad, so a channel in both lists ends up bad. A channel in
            // neither leaves the flag as the previous channel left it.
            if (good.contains(Channel))
                ItsAllBad = false;
            if (bad.contains(Channel))
                ItsAllBad = true;
            return QStringLiteral("reading %1").arg(Channel);
        });
    }

    // Runs the loop until the cycle has stopped, or gives up after a while.
    bool waitStopped(int ms = 3000)
    {
        // The result is false if the cycle still runs when the time is up, so callers have to
        // check it.
        return QTest::qWaitFor([this] { return !sup->Calibrating(); }, ms);
    }

    QStringList itemTexts(int panel) const
    {
        QStringList out;
        for (int i = 0; i < boxes[panel]->count(); ++i)
            out.append(boxes[panel]->itemText(i));
        return out;
    }

    TMessageBoxWatch watch;
    QWidget window;
    std::unique_ptr<TSetupSupporter> sup;
    QComboBox *boxes[2] = {};
    QPushButton *buttons[2] = {};
    QWidget *hidden[2] = {};
    // Another name for the watch's list, which therefore has to be declared above it.
    QList<TBox> &shown = watch.shown;
    QList<QMessageBox::StandardButton> answers;
    QList<int> asked;
    int begins = 0;
    int startClicks = 0;
};

// Runs the loop until the running period has at most 60 of its 100 ms left, so that a
// restarted period shows as more time left.
bool waitIntoPeriod(const QTimer *timer)
{
    return QTest::qWaitFor([timer] {
        const int left = timer->remainingTime();
        // An inactive timer reports -1, which must not count as little time left.
        return left >= 0 && left <= 60;
    });
}

} // namespace

class TestCalibration : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void constructionAndStoredDefaults();
    void noChannels();
    void passOutcome_data();
    void passOutcome();
    void twoPanels();
    void noPanels();
    void buttonsRestored_data();
    void buttonsRestored();
    void hostStopsCycle();
    void retry();
    void calibStringUnassigned();
    void beginCalibRestartsPeriod();
    void calibratingTwice();
    void missingItem();
    void timerRefusedOnRetry();
    void panelEntries();
};

void TestCalibration::cleanup()
{
    // The refusal applies to the whole program. Undoing it here also covers a test that stops
    // early at a failed check.
    SetSupporterTimersRefused(false);
}

void TestCalibration::constructionAndStoredDefaults()
{
    TSetupSupporter sup;
    QCOMPARE(sup.CompanyName(), QString());
    QCOMPARE(sup.CardNameA(), QString());
    QCOMPARE(sup.CardNameB(), QString());
    QCOMPARE(sup.CallHow(), QString());
    QVERIFY(!sup.UseCardNameB());
    QVERIFY(!sup.MultiPort());
    QCOMPARE(sup.Channels(), quint8(8));
    QVERIFY(sup.ChangeButtons());
    QVERIFY(sup.bSeries());
    QVERIFY(!sup.Calibrating());
    QVERIFY(!sup.HelpPending());
    QVERIFY(!sup.OnBeginCalib() && !sup.OnGetCardString() && !sup.OnGetCalibString());
    QVERIFY(!sup.OnStartButtonClick() && !sup.OnStopButtonClick());
    QVERIFY(sup.CalibPanels().isEmpty());
    QVERIFY(!sup.TimerWindow()->isActive());
    QVERIFY(!sup.HeaderLabel() && !sup.HelpForm() && !sup.TechForm() && !sup.PCIForm());

    // ChangeButtons starts True, but a description that leaves it out means False.
    QCOMPARE(TSetupSupporter::StoredDefaults::ChangeButtons, false);
    QCOMPARE(TSetupSupporter::StoredDefaults::Channels, quint8(8));
    QCOMPARE(TSetupSupporter::StoredDefaults::bSeries, true);
    QCOMPARE(TSetupSupporter::StoredDefaults::UseCardNameB, false);
    QCOMPARE(TSetupSupporter::StoredDefaults::MultiPort, false);

    // The published properties, as the meta-object sees them.
    QCOMPARE(sup.property("Channels").value<quint8>(), quint8(8));
    // 255 is the largest value a quint8 holds; it must come through the property unchanged.
    QVERIFY(sup.setProperty("Channels", QVariant::fromValue(quint8(255))));
    QCOMPARE(sup.Channels(), quint8(255));
}

void TestCalibration::noChannels()
{
    TCalibHost host;
    host.sup->SetChannels(0);
    host.readings({0, 1, 2});
    // Two retries and a cancel make three passes with one box each, which is why begins and the
    // number of boxes are both 3 below.
    host.answers = {QMessageBox::Retry, QMessageBox::Retry, QMessageBox::Cancel};
    host.sup->SetCalibrating(true);
    QVERIFY(host.waitStopped());

    // Every pass asks for nothing, writes nothing and fails.
    QCOMPARE(host.begins, 3);
    QVERIFY(host.asked.isEmpty());
    QCOMPARE(host.itemTexts(0).first(), QStringLiteral("item 0"));
    QCOMPARE(host.shown.size(), 3);
    for (const TBox &b : host.shown) {
        QCOMPARE(b.text, FailureText);
        QCOMPARE(b.caption, FailureCaption);
        CheckWarning(b, QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Cancel);
    }
    QVERIFY(!host.sup->TimerWindow()->isActive());
}

void TestCalibration::passOutcome_data()
{
    QTest::addColumn<QList<int>>("good");
    QTest::addColumn<QList<int>>("bad");
    QTest::addColumn<bool>("fails");

    QTest::newRow("good reading on channel 7 only") << QList<int>{7} << QList<int>() << false;
    // Channel 2 clears the flag and channels 3 to 6 leave it clear, but channel 7 sets it again,
    // and the value after the last channel counts.
    QTest::newRow("good on 2, bad again on 7: the last value decides")
        << QList<int>{2} << QList<int>{7} << true;
    QTest::newRow("good on 0, bad again on 0") << QList<int>{0} << QList<int>{0} << true;
    // The flag starts out set, so a pass in which no handler call clears it is a failure.
    QTest::newRow("no good reading") << QList<int>() << QList<int>() << true;
}

void TestCalibration::passOutcome()
{
    QFETCH(QList<int>, good);
    QFETCH(QList<int>, bad);
    QFETCH(bool, fails);

    TCalibHost host;
    host.readings(good, bad);
    host.sup->SetCalibrating(true);
    // Sixteen questions are two full passes of eight channels, proof that a good cycle went on by
    // itself. A failing one leaves the wait when it stops.
    QVERIFY(QTest::qWaitFor([&] { return host.asked.size() >= 16 || !host.sup->Calibrating(); }));

    QStringList lines;
    for (int ch = 0; ch < 8; ++ch)
        lines.append(QStringLiteral("Channel %1\treading %1").arg(ch));
    QCOMPARE(host.itemTexts(0), lines);
    // The item keeps its data.
    QCOMPARE(host.boxes[0]->itemData(3).toInt(), 30);
    // The channels are asked in ascending order, each once per pass. Later entries may belong to a
    // second pass and are cut off.
    QCOMPARE(host.asked.mid(0, 8), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    QVERIFY(host.hidden[0]->isHidden());
    if (fails) {
        QCOMPARE(host.shown.size(), 1);
        QCOMPARE(host.shown[0].caption, FailureCaption);
        QVERIFY(!host.sup->Calibrating());
        // The box got its Escape answer, Cancel, so no further pass was begun.
        QCOMPARE(host.begins, 1);
    } else {
        // Still running: a second pass followed without a box.
        QVERIFY(host.shown.isEmpty());
        QVERIFY(host.sup->Calibrating());
        QVERIFY(host.begins >= 2);
        QVERIFY(host.sup->TimerWindow()->isActive());
    }
}

void TestCalibration::twoPanels()
{
    TCalibHost host(2);
    host.sup->SetChannels(2);
    host.readings({1});
    QList<QObject *> writes;
    // Connected before the cycle starts, so the very first write is already in the list. The order
    // of the entries shows which panel was written first.
    for (QComboBox *box : host.boxes)
        QObject::connect(box->model(), &QAbstractItemModel::dataChanged, box,
                         [&writes, box] { writes.append(box); });
    host.sup->SetCalibrating(true);
    QVERIFY(QTest::qWaitFor([&] { return host.begins >= 1 && host.asked.size() >= 2; }));
    host.sup->SetCalibrating(false);

    // With two channels only the first two items are rewritten; the third keeps its original text.
    QCOMPARE(host.itemTexts(0).mid(0, 3),
             (QStringList{"Channel 0\treading 0", "Channel 1\treading 1", "item 2"}));
    QCOMPARE(host.itemTexts(1), host.itemTexts(0));
    // Each line goes to the first panel, then the second.
    QCOMPARE(writes.mid(0, 4),
             (QList<QObject *>{host.boxes[0], host.boxes[1], host.boxes[0], host.boxes[1]}));
    QVERIFY(host.hidden[0]->isHidden() && host.hidden[1]->isHidden());
}

void TestCalibration::noPanels()
{
    TCalibHost host(0);
    host.readings({});
    host.sup->SetCalibrating(true);
    QVERIFY(host.waitStopped());
    // Readings are still asked for when there is nowhere to write them, and the outcome is judged
    // as usual: no good one, so one box.
    QCOMPARE(host.asked, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    QCOMPARE(host.shown.size(), 1);
}

void TestCalibration::buttonsRestored_data()
{
    QTest::addColumn<bool>("changeButtons");
    QTest::addColumn<bool>("startHandler");
    QTest::newRow("ChangeButtons: Start with the host's handler") << true << true;
    QTest::newRow("ChangeButtons, no handler: the button is left without one") << true << false;
    QTest::newRow("ChangeButtons False: buttons untouched") << false << true;
}

void TestCalibration::buttonsRestored()
{
    QFETCH(bool, changeButtons);
    QFETCH(bool, startHandler);

    TCalibHost host(2);
    int stopClicks = 0;
    // Stands for the host's own Stop handler, which the supporter must remove when it turns the
    // button into Start and must leave alone otherwise.
    for (QPushButton *b : host.buttons)
        QObject::connect(b, &QPushButton::clicked, [&stopClicks] { ++stopClicks; });
    host.sup->SetChangeButtons(changeButtons);
    // Takes away the handler that the host struct installed, to see what a button does when there
    // is nothing to connect it to.
    if (!startHandler)
        host.sup->SetOnStartButtonClick({});
    host.readings({});
    host.sup->SetCalibrating(true);
    QVERIFY(host.waitStopped());

    for (QPushButton *b : host.buttons) {
        QCOMPARE(b->text(), changeButtons ? QStringLiteral("Start") : QStringLiteral("Stop"));
        b->click();
        b->click();
    }
    // One connection per button, whatever was assigned before.
    QCOMPARE(stopClicks, changeButtons ? 0 : 4);
    QCOMPARE(host.startClicks, changeButtons && startHandler ? 4 : 0);

    // Stopping again still leaves one handler per button.
    host.sup->StopCalibration();
    for (QPushButton *b : host.buttons)
        b->click();
    QCOMPARE(stopClicks, changeButtons ? 0 : 6);
    QCOMPARE(host.startClicks, changeButtons && startHandler ? 6 : 0);
}

void TestCalibration::hostStopsCycle()
{
    TCalibHost host;
    host.readings({7});
    host.sup->SetCalibrating(true);
    QVERIFY(QTest::qWaitFor([&] { return host.begins >= 1; }));
    host.sup->SetCalibrating(false);
    QVERIFY(!host.sup->TimerWindow()->isActive());
    const int begins = host.begins;
    // Three periods of 100 ms, long enough for a timer still running to begin another pass.
    QTest::qWait(300);
    QCOMPARE(host.begins, begins);
    // Switching the cycle off from outside leaves the button text alone, unlike a cycle that ends
    // by a failure, which sets it to Start.
    QCOMPARE(host.buttons[0]->text(), QStringLiteral("Stop"));
}

void TestCalibration::retry()
{
    TCalibHost host;
    host.readings({});
    // Only the first box is answered with Retry. The second finds the list empty and gets Cancel,
    // which ends the cycle after two passes of eight questions.
    host.answers = {QMessageBox::Retry};
    host.sup->SetCalibrating(true);
    QVERIFY(QTest::qWaitFor([&] { return host.shown.size() == 2; }));
    QVERIFY(host.waitStopped());

    // The retried pass began again and hid the control again.
    QCOMPARE(host.begins, 2);
    QCOMPARE(host.asked.size(), 16);
    // The control was shown again before the retry, so being hidden now is the work of the second
    // pass.
    QVERIFY(host.hidden[0]->isHidden());
    QCOMPARE(host.buttons[0]->text(), QStringLiteral("Start"));
}

void TestCalibration::calibStringUnassigned()
{
    TCalibHost host;
    host.sup->SetCalibrating(true);
    QVERIFY(host.waitStopped());

    // The pass was announced before the missing handler was noticed. There is nothing to retry, so
    // the box has just an OK button, and the cycle ends as after a failure.
    QCOMPARE(host.begins, 1);
    QCOMPARE(host.shown.size(), 1);
    QCOMPARE(host.shown[0].text,
             QStringLiteral("Error: calibration begun, but OnGetCalibString isn't assigned."));
    QCOMPARE(host.shown[0].caption, QStringLiteral("OnGetCalibString Not Assigned"));
    CheckWarning(host.shown[0], QMessageBox::Ok, QMessageBox::Ok);
    QCOMPARE(host.itemTexts(0).first(), QStringLiteral("item 0"));
    QCOMPARE(host.buttons[0]->text(), QStringLiteral("Start"));
    QVERIFY(!host.sup->TimerWindow()->isActive());
}

void TestCalibration::beginCalibRestartsPeriod()
{
    TCalibHost host;
    // A good last channel keeps the cycle going without a box, so the timer can be watched
    // undisturbed.
    host.readings({7});
    const QTimer *timer = host.sup->TimerWindow();

    // Not running: assigning does not start anything.
    host.sup->SetOnBeginCalib({});
    QVERIFY(!timer->isActive());

    // Well into a period, assigning starts a whole new one.
    host.sup->SetCalibrating(true);
    QVERIFY(waitIntoPeriod(timer));
    const int left = timer->remainingTime();
    host.sup->SetOnBeginCalib([](QObject *) {});
    QVERIFY(timer->isActive());
    // At most 60 ms were left, while a new period begins at 100, so a larger value can only come
    // from a restart.
    QVERIFY2(timer->remainingTime() > left, qPrintable(QString::number(timer->remainingTime())));
}

void TestCalibration::calibratingTwice()
{
    TCalibHost host;
    host.readings({7});
    const QTimer *timer = host.sup->TimerWindow();
    host.sup->SetCalibrating(true);
    QVERIFY(waitIntoPeriod(timer));
    const int left = timer->remainingTime();
    host.sup->SetCalibrating(true);
    QVERIFY(timer->isActive());
    // The opposite of the test above: switching on what is already on must not restart the period,
    // so the time left can only have shrunk.
    QVERIFY2(timer->remainingTime() <= left, qPrintable(QString::number(timer->remainingTime())));
}

void TestCalibration::missingItem()
{
    TErrorLog errors;
    // Three items for eight channels: channels 0 to 2 find their item, and channel 3 is the first
    // without one.
    TCalibHost host(1, 3);
    host.readings({0});
    host.sup->SetCalibrating(true);
    // Two messages mean two passes, so the list of questions holds the beginning of the second one
    // as well.
    QVERIFY(QTest::qWaitFor([&] { return errors.messages.size() >= 2; }));

    // Each pass stops at the missing item; the cycle and its timer go on.
    QCOMPARE(errors.messages.first(), QStringLiteral("List index out of bounds (3)"));
    QCOMPARE(host.itemTexts(0).last(), QStringLiteral("Channel 2\treading 2"));
    // Channel 3 is asked before its line fails to find an item. The next question is channel 0
    // again: the rest of the pass is skipped, and the next starts from the beginning.
    QCOMPARE(host.asked.mid(0, 5), (QList<int>{0, 1, 2, 3, 0}));
    QVERIFY(host.sup->Calibrating());
    QVERIFY(host.sup->TimerWindow()->isActive());
    // The error ends the pass before its outcome is judged, so no failure box appears.
    QVERIFY(host.shown.isEmpty());
    host.sup->SetCalibrating(false);
}

void TestCalibration::timerRefusedOnRetry()
{
    TErrorLog errors;
    TCalibHost host;
    host.readings({});
    host.answers = {QMessageBox::Retry};
    host.sup->SetCalibrating(true);
    // Refused only after the first timer has been started, so the first pass still runs and it is
    // the start after the Retry that fails.
    SetSupporterTimersRefused(true);
    QVERIFY(QTest::qWaitFor([&] { return !errors.messages.isEmpty(); }));

    QCOMPARE(errors.messages, QStringList{"Not enough timers available"});
    // The flag keeps the value it was given; no timer runs, so nothing more happens.
    QVERIFY(host.sup->Calibrating());
    QVERIFY(!host.sup->TimerWindow()->isActive());
    QTest::qWait(300);
    // Still the one pass from before the box: the Retry was chosen, but without a timer it never
    // led to a second.
    QCOMPARE(host.begins, 1);
}

void TestCalibration::panelEntries()
{
    TSetupSupporter sup;
    QComboBox *box = nullptr;
    QPushButton *button = nullptr;
    QWidget *hidden = nullptr;
    for (int i = 0; i < TSetupSupporter::MaxCalibPanels; ++i)
        QCOMPARE(sup.AddCalibPanel(&box, i % 2 ? &button : nullptr, &hidden), i);
    QVERIFY_THROWS_EXCEPTION(EListError, sup.AddCalibPanel(&box, &button, &hidden));
    // The refused entry, number 257, has left the list as it was.
    QCOMPARE(sup.CalibPanels().size(), 256);

    // References still null, or no location at all: those controls are left out.
    sup.WriteChannelLine(0, QStringLiteral("ok"));
    sup.StopCalibration();

    // The host's reference set later is found at the next use.
    QWidget window;
    // The supporter follows the stored address at each use, so assigning the variable is enough
    // and no panel has to be added again. All 256 entries now lead to this one box.
    box = new QComboBox(&window);
    box->addItems({QStringLiteral("a"), QStringLiteral("b")});
    sup.WriteChannelLine(1, QStringLiteral("fine"));
    QCOMPARE(box->itemText(1), QStringLiteral("Channel 1\tfine"));
}

QTEST_MAIN(TestCalibration)
#include "tst_calibration.moc"
