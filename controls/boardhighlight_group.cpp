#include <controls/boardhighlight.h>
#include <controls/boardhighlight_p.h>
#include <controls/boardimage.h>
#include <controls/popupform.h>
#include <platform/exactclass.h>
#include <platform/forms.h>
#include <platform/messages.h>

#include <QPointer>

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
    QList<TBoardHighlight *> out;
    const QWidget *p = m_member->parentWidget();
    if (!IsExactly<TBoardImage>(p))
        return out;
    for (QObject *o : p->children())
        if (auto *h = AsExactly<TBoardHighlight>(o); h && Contains(h))
            out.append(h);
    return out;
}

// A member's handlers may run the host's code, which may destroy another member.
template <typename F> void THighlightGroup::ForEachMember(F f) const
{
    QList<QPointer<TBoardHighlight>> guarded;
    for (TBoardHighlight *h : Members())
        guarded.append(h);
    for (const QPointer<TBoardHighlight> &h : guarded)
        if (h)
            f(h.data());
}

void THighlightGroup::Forward(int msg) const
{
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
        if (h->Popup())
            h->MenuItemClick(Sender);
    });
}

void THighlightGroup::SetPopupActive(bool Value) const
{
    QWidget *p = m_member->parentWidget();
    if (!IsExactly<TBoardImage>(p))
        return;
    int n = p->children().size();
    int i = 0;
    while (i < n && i < p->children().size()) {
        auto *h = AsExactly<TBoardHighlight>(p->children().at(i));
        if (h && h != m_member && Contains(h)) {
            h->SetPopupActive(Value, false);
            --n;
        } else {
            ++i;
        }
    }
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
    if (!popup)
        return false;
    for (const TBoardHighlight *h : Members())
        if (h->Popup() == popup)
            return true;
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
