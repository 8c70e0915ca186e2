#pragma once

#include <QAction>

class QMenu;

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

    // Runs the item's click handlers with the given Sender, as choosing it does with the
    // item itself.
    void Click(QObject *Sender) { emit clicked(Sender); }

    Q_DISABLE_COPY_MOVE(TMenuItem)

signals:
    void clicked(QObject *Sender);

private:
    void triggeredByUser();

    bool m_checked = false;
};

// Draws the menu's check boxes only for checked entries: an entry not checked shows no
// empty box, while it stays checkable for accessibility clients.
void ShowMarksOnlyWhenChecked(QMenu *menu);
