#include <controls/popupform.h>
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
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>

#include <cstdio>

namespace {

QPointer<TPopupForm> &lingering()
{
    static QPointer<TPopupForm> w;
    return w;
}

// How long the window system may take to move a window it did not put where asked.
constexpr int PlacementCheckMs = 250;

} // namespace

TPopupForm::TPopupForm(QWidget *owner)
    : TForm(owner)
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
    m_crossing =
        new TPointerCrossing(this, [this](QPoint p) { return frameGeometry().contains(p); });
    connect(m_crossing, &TPointerCrossing::left, this, &TPopupForm::CMMouseLeave);
    connect(m_crossing, &TPointerCrossing::entered, this, &TPopupForm::PointerEntered);
    m_grace.setSingleShot(true);
    connect(&m_grace, &QTimer::timeout, this, &TPopupForm::GraceOver);
}

TPopupForm::~TPopupForm() = default;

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
}

void TPopupForm::KeepOnScreen()
{
    // The screen the window's corner lies on, or the nearest one along each axis.
    const QRect screen = TScreen::Area(QPoint(Left(), Top()));
    if (Left() < screen.left())
        SetLeft(screen.left());
    else if (Left() + Width() > screen.left() + screen.width())
        SetLeft(screen.left() + screen.width() - Width());
    if (Top() < screen.top())
        SetTop(screen.top());
    else if (Top() + Height() > screen.top() + screen.height())
        SetTop(screen.top() + screen.height() - Height());
}

void TPopupForm::PlaceAt(QPoint place)
{
    move(place);
    KeepOnScreen();
    m_asked = QPoint(Left(), Top());
}

void TPopupForm::FrameChanged()
{
    // Put elsewhere than asked by the window system as it framed the window, farther
    // than its frame's size: asked once more, now that the window is on the screen.
    const bool moved = m_asked && !NearAsked(QPoint(Left(), Top()));
    if (moved)
        move(*m_asked);
    // Placed and sized before the window system had framed it: with the real frame the
    // outer size may differ and the frame may reach past the screen's edge.
    if (m_firstSize.isValid()) {
        SetFirstSize(m_firstSize, m_firstSizeOuter);
        RaiseToMinimumSize();
    }
    KeepOnScreen();
    if (m_asked)
        m_asked = QPoint(Left(), Top());
    if (moved)
        QTimer::singleShot(PlacementCheckMs, this, &TPopupForm::CheckPlacement);
}

bool TPopupForm::NearAsked(QPoint corner) const
{
    const QMargins m = FrameMargins();
    const QPoint off = corner - *m_asked;
    return qAbs(off.x()) <= m.left() + m.right() && qAbs(off.y()) <= m.top() + m.bottom();
}

void TPopupForm::CheckPlacement()
{
    static bool told = false;
    if (!m_asked || told || !isVisible())
        return;
    // The window system's own answer where it gives one: Qt's idea of the place is what
    // it asked for under a window manager that does not say where it framed the window.
    const std::optional<QPoint> client = ClientOriginOnScreen();
    const QMargins m = FrameMargins();
    if (NearAsked(client ? *client - QPoint(m.left(), m.top()) : QPoint(Left(), Top())))
        return;
    told = true;
    std::fprintf(stderr,
                 "%s: the window manager does not keep the popups where the program places "
                 "them, next to the photograph; it places them itself\n",
                 qPrintable(QCoreApplication::applicationName()));
}

void TPopupForm::FollowAnchor(QPoint anchor)
{
    if (anchor == m_anchor)
        return;
    const QPoint shift = anchor - m_anchor;
    m_anchor = anchor;
    PlaceAt(QPoint(Left(), Top()) + shift);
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

    m_status = new QStatusBar(area);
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
    // Some window managers offer every tool window a minimise button, which takes the
    // main window down with it. Asked at every showing: the kind is written anew as the
    // window maps.
    OfferNoMinimise();
    TForm::showEvent(e);
    // Some window managers put a window where they like, and some without saying so.
    QTimer::singleShot(PlacementCheckMs, this, &TPopupForm::CheckPlacement);
}

// Hiding the window that has the keyboard, or has asked the window manager for it, gives
// it back to the main window: a window manager may otherwise leave the program with no
// window active, so that typing into the next popup goes nowhere (a click on Done asks and
// hides at once). Qt takes the activation away before the hide event comes, so this is
// decided before hiding.
void TPopupForm::setVisible(bool visible)
{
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
    if (frameGeometry().contains(Win::GetCursorPos()))
        return;
    if (!m_closeOnLeave)
        return;
    // A hand that overshoots the window and comes back keeps it.
    if (TPopupForm *other = lingering(); other && other != this)
        other->Close();
    lingering() = this;
    m_grace.start(GraceMs());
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
    if (frameGeometry().contains(Win::GetCursorPos())) {
        m_crossing->Track();
        return;
    }
    Close();
}
