#include <controls/popupform.h>
#include <controls/popupplacement.h>
#include <controls/radiopanel.h>
#include <platform/anchors.h>
#include <platform/cursor.h>
#include <platform/pointercrossing.h>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOption>

#include <cstdio>

// Where each popup was asked to be and what the X server said of it, for whoever
// measures a window manager (QT_LOGGING_RULES="cardsetup.popup.placement=true").
Q_LOGGING_CATEGORY(lcPlacement, "cardsetup.popup.placement", QtWarningMsg)

namespace {

QPointer<TPopupForm> &lingering()
{
    static QPointer<TPopupForm> w;
    return w;
}

// How often the placement is looked at after a showing, and for how long at most: a
// window manager that is busy or stopped answers late.
constexpr int PlacementLookMs = 250;
constexpr int PlacementLooks = 40;

TPlacementCheck::Tally &placementTally()
{
    static TPlacementCheck::Tally tally;
    return tally;
}

} // namespace

TPopupForm::TPopupForm(QWidget *owner)
    : TForm(owner)
    , m_placement(placementTally())
{
    // A title and a close box, nothing to minimise or maximise.
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The option panel moves in from the main window; its labels were sized in that
    // window's font, and every control keeps it here.
    if (owner)
        setFont(owner->window()->font());
    // The whole window counts, frame included: the cursor may leave the client area
    // through the title bar or the frame without leaving the window.
    m_crossing = new TPointerCrossing(this, [this](QPoint p) { return PointerOver(p); });
    connect(m_crossing, &TPointerCrossing::left, this, &TPopupForm::CMMouseLeave);
    connect(m_crossing, &TPointerCrossing::entered, this, &TPopupForm::PointerEntered);
    m_grace.setSingleShot(true);
    connect(&m_grace, &QTimer::timeout, this, &TPopupForm::GraceOver);
    m_placementLook.setInterval(PlacementLookMs);
    connect(&m_placementLook, &QTimer::timeout, this, &TPopupForm::CheckPlacement);
}

TPopupForm::~TPopupForm() = default;

// The status line is cut at the window's width: a line too long for it ends in an
// ellipsis, and the whole line is its tooltip.
class TPopupForm::StatusBar final : public QStatusBar
{
public:
    using QStatusBar::QStatusBar;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QStyleOption opt;
        opt.initFrom(this);
        style()->drawPrimitive(QStyle::PE_PanelStatusBar, &opt, &p, this);
        const QString line = currentMessage();
        if (line.isEmpty())
            return;
        const QRect r = rect().adjusted(6, 0, -6, 0);
        p.setPen(palette().windowText().color());
        p.drawText(r, Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine,
                   fontMetrics().elidedText(line, Qt::ElideRight, r.width()));
    }
};

void TPopupForm::SetClientSize(int w, int h)
{
    SetClientWidth(w);
    SetClientHeight(h);
}

void TPopupForm::SetOuterSize(int w, int h)
{
    SetWidth(w);
    SetHeight(h);
}

void TPopupForm::SetFirstSize(QSize size, bool outer)
{
    m_firstSize = size;
    m_firstSizeOuter = outer;
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (outer)
        SetOuterSize(size.width(), size.height());
    else
        SetClientSize(size.width(), size.height());
}

void TPopupForm::RaiseToMinimumSize()
{
    SetOuterSize(qMax(194, Width()), qMax(122, Height()));
    // The user may enlarge the popup but not shrink it below its first size.
    setMinimumSize(size());
    LimitToMonitor();
}

void TPopupForm::LimitToMonitor()
{
    // No larger than the main window's monitor: a window manager that sees a largest size
    // offers no maximise (a popup maximised would cover the photograph it explains).
    const QWidget *main = parentWidget() ? parentWidget()->window() : nullptr;
    const QRect area = TScreen::MonitorArea(main ? main->frameGeometry() : frameGeometry());
    if (area.isEmpty())
        return;
    const QSize frame = frameExtra();
    setMaximumSize(qMax(minimumWidth(), area.width() - frame.width()),
                   qMax(minimumHeight(), area.height() - frame.height()));
}

QPoint TPopupForm::KeptOnMonitor(QPoint corner) const
{
    // The monitor the main window is on, less its panels.
    const QWidget *main = parentWidget() ? parentWidget()->window() : nullptr;
    const QSize outer(Width(), Height());
    const QRect area = TScreen::MonitorArea(main ? main->frameGeometry() : QRect(corner, outer));
    if (area.isEmpty())
        return corner;
    // One axis after the other.
    if (corner.x() < area.left())
        corner.setX(area.left());
    else if (corner.x() + outer.width() > area.left() + area.width())
        corner.setX(area.left() + area.width() - outer.width());
    if (corner.y() < area.top())
        corner.setY(area.top());
    else if (corner.y() + outer.height() > area.top() + area.height())
        corner.setY(area.top() + area.height() - outer.height());
    return corner;
}

void TPopupForm::PlaceAt(QPoint designed)
{
    m_designed = designed;
    m_asked = KeptOnMonitor(designed);
    if (QPoint(Left(), Top()) != *m_asked) {
        move(*m_asked);
        return;
    }
    // Qt believes the window is there, and would send nothing; as the window manager
    // frames a window, what Qt believes may be the place before the frame.
    const std::optional<TServerPlace> server = ServerPlace();
    if (server && TPlacementCheck::Judge(*m_asked, *server) == TPlacementCheck::Look::Moved) {
        move(*m_asked + QPoint(0, 1));
        move(*m_asked);
    }
}

void TPopupForm::FrameChanged()
{
    // Sized before the window system had framed it: with the real frame the outer size
    // may differ. A resize carries the place Qt last knew, which may be the one before
    // the frame: the place is asked for again after it.
    if (m_firstSize.isValid()) {
        SetFirstSize(m_firstSize, m_firstSizeOuter);
        RaiseToMinimumSize();
    }
    if (m_asked)
        PlaceAt(m_designed);
}

void TPopupForm::CheckPlacement()
{
    if (!isVisible() || !m_asked || m_placement.Settled()) {
        m_placementLook.stop();
        return;
    }
    if (++m_placementLooks >= PlacementLooks)
        m_placementLook.stop();
    const std::optional<TServerPlace> server = ServerPlace();
    if (lcPlacement().isDebugEnabled() && server) {
        const QMargins e = server->extents.value_or(QMargins());
        qCDebug(lcPlacement).nospace().noquote()
            << windowTitle() << ": asked " << m_asked->x() << "," << m_asked->y() << " client "
            << server->client.x() << "," << server->client.y() << " extents "
            << (server->extents ? QStringLiteral("%1,%2,%3,%4")
                                      .arg(e.left())
                                      .arg(e.right())
                                      .arg(e.top())
                                      .arg(e.bottom())
                                : QStringLiteral("none"))
            << (server->viewable ? "" : " unmapped");
    }
    if (!m_placement.Add(*m_asked, server))
        return;
    std::fprintf(stderr,
                 "%s: the window manager does not keep the popups where the program places "
                 "them, next to the photograph; it places them itself\n",
                 qPrintable(QCoreApplication::applicationName()));
}

void TPopupForm::FollowAnchor(QPoint anchor)
{
    // Where it was designed to be beside what it follows, kept on the monitor anew: a
    // window pushed in from an edge comes back to its place when there is room again.
    m_designed += anchor - m_anchor;
    m_anchor = anchor;
    PlaceAt(m_designed);
}

void TPopupForm::TakeOverPanel(TRadioPanel *panel)
{
    m_panel = panel;
    if (!panel) {
        m_memoHeight = 58;
        SetFirstSize(QSize(194, m_memoHeight + 64 + 19), true);
        return;
    }
    m_memoHeight = panel->MemoHeight();
    // The panel's handlers, as they are now, run with this window as the sender.
    if (const TNotifyEvent onActivate = panel->OnActivate())
        connect(this, &TForm::activated, this, onActivate);
    if (const TNotifyEvent onDeactivate = panel->OnDeactivate())
        connect(this, &TForm::deactivated, this, onDeactivate);
    // The panel, a gap, the memo, a gap, the buttons and the status bar.
    SetFirstSize(QSize(panel->width(), panel->height() + 32 + m_memoHeight + 19), false);
    // It stays here for the rest of the run.
    panel->setParent(client());
    panel->move(0, 0);
    panel->setVisible(true);
    SetAnchors(panel, panel->FinalAnchors());
    panel->SetInPopup();
}

void TPopupForm::CreateControls()
{
    QWidget *area = client();

    m_status = new StatusBar(area);
    m_status->setObjectName(QStringLiteral("PopupStatus"));
    m_status->setSizeGripEnabled(false);
    m_status->setGeometry(0, ClientHeight() - 19, ClientWidth(), 19);
    SetAnchors(m_status, akLeft | akRight | akBottom);

    auto button = [this, area](const char *name, const char *caption, int left, TAnchors anchors) {
        auto *b = new QPushButton(QString::fromLatin1(caption), area);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        b->setGeometry(left, ClientHeight() - 44, 58, 25);
        SetAnchors(b, anchors);
        return b;
    };
    m_previous = button("PreviousButton", "Previous", 6, akLeft | akBottom);
    m_next = button("NextButton", "Next", (ClientWidth() - 58) / 2, akBottom);
    m_done = button("DoneButton", "Done", ClientWidth() - 64, akRight | akBottom);
    connect(m_previous, &QPushButton::clicked, this, &TPopupForm::previousRequested);
    connect(m_next, &QPushButton::clicked, this, &TPopupForm::nextRequested);
    connect(m_done, &QPushButton::clicked, this, &TPopupForm::DoneClick);

    m_memo = new QPlainTextEdit(area);
    m_memo->setObjectName(QStringLiteral("StatusMemo"));
    m_memo->setAccessibleName(QStringLiteral("Explanation"));
    m_memo->setReadOnly(true);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_memo->setGeometry(6, m_done->y() - 6 - m_memoHeight, ClientWidth() - 12, m_memoHeight);
    SetAnchors(m_memo, akLeft | akTop | akRight | akBottom);
    if (m_panel) {
        m_memo->setPlainText(m_panel->Lines().join(QLatin1Char('\n')));
        m_panel->SetPopupMemo(m_memo);
    }
}

void TPopupForm::Open(TRadioPanel *panel, const QString &caption, int tag, QPoint place,
                      QPoint anchor)
{
    TakeOverPanel(panel);
    SetCaption(caption);
    RaiseToMinimumSize();
    setTag(tag);
    SetPosition(TPosition::poDesigned);
    m_anchor = anchor;
    move(place);
    CreateControls();
    PlaceAt(place);
    Show();
    TakeKeyboard(false);
}

void TPopupForm::TakeKeyboard(bool evenFromElsewhere)
{
    // Entering the panel prepares the option's controls, also where the keyboard cannot
    // come in at once.
    if (m_panel)
        m_panel->EnterWithoutFocus();
    QWidget *input = m_panel ? m_panel->InputControl() : nullptr;
    if (!input)
        input = m_panel ? static_cast<QWidget *>(m_panel) : m_done;
    input->setFocus(Qt::OtherFocusReason);
    // What the user types replaces the value.
    QLineEdit *edit = qobject_cast<QLineEdit *>(input);
    if (auto *box = qobject_cast<QComboBox *>(input))
        edit = box->lineEdit();
    if (edit)
        edit->selectAll();
    // A hover moves the activation between the program's own windows only: while another
    // program has the keyboard, the input waits for the user to click into the window.
    if (evenFromElsewhere || QApplication::activeWindow()) {
        m_keyboardAsked = true;
        activateWindow();
    }
}

// Escape that no control used closes the window as Done does, but, as in a dialog,
// confirms nothing.
void TPopupForm::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && m_done) {
        e->accept();
        Close();
        return;
    }
    TForm::keyPressEvent(e);
}

void TPopupForm::DoneClick()
{
    emit doneClicked();
    Close();
}

void TPopupForm::closeEvent(QCloseEvent *e)
{
    m_closeOnLeave = false;
    m_grace.stop();
    TForm::closeEvent(e);
}

void TPopupForm::showEvent(QShowEvent *e)
{
    // A tool window with a title and a close box: some window managers would otherwise
    // draw a toolbar, or offer a minimise that takes the main window down with it. Asked
    // at every showing: the kind is written anew as the window maps.
    MarkAsToolWindow();
    LimitToMonitor();
    TForm::showEvent(e);
    // Some window managers put a window where they like, and some without saying so.
    m_placement.Begin();
    m_placementLooks = 0;
    m_placementLook.start();
}

// Hiding the window that has the keyboard, or has asked the window manager for it, gives
// it back to the main window: a window manager may otherwise leave the program with no
// window active, so that typing into the next popup goes nowhere (a click on Done asks and
// hides at once). Qt takes the activation away before the hide event comes, so this is
// decided before hiding.
void TPopupForm::setVisible(bool visible)
{
    // Moved by the user where the window manager keeps the popups in place: the next
    // showing opens it there.
    if (!visible && isVisible() && m_asked && !m_placement.Moved() &&
        QPoint(Left(), Top()) != *m_asked)
        m_designed += QPoint(Left(), Top()) - *m_asked;
    const bool hadKeyboard = !visible && isVisible() && (isActiveWindow() || m_keyboardAsked);
    if (!visible)
        m_keyboardAsked = false;
    TForm::setVisible(visible);
    if (!hadKeyboard)
        return;
    QWidget *main = parentWidget() ? parentWidget()->window() : nullptr;
    if (main && main != this && main->isVisible() && !main->isMinimized())
        main->activateWindow();
}

// A dialog that blocks the program's windows (a question, a file dialog) comes above the
// popups: they stay above the program's other windows only while nothing blocks them.
bool TPopupForm::event(QEvent *e)
{
    if (e->type() == QEvent::WindowBlocked || e->type() == QEvent::WindowUnblocked)
        KeepAboveOthers(e->type() == QEvent::WindowUnblocked);
    return TForm::event(e);
}

// Minimising a tool window would take the main window down with it: a window manager
// that offers it anyway gets a close instead.
void TPopupForm::changeEvent(QEvent *e)
{
    TForm::changeEvent(e);
    if (e->type() != QEvent::WindowStateChange || !(windowState() & Qt::WindowMinimized))
        return;
    const QWidget *main = parentWidget() ? parentWidget()->window() : nullptr;
    // The main window minimised takes its tool windows with it; that is no close.
    if (main && main->isMinimized())
        return;
    QMetaObject::invokeMethod(this, &TForm::Close, Qt::QueuedConnection);
}

void TPopupForm::ActivationChanged(bool active)
{
    // Asked or not, the window manager has answered.
    m_keyboardAsked = false;
    WMActivate(active);
    // The panel's activation handlers, taken over by this window, run after.
    TForm::ActivationChanged(active);
}

void TPopupForm::WMActivate(bool active)
{
    emit activationChanged(active);
}

void TPopupForm::CMMouseLeave()
{
    // Leaving the window's own surface for one of its controls is no leave at all.
    if (PointerOver(Win::GetCursorPos()))
        return;
    if (!m_closeOnLeave)
        return;
    // A hand that overshoots the window and comes back keeps it.
    if (TPopupForm *other = lingering(); other && other != this)
        other->Close();
    lingering() = this;
    m_grace.start(GraceMs());
}

bool TPopupForm::PointerOver(QPoint at) const
{
    // A list or menu this window opened counts as part of it.
    if (QWidget *opened = QApplication::activePopupWidget();
        opened && opened->frameGeometry().contains(at))
        for (QWidget *w = opened; w; w = w->parentWidget())
            if (w == this)
                return true;
    // Asked of the X server where it can be: as a window manager frames a window that
    // opened under the pointer, Qt may not yet know where the frame is.
    if (const std::optional<bool> on = PointerOnWindow())
        return *on;
    return frameGeometry().contains(at);
}

int TPopupForm::GraceMs()
{
    const int ms = QApplication::style()->styleHint(QStyle::SH_Menu_SubMenuSloppyCloseTimeout);
    return ms > 0 ? ms : 1000;
}

TPopupForm *TPopupForm::Lingering()
{
    TPopupForm *w = lingering();
    return w && w->m_grace.isActive() ? w : nullptr;
}

void TPopupForm::PointerArrived()
{
    m_crossing->Track();
    EndGrace();
}

void TPopupForm::EndGrace()
{
    m_grace.stop();
    if (lingering() == this)
        lingering() = nullptr;
}

void TPopupForm::PointerEntered()
{
    EndGrace();
    // The pointer went on from another window it had left: that one closes now.
    if (TPopupForm *other = Lingering())
        other->Close();
}

void TPopupForm::GraceOver()
{
    if (lingering() == this)
        lingering() = nullptr;
    if (!m_closeOnLeave || !isVisible())
        return;
    // Back on the frame, where no enter is told: followed again.
    if (PointerOver(Win::GetCursorPos())) {
        m_crossing->Track();
        return;
    }
    Close();
}
