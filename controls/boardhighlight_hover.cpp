#include <controls/approachwatch.h>
#include <controls/boardhighlight.h>
#include <controls/boardhighlight_p.h>
#include <controls/boardimage.h>
#include <controls/highlightmenu.h>
#include <controls/popupform.h>
#include <controls/radiopanel.h>
#include <platform/cursor.h>
#include <platform/exactclass.h>
#include <platform/menuitem.h>

#include <QAccessible>

namespace {

// Whether the popup the watch keeps belongs to the circle's own group.
bool KeepsPopupOf(const TApproachWatch *watch, TBoardHighlight *h)
{
    return THighlightGroup(h).OwnsPopup(watch->Popup());
}

} // namespace

void TBoardHighlight::PointerEntered()
{
    // The pointer left a popup it had pinned and came here: another group's popup closes
    // at once; the group's own waits for the pointer as when the circle was first hovered.
    if (TPopupForm *lingering = TPopupForm::Lingering()) {
        if (THighlightGroup(this).OwnsPopup(lingering)) {
            for (TBoardHighlight *h : THighlightGroup(this).Members())
                if (h->m_popup == lingering)
                    h->Rehover();
        } else {
            lingering->Close();
        }
    }
    if (TApproachWatch *watch = TApproachWatch::Current()) {
        // Crossing another circle on the way to a popup, as a hand does, opens nothing
        // yet: the circle's enter waits until the pointer stops there or gives up the
        // way, and is dropped if the pointer gets to the popup.
        if (!KeepsPopupOf(watch, this) && watch->Travelling()) {
            watch->DeferEnter(this, [this] {
                TMessage m(CM_MOUSEENTER, 0, 0);
                CMMouseEnter(m);
            });
            return;
        }
    }
    TMessage m(CM_MOUSEENTER, 0, 0);
    CMMouseEnter(m);
}

void TBoardHighlight::PointerLeft()
{
    if (TApproachWatch *watch = TApproachWatch::Current())
        watch->DropEnter(this);
    TMessage m(CM_MOUSELEAVE, 0, 0);
    CMMouseLeave(m);
}

void TBoardHighlight::CMMouseEnter(TMessage &Message)
{
    // A pointer on its way to a popup came back to that popup's circles, which keeps the
    // popup as it is, or went elsewhere, which gives the way up.
    if (Message.WParam == 0)
        if (TApproachWatch *watch = TApproachWatch::Current()) {
            if (KeepsPopupOf(watch, this))
                watch->Cancel();
            else
                watch->Abandon();
        }
    if (m_lit)
        return;
    m_lit = true;
    update();
    if (m_createPopup)
        ShowPopup();
    if (Message.WParam == 1)
        return;
    // The linked circles light up with this one; the one that owns the shared popup
    // shows it.
    THighlightGroup(this).Forward(CM_MOUSEENTER);
}

void TBoardHighlight::CMMouseLeave(TMessage &Message)
{
    if (!m_lit)
        return;
    if (m_popup && !m_pinned && !TApproachWatch::Of(m_popup)) {
        // Moving from the circle into its popup keeps the popup until the cursor leaves
        // it, also when the popup lies a way off and the pointer is travelling to it;
        // moving anywhere else closes it.
        if (m_popup->PointerOver(Win::GetCursorPos()))
            PinByPointer();
        else if (TApproachWatch *watch = TApproachWatch::Begin(m_popup)) {
            connect(watch, &TApproachWatch::arrived, this, &TBoardHighlight::PinByPointer);
            connect(watch, &TApproachWatch::abandoned, this, [this] {
                if (m_popup && !m_pinned)
                    m_popup->Close();
            });
        } else {
            m_popup->Close();
        }
    }
    if (Message.WParam == 1)
        return;
    THighlightGroup(this).Forward(CM_MOUSELEAVE);
}

void TBoardHighlight::PinByPointer()
{
    if (!m_popup || !m_popup->isVisible() || m_pinned)
        return;
    m_popup->SetCloseOnLeave(true);
    // The pointer may have come only onto the frame, where the popup sees no enter.
    m_popup->PointerArrived();
    Pin();
}

void TBoardHighlight::Rehover()
{
    if (!m_popup)
        return;
    m_popup->EndGrace();
    m_popup->SetCloseOnLeave(false);
    m_pinned = false;
    CheckMenuItem(false);
}

void TBoardHighlight::Click()
{
    QPointer<TBoardHighlight> self(this);
    emit clicked(this);
    if (!self)
        return;
    // A circle goes dark when its popup closes. If that happened under the cursor, no
    // new enter comes; the click opens the popup again before pinning it.
    if (!m_lit) {
        TMessage enter(CM_MOUSEENTER);
        CMMouseEnter(enter);
    }
    if (self)
        Pin();
}

void TBoardHighlight::Pin()
{
    if (m_popup) {
        m_pinned = true;
        CheckMenuItem(true);
    }
    THighlightGroup(this).PinAndFocus();
}

void TBoardHighlight::PinAndFocus()
{
    if (!m_popup)
        return;
    m_pinned = true;
    CheckMenuItem(true);
    // A hidden window cannot take the focus. A popup the pointer moved into takes it
    // from the program's own windows only; one asked for by a click, a key or the menu
    // takes it from wherever it is.
    if (m_popup->isVisible())
        m_popup->TakeKeyboard(!m_popup->CloseOnLeave());
}

void TBoardHighlight::Unlight()
{
    m_lit = false;
    update();
}

void TBoardHighlight::ShowPopup()
{
    if (m_popup) {
        const bool hidden = !m_popup->isVisible();
        if (hidden)
            m_pinned = false;
        m_popup->Show();
        // Shown again after the photograph moved on the screen: beside it again. (A window
        // moved while hidden may keep no size of its own in Qt until the window manager
        // maps it again.)
        if (hidden)
            m_popup->FollowAnchor(PopupAnchor());
        NotifyPopupShownChanged();
        return;
    }
    // Linked circles share one popup: whichever of them opened first made it.
    if (THighlightGroup(this).HasSharedPopup())
        return;

    TRadioPanel *panel = m_radioPanel;
    const QPoint place = PopupPlace(panel ? panel->pos() : QPoint(), panel);
    auto *popup = new TPopupForm(this);
    m_popup = popup;
    m_pinned = false;
    connect(popup, &TForm::closing, this, &TBoardHighlight::PopupClose);
    connect(popup, &TPopupForm::activationChanged, this,
            [this](bool active) { SetPopupActive(active, true); });
    connect(popup, &TPopupForm::previousRequested, this, &TBoardHighlight::PreviousClick);
    connect(popup, &TPopupForm::nextRequested, this, &TBoardHighlight::NextClick);
    connect(popup, &TPopupForm::doneClicked, this, &TBoardHighlight::popupDone);
    popup->Open(panel, m_popupCaption, int(m_highlightType), place, PopupAnchor());
    NotifyPopupShownChanged();
}

// Where the panel was laid out, shifted by as much as the board image has moved since
// its first paint; without a panel just below the board image. The numbers are the main
// window's client coordinates, counted on the screen from the window's outer corner:
// where a maximised window at the screen's origin shows them, and beside the photograph
// wherever the window is.
QPoint TBoardHighlight::PopupPlace(QPoint panelPos, bool withPanel) const
{
    const QWidget *board = parentWidget();
    int dx = 0;
    int dy = 0;
    if (IsExactly<TBoardImage>(board)) {
        const auto *image = static_cast<const TBoardImage *>(board);
        dx = image->DesignLeft() - panelPos.x();
        dy = image->DesignTop() - panelPos.y();
    }
    if (!withPanel) {
        dx = 0;
        dy = -((board ? board->height() : 0) + 38);
    }
    const QPoint origin = board ? board->pos() : QPoint();
    const QPoint corner = board ? board->window()->frameGeometry().topLeft() : QPoint();
    return corner + QPoint(origin.x() - dx, origin.y() - dy);
}

QPoint TBoardHighlight::PopupAnchor() const
{
    const QWidget *board = parentWidget();
    return board ? board->mapToGlobal(QPoint(0, 0)) : QPoint();
}

// The popup clears its CloseOnLeave as it closes.
void TBoardHighlight::PopupClose()
{
    CheckMenuItem(false);
    Unlight();
    THighlightGroup(this).Unlight();
    // The keyboard goes back to the circle, on the main window, which takes the
    // activation back from a popup that had it.
    if (!THighlightGroup(this).Contains(qobject_cast<TBoardHighlight *>(window()->focusWidget())))
        setFocus(Qt::OtherFocusReason);
    if (m_popup && m_popup->isActiveWindow())
        window()->activateWindow();
    // Told once the popup is hidden, after this handler.
    QMetaObject::invokeMethod(this, &TBoardHighlight::NotifyPopupShownChanged,
                              Qt::QueuedConnection);
}

void TBoardHighlight::NotifyPopupShownChanged()
{
    QAccessible::State changed;
    changed.expanded = true;
    changed.collapsed = true;
    QList<TBoardHighlight *> circles = THighlightGroup(this).Members();
    if (circles.isEmpty())
        circles.append(this);
    for (TBoardHighlight *c : circles) {
        QAccessibleStateChangeEvent event(c, changed);
        QAccessible::updateAccessibility(&event);
    }
}

void TBoardHighlight::SetPopupActive(bool Value, bool Recurse)
{
    m_popupActive = Value;
    raise();
    update();
    if (Recurse)
        THighlightGroup(this).SetPopupActive(Value);
}

void TBoardHighlight::AddMenuItem()
{
    if (TMenuItem *item = THighlightMenu(m_boardMenu, m_highlightType).AddItem(m_title, m_menuName))
        connect(item, &TMenuItem::clicked, this, &TBoardHighlight::MenuItemClick);
}

void TBoardHighlight::CheckMenuItem(bool Value)
{
    THighlightMenu(m_boardMenu, m_highlightType).Check(m_title, Value);
}

void TBoardHighlight::MenuItemClick(QObject *Sender)
{
    if (auto *item = AsExactly<TMenuItem>(Sender); item && item->Checked()) {
        // The item is checked while its popup is pinned: choosing it closes the popup,
        // whichever linked circle owns it.
        if (m_popup)
            m_popup->Close();
        else
            THighlightGroup(this).MenuItemClick(Sender);
        return;
    }
    QPointer<TBoardHighlight> self(this);
    Win::SendMessage(this, CM_MOUSEENTER, 0, 0);
    if (self)
        Pin();
    if (self)
        Win::SendMessage(this, CM_MOUSELEAVE, 0, 0);
}

void TBoardHighlight::PreviousClick()
{
    Step(-1);
}

void TBoardHighlight::NextClick()
{
    Step(+1);
}

// Closes the popup and opens the one of the item a step away in the group.
void TBoardHighlight::Step(int step)
{
    QPointer<QAction> target =
        THighlightMenu(m_boardMenu, m_highlightType).Neighbour(m_title, step);
    if (!target)
        return;
    if (m_popup)
        m_popup->Close();
    // With this circle as the sender the target takes the opening path, checked or not.
    if (auto *item = AsExactly<TMenuItem>(target.data()))
        item->Click(this);
}
