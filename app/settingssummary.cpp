/*
 * Shows the settings and the resource check's result in a window that stays open beside the card's
 * photograph, and copies, saves or prints them. Refresh is the centre: it pulls the current state
 * from the check into m_settings and m_content, and the text, the clipboard, the PDF and the
 * printed page are made after it has run. Signals from the check lead back to Refresh, at once or
 * gathered by ScheduleRefresh. On the first show the window looks for a place that covers none of
 * the photograph's circles, shrinking if it must, and on each show it closes the stay-on-top
 * popups it overlaps.
 */
#include <app/circles.h>
#include <app/settingssummary.h>

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

using namespace cardsettings;

// Builds and connects the widgets and fills the text once, so there is content before the first
// show. Without an owner or a photograph PlaceOnFirstShow does nothing and the window system
// chooses the place.
TSettingsSummaryForm::TSettingsSummaryForm(QWidget *owner, TResourceCheck *check,
                                           const QString &cardName, QWidget *photograph)
    : QDialog(owner)
    , m_check(check)
    , m_cardName(cardName)
    , m_photograph(photograph)
{
    setObjectName(QStringLiteral("SettingsSummaryForm"));
    setWindowTitle(QStringLiteral("Settings Summary"));
    setModal(false);

    m_text = new QTextBrowser(this);
    m_text->setObjectName(QStringLiteral("SummaryText"));
    m_text->setAccessibleName(QStringLiteral("Settings summary"));
    m_text->setOpenLinks(false);
    // Selectable by mouse and keyboard, so a screen reader can walk it too.
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_text->setMinimumSize(380, 260);

    auto *buttons = new QDialogButtonBox(this);
    m_copy = buttons->addButton(QStringLiteral("&Copy"), QDialogButtonBox::ActionRole);
    m_pdf = buttons->addButton(QStringLiteral("Save as P&DF..."), QDialogButtonBox::ActionRole);
    m_print = buttons->addButton(QStringLiteral("&Print..."), QDialogButtonBox::ActionRole);
    m_close = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
    // Offered only while the I/O window is unknown because only root sees the drivers'
    // ranges, and again once they were read that way, to read them anew.
    m_rights = buttons->addButton(QStringLiteral("Check with &administrator rights..."),
                                  QDialogButtonBox::ActionRole);
    m_rights->setObjectName(QStringLiteral("RightsButton"));
    // Without this, and the loop below for the other buttons, Enter could press a button nobody
    // had selected, as QDialog makes push buttons automatic defaults.
    m_rights->setAutoDefault(false);
    m_rights->hide();
    // The click only starts the check; the outcome arrives through rightsCheckChanged, and Refresh
    // then shows, disables or renames the button. That signal refreshes directly, so it also works
    // while the window is hidden.
    connect(m_rights, &QPushButton::clicked, check, &TResourceCheck::CheckWithRights);
    connect(check, &TResourceCheck::rightsCheckChanged, this, &TSettingsSummaryForm::Refresh);
    m_copy->setObjectName(QStringLiteral("CopyButton"));
    m_pdf->setObjectName(QStringLiteral("PdfButton"));
    m_print->setObjectName(QStringLiteral("PrintButton"));
    m_close->setObjectName(QStringLiteral("CloseButton"));
    for (QPushButton *b : {m_copy, m_pdf, m_print, m_close})
        b->setAutoDefault(false);
    connect(m_copy, &QPushButton::clicked, this, &TSettingsSummaryForm::Copy);
    connect(m_pdf, &QPushButton::clicked, this, &TSettingsSummaryForm::SaveAsPdf);
    connect(m_print, &QPushButton::clicked, this, &TSettingsSummaryForm::Print);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(buttons);
    // 580 x 470 is a lower bound; a larger size hint wins.
    resize(sizeHint().expandedTo(QSize(580, 470)));

    connect(check, &TResourceCheck::checked, this, &TSettingsSummaryForm::ScheduleRefresh);
    Refresh();
}

// Skipping a hidden window does not leave the outputs behind: Copy, RenderSheet, SavePdf and
// PrintOn each call Refresh first.
void TSettingsSummaryForm::ScheduleRefresh()
{
    // One refresh for a burst of changes (a typed address moves several jumpers).
    if (m_pending || !isVisible())
        return;
    m_pending = true;
    // A zero timer fires once control is back in the event loop, after the current run of changes.
    // With this as its context it is dropped if the form is destroyed first.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the refresh, so that a change signalled during it can schedule another.
        m_pending = false;
        Refresh();
    });
}

// Settings and result are fetched together, so that m_settings, m_content and the shown text
// describe one state. Without a check the old content stays.
void TSettingsSummaryForm::Refresh()
{
    if (!m_check)
        return;
    m_settings = m_check->Settings();
    m_content = SheetContent(m_settings, m_cardName, m_check->Result());
    const TResourceCheckResult &r = m_check->Result();
    // A valid RootReadAt keeps the button visible even when needsRoot is no longer set, and it
    // also selects the caption for reading again.
    m_rights->setVisible(r.Io.needsRoot || r.RootReadAt.isValid());
    m_rights->setEnabled(!m_check->CheckingWithRights());
    m_rights->setText(r.RootReadAt.isValid()
                          ? QStringLiteral("Read &again with administrator rights...")
                          : QStringLiteral("Check with &administrator rights..."));

    // setHtml returns the view to the top, so the position is kept and set again; the scroll bar
    // limits it if the new text is shorter.
    const int scroll = m_text->verticalScrollBar() ? m_text->verticalScrollBar()->value() : 0;
    m_text->setHtml(SheetHtml(m_content));
    m_text->verticalScrollBar()->setValue(scroll);
}

void TSettingsSummaryForm::Copy()
{
    Refresh();
    QGuiApplication::clipboard()->setText(PlainText());
}

bool TSettingsSummaryForm::RenderSheet(QPagedPaintDevice &device, QString *error)
{
    Refresh();
    return RenderSettingsSheet(device, m_content, error);
}

// Reports a failure through its result and error without showing anything; SaveTo adds the message
// box.
bool TSettingsSummaryForm::SavePdf(const QString &path, QString *error)
{
    Refresh();
    return WriteSheetPdf(path, m_content, error);
}

bool TSettingsSummaryForm::SaveTo(const QString &path)
{
    QString error;
    if (SavePdf(path, &error))
        return true;
    QMessageBox::warning(this, windowTitle(), error);
    return false;
}

void TSettingsSummaryForm::SaveAsPdf()
{
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Save as PDF"),
        QStringLiteral("%1-settings.pdf")
            .arg(m_cardName.isEmpty() ? QStringLiteral("card") : m_cardName),
        QStringLiteral("PDF files (*.pdf)"));
    // An empty path means that the user cancelled the dialog.
    if (!path.isEmpty())
        SaveTo(path);
}

// A PDF printer with a file name goes through WriteSheetPdf with the printer's own layout, so the
// paper chosen in the dialog is kept. For other output the printer's name is added to the error
// here, as RenderSettingsSheet does not name the device.
bool TSettingsSummaryForm::PrintOn(QPrinter &printer)
{
    Refresh();
    QString error;
    bool done = false;
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        // Printing to a file takes the same safe path as Save as PDF.
        done = WriteSheetPdf(printer.outputFileName(), m_content, printer.pageLayout(), &error);
    } else {
        done = RenderSettingsSheet(printer, m_content, &error);
        if (!done)
            error = QStringLiteral("Cannot print on %1: %2").arg(printer.printerName(), error);
    }
    if (!done)
        QMessageBox::warning(this, windowTitle(), error);
    return done;
}

void TSettingsSummaryForm::Print()
{
    QPrinter printer;
    // Set before the dialog opens, so that it starts from the orientation the sheet is laid out
    // for.
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        PrintOn(printer);
}

// Calculates in global coordinates and moves nothing. frame is the window's size with its
// decoration, and the result is that frame's top left.
QPoint TSettingsSummaryForm::PlaceBeside(const QRect &photo, const QList<QRect> &circles,
                                         const QList<QRect> &popups, QSize frame,
                                         const QRect &screen)
{
    const int gap = 8;
    // QRect's right() is left + width - 1, hence the + 1. If the frame is larger than the screen,
    // max keeps the upper limit from falling below the lower one, and the frame starts at the
    // screen's left or top edge.
    const auto onScreen = [&](QPoint at) {
        QRect r(at, frame);
        r.moveLeft(std::clamp(r.left(), screen.left(),
                              std::max(screen.left(), screen.right() + 1 - frame.width())));
        r.moveTop(std::clamp(r.top(), screen.top(),
                             std::max(screen.top(), screen.bottom() + 1 - frame.height())));
        return r;
    };
    const auto cover = [](const QRect &r, const QList<QRect> &rects) {
        qint64 sum = 0;
        for (const QRect &a : rects) {
            const QRect i = r.intersected(a);
            // Without an overlap the intersection has width 0 and adds nothing.
            sum += qint64(i.width()) * i.height();
        }
        return sum;
    };
    // Worse first: a covered circle, then a covered popup, then the photograph covered,
    // then the way from the photograph.
    const auto cost = [&](const QRect &r) {
        // Zero up to the gap: with the photograph ending at 499 and the window starting at 508,
        // 508 - 499 - 1 - 8 = 0.
        const int dx =
            std::max({0, photo.left() - r.right() - 1 - gap, r.left() - photo.right() - 1 - gap});
        const int dy =
            std::max({0, photo.top() - r.bottom() - 1 - gap, r.top() - photo.bottom() - 1 - gap});
        // Tuples compare from their first element on, so a single covered pixel of a circle
        // outweighs any amount of the later costs.
        return std::make_tuple(cover(r, circles), cover(r, popups), cover(r, {photo}),
                               qint64(dx) * dx + qint64(dy) * dy);
    };
    // Beside it first, then anywhere on the screen.
    QList<QRect> tries = {
        onScreen({photo.right() + 1 + gap, photo.top()}),
        onScreen({photo.left() - gap - frame.width(), photo.top()}),
        onScreen({photo.left(), photo.bottom() + 1 + gap}),
        onScreen({photo.left(), photo.top() - gap - frame.height()}),
    };
    // Steps of 8 pixels: 240 x 135 = 32400 tries on a screen of 1920 x 1080.
    for (int y = screen.top(); y <= screen.bottom(); y += gap)
        for (int x = screen.left(); x <= screen.right(); x += gap)
            tries.append(onScreen({x, y}));
    QRect best = tries.first();
    auto bestCost = cost(best);
    for (const QRect &r : tries) {
        const auto c = cost(r);
        // Strictly less, so at equal cost the earlier try stays: the four places beside the
        // photograph win over the grid, the right side first.
        if (c < bestCost) {
            best = r;
            bestCost = c;
        }
    }
    return best.topLeft();
}

void TSettingsSummaryForm::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Placed once, so later shows keep the position. It has to come before the frame is read
    // below, because it decides which popups the window overlaps.
    if (!m_placed) {
        m_placed = true;
        PlaceOnFirstShow();
    }
    // A popup that stays on top would hide the summary just asked for.
    const QRect mine = frameGeometry();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible() && (w->windowFlags() & Qt::WindowStaysOnTopHint) &&
            w->frameGeometry().intersects(mine))
            w->close();
}

void TSettingsSummaryForm::PlaceOnFirstShow()
{
    QWidget *board = m_photograph;
    QWidget *owner = parentWidget();
    if (!board || !owner)
        return;
    const QRect photo(board->mapToGlobal(QPoint(0, 0)), board->size());
    QList<QRect> circles, popups;
    // The circles' bounds are relative to the photograph; the shift makes them global like the
    // popups' frames.
    for (const CircleSpec &c : kCircles)
        circles.append(c.bounds.translated(photo.topLeft()));
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible() && (w->windowFlags() & Qt::WindowStaysOnTopHint))
            popups.append(w->frameGeometry());
    const QScreen *screen = owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Before the window system framed it, the frame is the parent's frame around this size.
    QSize extra = frameGeometry().size() - size();
    if (extra.isNull())
        extra = owner->frameGeometry().size() - owner->geometry().size();
    const QRect area = screen->availableGeometry();
    // Smaller where the screen has no room beside the circles at full size.
    QSize frame = size() + extra;
    // Includes the decoration, as frame does, so that the loop below compares like with like.
    const QSize smallest = minimumSizeHint().expandedTo(minimumSize()) + extra;
    QPoint at = PlaceBeside(photo, circles, popups, frame, area);
    const auto coversCircle = [&] {
        return std::any_of(circles.begin(), circles.end(),
                           [&](const QRect &c) { return c.intersects(QRect(at, frame)); });
    };
    // Takes off a tenth at a time and searches again: a width of 600 becomes 540, then 486. It
    // stops when no circle is covered, or when the size no longer changes because smallest is
    // reached, even if a circle is still covered.
    while (coversCircle()) {
        const QSize next = (frame * 0.9).expandedTo(smallest);
        if (next == frame)
            break;
        frame = next;
        at = PlaceBeside(photo, circles, popups, frame, area);
    }
    // resize counts without the decoration while move places the frame, so extra is subtracted
    // here and at is used as it is.
    resize(frame - extra);
    // Kept from now on: a place the user moves it to stays for the run.
    move(at);
}
