#include <controls/accessibility.h>
#include <controls/boardhighlight.h>
#include <controls/boardhighlight_p.h>
#include <controls/boardimage.h>
#include <controls/popupform.h>
#include <controls/radiopanel.h>
#include <platform/anchors.h>

#include <QPlainTextEdit>
#include <QPushButton>

void TBoardHighlight::ShowPopup()
{
    if (m_popup) {
        if (!m_popup->isVisible())
            m_pinned = false;
        m_popup->Show();
        NotifyPopupShownChanged(this);
        return;
    }

    // Linked circles share one popup: whichever of them opened first made it.
    const int tag = int(m_highlightType);
    for (TForm *f : TScreen::Forms())
        if (f->Caption() == m_popupCaption && f->tag() == tag)
            return;

    auto *popup = new TPopupForm(this);
    m_popup = popup;
    m_pinned = false;

    TRadioPanel *panel = m_radioPanel;
    int memoHeight = 58;
    int panelLeft = 0;
    int panelTop = 0;
    if (panel) {
        memoHeight = panel->MemoHeight();
        popup->OnActivate = panel->OnActivate;
        popup->OnDeactivate = panel->OnDeactivate;
        panelLeft = panel->x();
        panelTop = panel->y();
        // The panel, a gap, the memo, a gap, the buttons and the status bar.
        popup->SetFirstSize(QSize(panel->width(), panel->height() + 32 + memoHeight + 19), false);
        // It stays in the popup for the rest of the run.
        panel->setParent(popup->client());
        panel->move(0, 0);
        panel->setVisible(true);
        SetAnchors(panel, panel->FinalAnchors());
        panel->InPopup = true;
    } else {
        popup->SetFirstSize(QSize(194, memoHeight + 64 + 19), true);
    }

    popup->SetCaption(m_popupCaption);
    popup->RaiseToMinimumSize();
    popup->setTag(tag);
    popup->SetPosition(TPosition::poDesigned);

    // Where the panel was laid out, shifted by as much as the board image has moved
    // since its first paint; without a panel just below the board image.
    const QWidget *board = parentWidget();
    int dx = 0;
    int dy = 0;
    if (IsClass(board, "TBoardImage")) {
        const auto *image = static_cast<const TBoardImage *>(board);
        dx = image->DesignLeft() - panelLeft;
        dy = image->DesignTop() - panelTop;
    }
    if (!panel)
        dy = -((board ? board->height() : 0) + 38);
    const QPoint origin = board ? board->pos() : QPoint();
    popup->move(origin.x() - dx, origin.y() - dy);

    popup->OnClose = [this](QObject *Sender) { PopupClose(Sender); };

    popup->CreateControls(memoHeight);
    popup->StatusMemo->clear();
    if (panel) {
        popup->StatusMemo->setPlainText(panel->Lines().join(QLatin1Char('\n')));
        panel->PopupMemo = popup->StatusMemo;
    }

    popup->KeepOnScreen();

    popup->Show();

    // Focusing the panel's first control enters the panel, which prepares the option's
    // controls.
    popup->activateWindow();
    if (panel) {
        QWidget *first = panel->FirstControl();
        (first ? first : panel)->setFocus(Qt::OtherFocusReason);
    } else {
        popup->DoneButton->setFocus(Qt::OtherFocusReason);
    }
    NotifyPopupShownChanged(this);
}

void TBoardHighlight::PopupClose(QObject *)
{
    CheckMenuItem(false);
    if (m_popup)
        m_popup->CloseOnLeave = false;
    Unlight();
    for (const QPointer<TBoardHighlight> &h : Guard(LinkedHighlights()))
        if (h)
            h->Unlight();
    // The keyboard goes back to the circle, on the main window, which takes the
    // activation back from a popup that had it.
    if (!IsLinkedTo(qobject_cast<TBoardHighlight *>(window()->focusWidget())))
        setFocus(Qt::OtherFocusReason);
    if (m_popup && m_popup->isActiveWindow())
        window()->activateWindow();
    // Told once the popup is hidden, after this handler.
    QMetaObject::invokeMethod(
        this, [self = QPointer<TBoardHighlight>(this)] { NotifyPopupShownChanged(self); },
        Qt::QueuedConnection);
}

void TBoardHighlight::DoneClick(QObject *)
{
    if (m_popup)
        m_popup->Close();
}

void TBoardHighlight::SetPopupActive(bool Value, bool Recurse)
{
    m_popupActive = Value;
    raise();
    update();

    QWidget *p = parentWidget();
    if (!Recurse || !IsClass(p, "TBoardImage"))
        return;
    // Bringing a linked circle to the front moves it to the end of the list, so the
    // next child takes its index and the walk ends one earlier.
    int n = p->children().size();
    int i = 0;
    while (i < n && i < p->children().size()) {
        QObject *o = p->children().at(i);
        if (o != this && IsClass(o, "TBoardHighlight") &&
            IsLinkedTo(static_cast<TBoardHighlight *>(o))) {
            static_cast<TBoardHighlight *>(o)->SetPopupActive(Value, false);
            --n;
        } else {
            ++i;
        }
    }
}
