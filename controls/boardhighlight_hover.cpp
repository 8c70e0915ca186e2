// Placeholder bodies until hover, linking and pinning land.
#include "boardhighlight.h"

void TBoardHighlight::CMMouseEnter(TMessage &) {}
void TBoardHighlight::CMMouseLeave(TMessage &) {}
void TBoardHighlight::Click()
{
    if (OnClick)
        OnClick(this);
}
void TBoardHighlight::Pin() {}
void TBoardHighlight::PinAndFocus() {}
void TBoardHighlight::Unlight() {}
QString TBoardHighlight::StripAmpersands(const QString &s)
{
    return s;
}
QString TBoardHighlight::MakeMenuName(const QString &s)
{
    return s;
}
QList<TBoardHighlight *> TBoardHighlight::LinkedHighlights() const
{
    return {};
}
bool TBoardHighlight::IsLinkedTo(const TBoardHighlight *) const
{
    return false;
}
void TBoardHighlight::SetTitle(const QString &v)
{
    m_title = v;
}
void TBoardHighlight::SetRadioPanel(TRadioPanel *v)
{
    m_radioPanel = v;
}
void TBoardHighlight::AssignRadioPanel(TRadioPanel *v)
{
    m_radioPanel = v;
}
void TBoardHighlight::ShowPopup() {}
void TBoardHighlight::PopupClose(QObject *) {}
void TBoardHighlight::DoneClick(QObject *) {}
void TBoardHighlight::SetPopupActive(bool, bool) {}
void TBoardHighlight::AddMenuItem() {}
void TBoardHighlight::CheckMenuItem(bool) {}
void TBoardHighlight::MenuItemClick(QObject *) {}
void TBoardHighlight::PreviousClick(QObject *) {}
void TBoardHighlight::NextClick(QObject *) {}
