/*
 * Gives a highlight its item in the menu bar and turns a choice of that item into pinning or
 * closing the popup. AddMenuItem finds or makes the group menu and wires the item's OnClick to
 * MenuItemClick, which reads the mark that CheckMenuItem sets. Step serves the previous and next
 * handlers: it closes the popup and calls the neighbouring item's OnClick. Groups and items are
 * looked up by exact caption and title, so both texts must stay as they were when the item was
 * added.
 */
#include <controls/boardhighlight.h>
#include <controls/boardhighlight_p.h>
#include <controls/popupform.h>
#include <platform/menuitem.h>
#include <platform/messages.h>

#include <QMenu>
#include <QMenuBar>

namespace {

// The top-level captions that a new group menu of the type goes before.
QStringList GroupsAfter(THighlightType t)
{
    switch (t) {
    case htOptions:
        return {QStringLiteral("&Help")};
    case htCalibration:
        return {QStringLiteral("&Options"), QStringLiteral("&Help")};
    case htSettings:
    default:
        return {QStringLiteral("&Calibration"), QStringLiteral("&Options"),
                QStringLiteral("&Help")};
    }
}

QString GroupStem(THighlightType t)
{
    return TBoardHighlight::StripAmpersands(GroupCaption(t));
}

// The stem followed by the smallest number from 1 up that no object under the owner
// is named yet.
QString UniqueName(const QObject *owner, const QString &stem)
{
    for (int n = 1;; ++n) {
        const QString name = stem + QString::number(n);
        // The search covers all descendants of the owner, so with names ending in 1 and 3 taken
        // the result ends in 2.
        if (!owner->findChild<QObject *>(name))
            return name;
    }
}

QAction *ItemCaptioned(const QMenu *group, const QString &caption)
{
    for (QAction *item : group->actions())
        if (!item->isSeparator() && item->text() == caption)
            return item;
    return nullptr;
}

void SetItemChecked(QAction *item, bool value)
{
    if (IsExactly<TMenuItem>(item)) {
        static_cast<TMenuItem *>(item)->SetChecked(value);
    } else {
        // A plain action does not count as checked until it is checkable, so this comes first.
        item->setCheckable(true);
        item->setChecked(value);
    }
}

} // namespace

void TBoardHighlight::AddMenuItem()
{
    QMenuBar *bar = m_boardMenu;
    if (!bar)
        return;
    QWidget *owner = bar->window();
    const QString caption = GroupCaption(m_highlightType);

    auto newItem = [this, owner] {
        auto *item = new TMenuItem(owner);
        item->setText(m_title);
        item->setObjectName(UniqueName(owner, m_menuName));
        // The window owns the item, which can outlive the highlight; a click after that does
        // nothing.
        QPointer<TBoardHighlight> self(this);
        item->OnClick = [self](QObject *Sender) {
            if (self)
                self->MenuItemClick(Sender);
        };
        return item;
    };

    const QList<QAction *> top = bar->actions();
    for (QAction *a : top) {
        // The first group with the caption settles the matter: later groups of the same caption
        // are not searched.
        if (a->text() != caption)
            continue;
        // One item per title: a linked circle adds none.
        QMenu *group = a->menu();
        if (!group || ItemCaptioned(group, m_title))
            return;
        if (!m_title.isEmpty())
            group->addAction(newItem());
        return;
    }

    auto *group = new QMenu(caption, owner);
    group->setObjectName(UniqueName(owner, GroupStem(m_highlightType)));
    const QStringList after = GroupsAfter(m_highlightType);
    // Bar order decides, not the order of the list: for a calibration group on a bar with File,
    // &Options and &Help, the loop stops at &Options.
    QAction *before = nullptr;
    for (QAction *a : top) {
        if (after.contains(a->text())) {
            before = a;
            break;
        }
    }
    if (before)
        bar->insertMenu(before, group);
    else
        bar->addMenu(group);
    if (!m_title.isEmpty())
        group->addAction(newItem());
}

// Linked circles share a title and type, so any of them reaches the same item. A missing bar,
// group or item is passed over silently.
void TBoardHighlight::CheckMenuItem(bool Value)
{
    QMenuBar *bar = m_boardMenu;
    if (!bar)
        return;
    const QString caption = GroupCaption(m_highlightType);
    for (QAction *a : bar->actions()) {
        if (a->text() != caption || !a->menu())
            continue;
        if (QAction *item = ItemCaptioned(a->menu(), m_title)) {
            SetItemChecked(item, Value);
            return;
        }
    }
}

void TBoardHighlight::MenuItemClick(QObject *Sender)
{
    if (IsExactly<TMenuItem>(Sender) && static_cast<TMenuItem *>(Sender)->Checked()) {
        // The item is checked while its popup is pinned: choosing it closes the popup,
        // whichever linked circle owns it.
        if (m_popup) {
            m_popup->Close();
            return;
        }
        // The call goes one level down, to a circle that has the popup and closes it in the branch
        // above. The pointers are tested because closing runs handlers.
        for (const QPointer<TBoardHighlight> &h : Guard(LinkedHighlights()))
            if (h && h->m_popup)
                h->MenuItemClick(Sender);
        return;
    }
    // Handling a message or pinning may destroy this object, so it is tested again before each
    // further step.
    QPointer<TBoardHighlight> self(this);
    SendMessage(this, CM_MOUSEENTER, 0, 0);
    if (self)
        Pin();
    if (self)
        SendMessage(this, CM_MOUSELEAVE, 0, 0);
}

namespace {

// Closes the highlight's popup and opens the one of the item a step away in its group,
// wrapping around at both ends.
void Step(TBoardHighlight *h, QMenuBar *bar, TPopupForm *popup, int step)
{
    if (!bar)
        return;
    const QString caption = GroupCaption(h->HighlightType());
    for (QAction *a : bar->actions()) {
        if (a->text() != caption || !a->menu())
            continue;
        const QList<QAction *> items = a->menu()->actions();
        const int n = items.size();
        for (int j = 0; j < n; ++j) {
            if (items.at(j)->isSeparator() || items.at(j)->text() != h->Title())
                continue;
            // With three items, -1 from index 0 gives 2 and +1 from index 2 gives 0; a single item
            // is its own neighbour.
            const int target = step < 0 ? (j == 0 ? n - 1 : j - 1) : (j == n - 1 ? 0 : j + 1);
            QPointer<QAction> item = items.at(target);
            if (popup)
                popup->Close();
            if (item && IsExactly<TMenuItem>(item)) {
                // The handler is copied so that it outlasts the item during the call. It gets the
                // highlight as Sender, not a menu item, so MenuItemClick skips its checked branch
                // and pins.
                const TNotifyEvent handler = static_cast<TMenuItem *>(item.data())->OnClick;
                if (handler)
                    handler(h);
            }
            return;
        }
    }
}

} // namespace

void TBoardHighlight::PreviousClick(QObject *)
{
    Step(this, m_boardMenu, m_popup, -1);
}

void TBoardHighlight::NextClick(QObject *)
{
    Step(this, m_boardMenu, m_popup, +1);
}
