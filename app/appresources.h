#pragma once

class QIcon;

// Makes the compiled-in card photograph and icons available; the resources live in a
// static library, so they must be pulled in by a call.
void InitAppResources();

// The program's icon: the icon theme's, or else the compiled-in one in every size.
QIcon AppIcon();
