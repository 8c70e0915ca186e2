#pragma once

// A private part of the highlight: only its own sources include this header.

#include <QHash>
#include <QList>
#include <QObject>

class QWidget;
class TBoardHighlight;
class TRadioPanel;

// The linked circles of one board image, found once: each group holds the highlights of
// exactly the highlight class with one title and type, in the board's child order. A
// title, a type or the board's children changing makes them be found again at the next
// question; a circle brought to the front or sent to the back moves in its group as it
// moves among the board's children.
class THighlightGroups final : public QObject
{
public:
    // The groups of a board image; null for a parent that is not exactly a board image.
    static THighlightGroups *Of(const QWidget *board);
    // The circles already asked about on a board drop what was found.
    static void Forget(const QWidget *board);
    // The group of a circle of this board, itself included.
    const QList<TBoardHighlight *> &Members(const TBoardHighlight *h);
    // The circle moved among the board's children.
    void Reordered(TBoardHighlight *h);
    // How often the groups of any board have been found, for the tests.
    static int Finds();

    Q_DISABLE_COPY_MOVE(THighlightGroups)

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    explicit THighlightGroups(QWidget *board);
    void Find();

    QWidget *m_board;
    bool m_found = false;
    QList<QList<TBoardHighlight *>> m_groups;
    QHash<const TBoardHighlight *, qsizetype> m_groupOf;
};

// The circles that stand for one jumper block: the highlights on the same board image
// with the same title and type, in child order, the one it is made for included. They
// light up together, pin together and share one popup, which the first of them to open
// it owns. The group comes from the board's THighlightGroups.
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
    // Sets PopupActive on the other members in child order, each once, although each
    // comes to the front as it is set.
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
