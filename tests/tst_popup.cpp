/*
 * Drives the popup window of a highlighted circle on a board image through Qt Test and checks its
 * layout, placement, focus, closing and lifetime. Apart from the pixel-rounding check, a test
 * builds a local TestBoard, adds circles and perhaps a panel, and calls Enter to open the popup,
 * which it then reads from the circle through Popup(). The panel has to be set up before Enter,
 * because the popup takes over its place, text, anchors and activation handler. Results that
 * depend on the window system or a timer are polled with the QTRY macros, the rest are compared at
 * once. The screen size and pointer position are process-wide overrides, so they are reset around
 * each test.
 */
#include "highlightboard.h"
#include <platform/anchors.h>
#include <platform/platformtesting.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>

// Qt Test runs each private slot as a test and calls it once per row of the slot with the same
// name plus "_data". A failed QCOMPARE or QVERIFY returns from the slot at once, so the boards are
// locals that clean themselves up on any exit.
class TestPopup : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every data row. The fixed size makes the expected positions independent of the
    // real monitor and is large enough that the placement tests are not pushed back by the screen
    // edges; keptOnScreen replaces it with a smaller one.
    void init() { SetScreenSizeOverride(QSize(1920, 1080)); }
    // Runs after every data row, also after a failed one, so a small screen or a pinned pointer
    // position from one test cannot reach the next.
    void cleanup()
    {
        SetScreenSizeOverride(QSize());
        SetCursorPosOverride(std::nullopt);
    }

    // The client height adds up as panel height + 1, memo height, a gap of 6, buttons of 25 and a
    // status bar of 19. The first row gives 137 + 1 + 58 + 6 + 25 + 19 = 246, with the memo
    // starting at 137 + 1 = 138.
    void layoutWithPanel_data()
    {
        QTest::addColumn<QSize>("panelSize");
        QTest::addColumn<int>("memoHeight");
        QTest::addColumn<uint>("anchors");
        QTest::addColumn<QSize>("client");
        QTest::addColumn<int>("memoTop");
        QTest::addColumn<int>("panelWidth");

        // The frame of a tool window is known only once it shows, so the 194 x 122
        // minimum applies to the window without it here.
        QTest::newRow("163 x 137 panel")
            << QSize(163, 137) << 58 << uint(akLeft | akTop) << QSize(194, 246) << 138 << 163;
        // With all four anchors the panel stretches to the client width, 163 to 194, but keeps its
        // height of 137, as the test compares the height with the original one.
        QTest::newRow("panel anchored on all sides")
            << QSize(163, 137) << 58 << uint(akLeft | akTop | akRight | akBottom) << QSize(194, 246)
            << 138 << 194;
        // The panel is wider than the minimum, so it sets the client width. The height is 20 + 1 +
        // 80 + 50 = 151, already above 122.
        QTest::newRow("wide panel, tall memo")
            << QSize(300, 20) << 80 << uint(akLeft | akTop) << QSize(300, 151) << 21 << 300;
        // The parts need just 10 + 1 + 10 + 50 = 71 pixels, so the height is raised to 122. The
        // spare 51 pixels go above the memo, which moves from 11 to 62 and stays next to the
        // buttons; the panel, anchored left and top, keeps its width of 50.
        QTest::newRow("tiny panel raised to the minimum")
            << QSize(50, 10) << 10 << uint(akLeft | akTop) << QSize(194, 122) << 62 << 50;
    }

    // Checks the same geometry three times: right after Enter, once the window is exposed, and
    // after a resize. The second pass catches a layout that shifts when the real window frame
    // arrives.
    void layoutWithPanel()
    {
        QFETCH(QSize, panelSize);
        QFETCH(int, memoHeight);
        QFETCH(uint, anchors);
        QFETCH(QSize, client);
        QFETCH(int, memoTop);
        QFETCH(int, panelWidth);

        TestBoard board;
        TRadioPanel *panel =
            board.panel(QStringLiteral("BasePanel"), QRect(QPoint(62, 144), panelSize));
        // The memo height and final anchors must be set before Enter, since the popup computes its
        // size from them when it opens.
        panel->SetMemoHeight(memoHeight);
        panel->SetFinalAnchors(anchors);
        TBoardHighlight *h = board.circle(QStringLiteral("&Base Address"), htSettings, panel);
        Enter(h);
        TPopupForm *popup = h->Popup();
        QVERIFY(popup);

        // The remaining positions follow from the client size. The buttons start at ch - 44, which
        // is 25 for themselves plus 19 for the status bar; Done starts at cw - 64, its width of 58
        // plus a margin of 6; Next is centred, at (194 - 58) / 2 = 68 in the narrowest popup.
        const int cw = client.width();
        const int ch = client.height();
        QCOMPARE(popup->size(), client);
        QCOMPARE(popup->minimumSize(), client);
        QCOMPARE(popup->StatusMemo()->geometry(), QRect(6, memoTop, cw - 12, memoHeight));
        QCOMPARE(popup->PreviousButton()->geometry(), QRect(6, ch - 44, 58, 25));
        QCOMPARE(popup->NextButton()->geometry(), QRect((cw - 58) / 2, ch - 44, 58, 25));
        QCOMPARE(popup->DoneButton()->geometry(), QRect(cw - 64, ch - 44, 58, 25));
        QCOMPARE(popup->PopupStatus()->geometry(), QRect(0, ch - 19, cw, 19));
        QCOMPARE(panel->geometry(), QRect(0, 0, panelWidth, panelSize.height()));

        // Showing lays the window out: nothing may move.
        QVERIFY(QTest::qWaitForWindowExposed(popup));
        QCOMPARE(popup->client()->geometry(), QRect(QPoint(0, 0), client));
        QCOMPARE(popup->minimumSize(), client);
        QCOMPARE(popup->StatusMemo()->geometry(), QRect(6, memoTop, cw - 12, memoHeight));
        QCOMPARE(popup->DoneButton()->geometry(), QRect(cw - 64, ch - 44, 58, 25));
        QCOMPARE(panel->geometry(), QRect(0, 0, panelWidth, panelSize.height()));

        // The user enlarges it: the memo grows, the buttons and status bar follow.
        popup->resize(cw + 40, ch + 30);
        // The resize may reach the children later through events, so the first comparison polls;
        // once the memo has its new size the others can be compared directly. Its width is cw - 12
        // + 40 = cw + 28, and all the extra height goes to it.
        QTRY_COMPARE(popup->StatusMemo()->geometry(), QRect(6, memoTop, cw + 28, memoHeight + 30));
        QCOMPARE(popup->DoneButton()->geometry(), QRect(cw - 24, ch - 14, 58, 25));
        QCOMPARE(popup->PreviousButton()->geometry(), QRect(6, ch - 14, 58, 25));
        QCOMPARE(popup->PopupStatus()->geometry(), QRect(0, ch + 11, cw + 40, 19));
    }

    // Follows everything that passes from the circle and its panel to the popup: title, type,
    // parentage, memo text, anchors and the activation handler.
    void popupTakesOverThePanel()
    {
        TestBoard board;
        const QStringList lines{QStringLiteral("Enter the base address."),
                                QStringLiteral("Then set the jumpers.")};
        TRadioPanel *panel =
            board.panel(QStringLiteral("BasePanel"), QRect(62, 144, 163, 137), lines);
        int activations = 0;
        QObject *activatedBy = nullptr;
        bool circleActiveFirst = false;
        TBoardHighlight *h = nullptr;
        // The handler captures h by reference while it is still null. That works because it first
        // runs when the popup is activated, after Enter, and by then h points to the circle;
        // activating the panel earlier would dereference null.
        panel->SetOnActivate([&](QObject *Sender) {
            ++activations;
            activatedBy = Sender;
            circleActiveFirst = h->PopupActive();
        });
        h = board.circle(QStringLiteral("&Base Address"), htCalibration, panel);
        Enter(h);
        TPopupForm *popup = h->Popup();
        QVERIFY(popup);

        // The ampersand that marks a shortcut in the circle's title is dropped for the caption.
        QCOMPARE(popup->Caption(), QStringLiteral("Base Address"));
        QCOMPARE(popup->tag(), int(htCalibration));
        QCOMPARE(h->Popup(), popup);
        // The circle is the popup's QObject parent and therefore owns it;
        // destroyedWithItsHighlight relies on this.
        QCOMPARE(popup->parent(), h);
        QVERIFY(popup->windowFlags().testFlag(Qt::Tool));
        QVERIFY(popup->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

        // The panel is reparented into the client area rather than copied, so its child controls
        // and their values move with it.
        QCOMPARE(panel->parentWidget(), popup->client());
        QVERIFY(panel->isVisible());
        QVERIFY(panel->InPopup());
        QCOMPARE(panel->PopupMemo(), popup->StatusMemo());
        QCOMPARE(Anchors(panel), panel->FinalAnchors());

        QCOMPARE(popup->StatusMemo()->objectName(), QStringLiteral("StatusMemo"));
        QCOMPARE(popup->StatusMemo()->toPlainText(), lines.join(QLatin1Char('\n')));
        QVERIFY(popup->StatusMemo()->isReadOnly());
        QCOMPARE(popup->StatusMemo()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(popup->StatusMemo()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(popup->PopupStatus()->objectName(), QStringLiteral("PopupStatus"));
        QVERIFY(popup->PopupStatus()->currentMessage().isEmpty());
        QCOMPARE(popup->PreviousButton()->text(), QStringLiteral("Previous"));
        QCOMPARE(popup->NextButton()->text(), QStringLiteral("Next"));
        QCOMPARE(popup->DoneButton()->text(), QStringLiteral("Done"));
        QCOMPARE(Anchors(popup->NextButton()), TAnchors(akBottom));

        // The panel's activation handler became the popup's; it runs after the circle has
        // taken the activation.
        QTRY_VERIFY(popup->isActiveWindow());
        // The window system may activate a window more than once, so the count has a lower bound
        // instead of an exact value. The sender is the popup although the handler was set on the
        // panel.
        QVERIFY(activations >= 1);
        QCOMPARE(activatedBy, popup);
        QVERIFY(circleActiveFirst);
    }

    void focusGoesToPanelOrDone_data()
    {
        QTest::addColumn<bool>("withPanel");
        QTest::newRow("panel") << true;
        QTest::newRow("no panel") << false;
    }

    // When the popup becomes active the keyboard focus goes to the panel if there is one, and
    // otherwise to Done. The panel must report being entered exactly once, so a second focus
    // change during opening would fail here.
    void focusGoesToPanelOrDone()
    {
        QFETCH(bool, withPanel);
        TestBoard board;
        TRadioPanel *panel =
            withPanel ? board.panel(QStringLiteral("BasePanel"), QRect(62, 144, 163, 137))
                      : nullptr;
        int entered = 0;
        if (panel)
            QObject::connect(panel, &TRadioPanel::entered, [&entered] { ++entered; });
        TBoardHighlight *h = board.circle(QStringLiteral("&Base Address"), htSettings, panel);
        Enter(h);
        TPopupForm *popup = h->Popup();
        QTRY_VERIFY(popup->isActiveWindow());
        if (withPanel) {
            QTRY_COMPARE(QApplication::focusWidget(), panel);
            QCOMPARE(entered, 1);
        } else {
            QTRY_COMPARE(QApplication::focusWidget(), popup->DoneButton());
        }
    }

    void withoutPanel()
    {
        TestBoard board;
        TBoardHighlight *h = board.circle(QStringLiteral("&Mystery"));
        const QPoint corner = board.form->frameGeometry().topLeft();
        Enter(h);
        TPopupForm *popup = h->Popup();
        QVERIFY(popup);
        // Without a panel the memo starts at 33, so the height is 33 + 58 + 50 = 141, and the
        // width is the minimum of 194.
        QCOMPARE(popup->size(), QSize(194, 141));
        QCOMPARE(popup->StatusMemo()->geometry(), QRect(6, 33, 182, 58));
        QVERIFY(popup->StatusMemo()->toPlainText().isEmpty());
        // 38 pixels below the board image, counted from the main window's corner.
        QCOMPARE(popup->pos() - corner, QPoint(222, 66 + 400 + 38));
    }

    // A status line longer than the popup is wide is cut with an ellipsis where it is
    // drawn; the popup keeps its size whatever the line.
    void longStatusLineKeepsTheSize()
    {
        TestBoard board;
        TRadioPanel *panel = board.panel(QStringLiteral("BasePanel"), QRect(62, 144, 163, 137));
        TBoardHighlight *h = board.circle(QStringLiteral("&Base Address"), htSettings, panel);
        Enter(h);
        TPopupForm *popup = h->Popup();
        QVERIFY(QTest::qWaitForWindowExposed(popup));
        const QSize before = popup->size();
        const QSize least = popup->minimumSize();
        QStatusBar *bar = popup->PopupStatus();
        // Renders the bar into an image, so the test can compare what is painted and not just the
        // stored message.
        const auto drawn = [bar] {
            QImage image(bar->size(), QImage::Format_RGB32);
            bar->render(&image);
            return image;
        };
        const QImage empty = drawn();
        bar->showMessage(QStringLiteral("300-31F: in use by a device the firmware names, below "
                                        "100 is the system's own, and so on past the edge"));
        // Lets layout requests posted by the new message run first; otherwise a popup that grows
        // late would still pass the size checks below.
        QCoreApplication::processEvents();
        QCOMPARE(popup->size(), before);
        QCOMPARE(popup->minimumSize(), least);
        QCOMPARE(bar->geometry(), QRect(0, popup->ClientHeight() - 19, popup->ClientWidth(), 19));
        // Drawn as the line cut short with an ellipsis would be, not cut mid-word.
        const QImage shown = drawn();
        const QString line = bar->currentMessage();
        // Builds the reference picture by shortening the text beforehand to the bar's width less
        // 12 and drawing it again. If the bar shortens the full line to the same width, both
        // pictures are identical.
        bar->showMessage(bar->fontMetrics().elidedText(line, Qt::ElideRight, bar->width() - 12));
        // Proves that the text really was too long; with a line that fits, the picture comparison
        // would hold without any shortening. The check against the empty bar rules out two blank
        // pictures in the same way.
        QVERIFY(bar->currentMessage().endsWith(QChar(0x2026)));
        QCOMPARE(shown, drawn());
        QVERIFY(shown != empty);
    }

    // The place, on the screen, counted from the main window's outer corner: where a
    // window at the screen's origin shows it, and as far from the photograph wherever the
    // window is.
    void placementFollowsBoardImage_data()
    {
        QTest::addColumn<bool>("withPanel");
        QTest::addColumn<QPoint>("boardMove");
        QTest::addColumn<QPoint>("window");
        QTest::addColumn<QPoint>("expected");
        const QPoint origin(0, 0);
        QTest::newRow("board where the layout put it")
            << true << QPoint(0, 0) << origin << QPoint(62, 144);
        QTest::newRow("board moved right and down")
            << true << QPoint(30, 50) << origin << QPoint(92, 194);
        QTest::newRow("board moved left and up")
            << true << QPoint(-20, -10) << origin << QPoint(42, 134);
        QTest::newRow("window moved")
            << true << QPoint(0, 0) << QPoint(300, 120) << QPoint(62, 144);
        QTest::newRow("window moved, board moved")
            << true << QPoint(30, 50) << QPoint(40, 25) << QPoint(92, 194);
        // Without a panel: at the board's left edge, 38 pixels below it, wherever it is.
        QTest::newRow("no panel, board where the layout put it")
            << false << QPoint(0, 0) << origin << QPoint(222, 66 + 400 + 38);
        QTest::newRow("no panel, board moved right and down")
            << false << QPoint(30, 50) << origin << QPoint(252, 116 + 400 + 38);
        QTest::newRow("no panel, window moved")
            << false << QPoint(0, 0) << QPoint(500, 60) << QPoint(222, 66 + 400 + 38);
    }

    void placementFollowsBoardImage()
    {
        QFETCH(bool, withPanel);
        QFETCH(QPoint, boardMove);
        QFETCH(QPoint, window);
        QFETCH(QPoint, expected);
        TestBoard board;
        board.form->move(window);
        TRadioPanel *panel =
            withPanel ? board.panel(QStringLiteral("BasePanel"), QRect(62, 144, 163, 137))
                      : nullptr;
        TBoardHighlight *h = board.circle(QStringLiteral("&Base Address"), htSettings, panel);
        // This has to come before the move. Painting after it would record the moved place as the
        // designed one, and the popup would then see no shift to follow.
        board.image->grab(); // the first paint records the designed position
        QCOMPARE(QPoint(board.image->DesignLeft(), board.image->DesignTop()), QPoint(222, 66));
        board.image->move(board.image->pos() + boardMove);

        Enter(h);
        QCOMPARE(QPoint(h->Popup()->Left(), h->Popup()->Top()) - window, expected);
    }

    // A popup shown again after the photograph moved on the screen (the main window was
    // moved or resized) moves with it, and keeps a place the user gave it.
    void reshownPopupFollowsThePhotograph_data()
    {
        QTest::addColumn<QPoint>("userMove");
        QTest::addColumn<QPoint>("windowMove");
        QTest::addColumn<QPoint>("boardMove");
        QTest::newRow("window moved") << QPoint() << QPoint(200, 100) << QPoint();
        QTest::newRow("board moved in the window") << QPoint() << QPoint() << QPoint(-30, 40);
        QTest::newRow("moved by the user, then the window")
            << QPoint(25, -15) << QPoint(120, 80) << QPoint();
        QTest::newRow("nothing moved") << QPoint() << QPoint() << QPoint();
    }

    // Opens the popup, optionally drags it, hides it through Done, moves the window or the image,
    // and opens it again. The expected place is the last one plus both moves.
    void reshownPopupFollowsThePhotograph()
    {
        QFETCH(QPoint, userMove);
        QFETCH(QPoint, windowMove);
        QFETCH(QPoint, boardMove);
        TestBoard board;
        board.form->move(0, 0);
        TRadioPanel *panel = board.panel(QStringLiteral("BasePanel"), QRect(62, 144, 163, 137));
        TBoardHighlight *h = board.circle(QStringLiteral("&Base Address"), htSettings, panel);
        board.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(board.form.get()));
        Enter(h);
        TPopupForm *popup = h->Popup();
        QVERIFY(QTest::qWaitForWindowExposed(popup));
        popup->move(popup->pos() + userMove);
        // Taken after the user's move, so the dragged offset is part of the starting point. A
        // reopening that computed the place afresh would lose (25, -15) and fail that row.
        const QPoint before(popup->Left(), popup->Top());
        popup->DoneButton()->click();
        QVERIFY(!popup->isVisible());

        board.form->move(board.form->pos() + windowMove);
        board.image->move(board.image->pos() + boardMove);
        Enter(h);
        QVERIFY(popup->isVisible());
        QCOMPARE(QPoint(popup->Left(), popup->Top()), before + windowMove + boardMove);
    }

    // At a fractional scale the screen's logical size is rounded; a popup kept inside it
    // must still end on the screen's last pixel or before.
    void screenWhollyOnItsPixels_data()
    {
        QTest::addColumn<int>("logical");
        QTest::addColumn<qreal>("dpr");
        QTest::addColumn<int>("usable");

        QTest::newRow("scale 1") << 700 << 1.0 << 700;
        QTest::newRow("scale 2") << 350 << 2.0 << 350;
        // 467 * 1.5 = 700.5 runs past the 700 real pixels, while 466 * 1.5 = 699 fits.
        QTest::newRow("700 pixels at 1.5 round up to 467") << 467 << 1.5 << 466;
        QTest::newRow("1024 pixels at 1.5 round up to 683") << 683 << 1.5 << 682;
        // The function gets only the rounded size, and 799 pixels at 1.5 also round to 533. There
        // 533 * 1.5 = 799.5 would pass the end, so 532 is expected even though a screen of 800
        // pixels could hold 533.
        QTest::newRow("800 pixels at 1.5 round down to 533") << 533 << 1.5 << 532;
        // 819 * 1.25 = 1023.75 stays inside 1024, and 1023 pixels would round to 818, so nothing
        // has to be taken off.
        QTest::newRow("1024 pixels at 1.25 are exactly 819.2") << 819 << 1.25 << 819;
    }

    void screenWhollyOnItsPixels()
    {
        QFETCH(int, logical);
        QFETCH(qreal, dpr);
        QFETCH(int, usable);
        QCOMPARE(TScreen::WhollyOnScreen(logical, dpr), usable);
    }

    void keptOnScreen_data()
    {
        QTest::addColumn<QRect>("boardGeometry");
        QTest::addColumn<QPoint>("expected");
        // No panel: the popup (194 x 141) opens 38 pixels below the board image, on a
        // 640 x 480 screen.
        QTest::newRow("inside") << QRect(100, 50, 100, 100) << QPoint(100, 188);
        // The largest left is 640 - 194 = 446 and the largest top is 480 - 141 = 339. An image at
        // top 250 asks for 250 + 100 + 38 = 388 and gets 339; one at 201 asks for exactly 339 and
        // is not moved.
        QTest::newRow("past the right edge") << QRect(500, 50, 100, 100) << QPoint(446, 188);
        QTest::newRow("past the bottom edge") << QRect(100, 250, 100, 100) << QPoint(100, 339);
        QTest::newRow("ending exactly at both edges")
            << QRect(446, 201, 100, 100) << QPoint(446, 339);
        QTest::newRow("negative left") << QRect(-40, 50, 100, 100) << QPoint(0, 188);
        // The requested top is -300 + 100 + 38 = -162, which is raised to 0.
        QTest::newRow("negative top") << QRect(100, -300, 100, 100) << QPoint(100, 0);
    }

    void keptOnScreen()
    {
        QFETCH(QRect, boardGeometry);
        QFETCH(QPoint, expected);
        // Must be set before Enter, which places the popup within the screen size.
        SetScreenSizeOverride(QSize(640, 480));
        TestBoard board;
        board.form->move(0, 0);
        board.image->setGeometry(boardGeometry);
        TBoardHighlight *h = board.circle(QStringLiteral("&Mystery"));
        Enter(h);
        QCOMPARE(QPoint(h->Popup()->Left(), h->Popup()->Top()), expected);
    }

    // Closing hides the popup and keeps it. Opening it again must show the same window with the
    // same panel and memo, so text the user typed is still there.
    void reshowReusesWindowPanelAndValues()
    {
        TestBoard board;
        TRadioPanel *panel = board.panel(QStringLiteral("BasePanel"), QRect(62, 144, 163, 137));
        auto *edit = new QLineEdit(panel);
        TBoardHighlight *h = board.circle(QStringLiteral("&Base Address"), htSettings, panel);
        Enter(h);
        h->Click();
        TPopupForm *popup = h->Popup();
        edit->setText(QStringLiteral("2A0"));
        const int forms = int(TScreen::Forms().size());

        popup->DoneButton()->click();
        QVERIFY(!popup->isVisible());
        // The pin from the click outlasts the closing; it is the next Enter that clears it.
        QVERIFY(h->Pinned());
        QCOMPARE(panel->parentWidget(), popup->client());

        Enter(h);
        QCOMPARE(h->Popup(), popup);
        QVERIFY(popup->isVisible());
        QVERIFY(!h->Pinned());
        // An unchanged form count shows that no second window was registered, and the single text
        // edit below shows that the memo was not built twice.
        QCOMPARE(int(TScreen::Forms().size()), forms);
        QCOMPARE(panel->parentWidget(), popup->client());
        QCOMPARE(edit->text(), QStringLiteral("2A0"));
        QCOMPARE(popup->findChildren<QPlainTextEdit *>().size(), 1);
    }

    void closingComesBeforeHiding()
    {
        TestBoard board;
        TBoardHighlight *h = board.circle(QStringLiteral("&Base Address"));
        Enter(h);
        TPopupForm *popup = h->Popup();
        QSignalSpy closing(popup, &TForm::closing);
        bool visibleWhenClosing = false;
        bool litWhenClosing = false;
        // Qt calls slots in the order they were connected. The circle connected its handler while
        // the popup was being opened, so this one sees the circle already unlit but the window
        // still visible.
        connect(popup, &TForm::closing, this, [&] {
            visibleWhenClosing = popup->isVisible();
            litWhenClosing = h->Lit();
        });

        popup->DoneButton()->click();
        QCOMPARE(closing.size(), 1);
        QCOMPARE(closing.at(0).at(0).value<QObject *>(), popup);
        // The circle's own close handler, connected first, has already run.
        QVERIFY(visibleWhenClosing);
        QVERIFY(!litWhenClosing);
        QVERIFY(!popup->isVisible());
    }

    // Six cases, each run through both ways a leave can arrive, the named CMMouseLeave method and
    // a Qt leave event, so the two paths must agree.
    void popupLeave_data()
    {
        QTest::addColumn<bool>("asMessage");
        QTest::addColumn<bool>("closeOnLeave");
        QTest::addColumn<QString>("cursor");
        QTest::addColumn<bool>("visible");
        for (bool message : {false, true}) {
            const char *how = message ? "CMMouseLeave" : "Qt leave";
            QTest::addRow("%s, CloseOnLeave, outside", how)
                << message << true << "outside" << false;
            QTest::addRow("%s, CloseOnLeave, inside", how) << message << true << "inside" << true;
            QTest::addRow("%s, CloseOnLeave, top-left corner", how)
                << message << true << "top-left" << true;
            QTest::addRow("%s, CloseOnLeave, just past the right edge", how)
                << message << true << "right edge" << false;
            QTest::addRow("%s, CloseOnLeave, just past the bottom edge", how)
                << message << true << "bottom edge" << false;
            QTest::addRow("%s, pinned by click, outside", how)
                << message << false << "outside" << true;
        }
    }

    void popupLeave()
    {
        QFETCH(bool, asMessage);
        QFETCH(bool, closeOnLeave);
        QFETCH(QString, cursor);
        QFETCH(bool, visible);
        TestBoard board;
        TBoardHighlight *h = board.circle(QStringLiteral("&Base Address"));
        Enter(h);
        h->Click();
        TPopupForm *popup = h->Popup();
        QVERIFY(QTest::qWaitForWindowExposed(popup));
        // Set after the click, so the row's value decides whether a leave closes the popup,
        // whatever the click did to the flag.
        popup->SetCloseOnLeave(closeOnLeave);

        // Read after the window is exposed, because the frame belongs to the area that counts as
        // inside and is not known earlier.
        const QRect frame = popup->frameGeometry();
        QPoint at = Outside();
        if (cursor == QLatin1String("inside"))
            at = frame.center();
        else if (cursor == QLatin1String("top-left"))
            at = frame.topLeft();
        else if (cursor == QLatin1String("right edge"))
            at = QPoint(frame.x() + popup->Width(), frame.center().y());
        else if (cursor == QLatin1String("bottom edge"))
            at = QPoint(frame.center().x(), frame.y() + popup->Height());
        // The pointer has to be in place before the leave is delivered, since the popup decides by
        // where the pointer is and not by the event alone.
        SetCursorPosOverride(at);
        if (asMessage) {
            QVERIFY(QMetaObject::invokeMethod(popup, "CMMouseLeave"));
        } else {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(popup, &leave);
        }

        // A leave outside closes the popup once the pointer stayed away for the grace.
        QVERIFY(popup->isVisible());
        // A closing popup gets its grace period plus 500 ms for a slow machine. One that stays
        // must not have started the wait at all, so that is checked at once instead of waiting for
        // nothing to happen.
        if (!visible)
            QTRY_VERIFY_WITH_TIMEOUT(!popup->isVisible(), TPopupForm::GraceMs() + 500);
        else
            QCOMPARE(TPopupForm::Lingering(), nullptr);
        QCOMPARE(popup->isVisible(), visible);
        QCOMPARE(h->Lit(), visible);
        // Closing also resets the flag, so the next opening starts without it.
        if (!visible)
            QVERIFY(!popup->CloseOnLeave());
    }

    // Circles with the same title and type are linked: activating the popup of one marks both, and
    // losing the activation clears both. The circle with another title stays untouched throughout.
    void activationLightsLinkedCircles()
    {
        TestBoard board;
        TBoardHighlight *a = board.circle(QStringLiteral("&IRQ Level"));
        TBoardHighlight *other = board.circle(QStringLiteral("&Base Address"));
        TBoardHighlight *b = board.circle(QStringLiteral("&IRQ Level"));
        Enter(a);
        TPopupForm *popup = a->Popup();
        QTRY_VERIFY(popup->isActiveWindow());
        QVERIFY(a->PopupActive() && b->PopupActive());
        QVERIFY(!other->PopupActive());

        board.form->show();
        board.form->activateWindow();
        QTRY_VERIFY(!popup->isActiveWindow());
        QTRY_VERIFY(!a->PopupActive());
        QVERIFY(!b->PopupActive());
    }

    // A popup that goes with the keyboard, or with the keyboard asked for and not yet
    // given (a click on Done pins and closes at once), hands it to the main window;
    // one that never had it leaves the activation alone.
    void closingGivesTheKeyboardBack_data()
    {
        QTest::addColumn<int>("keyboard");
        QTest::addColumn<bool>("mainActive");
        QTest::newRow("popup active") << 0 << true;
        QTest::newRow("keyboard asked, no answer yet") << 1 << true;
        QTest::newRow("popup never active") << 2 << false;
    }

    void closingGivesTheKeyboardBack()
    {
        QFETCH(int, keyboard);
        QFETCH(bool, mainActive);
        TestBoard board;
        board.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(board.form.get()));
        TBoardHighlight *a = board.circle(QStringLiteral("&IRQ Level"));
        Enter(a);
        TPopupForm *popup = a->Popup();
        QVERIFY(popup->isVisible());
        QTRY_VERIFY(popup->isActiveWindow());
        // Another window of the program has the keyboard; the popup may ask for it.
        QWidget other;
        if (keyboard != 0) {
            other.show();
            other.activateWindow();
            QTRY_COMPARE(QApplication::activeWindow(), &other);
            // Nothing processes events between this request and the Close below, so the popup
            // closes while its request for the keyboard is still pending.
            if (keyboard == 1)
                popup->TakeKeyboard(true);
        }
        popup->Close();
        if (mainActive) {
            QTRY_COMPARE(QApplication::activeWindow(), board.form.get());
        } else {
            // That something does not happen cannot be polled for, so the test gives a wrong
            // activation 50 ms to show up before it looks.
            QTest::qWait(50);
            QVERIFY(QApplication::activeWindow() != board.form.get());
        }
    }

    void activateHandler_data()
    {
        QTest::addColumn<bool>("active");
        QTest::newRow("activated") << true;
        QTest::newRow("deactivated") << false;
    }

    // Calls the activation handler by name, without changing which window is really active.
    // Waiting for the real activation first keeps a late event from overwriting the state under
    // test.
    void activateHandler()
    {
        QFETCH(bool, active);
        TestBoard board;
        TBoardHighlight *a = board.circle(QStringLiteral("&IRQ Level"));
        TBoardHighlight *b = board.circle(QStringLiteral("&IRQ Level"));
        Enter(a);
        TPopupForm *popup = a->Popup();
        QTRY_VERIFY(popup->isActiveWindow());
        // Puts the circles in the opposite state, so the comparisons below pass only if the
        // handler changes them.
        QVERIFY(SetPopupActive(a, !active, true));

        QVERIFY(QMetaObject::invokeMethod(popup, "WMActivate", Q_ARG(bool, active)));
        QCOMPARE(a->PopupActive(), active);
        QCOMPARE(b->PopupActive(), active);
    }

    // Bringing a circle to the front reorders its siblings during the walk; every linked
    // circle must still be reached once.
    void popupActiveWalk_data()
    {
        QTest::addColumn<QString>("children");
        QTest::addColumn<int>("caller");
        // L: linked circle, x: another circle, w: a plain widget, t: same title, other
        // type.
        QTest::newRow("linked around others, middle one") << "LxLyL" << 2;
        QTest::newRow("all linked, first") << "LLLL" << 0;
        QTest::newRow("all linked, last") << "LLLL" << 3;
        QTest::newRow("caller last, others first") << "LLxwL" << 4;
        QTest::newRow("mixed with other type") << "tLwLtL" << 1;
        QTest::newRow("alone") << "xLw" << 1;
    }

    void popupActiveWalk()
    {
        QFETCH(QString, children);
        QFETCH(int, caller);
        TestBoard board;
        QList<QWidget *> kids;
        // Letters other than L, t and x make a plain widget. The list keeps the order of creation,
        // so its indexes still match the string after the walk has reordered the image's own
        // children.
        for (QChar c : children) {
            if (c == QLatin1Char('L'))
                kids << board.circle(QStringLiteral("&IRQ Level"));
            else if (c == QLatin1Char('t'))
                kids << board.circle(QStringLiteral("&IRQ Level"), htOptions);
            else if (c == QLatin1Char('x'))
                kids << board.circle(QStringLiteral("&Base Address"));
            else
                kids << new QWidget(board.image);
        }
        // The cast is unchecked, so the caller index of every row must point at an L.
        QVERIFY(SetPopupActive(static_cast<TBoardHighlight *>(kids.at(caller)), true, true));

        int linked = 0;
        for (int i = 0; i < kids.size(); ++i) {
            auto *h = qobject_cast<TBoardHighlight *>(kids.at(i));
            if (!h)
                continue;
            QCOMPARE(h->PopupActive(), children.at(i) == QLatin1Char('L'));
            linked += h->PopupActive();
        }
        // The linked circles end up in front of everything else.
        const QObjectList order = board.image->children();
        for (int i = 0; i < order.size(); ++i) {
            auto *h = qobject_cast<TBoardHighlight *>(order.at(i));
            // Raising a widget moves it to the end of its parent's child list, so the linked
            // circles must fill the last places. For "LxLyL" with five children and three linked
            // circles, these are indexes 2 to 4.
            QCOMPARE(h && h->PopupActive(), i >= order.size() - linked);
        }
    }

    // Deletes the circle while its popup is active. The guarded pointer turns null when the popup
    // is destroyed with its parent, and the form list must shrink by one so that no dangling entry
    // remains.
    void destroyedWithItsHighlight()
    {
        TestBoard board;
        TRadioPanel *panel = board.panel(QStringLiteral("BasePanel"), QRect(62, 144, 163, 137));
        TBoardHighlight *h = board.circle(QStringLiteral("&Base Address"), htSettings, panel);
        Enter(h);
        QPointer<TPopupForm> popup = h->Popup();
        QTRY_VERIFY(popup->isActiveWindow());
        const int forms = int(TScreen::Forms().size());
        delete h;
        QVERIFY(!popup);
        QCOMPARE(int(TScreen::Forms().size()), forms - 1);
    }
};

// Provides a main with a QApplication, which widgets need. The .moc include has to follow the
// class, because a Q_OBJECT class declared in a .cpp gets its meta-object code that way.
QTEST_MAIN(TestPopup)
#include "tst_popup.moc"
