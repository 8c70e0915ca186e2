#pragma once

#include <QRect>

// The highlight circles over the jumper blocks of the card photograph, in layout order,
// in the board image's 400 x 400 drawn area. The layout builds its circles from this
// table and the photograph tool places its jumper headers under them.
struct CircleSpec
{
    const char *name;
    QRect bounds;
    const char *panel;
    const char *title;
};

inline constexpr CircleSpec kCircles[] = {
    {"BaseHighlight", {118, 251, 32, 55}, "BasePanel", "&Base Address"},
    {"IRQHighlight", {56, 204, 28, 57}, "IRQPanel", "&IRQ Level"},
    {"A485Highlight", {99, 122, 15, 31}, "A485Panel", "&Com A 485"},
    {"ComA422Highlight", {246, 84, 19, 25}, "ComA422", "Com &A 422"},
    {"ComATermAHighlight", {288, 109, 25, 16}, "ComATermAPanel", "Com A / &Term I"},
    {"ComATermBHighlight", {366, 124, 17, 24}, "ComATermBPanel", "Com A / &Term O"},
    {"ComBTermAHighlight", {279, 283, 26, 17}, "ComBTermAPanel", "Com B / &Term I"},
    {"ComBTermBHighlight", {228, 279, 25, 15}, "ComBTermBPanel", "Com B / &Term O"},
    {"ComB422Highlight", {359, 286, 16, 25}, "ComB422", "Com &B 422"},
    {"BoardHighlight1", {115, 121, 15, 32}, "B485Panel", "&Com B 485"},
    {"BoardHighlight2", {58, 130, 27, 63}, "IRQPanel", "&IRQ Level"},
};
