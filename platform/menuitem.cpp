#include <platform/menuitem.h>

TMenuItem::TMenuItem(QObject *owner)
    : QAction(owner)
{
    setCheckable(true);
    connect(this, &QAction::triggered, this, &TMenuItem::triggeredByUser);
}

TMenuItem::~TMenuItem() = default;

void TMenuItem::SetChecked(bool v)
{
    m_checked = v;
    setChecked(v);
}

void TMenuItem::triggeredByUser()
{
    // Qt has already flipped the mark; put the program's state back before the handler
    // decides what the click means.
    setChecked(m_checked);
    Click(this);
}
