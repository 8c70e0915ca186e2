/*
 * Shows a help window from which the setup can be started. The constructor builds the heading, the
 * text and two buttons, fills the text from an RTF document put together for the host's product,
 * and then sizes the window to the screen height. Each showing goes back to the top of the text.
 * Start hides the window, restores a minimised main window and sends WM_SETUP_START to the first
 * board image found there.
 */
#include <supporter/helpform.h>

#include <formats/rtfreader.h>
#include <platform/anchors.h>
#include <platform/fonts.h>
#include <platform/messages.h>
#include <platform/rounding.h>
#include <platform/tcolor.h>
#include <supporter/formparts.h>

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>

namespace {
// The bytes run blue, green, red, so this is red 0, green 32, blue 0: dark enough to carry the
// document's white body text.
constexpr TColor HelpBackground = 0x00002000;
} // namespace

THelpForm::THelpForm(QWidget *owner, const THelpTexts &texts, int screenHeight)
    : TForm(owner)
{
    setObjectName(QStringLiteral("HelpForm"));
    SetCaption(QStringLiteral("Help"));
    SetStayOnTop(true);
    SetPosition(TPosition::poMainFormCenter);
    QWidget *area = client();

    HelpLabel = new QLabel(area);
    HelpLabel->setObjectName(QStringLiteral("HelpLabel"));
    DockTop(HelpLabel);
    HelpLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    HelpLabel->setText(QStringLiteral("How to use this program"));
    HelpLabel->setFont(ArialFont(12, true));

    HelpRich = new QTextEdit(area);
    HelpRich->setObjectName(QStringLiteral("HelpRich"));
    HelpRich->setAccessibleName(QStringLiteral("Help"));
    // The text ends at 24 + 73 = 97, 8 pixels above the buttons at 105. Its width of 305 becomes
    // the base client width in LayOut.
    HelpRich->setGeometry(0, 24, 305, 73);
    HelpRich->setReadOnly(true);
    HelpRich->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    HelpRich->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    HelpRich->setLineWrapMode(QTextEdit::WidgetWidth);
    QPalette pal = HelpRich->palette();
    pal.setColor(QPalette::Base, toQColor(HelpBackground));
    HelpRich->setPalette(pal);
    rtf::load(HelpRich->document(), HelpDocument(texts), InstalledFamily);

    // Both buttons answer Escape; the first in tab order, Close, takes it.
    CloseButton = NewCancelButton(area, QStringLiteral("CloseButton"), QStringLiteral("Close"),
                                  QRect(0, 105, 73, 25));
    // Both buttons start at the same place; LayOut moves them apart.
    StartButton = NewCancelButton(area, QStringLiteral("StartButton"), QStringLiteral("Start"),
                                  QRect(0, 105, 73, 25));
    connect(StartButton, &QPushButton::clicked, this, [this] { StartButtonClick(StartButton); });

    // This comes last because it measures and moves the controls made above.
    LayOut(screenHeight);
}

THelpForm::~THelpForm() = default;

void THelpForm::LayOut(int screenHeight)
{
    // The text's width, the children's box plus a margin below the buttons, the buttons
    // at one and two thirds of the width.
    SetClientWidth(HelpRich->width());
    FitClientToChildren();
    SetClientHeight(ClientHeight() + 8);
    // The anchors go on at the base size, before the scaling at the end, or that resize would
    // leave the text and buttons behind.
    SetAnchors(HelpRich, akLeft | akTop | akRight | akBottom);
    // With a client width of 305 and buttons 73 wide, Close goes to 101 - 36 = 65 and Start to 203
    // - 36 = 167, which leaves a gap between them. The integer divisions drop the fractions.
    CloseButton->move(ClientWidth() / 3 - CloseButton->width() / 2, CloseButton->y());
    SetAnchors(CloseButton, akBottom);
    StartButton->move(2 * ClientWidth() / 3 - StartButton->width() / 2, StartButton->y());
    SetAnchors(StartButton, akBottom);

    // Larger screens get a larger window; the anchors stretch the text and move the
    // buttons.
    const double scale = HelpScale(screenHeight);
    // A screen 768 pixels high gives a scale of 2.56, so a width of 305 becomes 780.8 and is
    // rounded to 781.
    SetClientWidth(RoundHalfEven(ClientWidth() * scale));
    SetClientHeight(RoundHalfEven(ClientHeight() * scale));
}

void THelpForm::showEvent(QShowEvent *e)
{
    TForm::showEvent(e);
    // Each showing starts at the document's first line. Loading left the text cursor at
    // the end, and the text edit scrolls to its cursor when it first shows.
    HelpRich->moveCursor(QTextCursor::Start);
    HelpRich->verticalScrollBar()->setValue(0);
}

void THelpForm::StartButtonClick(QObject *)
{
    hide();
    TForm *mainForm = TScreen::MainForm();
    // Without a main window the click does no more than hide the help.
    if (!mainForm)
        return;
    // The popup that Start opens belongs to the main window; a minimised main window
    // would keep it out of sight.
    if (mainForm->isMinimized()) {
        // Only the minimised flag is cleared, so a window that was maximised before comes back
        // maximised.
        mainForm->setWindowState((mainForm->windowState() & ~Qt::WindowMinimized) |
                                 Qt::WindowActive);
        mainForm->raise();
        mainForm->activateWindow();
    }
    // Unlike the class tests elsewhere, a class derived from the board image is
    // accepted here.
    for (QObject *child : mainForm->client()->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        // The class is matched by name through Qt's meta-object, so its header is not needed here.
        if (w && !w->isWindow() && w->inherits("TBoardImage")) {
            Win::SendMessage(w, WM_SETUP_START, 0, 0);
            return;
        }
    }
}

// Joins the RTF source piece by piece into one outer group, opened by the first literal and closed
// by the last brace. MultiPort and ListsCards each add an optional paragraph. The \par words make
// the breaks a user sees; the CR LF pairs only break up the source.
QByteArray HelpDocument(const THelpTexts &t)
{
    const QString crlf = QStringLiteral("\r\n");
    QString d;
    // Colours count from 0 in table order: 0 white, 1 yellow, 2 blue, 3 red. Body text is set to
    // \cf0, hence white. Font sizes are in half points, so \fs24 is 12 point and the \fs32 of the
    // headings is 16 point.
    d += QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss"
                        "\\fprq2\\fcharset0 Verdana;}}{\\colortbl\\red255\\green255\\blue255;"
                        "\\red255\\green255\\blue64;\\red64\\green64\\blue255;\\red255\\green64"
                        "\\blue64;}\\viewkind4\\uc1\\pard\\f0\\fs24\\cf0") +
         crlf;
    // The line end before the name also ends the control word \cf0; without it a name starting
    // with a digit would be read as part of the colour number.
    d += t.CompanyName;
    d += QLatin1Char(' ');
    d += t.CardName;
    if (t.bSeries)
        d += QStringLiteral(" Series");
    d += QStringLiteral(" Setup Program\\par\\par") + crlf;
    d += QStringLiteral("This program will help you configure the option jumpers and settings "
                        "associated with this product. You should have the product in-hand when "
                        "first using this program.\\par\\par") +
         crlf;
    // The braces confine colour, size and bold to the heading, and the text after them returns to
    // the body format. The blank after \b ends the control word and is not displayed.
    d += QStringLiteral("{\\cf1\\fs32\\b Yellow circles} provide information on configuring "
                        "jumpers and switches.\\par\\par") +
         crlf;
    d += QStringLiteral("{\\cf2\\fs32\\b Blue circles} are informational only. They provide "
                        "information on standard and optional features of the product "
                        "family.\\par\\par") +
         crlf;
    d += QStringLiteral("{\\cf3\\fs32\\b Red circles} handle calibration and types of "
                        "configuration that require actually controlling the hardware device. "
                        "Run this setup program again once the card is installed. ");
    d += QStringLiteral("Repeat the {\\cf1 setup circles} (using the same settings) to configure "
                        "this program, then perform the {\\cf3 calibration circles}.\\par\\par") +
         crlf;
    d += QStringLiteral("{\\fs32\\b General Tips:} Recommended monitor resolution for this setup "
                        "program is 1280x960 or larger. On a lower resolution the screen will get "
                        "crowded quickly. On a higher resolution you will probably want to resize "
                        "these screens larger.\\par\\par") +
         crlf;
    d += QStringLiteral("Mouse over the highlight circles to see configuration or information "
                        "popups for {\\cf1 setup}, {\\cf2 features}, and {\\cf3 calibration}. "
                        "Click a highlight circle to make its popup remain on-screen. ");
    d += QStringLiteral("You can have all or as many of these popups onscreen at the same time as "
                        "you desire.\\par\\par") +
         crlf;
    if (t.MultiPort) {
        // Of the two blanks after \emdash the first ends the control word, and only the second
        // appears in the text.
        d += QStringLiteral("{\\fs32\\b Note:} Make sure to set the jumpers for each option group "
                            "\\emdash  the configuration options for each port are handled "
                            "identically; ");
        d += QStringLiteral("this program only shows the setup once, but you need to perform this "
                            "setup for each group of options on your device.\\par\\par") +
             crlf;
    }
    if (t.ListsCards) {
        d += QStringLiteral("To see a list of ");
        d += t.CardName;
        d += QStringLiteral(" cards installed, click \"Display ");
        d += t.CardName;
        d += QStringLiteral(" Cards Installed\" under the File menu.\\par\\par") + crlf;
    }
    d += QLatin1Char('}');
    // The names come from the host; RTF readers take the text as code page 1252.
    return d.toLatin1();
}

// Gives the factor for the help window's base size, one unit per 300 pixels of screen height: 1080
// gives 3.6. Dividing by 300.0 keeps the fraction, where an integer division would give 3. Heights
// under 300, zero and negative ones included, give 1, so the window is never made smaller than its
// base layout.
double HelpScale(int screenHeight)
{
    const double scale = screenHeight / 300.0;
    return scale >= 1.0 ? scale : 1.0;
}
