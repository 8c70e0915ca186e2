#pragma once

#include <controls/highlighttype.h>

#include <QString>

class QAction;
class QMenu;
class QMenuBar;
class TMenuItem;

// The highlights' part of a main menu: one group menu per highlight type ("&Settings",
// "&Calibration", "&Options", made on demand in that order before "&Help") holding one
// item per title. Titles and captions compare exactly.
class THighlightMenu final
{
public:
    // bar may be null: then there is nothing to find and nothing is added.
    THighlightMenu(QMenuBar *bar, THighlightType type);

    static QString GroupCaption(THighlightType type);

    // Adds the item of a title to the first group of the type, creating the group where it
    // belongs when there is none. Returns the new item, owned by the menu bar's window,
    // or null when the title is empty or its group already has an item of that title.
    TMenuItem *AddItem(const QString &title, const QString &menuName);
    // Sets the check mark of the title's item.
    void Check(const QString &title, bool value);
    // The item a step away from the title's in its group, wrapping around at both ends;
    // null when no group holds the title.
    QAction *Neighbour(const QString &title, int step) const;

private:
    // The first item captioned title in the groups of the type: its group and index.
    QMenu *Find(const QString &title, int *index) const;

    QMenuBar *m_bar;
    THighlightType m_type;
};
