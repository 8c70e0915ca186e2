#pragma once

#include <QtGlobal>

// The kind of option a highlight stands for; it gives the ring its colour and the
// highlight its group menu.
enum THighlightType : quint8 { htOptions = 0, htSettings = 1, htCalibration = 2 };
