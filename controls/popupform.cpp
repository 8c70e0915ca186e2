#include <controls/popupform.h>
#include <controls/radiopanel.h>
#include <platform/anchors.h>
#include <platform/cursor.h>
#include <platform/pointercrossing.h>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>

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
    auto *crossing =
        new TPointerCrossing(this, [this](QPoint p) { return frameGeometry().contains(p); });
    connect(crossing, &TPointerCrossing::left, this, &TPopupForm::CMMouseLeave);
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
    const int screenWidth = TScreen::Width();
    const int screenHeight = TScreen::Height();
    if (Left() < 0)
        SetLeft(0);
    else if (Left() + Width() > screenWidth)
        SetLeft(screenWidth - Width());
    if (Top() < 0)
        SetTop(0);
    else if (Top() + Height() > screenHeight)
        SetTop(screenHeight - Height());
}

void TPopupForm::FrameChanged()
{
    // Placed and sized before the window system had framed it: with the real frame the
    // outer size may differ and the frame may reach past the screen's edge.
    if (m_firstSize.isValid()) {
        SetFirstSize(m_firstSize, m_firstSizeOuter);
        RaiseToMinimumSize();
    }
    KeepOnScreen();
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

void TPopupForm::Open(TRadioPanel *panel, const QString &caption, int tag, QPoint place)
{
    TakeOverPanel(panel);
    SetCaption(caption);
    RaiseToMinimumSize();
    setTag(tag);
    SetPosition(TPosition::poDesigned);
    move(place);
    CreateControls();
    KeepOnScreen();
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
    if (evenFromElsewhere || QApplication::activeWindow())
        activateWindow();
}

// Escape that no control used does what Done does, as in a dialog.
void TPopupForm::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && m_done) {
        e->accept();
        m_done->click();
        return;
    }
    TForm::keyPressEvent(e);
}

void TPopupForm::DoneClick()
{
    Close();
}

void TPopupForm::closeEvent(QCloseEvent *e)
{
    m_closeOnLeave = false;
    TForm::closeEvent(e);
}

void TPopupForm::ActivationChanged(bool active)
{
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
    if (m_closeOnLeave)
        Close();
}
