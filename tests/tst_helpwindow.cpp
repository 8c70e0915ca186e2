/*
 * Exercises the help window of the setup program: the RTF text it shows, its layout at various
 * screen heights, how it closes, and what its Start button sends. A test builds its own TTestHost,
 * changes settings on host.sup where it needs to, and calls BuildWindows before it looks at the
 * finished forms. The exception is the byte comparison in document, which calls HelpDocument
 * directly. The screen size and the timer refusal are set through global functions, so init and
 * cleanup put them into a known state around each test and data row. Tests that override the
 * screen again do so before creating the host.
 */
#include "supporterhost.h"
#include <controls/boardimage.h>
#include <platform/errors.h>
#include <platform/messages.h>
#include <platform/platformtesting.h>
#include <supporter/helpform.h>
#include <supporter/supportertesting.h>
#include <supporter/techform.h>

#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QWindow>

namespace {

// The Help document for KORVA's KV-DUO-A with the main window's settings.
const char *const DefaultDocument =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 "
    "Verdana;}}{\\colortbl\\red255\\green255\\blue255;\\red255\\green255\\blue64;\\red64\\green64"
    "\\blue255;\\red255\\green64\\blue64;}\\viewkind4\\uc1\\pard\\f0\\fs24\\cf0\r\n"
    "KORVA KV-DUO-A Series Setup Program\\par\\par\r\n"
    "This program will help you configure the option jumpers and settings associated with this "
    "product. You should have the product in-hand when first using this program.\\par\\par\r\n"
    "{\\cf1\\fs32\\b Yellow circles} provide information on configuring jumpers and "
    "switches.\\par\\par\r\n"
    "{\\cf2\\fs32\\b Blue circles} are informational only. They provide information on standard "
    "and optional features of the product family.\\par\\par\r\n"
    "{\\cf3\\fs32\\b Red circles} handle calibration and types of configuration that require "
    "actually controlling the hardware device. Run this setup program again once the card is "
    "installed. Repeat the {\\cf1 setup circles} (using the same settings) to configure this "
    "program, then perform the {\\cf3 calibration circles}.\\par\\par\r\n"
    "{\\fs32\\b General Tips:} Recommended monitor resolution for this setup program is 1280x960 "
    "or larger. On a lower resolution the screen will get crowded quickly. On a higher "
    "resolution you will probably want to resize these screens larger.\\par\\par\r\n"
    "Mouse over the highlight circles to see configuration or information popups for {\\cf1 "
    "setup}, {\\cf2 features}, and {\\cf3 calibration}. Click a highlight circle to make its "
    "popup remain on-screen. You can have all or as many of these popups onscreen at the same "
    "time as you desire.\\par\\par\r\n"
    "}";

// Inserted just before the document's closing brace, so it still uses the font and colour tables
// declared at the top. Two spaces follow \emdash on purpose: RTF takes the first as the end of the
// control word, and only the second is shown as text.
const char *const MultiPortNote =
    "{\\fs32\\b Note:} Make sure to set the jumpers for each option group \\emdash  the "
    "configuration options for each port are handled identically; this program only shows the "
    "setup once, but you need to perform this setup for each group of options on your "
    "device.\\par\\par\r\n";

// Counts the start requests a board image receives.
class TStartCounter : public QObject
{
public:
    // Installed as an event filter on the widgets under test, so it sees an event before the
    // widget handles it. The watched object is recorded rather than a bare number, which lets a
    // test check both who got the request and how often.
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        // MessageOf gives a null pointer for events that carry no TMessage, so m has to be tested
        // before Msg is read.
        if (const TMessage *m = MessageOf(e); m && m->Msg == WM_SETUP_START)
            received.append(watched);
        // False lets the event travel on to the widget, so counting does not change what the board
        // image does.
        return false;
    }
    // In order of arrival, with repeats kept: a request delivered twice to one image makes two
    // entries and fails the comparison in startButton.
    QList<QObject *> received;
};

// A board image of the host's own kind.
class TMyBoardImage : public TBoardImage
{
    Q_OBJECT
public:
    using TBoardImage::TBoardImage;
};

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills the table for the
// test it is named after, and that test then runs once per row, with init and cleanup around each
// run.
class TestHelpWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void document_data();
    void document();
    void documentShownAsRichText();
    void windowAndControls();
    void scaledClientSize_data();
    void scaledClientSize();
    void escapeHides_data();
    void escapeHides();
    void closeKeepsWindow();
    void startButton_data();
    void startButton();
    void timerRefused();
    void ownedByTheMainWindow();
    void opensAtFirstLine_data();
    void opensAtFirstLine();
};

// A screen height of 200 keeps the form at scale 1, so tests that set no size of their own can
// compare against the unscaled layout numbers.
void TestHelpWindow::init()
{
    SetScreenSizeOverride(QSize(1024, 200));
}

// Runs after a failed test too. That matters for timerRefused: a failing check there leaves the
// function early, and without the reset here later tests would still have their timers refused.
void TestHelpWindow::cleanup()
{
    SetScreenSizeOverride(QSize());
    SetSupporterTimersRefused(false);
}

// The expected documents are derived from DefaultDocument by small edits, so a row shows only what
// its setting changes. The base array is const, so each edit works on a copy.
void TestHelpWindow::document_data()
{
    QTest::addColumn<bool>("bSeries");
    QTest::addColumn<bool>("useCardNameB");
    QTest::addColumn<bool>("multiPort");
    QTest::addColumn<bool>("listsCards");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray base(DefaultDocument);
    const QByteArray tail("time as you desire.\\par\\par\r\n");
    const QByteArray listSentence("To see a list of KV-DUO-A cards installed, click \"Display "
                                  "KV-DUO-A Cards Installed\" under the File menu.\\par\\par\r\n");
    // Puts text directly after the last paragraph and before the closing brace. The document must
    // contain the tail: indexOf would otherwise give -1 and the position would be meaningless. The
    // document is taken by value, so base stays as it was.
    auto insertAfterTail = [&](QByteArray doc, const QByteArray &what) {
        const qsizetype at = doc.indexOf(tail) + tail.size();
        return doc.insert(at, what);
    };

    QTest::newRow("main window's settings") << true << false << false << false << base;
    QTest::newRow("bSeries false")
        << false << false << false << false
        << QByteArray(base).replace("KV-DUO-A Series Setup", "KV-DUO-A Setup");
    QTest::newRow("UseCardNameB") << true << true << false << false
                                  << QByteArray(base).replace("KV-DUO-A", "KV-DUO-B");
    QTest::newRow("MultiPort: the note after the tips")
        << true << false << true << false << insertAfterTail(base, MultiPortNote);
    QTest::newRow("installed cards listed")
        << true << false << false << true << insertAfterTail(base, listSentence);
    // The replacement runs after the insertion, so it also reaches the two card names inside the
    // list sentence, not just the one in the title.
    QTest::newRow("MultiPort and cards listed, card B: note first, every name B")
        << true << true << true << true
        << insertAfterTail(base, MultiPortNote + listSentence).replace("KV-DUO-A", "KV-DUO-B");
}

// Checks one set of settings twice: first the raw RTF from HelpDocument, byte for byte, then the
// text the built window and the main window's header show for the same settings.
void TestHelpWindow::document()
{
    QFETCH(bool, bSeries);
    QFETCH(bool, useCardNameB);
    QFETCH(bool, multiPort);
    QFETCH(bool, listsCards);
    QFETCH(QByteArray, expected);

    TTestHost host;
    host.sup->SetbSeries(bSeries);
    host.sup->SetUseCardNameB(useCardNameB);
    host.sup->SetMultiPort(multiPort);
    // Filled by hand from the same settings as the host, so the RTF can be checked without
    // building a window. ListsCards has no setter call here, which is why those rows stop after
    // the byte comparison.
    THelpTexts t;
    t.CompanyName = host.sup->CompanyName();
    t.CardName = useCardNameB ? host.sup->CardNameB() : host.sup->CardNameA();
    t.bSeries = bSeries;
    t.MultiPort = multiPort;
    t.ListsCards = listsCards;
    QCOMPARE(HelpDocument(t), expected);

    // What the built window shows: the document's first line and the header.
    if (listsCards)
        return; // the set-up with installed cards is covered with its registry
    host.sup->BuildWindows();
    const QString card = useCardNameB ? QStringLiteral("KV-DUO-B") : QStringLiteral("KV-DUO-A");
    const QString series = bSeries ? QStringLiteral(" Series") : QString();
    QCOMPARE(host.sup->HelpForm()->HelpRich->document()->firstBlock().text(),
             QStringLiteral("KORVA ") + card + series + QStringLiteral(" Setup Program"));
    QCOMPARE(host.sup->HeaderLabel()->text(), card + series + QStringLiteral(" Setup Program"));
    // The note has to be present exactly when MultiPort is set, so this fails for a missing note
    // as well as for an unwanted one.
    QCOMPARE(host.sup->HelpForm()->HelpRich->toPlainText().contains(QStringLiteral("Note:")),
             multiPort);
}

void TestHelpWindow::documentShownAsRichText()
{
    TTestHost host;
    host.sup->BuildWindows();
    QTextEdit *rich = host.sup->HelpForm()->HelpRich;
    QTextDocument *doc = rich->document();

    // White body text on dark green in Verdana's stand-in, the headings larger, bold and
    // coloured.
    QCOMPARE(rich->palette().color(QPalette::Base), QColor(0, 32, 0));
    const QTextCharFormat body = doc->firstBlock().begin().fragment().charFormat();
    // The document's colour table has no empty first entry, so \cf0 is white and \cf1 to \cf3 are
    // yellow, blue and red.
    QCOMPARE(body.foreground().color(), QColor(255, 255, 255));
    QCOMPARE(QFontInfo(body.font()).family(), QStringLiteral("DejaVu Sans"));
    // QFontInfo above reports the font actually used. This checks the family that was asked for,
    // so a font that came about only through fallback does not pass.
    QVERIFY(QFontDatabase::hasFamily(body.font().family()));
    const QTextCursor yellow = doc->find(QStringLiteral("Yellow circles"));
    QVERIFY(!yellow.isNull());
    // A cursor returned by find stands at the end of its match, and charFormat describes the
    // character before the cursor, here the last letter of the heading.
    QCOMPARE(yellow.charFormat().foreground().color(), QColor(255, 255, 64));
    QVERIFY(yellow.charFormat().font().bold());
    QVERIFY(yellow.charFormat().font().pointSizeF() > body.font().pointSizeF());
    // The word "features" already occurs earlier in plain white text, so the search first moves to
    // "popups for" and continues from there to reach the blue one.
    const QTextCursor blue =
        doc->find(QStringLiteral("features"), doc->find(QStringLiteral("popups for")));
    QCOMPARE(blue.charFormat().foreground().color(), QColor(64, 64, 255));
    const QTextCursor red = doc->find(QStringLiteral("calibration circles"));
    QCOMPARE(red.charFormat().foreground().color(), QColor(255, 64, 64));
    // A backslash or brace in the plain text would mean that RTF control words or group marks were
    // shown instead of interpreted.
    QVERIFY(!rich->toPlainText().contains(QLatin1Char('\\')));
    QVERIFY(!rich->toPlainText().contains(QLatin1Char('{')));
}

void TestHelpWindow::windowAndControls()
{
    TTestHost host;
    host.sup->BuildWindows();
    THelpForm *form = host.sup->HelpForm();

    QCOMPARE(form->objectName(), QStringLiteral("HelpForm"));
    QCOMPARE(form->Caption(), QStringLiteral("Help"));
    QCOMPARE(form->parent(), host.form.get());
    // Above the main window only: transient for it, not above every program.
    QVERIFY(form->StaysOnTop());
    QVERIFY(!(form->windowFlags() & Qt::WindowStaysOnTopHint));
    QVERIFY(form->windowFlags() & Qt::WindowMinMaxButtonsHint);
    QCOMPARE(form->Position(), TPosition::poMainFormCenter);
    QVERIFY(!form->isVisible());

    QCOMPARE(form->HelpLabel->text(), QStringLiteral("How to use this program"));
    QCOMPARE(QFontInfo(form->HelpLabel->font()).family(), QStringLiteral("Liberation Sans"));
    QVERIFY(QFontDatabase::hasFamily(form->HelpLabel->font().family()));
    QCOMPARE(form->HelpLabel->font().pointSize(), 12);
    QVERIFY(form->HelpLabel->font().bold());
    QCOMPARE(form->HelpLabel->geometry().topLeft(), QPoint(0, 0));
    QCOMPARE(form->HelpLabel->width(), form->ClientWidth());
    // The text starts at y = 24, so a taller label would overlap it.
    QVERIFY(form->HelpLabel->height() <= 24);

    QVERIFY(form->HelpRich->isReadOnly());
    QCOMPARE(form->HelpRich->lineWrapMode(), QTextEdit::WidgetWidth);
    QCOMPARE(form->HelpRich->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(form->HelpRich->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    // Unscaled on this short screen: the layout's own numbers.
    QCOMPARE(QSize(form->ClientWidth(), form->ClientHeight()), QSize(305, 138));
    // The heights add up to the client height: 24 for the label, 73 of text and 41 below it. The
    // 41 are an 8 pixel gap, the 25 pixel buttons and another 8 pixels.
    QCOMPARE(form->HelpRich->geometry(), QRect(0, 24, 305, 73));
    QCOMPARE(form->CloseButton->geometry(), QRect(65, 105, 73, 25));
    QCOMPARE(form->StartButton->geometry(), QRect(167, 105, 73, 25));
    QCOMPARE(form->CloseButton->text(), QStringLiteral("Close"));
    QCOMPARE(form->StartButton->text(), QStringLiteral("Start"));

    // Tab order is the order of creation.
    QList<QWidget *> order;
    // The focus chain is a ring, so the walk starts at the text and ends when it comes back to it.
    // The test sits at the bottom of the loop because the start is also the stopping point. Other
    // widgets in the ring are passed over.
    QWidget *w = form->HelpRich;
    do {
        if (w == form->HelpRich || w == form->CloseButton || w == form->StartButton)
            order.append(w);
        w = w->nextInFocusChain();
    } while (w != form->HelpRich);
    QCOMPARE(order, (QList<QWidget *>{form->HelpRich, form->CloseButton, form->StartButton}));
}

// The rows follow a scale of screen height / 300, never below 1, applied to 305 x 138, with exact
// halves rounded to the even number. Height 450 gives 1.5, so 457.5 becomes 458 and the height is
// 207. Height 375 gives 1.25, so 172.5 becomes 172. Height 768 gives 780.8 and 353.28, so 781 x
// 353.
void TestHelpWindow::scaledClientSize_data()
{
    QTest::addColumn<int>("screenHeight");
    QTest::addColumn<QSize>("client");

    QTest::newRow("200: never below scale 1") << 200 << QSize(305, 138);
    QTest::newRow("300: scale 1") << 300 << QSize(305, 138);
    QTest::newRow("375: 381.25 and 172.5 to even") << 375 << QSize(381, 172);
    QTest::newRow("450: 457.5 to even") << 450 << QSize(458, 207);
    QTest::newRow("768: scale 2.56") << 768 << QSize(781, 353);
}

void TestHelpWindow::scaledClientSize()
{
    QFETCH(int, screenHeight);
    QFETCH(QSize, client);

    // Replaces the size set in init, and has to come before BuildWindows, because the form is
    // measured right after building.
    SetScreenSizeOverride(QSize(1600, screenHeight));
    TTestHost host;
    host.sup->BuildWindows();
    THelpForm *form = host.sup->HelpForm();

    // The first pass measures the form as built and then shows it; the second repeats the same
    // checks on the visible form, so a layout that shifts on showing is caught.
    for (int shown = 0; shown < 2; ++shown) {
        QCOMPARE(QSize(form->ClientWidth(), form->ClientHeight()), client);
        // The text fills the width and keeps its margins above and below.
        QCOMPARE(form->HelpRich->geometry(),
                 QRect(0, 24, client.width(), client.height() - 24 - 41));
        // Buttons 8 pixels above the bottom, centred near one and two thirds.
        for (QPushButton *b : {form->CloseButton, form->StartButton}) {
            QCOMPARE(b->size(), QSize(73, 25));
            QCOMPARE(b->geometry().bottom() + 1, client.height() - 8);
        }
        // Half the button width of 73 is 36.5. In the unscaled layout the centres are 65 + 36.5 =
        // 101.5 and 167 + 36.5 = 203.5 of 305, and these proportions must hold at every size. The
        // one pixel of tolerance allows for whole-number positions: at width 381 the ideal Close
        // centre is about 126.8, so x may be 90 or 91.
        const double closeCentre = form->CloseButton->x() + 36.5;
        const double startCentre = form->StartButton->x() + 36.5;
        QVERIFY2(qAbs(closeCentre - client.width() * 101.5 / 305) <= 1.0,
                 qPrintable(QString::number(closeCentre)));
        QVERIFY2(qAbs(startCentre - client.width() * 203.5 / 305) <= 1.0,
                 qPrintable(QString::number(startCentre)));

        // Shown, the window keeps its size and its controls.
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
    }
}

// The strings are object names, which escapeHides looks up with findChild.
void TestHelpWindow::escapeHides_data()
{
    QTest::addColumn<QString>("focus");
    QTest::newRow("focus on Close") << "CloseButton";
    QTest::newRow("focus on Start") << "StartButton";
}

void TestHelpWindow::escapeHides()
{
    QFETCH(QString, focus);
    TTestHost host;
    auto *board = new TBoardImage(host.form->client());
    TStartCounter counter;
    board->installEventFilter(&counter);
    host.sup->BuildWindows();
    THelpForm *form = host.sup->HelpForm();
    form->show();
    form->activateWindow();
    // A widget gets keyboard focus only in an active window, so setFocus below depends on this
    // wait.
    QVERIFY(QTest::qWaitForWindowActive(form));

    auto *button = form->findChild<QPushButton *>(focus);
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Escape);
    QVERIFY(!form->isVisible());
    // Escape is Close's, even from Start: no tour starts.
    QVERIFY(counter.received.isEmpty());
}

// Closing only hides: the same form object must come back with the size and text it had. The odd
// size of 500 x 300 differs from the built one, so a rebuilt or re-scaled form would show up.
void TestHelpWindow::closeKeepsWindow()
{
    TTestHost host;
    host.sup->BuildWindows();
    THelpForm *form = host.sup->HelpForm();
    form->show();
    form->resize(500, 300);
    const QString text = form->HelpRich->toPlainText();

    QTest::mouseClick(form->CloseButton, Qt::LeftButton);
    QVERIFY(!form->isVisible());
    QCOMPARE(host.sup->HelpForm(), form);
    form->SetVisible(true);
    QVERIFY(form->isVisible());
    QCOMPARE(form->size(), QSize(500, 300));
    QCOMPARE(form->HelpRich->toPlainText(), text);
}

void TestHelpWindow::startButton_data()
{
    // The main window's direct children, in order: "plain" a widget, "board" a board
    // image, "mine" a board image of a derived class, "nested" a board image inside a
    // panel. Expected: the index of the child that receives the start request, or -1.
    QTest::addColumn<QStringList>("children");
    QTest::addColumn<int>("receiver");

    QTest::newRow("no board image: only hides") << QStringList{"plain"} << -1;
    QTest::newRow("nothing at all") << QStringList() << -1;
    QTest::newRow("board image") << QStringList{"plain", "board"} << 1;
    QTest::newRow("derived board image counts too") << QStringList{"plain", "mine", "board"} << 1;
    QTest::newRow("the first of two") << QStringList{"board", "mine"} << 0;
    QTest::newRow("only direct children") << QStringList{"nested"} << -1;
}

// Builds the row's children in order, clicks Start and compares who received the request. Index i
// in made matches entry i of the row; for "nested" it is the inner board image, not the panel
// around it.
void TestHelpWindow::startButton()
{
    QFETCH(QStringList, children);
    QFETCH(int, receiver);

    TTestHost host;
    TStartCounter counter;
    QList<QObject *> made;
    for (const QString &kind : children) {
        QWidget *w = nullptr;
        if (kind == QLatin1String("board"))
            w = new TBoardImage(host.form->client());
        else if (kind == QLatin1String("mine"))
            w = new TMyBoardImage(host.form->client());
        else if (kind == QLatin1String("nested"))
            w = new TBoardImage(new QWidget(host.form->client()));
        else
            w = new QWidget(host.form->client());
        // Every child is watched, plain widgets included, so a request sent to the wrong one is
        // recorded and not just missed.
        w->installEventFilter(&counter);
        made.append(w);
    }
    host.sup->BuildWindows();
    THelpForm *form = host.sup->HelpForm();
    form->show();

    QTest::mouseClick(form->StartButton, Qt::LeftButton);
    QVERIFY(!form->isVisible());
    const QList<QObject *> expected =
        receiver < 0 ? QList<QObject *>() : QList<QObject *>{made.at(receiver)};
    // Read straight after the click without waiting, so the request must arrive while the click is
    // being handled.
    QCOMPARE(counter.received, expected);
}

void TestHelpWindow::timerRefused()
{
    TTestHost host;
    // Set only after the host exists, so the refusal is in force for BuildWindows and not for the
    // host's own construction.
    SetSupporterTimersRefused(true);
    try {
        host.sup->BuildWindows();
        // Reached only if BuildWindows returns normally; QFAIL then leaves the test. An exception
        // of another type is not caught here and fails the test as well.
        QFAIL("a refused timer should raise");
    } catch (const EOutOfResources &e) {
        QCOMPARE(e.message(), QStringLiteral("Not enough timers available"));
    }
    // Everything before the timer was done; the flag keeps its value.
    QCOMPARE(host.sup->HeaderLabel()->text(), QStringLiteral("KV-DUO-A Series Setup Program"));
    QVERIFY(host.sup->HelpPending());
    QVERIFY(!host.sup->TimerWindow()->isActive());
}

// Help and Technical Support belong to the main window: transient for it, so they are
// kept above it and minimised with it, instead of floating above every program.
void TestHelpWindow::ownedByTheMainWindow()
{
    TTestHost host;
    // The main window must be shown first: windowHandle() is null until a native window exists,
    // and the comparison below needs a real parent window.
    host.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(host.form.get()));
    host.sup->BuildWindows();
    for (TForm *w :
         {static_cast<TForm *>(host.sup->HelpForm()), static_cast<TForm *>(host.sup->TechForm())}) {
        w->Show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // Stops the test before the next line would go through a null handle.
        QVERIFY(w->windowHandle());
        QCOMPARE(w->windowHandle()->transientParent(), host.form->windowHandle());
        QVERIFY(!(w->windowFlags() & Qt::WindowStaysOnTopHint));
        w->hide();
    }
}

void TestHelpWindow::opensAtFirstLine_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<bool>("listsCards");
    QTest::newRow("1024 x 768") << QSize(1024, 768) << false;
    QTest::newRow("1024 x 768, installed cards listed") << QSize(1024, 768) << true;
    QTest::newRow("1280 x 1024") << QSize(1280, 1024) << false;
    QTest::newRow("1280 x 1024, installed cards listed") << QSize(1280, 1024) << true;
}

// Shows the form twice and expects the title at the top both times. The second round is the
// telling one, since the first leaves the text scrolled to its end.
void TestHelpWindow::opensAtFirstLine()
{
    QFETCH(QSize, screen);
    QFETCH(bool, listsCards);

    SetScreenSizeOverride(screen);
    TTestHost host;
    // Installed before BuildWindows, so the handler is already in place when the help form is
    // made.
    if (listsCards)
        host.sup->SetOnGetCardString([](QObject *, PPCI_COMMON_CONFIG) { return QString(); });
    host.sup->BuildWindows();
    THelpForm *form = host.sup->HelpForm();
    QTextEdit *rich = form->HelpRich;
    const QString title = QStringLiteral("KORVA KV-DUO-A Series Setup Program");

    for (int shown = 0; shown < 2; ++shown) {
        form->Show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QScrollBar *bar = rich->verticalScrollBar();
        // The text is longer than the view, so it could be anywhere.
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), 0);
        // The point is in the view's own coordinates, just inside its top left corner. block()
        // gives the whole paragraph, so the comparison holds even where the title wraps onto a
        // second line.
        QCOMPARE(rich->cursorForPosition(QPoint(4, 4)).block().text(), title);
        // Read to the end, then put away: the next showing starts at the top again.
        bar->setValue(bar->maximum());
        form->CloseButton->click();
        QVERIFY(!form->isVisible());
    }
}

// Classes with Q_OBJECT are defined in this .cpp, one of them in an unnamed namespace, so the
// generated meta-object code has to be included here, after their definitions. Without it the
// program would not link.
QTEST_MAIN(TestHelpWindow)
#include "tst_helpwindow.moc"
