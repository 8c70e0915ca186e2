#pragma once

#include <QtGlobal>

class QWidget;

enum TAnchorKind : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = unsigned;
constexpr TAnchors DefaultAnchors = akLeft | akTop;

// Keeps a control's distances to the anchored edges of its parent when the parent is
// resized. A side with neither of its two edges anchored keeps the control's centre at
// the same fraction of the parent's size. Moving or sizing the control in code makes
// its new place the one that is kept.
void SetAnchors(QWidget *control, TAnchors anchors);
TAnchors Anchors(const QWidget *control);

// Docks a control to its parent's top edge: full width, its own height.
void DockTop(QWidget *control);

// Places the anchored and docked children of parent for its current size. A shown
// parent's resize does this by itself; a hidden one gets its resize event only when it
// shows.
void ApplyAnchors(QWidget *parent);
