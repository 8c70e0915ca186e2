/*
 * Sorts the circles of a board image into groups of equal title and highlight type, and lets one
 * circle act on its whole group. The sorted lists are cached per board and only marked stale when
 * a child comes or goes or a title or type changes; the next request for members rebuilds them.
 * The per-circle helper holds nothing but its member, so it is cheap to make on the spot, and it
 * reads the cached lists each time it needs the group.
 */
#include <controls/boardhighlight.h>
#include <controls/boardhighlight_p.h>
#include <controls/boardimage.h>
#include <controls/popupform.h>
#include <platform/exactclass.h>
#include <platform/forms.h>
#include <platform/messages.h>

#include <QChildEvent>
#include <QPointer>

namespace {

// The groups of each board image that has been asked about.
QHash<const QWidget *, THighlightGroups *> &Boards()
{
    static QHash<const QWidget *, THighlightGroups *> boards;
    return boards;
}

int finds = 0;

} // namespace

THighlightGroups::THighlightGroups(QWidget *board)
    : m_board(board)
{
    board->installEventFilter(this);
    // Takes the entry out together with the object, so a later widget at the same address cannot
    // meet a dead board's groups.
    connect(board, &QObject::destroyed, this, [board] { delete Boards().take(board); });
}

THighlightGroups *THighlightGroups::Of(const QWidget *board)
{
    if (!IsExactly<TBoardImage>(board))
        return nullptr;
    // A reference into the hash: the constructor called below must not add to Boards(), or the
    // reference could dangle.
    THighlightGroups *&groups = Boards()[board];
    if (!groups)
        groups = new THighlightGroups(const_cast<QWidget *>(board));
    return groups;
}

void THighlightGroups::Forget(const QWidget *board)
{
    // Looks up without inserting, so a board nobody has asked about gets no entry.
    if (THighlightGroups *groups = Boards().value(board))
        groups->m_found = false;
}

int THighlightGroups::Finds()
{
    return finds;
}

bool THighlightGroups::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_board &&
        (e->type() == QEvent::ChildAdded || e->type() == QEvent::ChildRemoved))
        m_found = false;
    // The sorting waits for the next request, because a child just being added may not be fully
    // constructed and would not yet pass the exact class test.
    return QObject::eventFilter(watched, e);
}

void THighlightGroups::Find()
{
    ++finds;
    m_groups.clear();
    m_groupOf.clear();
    for (QObject *o : m_board->children()) {
        auto *h = AsExactly<TBoardHighlight>(o);
        if (!h)
            continue;
        qsizetype g = 0;
        // Comparing with the first member is enough, as all in a group share title and type.
        // Circles A, B, A of one type give group 0 with the first and third, group 1 with the
        // second.
        while (g < m_groups.size() && !THighlightGroup(m_groups[g].first()).Contains(h))
            ++g;
        if (g == m_groups.size())
            m_groups.append(QList<TBoardHighlight *>());
        m_groups[g].append(h);
        m_groupOf.insert(h, g);
    }
    m_found = true;
}

const QList<TBoardHighlight *> &THighlightGroups::Members(const TBoardHighlight *h)
{
    static const QList<TBoardHighlight *> none;
    if (!m_found)
        Find();
    const auto it = m_groupOf.constFind(h);
    return it == m_groupOf.constEnd() ? none : m_groups[*it];
}

// Keeps each list in the order of the board's children without a new search: with a, b, c in a
// group, raising a gives b, c, a.
void THighlightGroups::Reordered(TBoardHighlight *h)
{
    const auto it = m_groupOf.constFind(h);
    if (!m_found || it == m_groupOf.constEnd())
        return;
    QList<TBoardHighlight *> &group = m_groups[*it];
    const QObjectList &children = m_board->children();
    // Brought to the front or sent to the back: the same move within the group; any other
    // move finds the groups again.
    if (!children.isEmpty() && children.last() == h) {
        group.removeOne(h);
        group.append(h);
    } else if (!children.isEmpty() && children.first() == h) {
        group.removeOne(h);
        group.prepend(h);
    } else {
        m_found = false;
    }
}

THighlightGroup::THighlightGroup(TBoardHighlight *member)
    : m_member(member)
{}

bool THighlightGroup::Contains(const TBoardHighlight *h) const
{
    return IsExactly<TBoardHighlight>(h) && h->Title() == m_member->Title() &&
           h->HighlightType() == m_member->HighlightType();
}

QList<TBoardHighlight *> THighlightGroup::Members() const
{
    if (THighlightGroups *groups = THighlightGroups::Of(m_member->parentWidget()))
        return groups->Members(m_member);
    return {};
}

// A member's handlers may run the host's code, which may destroy another member.
template <typename F> void THighlightGroup::ForEachMember(F f) const
{
    // The copy also keeps the loop steady when a handler reorders or rebuilds the cached list.
    QList<QPointer<TBoardHighlight>> guarded;
    for (TBoardHighlight *h : Members())
        guarded.append(h);
    for (const QPointer<TBoardHighlight> &h : guarded)
        if (h)
            f(h.data());
}

void THighlightGroup::Forward(int msg) const
{
    // The 1 arrives as WParam and stops the receiver from forwarding the message again.
    ForEachMember([msg](TBoardHighlight *h) { Win::SendMessage(h, msg, 1, 0); });
}

void THighlightGroup::PinAndFocus() const
{
    ForEachMember([](TBoardHighlight *h) { h->PinAndFocus(); });
}

void THighlightGroup::Unlight() const
{
    ForEachMember([](TBoardHighlight *h) { h->Unlight(); });
}

void THighlightGroup::MenuItemClick(QObject *Sender) const
{
    ForEachMember([Sender](TBoardHighlight *h) {
        // Only a holder of a popup is called: it closes that popup itself, while one without would
        // hand the click back to the group endlessly.
        if (h->Popup())
            h->MenuItemClick(Sender);
    });
}

void THighlightGroup::SetPopupActive(bool Value) const
{
    // The order as it stands before the first of them comes to the front.
    ForEachMember([this, Value](TBoardHighlight *h) {
        if (h != m_member)
            h->SetPopupActive(Value, false);
    });
}

bool THighlightGroup::HasSharedPopup() const
{
    const int tag = int(m_member->HighlightType());
    for (TForm *f : TScreen::Forms())
        if (f->Caption() == m_member->PopupCaption() && f->tag() == tag)
            return true;
    return false;
}

bool THighlightGroup::OwnsPopup(const QWidget *popup) const
{
    // Circles without a popup hold null, which would otherwise match.
    if (!popup)
        return false;
    for (const TBoardHighlight *h : Members())
        if (h->Popup() == popup)
            return true;
    // Covers a parent that is not exactly a TBoardImage, where the member list is empty.
    return m_member->Popup() == popup;
}

bool THighlightGroup::PopupShown() const
{
    for (const TBoardHighlight *h : Members())
        if (h->Popup() && h->Popup()->isVisible())
            return true;
    return m_member->Popup() && m_member->Popup()->isVisible();
}

bool THighlightGroup::PanelTaken(const TRadioPanel *panel) const
{
    const QWidget *p = m_member->parentWidget();
    if (!p)
        return false;
    for (QObject *o : p->children()) {
        const auto *h = AsExactly<TBoardHighlight>(o);
        if (h && h != m_member && h->RadioPanel() == panel && !Contains(h))
            return true;
    }
    return false;
}
