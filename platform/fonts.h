#pragma once

#include <QString>

// The layout and the Help document name classic Windows faces, which other systems do
// not have. Each is drawn in an installed family of the same metrics or design, named
// here in one place, so the font database never has to search for a fallback.

// The family to draw a face in: its stand-in where it has one, otherwise the face itself.
QString InstalledFamily(const QString &face);
