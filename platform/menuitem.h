#pragma once

#include <platform/events.h>

#include <QAction>

// A checkable menu entry whose check mark only the program changes: choosing it does not
// toggle the mark, so the click handler sees the state from before the click.
class TMenuItem : public QAction
{
    Q_OBJECT
public:
    explicit TMenuItem(QObject *owner = nullptr);
    ~TMenuItem() override;

    bool Checked() const { return m_checked; }
    void SetChecked(bool v);

    // Called with the item as Sender when the user chooses it.
    TNotifyEvent OnClick;

    Q_DISABLE_COPY_MOVE(TMenuItem)

private:
    void triggeredByUser();

    bool m_checked = false;
};
