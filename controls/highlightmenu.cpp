/*
 * Finds, adds, marks and steps between the highlight items of a menu bar, knowing nothing of the
 * highlights themselves. AddItem makes the group menu when needed and hands back an item without a
 * click handler, for the caller to set. Check and Neighbour both locate a title through Find,
 * which relies on IndexOf for the position within a group. No positions are stored: each call
 * reads the bar's present actions again.
 */
#include <controls/highlightmenu.h>
#include <platform/exactclass.h>
#include <platform/menuitem.h>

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

// The stem followed by the smallest number from 1 up that no object under the owner
// is named yet.
QString UniqueName(const QObject *owner, const QString &stem)
{
    for (int n = 1;; ++n) {
        const QString name = stem + QString::number(n);
        if (!owner->findChild<QObject *>(name))
            return name;
    }
}

// Separators are never matched but still counted, so the result is a valid index into the group's
// actions(): after one item and a separator, the next item is at 2.
int IndexOf(const QMenu *group, const QString &caption)
{
    const QList<QAction *> items = group->actions();
    for (int i = 0; i < items.size(); ++i)
        if (!items.at(i)->isSeparator() && items.at(i)->text() == caption)
            return i;
    return -1;
}

} // namespace

THighlightMenu::THighlightMenu(QMenuBar *bar, THighlightType type)
    : m_bar(bar)
    , m_type(type)
{}

// The caption is also the key by which groups are found again, and GroupsAfter repeats these
// texts, ampersands included; they must change together.
QString THighlightMenu::GroupCaption(THighlightType type)
{
    switch (type) {
    case htOptions:
        return QStringLiteral("&Options");
    case htCalibration:
        return QStringLiteral("&Calibration");
    case htSettings:
    default:
        return QStringLiteral("&Settings");
    }
}

TMenuItem *THighlightMenu::AddItem(const QString &title, const QString &menuName)
{
    if (!m_bar)
        return nullptr;
    QWidget *owner = m_bar->window();
    const QString caption = GroupCaption(m_type);

    auto newItem = [&] {
        auto *item = new TMenuItem(owner);
        item->setText(title);
        item->setObjectName(UniqueName(owner, menuName));
        return item;
    };

    const QList<QAction *> top = m_bar->actions();
    for (QAction *a : top) {
        if (a->text() != caption)
            continue;
        // One item per title: a linked circle adds none.
        QMenu *group = a->menu();
        // Tested before the item is made, since a new item belongs to the window at once and would
        // stay there unused.
        if (!group || IndexOf(group, title) >= 0 || title.isEmpty())
            return nullptr;
        TMenuItem *item = newItem();
        group->addAction(item);
        return item;
    }

    auto *group = new QMenu(caption, owner);
    group->setObjectName(UniqueName(owner, QString(caption).remove(QLatin1Char('&'))));
    ShowMarksOnlyWhenChecked(group);
    const QStringList after = GroupsAfter(m_type);
    // The leftmost match wins: a new &Settings on a bar with File, &Options and &Help goes before
    // &Options. With no match the group is appended.
    QAction *before = nullptr;
    for (QAction *a : top) {
        if (after.contains(a->text())) {
            before = a;
            break;
        }
    }
    if (before)
        m_bar->insertMenu(before, group);
    else
        m_bar->addMenu(group);
    // The new group stays on the bar without items, and a later call for the type finds it.
    if (title.isEmpty())
        return nullptr;
    TMenuItem *item = newItem();
    group->addAction(item);
    return item;
}

QMenu *THighlightMenu::Find(const QString &title, int *index) const
{
    if (!m_bar)
        return nullptr;
    const QString caption = GroupCaption(m_type);
    for (QAction *a : m_bar->actions()) {
        if (a->text() != caption || !a->menu())
            continue;
        // A group without the title: the next group of the same caption may hold it.
        const int i = IndexOf(a->menu(), title);
        // The index is written only on success, so callers must test the returned menu before
        // using it.
        if (i >= 0) {
            *index = i;
            return a->menu();
        }
    }
    return nullptr;
}

void THighlightMenu::Check(const QString &title, bool value)
{
    int i = 0;
    QMenu *group = Find(title, &i);
    if (!group)
        return;
    QAction *item = group->actions().at(i);
    if (auto *mine = AsExactly<TMenuItem>(item)) {
        mine->SetChecked(value);
    } else {
        item->setCheckable(true);
        item->setChecked(value);
    }
}

// Only the sign of step counts, and 0 moves forward. In a group of three, -1 from index 0 gives 2
// and +1 from index 2 gives 0; a lone item is returned itself.
QAction *THighlightMenu::Neighbour(const QString &title, int step) const
{
    int j = 0;
    QMenu *group = Find(title, &j);
    if (!group)
        return nullptr;
    const QList<QAction *> items = group->actions();
    const int n = items.size();
    const int target = step < 0 ? (j == 0 ? n - 1 : j - 1) : (j == n - 1 ? 0 : j + 1);
    return items.at(target);
}
