#pragma once

// The card's option jumper blocks as the photograph shows them, one row per highlight
// circle in the circles' order: how the two pins of each jumper stand, how many jumpers
// lie under the circle, and the name printed beside each jumper, in order down the block
// (or across it, where the pins stand one above the other). Made from the card's table of
// options, which the popups and the sheet are drawn from too; the photograph tool draws
// the blocks and their names from it, and a test holds it against the popups and the
// photograph's pixels, so the card, its popups and its sheet show one picture.

#include <app/circles.h>
#include <card/cardtable.h>

#include <array>
#include <cstddef>
#include <iterator>

using PinPair = cardsettings::TPinPair;

struct JumperBlock
{
    const char *circle = nullptr; // the highlight circle the block lies under
    PinPair pins = PinPair::SideBySide;
    int jumpers = 0;
    // As the popup names the jumpers; none on a lone one.
    std::array<const char *, cardsettings::kMaxBlockJumpers> labels{};
};

namespace jumperblocksdetail {

constexpr bool same(const char *a, const char *b)
{
    if (!a || !b)
        return a == b;
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// The part of an option's block that lies under one of its circles.
constexpr JumperBlock under(const char *circle)
{
    for (const cardsettings::TOptionRow &row : cardsettings::kOptionRows) {
        for (std::size_t c = 0; c < row.circles.size(); ++c) {
            if (!same(row.circles[c], circle))
                continue;
            const cardsettings::TJumperBlock &b = row.block;
            const int from = row.circleFrom[c];
            int to = b.count;
            for (std::size_t o = 0; o < row.circles.size(); ++o)
                if (row.circles[o] && row.circleFrom[o] > from && row.circleFrom[o] < to)
                    to = row.circleFrom[o];
            JumperBlock block;
            block.circle = circle;
            block.pins = b.pins;
            block.jumpers = to - from;
            if (b.count > 1)
                for (int k = from; k < to; ++k)
                    block.labels[std::size_t(k - from)] = b.jumpers[std::size_t(b.column[k])].pin;
            return block;
        }
    }
    return {};
}

constexpr std::array<JumperBlock, std::size(kCircles)> all()
{
    std::array<JumperBlock, std::size(kCircles)> blocks{};
    for (std::size_t i = 0; i < blocks.size(); ++i)
        blocks[i] = under(kCircles[i].name);
    return blocks;
}

} // namespace jumperblocksdetail

inline constexpr std::array<JumperBlock, std::size(kCircles)> kJumperBlocks =
    jumperblocksdetail::all();
