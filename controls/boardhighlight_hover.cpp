#include <controls/boardhighlight.h>
#include <controls/boardhighlight_p.h>
#include <controls/boardimage.h>
#include <controls/popupform.h>
#include <controls/radiopanel.h>
#include <platform/cursor.h>
#include <platform/messages.h>

namespace {

bool IsIdentStart(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_';
}

bool IsIdentChar(QChar c)
{
    const char16_t u = c.unicode();
    return IsIdentStart(c) || (u >= '0' && u <= '9');
}

} // namespace

void TBoardHighlight::CMMouseEnter(TMessage &Message)
{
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
    for (const QPointer<TBoardHighlight> &h : Guard(LinkedHighlights()))
        if (h)
            SendMessage(h, CM_MOUSEENTER, 1, 0);
}

void TBoardHighlight::CMMouseLeave(TMessage &Message)
{
    if (!m_lit)
        return;
    if (m_popup && !m_pinned) {
        // Moving from the circle into its popup keeps the popup until the cursor leaves
        // it; moving anywhere else closes it.
        if (m_popup->frameGeometry().contains(GetCursorPos())) {
            m_popup->CloseOnLeave = true;
            Pin();
        } else {
            m_popup->Close();
        }
    }
    if (Message.WParam == 1)
        return;
    for (const QPointer<TBoardHighlight> &h : Guard(LinkedHighlights()))
        if (h)
            SendMessage(h, CM_MOUSELEAVE, 1, 0);
}

void TBoardHighlight::Click()
{
    QPointer<TBoardHighlight> self(this);
    if (OnClick)
        OnClick(this);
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
    for (const QPointer<TBoardHighlight> &h : Guard(LinkedHighlights()))
        if (h)
            h->PinAndFocus();
}

void TBoardHighlight::PinAndFocus()
{
    if (!m_popup)
        return;
    m_pinned = true;
    CheckMenuItem(true);
    // A hidden window cannot take the focus.
    if (m_popup->isVisible())
        m_popup->activateWindow();
}

void TBoardHighlight::Unlight()
{
    m_lit = false;
    update();
}

QString TBoardHighlight::StripAmpersands(const QString &s)
{
    QString out = s;
    out.remove(QLatin1Char('&'));
    return out;
}

QString TBoardHighlight::MakeMenuName(const QString &s)
{
    int start = 0;
    while (start < s.size() && !IsIdentStart(s.at(start)))
        ++start;
    QString out;
    out.reserve(s.size() - start);
    for (int i = start; i < s.size(); ++i)
        if (i == start || IsIdentChar(s.at(i)))
            out.append(s.at(i));
    return out;
}

bool TBoardHighlight::IsLinkedTo(const TBoardHighlight *other) const
{
    return IsExactly<TBoardHighlight>(other) && other->m_title == m_title &&
           other->m_highlightType == m_highlightType;
}

QList<TBoardHighlight *> TBoardHighlight::LinkedHighlights() const
{
    QList<TBoardHighlight *> out;
    const QWidget *p = parentWidget();
    if (!IsExactly<TBoardImage>(p))
        return out;
    for (QObject *o : p->children()) {
        if (!IsExactly<TBoardHighlight>(o))
            continue;
        auto *h = static_cast<TBoardHighlight *>(o);
        if (IsLinkedTo(h))
            out.append(h);
    }
    return out;
}

void TBoardHighlight::SetTitle(const QString &v)
{
    if (v == m_title)
        return;
    m_title = v;
    m_popupCaption = StripAmpersands(v);
    m_menuName = MakeMenuName(v);
}

void TBoardHighlight::SetRadioPanel(TRadioPanel *v)
{
    if (v == m_radioPanel)
        return;
    if (!v) {
        m_radioPanel = nullptr;
        return;
    }
    if (const QWidget *p = parentWidget()) {
        // A panel goes with one option: only linked circles may share it.
        for (QObject *o : p->children()) {
            if (o == this || !IsExactly<TBoardHighlight>(o))
                continue;
            const auto *h = static_cast<TBoardHighlight *>(o);
            if (h->m_radioPanel == v &&
                (h->m_title != m_title || h->m_highlightType != m_highlightType))
                return;
        }
    }
    m_radioPanel = v;
}

void TBoardHighlight::AssignRadioPanel(TRadioPanel *v)
{
    if (v != m_radioPanel)
        m_radioPanel = v;
}
