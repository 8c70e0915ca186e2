#pragma once

// The card's option jumper blocks as the photograph shows them, one row per highlight
// circle in the circles' order: how the two pins of each jumper stand, how many jumpers
// the block holds, and the name printed beside each jumper, in order down the block (or
// across it, where the pins stand one above the other). The photograph tool draws the
// blocks and their names from this table; a test holds it against the popups and against
// the photograph's pixels, so the card, its popups and its sheet show one picture.

#include <array>

enum class PinPair { SideBySide, OneAboveTheOther };

struct JumperBlock
{
    const char *circle; // the highlight circle the block lies under
    PinPair pins;
    int jumpers;
    std::array<const char *, 6> labels; // as the popup names the jumpers; none on a lone one
};

inline constexpr JumperBlock kJumperBlocks[] = {
    {"BaseHighlight", PinPair::SideBySide, 5, {"A 5", "A 6", "A 7", "A 8", "A 9"}},
    {"IRQHighlight", PinPair::SideBySide, 5, {"7", "6", "5", "4", "3"}},
    {"A485Highlight", PinPair::OneAboveTheOther, 1, {}},
    {"ComA422Highlight", PinPair::OneAboveTheOther, 1, {}},
    {"ComATermAHighlight", PinPair::SideBySide, 1, {}},
    {"ComATermBHighlight", PinPair::SideBySide, 1, {}},
    {"ComBTermAHighlight", PinPair::SideBySide, 1, {}},
    {"ComBTermBHighlight", PinPair::SideBySide, 1, {}},
    {"ComB422Highlight", PinPair::OneAboveTheOther, 1, {}},
    {"BoardHighlight1", PinPair::OneAboveTheOther, 1, {}},
    {"BoardHighlight2", PinPair::SideBySide, 6, {"9", "10", "11", "12", "14", "15"}},
};
