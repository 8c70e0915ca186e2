/*
 * Tests how a set-up program lists the cards recorded in a registry hive, and how its
 * installed-cards and technical-support windows look and behave. A scanning test names a fixture
 * hive, creates a host, assigns a card handler and then calls BuildWindows or lets the idle
 * handler run the set-up. The hive path and the handler must be in place first, because the scan
 * runs during that step. Results are read back from the memo, the header label, the menu and
 * HelpPending. The hive path and screen size live outside the test object, so they are reset after
 * each test.
 */
#include "supporterhost.h"
#include "testsdir.h"
#include <platform/errors.h>
#include <platform/platformtesting.h>
#include <supporter/cardscan.h>
#include <supporter/helpform.h>
#include <supporter/pciform.h>
#include <supporter/techform.h>

#include <QAction>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Joins the name to the data folder without checking that the file exists. The scan row for no
// hive at all relies on this: it passes a name with no file behind it and still gets a usable
// path.
QString fixture(const QString &name)
{
    return TestsDir() + QStringLiteral("/data/") + name;
}

// The host's handler: records which cards it was asked about and answers with a line
// made from the record's own fields.
struct TCardLister
{
    // Device IDs in the order of the calls, as lower-case hex without prefix or leading zeros:
    // 0x0101 is stored as "101". The expected lists in scan_data use the same form.
    QStringList asked;
    // Read at each call, not when handler() is called, so a test may set it at any time before the
    // scan starts.
    bool answerEmpty = false;

    // The returned function keeps a pointer to this lister, so the lister must be alive whenever
    // the function is called. It reads the record through PCC without a null check and therefore
    // needs a valid pointer.
    TPCIEvent handler()
    {
        return [this](QObject *, PPCI_COMMON_CONFIG PCC) {
            const QString id = QString::number(PCC->DeviceID, 16);
            asked.append(id);
            // The ID is recorded before this test, so a card that gets an empty answer still
            // counts as asked. The row with empty answers expects both IDs and yet no line in the
            // memo.
            if (answerEmpty)
                return QString();
            return QStringLiteral("device %1 at IRQ %2").arg(id).arg(PCC->InterruptLine);
        };
    }
};

} // namespace

// QTest runs the private slots in the order declared here. A slot ending in _data fills the table
// for the slot of the same name without that ending, which then runs once per row.
class TestInstalledCards : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void handlerUnassignedReadsNothing();
    void scan_data();
    void scan();
    void recordsHandedOver();
    void storedValueRefused_data();
    void storedValueRefused();
    void handlerErrorEndsSetUp();
    void menuEntry_data();
    void menuEntry();
    void menuEntryShowsWindowAgain();
    void installedCardsWindow();
    void technicalSupportWindow();
};

// Runs before each test function and again before each data row, so the windows are laid out for
// the same 800 by 600 screen whatever display the machine has.
void TestInstalledCards::init()
{
    SetScreenSizeOverride(QSize(800, 600));
}

// Runs after a failed test too. Without it a test that sets no hive, such as
// technicalSupportWindow, would run with the path of the test before it.
void TestInstalledCards::cleanup()
{
    SetHivePath(QString());
    SetScreenSizeOverride(QSize());
}

void TestInstalledCards::handlerUnassignedReadsNothing()
{
    // A hive that would make any scan fail: without the handler nothing may read it.
    SetHivePath(fixture(QStringLiteral("cards_string.reg")));
    TTestHost host;
    host.sup->BuildWindows();

    QVERIFY(host.sup->PCIForm() == nullptr);
    QVERIFY(host.sup->DisplayPCI() == nullptr);
    QVERIFY(host.form->findChild<TPCIForm *>() == nullptr);
    // The first menu keeps its single item. With a handler assigned a second item would stand
    // above it, as menuEntry checks.
    QCOMPARE(host.menuBar()->actions().first()->menu()->actions().size(), 1);
    QCOMPARE(host.sup->HeaderLabel()->text(), QStringLiteral("KV-DUO-A Series Setup Program"));
}

// The asked column holds the IDs the handler must see, memo the resulting text and header the
// label. The two are separate because a record can be found and asked about without giving a line:
// the header follows the lines, not the records.
void TestInstalledCards::scan_data()
{
    QTest::addColumn<QString>("hive");
    QTest::addColumn<bool>("answerEmpty");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QString>("header");

    const QString none = QStringLiteral("No Card Found In Registry");
    const QString found = QStringLiteral("KV-DUO-A Series Setup Program");
    const QString notFound = QStringLiteral("No KV-DUO-A Series Card Found");

    // The hive holds three records, and the middle one has another vendor's ID. It is passed over
    // without a call to the handler, so two IDs are expected from three records.
    QTest::newRow("maker, other vendor, maker: two lines in record order")
        << "cards_three.reg" << false << QStringList{"101", "202"}
        << "device 101 at IRQ 5\ndevice 202 at IRQ 7" << found;
    QTest::newRow("every answer empty")
        << "cards_three.reg" << true << QStringList{"101", "202"} << none << notFound;
    // This row and the next four have no usable count or no data. All of them must end like an
    // empty machine, with the notice in the memo and no error reported, which scan() checks
    // through the error log.
    QTest::newRow("NumDevices 0") << "cards_zero.reg" << false << QStringList() << none << notFound;
    QTest::newRow("NumDevices negative")
        << "cards_negative.reg" << false << QStringList() << none << notFound;
    QTest::newRow("NumDevices not an integer")
        << "cards_badcount.reg" << false << QStringList() << none << notFound;
    QTest::newRow("key missing") << "cards_nokey.reg" << false << QStringList() << none << notFound;
    QTest::newRow("no hive at all")
        << "no-such-file.reg" << false << QStringList() << none << notFound;
    QTest::newRow("stored value shorter than the count: read as far as it goes")
        << "cards_short.reg" << false << QStringList{"101"} << "device 101 at IRQ 5" << found;

    // A count above 64 reads the first 64 records.
    QStringList all;
    QStringList lines;
    // Builds the answers for device IDs 0 to 63 as the handler would word them, with the IRQ as
    // the ID modulo 16. For i = 63 the ID is "3f" and the line is "device 3f at IRQ 15".
    for (int i = 0; i < 64; ++i) {
        all.append(QString::number(i, 16));
        lines.append(QStringLiteral("device %1 at IRQ %2").arg(i, 0, 16).arg(i % 16));
    }
    QTest::newRow("NumDevices 100 with 64 records")
        << "cards_many.reg" << false << all << lines.join(QLatin1Char('\n')) << found;
    // The stored value may hold more than 64 records as long as it does not exceed the count: 65
    // records under a count of 100 are accepted, and the last is left unread.
    QTest::newRow("NumDevices 100 with 65 records: the first 64")
        << "cards_toomany.reg" << false << all << lines.join(QLatin1Char('\n')) << found;
}

void TestInstalledCards::scan()
{
    QFETCH(QString, hive);
    QFETCH(bool, answerEmpty);
    QFETCH(QStringList, asked);
    QFETCH(QString, memo);
    QFETCH(QString, header);

    SetHivePath(fixture(hive));
    TErrorLog errors;
    TTestHost host;
    TCardLister lister;
    lister.answerEmpty = answerEmpty;
    // Must come before BuildWindows. With no handler assigned there is no PCIForm at all, as
    // handlerUnassignedReadsNothing shows, and the checks below would have nothing to look at.
    host.sup->SetOnGetCardString(lister.handler());
    host.sup->BuildWindows();

    QCOMPARE(errors.messages, QStringList());
    QCOMPARE(lister.asked, asked);
    QVERIFY(host.sup->PCIForm());
    QCOMPARE(host.sup->PCIForm()->PCIMemo->toPlainText(), memo);
    QCOMPARE(host.sup->HeaderLabel()->text(), header);
    QVERIFY(host.sup->HelpPending());
}

void TestInstalledCards::recordsHandedOver()
{
    SetHivePath(fixture(QStringLiteral("cards_three.reg")));
    TTestHost host;
    QList<PCI_COMMON_CONFIG> seen;
    QList<QObject *> senders;
    host.sup->SetOnGetCardString([&](QObject *Sender, PPCI_COMMON_CONFIG PCC) {
        senders.append(Sender);
        // Copies the whole record during the call, so the checks after BuildWindows do not depend
        // on how long the scan keeps the memory behind PCC valid.
        seen.append(*PCC);
        return QStringLiteral("card");
    });
    host.sup->BuildWindows();

    QCOMPARE(senders, (QList<QObject *>{host.sup, host.sup}));
    // Also guards the index below: a failed QCOMPARE leaves the function before seen[1] is
    // reached.
    QCOMPARE(seen.size(), 2);
    // The third stored record, fields at their offsets.
    const PCI_COMMON_CONFIG &r = seen[1];
    QCOMPARE(r.VendorID, quint16(0x7A3C));
    QCOMPARE(r.DeviceID, quint16(0x0202));
    QCOMPARE(r.Command, quint16(0x0003));
    QCOMPARE(r.Status, quint16(0x0280));
    QCOMPARE(r.RevisionID, quint8(1));
    QCOMPARE(r.BaseClass, quint8(0x07));
    QCOMPARE(r.SubClass, quint8(0x80));
    QCOMPARE(r.BaseAddresses[0], quint32(0xE001));
    QCOMPARE(r.SubVendorID, quint16(0x7A3C));
    QCOMPARE(r.SubSystemID, quint16(0x22));
    QCOMPARE(r.InterruptLine, quint8(7));
    QCOMPARE(r.InterruptPin, quint8(1));
    QCOMPARE(host.sup->PCIForm()->PCIMemo->toPlainText(), QStringLiteral("card\ncard"));
}

// The last row shows which limit applies. The length is held against the count as stored, not
// against the cap of 64: 66 records under a count of 65 are refused, while scan_data has 65
// records under a count of 100 accepted.
void TestInstalledCards::storedValueRefused_data()
{
    QTest::addColumn<QString>("hive");
    QTest::newRow("longer than the count's records") << "cards_long.reg";
    QTest::newRow("string type") << "cards_string.reg";
    QTest::newRow("integer type") << "cards_dword.reg";
    QTest::newRow("count 65 with 66 records: longer than the count's records")
        << "cards_toomany_long.reg";
}

void TestInstalledCards::storedValueRefused()
{
    QFETCH(QString, hive);
    SetHivePath(fixture(hive));
    TErrorLog errors;
    TTestHost host;
    TCardLister lister;
    host.sup->SetOnGetCardString(lister.handler());
    host.form->show();
    // Runs the set-up from the idle handler instead of calling BuildWindows, so the error arrives
    // in the error log and does not leave the test function as an exception. The lambda refers to
    // the local host, so it must not run after this test; the last check confirms that it has been
    // removed.
    TApplication::instance()->setOnIdle(
        [&host](bool &Done) { host.sup->IdleSetup(TApplication::instance(), Done); });
    RunLoop(400);

    QCOMPARE(errors.messages, QStringList{"Invalid data type for 'PCICommonConfig'"});
    QVERIFY(lister.asked.isEmpty());
    // The set-up ended in the scan: the window is up without a list, nothing after the
    // scan happened, and the set-up is not tried again.
    QVERIFY(host.sup->PCIForm()->isVisible());
    QCOMPARE(host.sup->PCIForm()->PCIMemo->toPlainText(), QString());
    // The header still has its initial text. A scan that failed must not be shown as one that
    // found no card, so neither of the two texts used in scan_data may appear.
    QCOMPARE(host.sup->HeaderLabel()->text(), QStringLiteral("HeaderLabel"));
    QVERIFY(!host.sup->HelpPending());
    QVERIFY(!host.sup->HelpForm()->isVisible());
    QVERIFY(!HasIdleHandler());
}

void TestInstalledCards::handlerErrorEndsSetUp()
{
    SetHivePath(fixture(QStringLiteral("cards_three.reg")));
    TTestHost host;
    int calls = 0;
    host.sup->SetOnGetCardString([&calls](QObject *, PPCI_COMMON_CONFIG) -> QString {
        // The first card gets its answer and the second throws, so the error strikes with the scan
        // half done.
        if (++calls == 2)
            throw EPlatformError(QStringLiteral("The card does not answer"));
        return QStringLiteral("first card");
    });
    try {
        host.sup->BuildWindows();
        QFAIL("the handler's error should leave the set-up");
    } catch (const EPlatformError &e) {
        QCOMPARE(e.message(), QStringLiteral("The card does not answer"));
    }
    // The line of the first card is already in the memo when the second call throws, so lines are
    // entered while the scan goes on and are not taken back on an error.
    QCOMPARE(host.sup->PCIForm()->PCIMemo->toPlainText(), QStringLiteral("first card"));
    QCOMPARE(host.sup->HeaderLabel()->text(), QStringLiteral("HeaderLabel"));
    QVERIFY(!host.sup->HelpPending());
}

// The last column is the index of the menu that must receive the entry, or -1 when none may. The
// title has to match "&File" exactly, ampersand and case included, and the first match wins.
void TestInstalledCards::menuEntry_data()
{
    QTest::addColumn<bool>("withMenuBar");
    QTest::addColumn<QStringList>("menus");
    QTest::addColumn<int>("menuWithEntry");

    QTest::newRow("&File first") << true << QStringList{"&File", "&Help"} << 0;
    QTest::newRow("&File after others") << true << QStringList{"&Settings", "&File"} << 1;
    QTest::newRow("two &File: the first") << true << QStringList{"&Help", "&File", "&File"} << 1;
    QTest::newRow("File without ampersand") << true << QStringList{"File", "&Help"} << -1;
    QTest::newRow("&file in other case") << true << QStringList{"&file", "&FILE"} << -1;
    QTest::newRow("no main menu") << false << QStringList() << -1;
}

void TestInstalledCards::menuEntry()
{
    QFETCH(bool, withMenuBar);
    QFETCH(QStringList, menus);
    QFETCH(int, menuWithEntry);

    SetHivePath(fixture(QStringLiteral("cards_three.reg")));
    TTestHost host(menus, withMenuBar);
    TCardLister lister;
    host.sup->SetOnGetCardString(lister.handler());
    host.sup->BuildWindows();

    // The window is built and filled whether or not the entry could be added.
    QVERIFY(host.sup->PCIForm()->isVisible());
    QCOMPARE(lister.asked.size(), 2);

    // With no main menu the list of menus is empty, so the loop body, which uses menuBar(), does
    // not run in that row.
    for (int i = 0; i < menus.size(); ++i) {
        const QList<QAction *> items = host.menuBar()->actions().at(i)->menu()->actions();
        if (i == menuWithEntry) {
            // The new entry goes in above the existing &Exit, so the menu has two items and &Exit
            // stays last. In the other menus the single item must be untouched.
            QCOMPARE(items.size(), 2);
            QCOMPARE(items.first(), host.sup->DisplayPCI());
            QCOMPARE(items.first()->objectName(), QStringLiteral("DisplayPCI"));
            QCOMPARE(items.first()->text(), QStringLiteral("Display KV-DUO-A Cards Installed"));
            QCOMPARE(items.last()->text(), QStringLiteral("&Exit"));
        } else {
            QCOMPARE(items.size(), 1);
        }
    }
    if (menuWithEntry < 0)
        QVERIFY(host.sup->DisplayPCI() == nullptr);
}

void TestInstalledCards::menuEntryShowsWindowAgain()
{
    SetHivePath(fixture(QStringLiteral("cards_three.reg")));
    TTestHost host;
    TCardLister lister;
    host.sup->SetOnGetCardString(lister.handler());
    // Set before BuildWindows, which creates both the menu entry and the window whose texts are
    // checked for the other card name.
    host.sup->SetUseCardNameB(true);
    host.sup->BuildWindows();
    TPCIForm *form = host.sup->PCIForm();

    QCOMPARE(host.sup->DisplayPCI()->text(), QStringLiteral("Display KV-DUO-B Cards Installed"));
    QCOMPARE(form->Caption(), QStringLiteral("KV-DUO-B Cards installed"));
    form->CloseButton->click();
    QVERIFY(!form->isVisible());
    host.sup->DisplayPCI()->trigger();
    QVERIFY(form->isVisible());
    // Shown again, not filled again.
    QCOMPARE(lister.asked.size(), 2);
    QCOMPARE(form->PCIMemo->toPlainText(),
             QStringLiteral("device 101 at IRQ 5\ndevice 202 at IRQ 7"));
}

void TestInstalledCards::installedCardsWindow()
{
    SetHivePath(fixture(QStringLiteral("cards_three.reg")));
    TTestHost host;
    TCardLister lister;
    host.sup->SetOnGetCardString(lister.handler());
    host.sup->BuildWindows();
    TPCIForm *form = host.sup->PCIForm();

    QCOMPARE(form->objectName(), QStringLiteral("PCIForm"));
    QCOMPARE(form->parent(), host.form.get());
    // Above the main window only: transient for it, not above every program.
    QVERIFY(form->StaysOnTop());
    QVERIFY(!(form->windowFlags() & Qt::WindowStaysOnTopHint));
    QVERIFY(form->windowFlags() & Qt::WindowMinMaxButtonsHint);
    QCOMPARE(form->Position(), TPosition::poDefaultPosOnly);
    QVERIFY(form->PCIMemo->isReadOnly());
    QCOMPARE(QFontInfo(form->PCIMemo->font()).family(), QStringLiteral("Liberation Sans"));
    QVERIFY(QFontDatabase::hasFamily(form->PCIMemo->font().family()));
    QCOMPARE(form->PCIMemo->font().pointSize(), 10);
    QVERIFY(form->PCIMemo->font().bold());
    QCOMPARE(form->PCIMemo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(form->PCIMemo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    // Fitted to the children; the button keeps the place it got from the outer width
    // before the fit: (320 - 73) div 2 = 123, moved left by the fit's 8.
    QCOMPARE(QSize(form->ClientWidth(), form->ClientHeight()), QSize(305, 122));
    QCOMPARE(form->PCIMemo->geometry(), QRect(0, 0, 305, 89));
    QCOMPARE(form->CloseButton->geometry(), QRect(115, 97, 73, 25));

    // The memo follows the window, the button keeps to the bottom edge.
    form->SetClientWidth(405);
    form->SetClientHeight(222);
    QCOMPARE(form->PCIMemo->geometry(), QRect(0, 0, 405, 189));
    QCOMPARE(form->CloseButton->y(), 197);

    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    // The key goes to the memo, not to the form, so this also checks that a read-only memo does
    // not keep Escape from closing the window.
    QTest::keyClick(form->PCIMemo, Qt::Key_Escape);
    QVERIFY(!form->isVisible());
}

void TestInstalledCards::technicalSupportWindow()
{
    TTestHost host;
    // Neither a hive nor a handler is set here: the support window is built even when there is no
    // card list.
    host.sup->BuildWindows();
    TTechForm *form = host.sup->TechForm();

    QCOMPARE(form->objectName(), QStringLiteral("TechForm"));
    QCOMPARE(form->Caption(), QStringLiteral("Technical Support"));
    QCOMPARE(form->parent(), host.form.get());
    QVERIFY(!form->isVisible());
    // Above the main window only: transient for it, not above every program.
    QVERIFY(form->StaysOnTop());
    QVERIFY(!(form->windowFlags() & Qt::WindowStaysOnTopHint));
    QVERIFY(form->windowFlags() & Qt::WindowMinMaxButtonsHint);
    QCOMPARE(form->Position(), TPosition::poDefaultPosOnly);
    QVERIFY(form->TechMemo->isReadOnly());
    QCOMPARE(form->TechMemo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(form->TechMemo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(form->TechMemo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(form->TechMemo->font(), form->font());

    // Lines wrapped on screen add no line break to toPlainText(), so the split gives the stored
    // paragraphs at any width: two texts with an empty one between them.
    const QStringList paragraphs = form->TechMemo->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(paragraphs.size(), 3);
    QCOMPARE(paragraphs[0],
             QStringLiteral("There are several ways to get technical support. First and fastest "
                            "is to skim the relevant sections of the manual. However, some "
                            "questions require personal assistance, and KORVA stands ready to "
                            "provide that help. You can call us between 8 am and 5 pm Pacific "
                            "Time at 1-800-555-0142 for any of your product questions."));
    QCOMPARE(paragraphs[1], QString());
    QCOMPARE(paragraphs[2],
             QStringLiteral("In order to provide the best and fastest support possible, we ask "
                            "that you be at your computer when you call, and have the KORVA "
                            "product manual and VELMIRA CD at hand."));

    QCOMPARE(QSize(form->ClientWidth(), form->ClientHeight()), QSize(305, 122));
    QCOMPARE(form->TechMemo->geometry(), QRect(0, 0, 305, 89));
    QCOMPARE(form->CloseButton->geometry(), QRect(116, 97, 73, 25));
    QCOMPARE(form->CloseButton->text(), QStringLiteral("Close"));

    // Not scaled, but resizable: memo stretches, the button stays centred at the bottom.
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    form->SetClientWidth(505);
    form->SetClientHeight(222);
    // The window grows by 200 across and 100 down. Centring gives (505 - 73) / 2 = 216 for the
    // button, just as (305 - 73) / 2 = 116 did before, and its top moves from 97 to 197.
    QCOMPARE(form->TechMemo->geometry(), QRect(0, 0, 505, 189));
    QCOMPARE(form->CloseButton->geometry(), QRect(216, 197, 73, 25));

    QTest::keyClick(form->CloseButton, Qt::Key_Escape);
    QVERIFY(!form->isVisible());
}

// Written out because the tests need a TApplication, whose idle handler storedValueRefused uses;
// QTEST_MAIN would create a plain Qt application object. It must exist before any window is made.
// qExec returns the number of failed tests, which becomes the exit code.
int main(int argc, char **argv)
{
    TApplication app(argc, argv);
    TestInstalledCards tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_installedcards.moc"
