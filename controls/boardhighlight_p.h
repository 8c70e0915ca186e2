#pragma once

// A private part of the highlight: only its own sources include this header.

#include <QList>

class QObject;
class QWidget;
class TBoardHighlight;
class TRadioPanel;

// The circles that stand for one jumper block: the highlights on the same board image
// with the same title and type, in child order, the one it is made for included. They
// light up together, pin together and share one popup, which the first of them to open
// it owns. Each walk looks at the board's children afresh, since bringing a circle to
// the front reorders them.
class THighlightGroup final
{
public:
    explicit THighlightGroup(TBoardHighlight *member);

    // Of exactly the highlight class, with the member's title and type.
    bool Contains(const TBoardHighlight *h) const;
    // The members in child order; none unless the parent is exactly a board image.
    QList<TBoardHighlight *> Members() const;

    // Sends every member a mouse message marked as forwarded (WParam 1).
    void Forward(int msg) const;
    // Pins and focuses the shared popup through the member that owns it.
    void PinAndFocus() const;
    void Unlight() const;
    // Passes a click on the checked menu item to the member that owns the shared popup,
    // which closes it.
    void MenuItemClick(QObject *Sender) const;
    // Sets PopupActive on the other members. Bringing a member to the front moves it to
    // the end of the child list, so the walk stays at its index and ends one earlier:
    // each member is visited once.
    void SetPopupActive(bool Value) const;

    // A window with the popup caption and type of the group exists, hidden or not: a
    // member has made the shared popup.
    bool HasSharedPopup() const;
    // The popup is one a member made.
    bool OwnsPopup(const QWidget *popup) const;
    // The popup a member made shows.
    bool PopupShown() const;
    // Another circle beside the member, outside its group, already shows the panel.
    bool PanelTaken(const TRadioPanel *panel) const;

private:
    template <typename F> void ForEachMember(F f) const;

    TBoardHighlight *m_member;
};
