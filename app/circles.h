#pragma once

#include <card/cardtable.h>

#include <QRect>

// The highlight circles over the jumper blocks of the card photograph, in layout order,
// in the board image's 400 x 400 drawn area: the option whose block each lies over, and
// which of the option's circles it is. The layout builds its circles from this table and
// the photograph tool places its jumper headers under them.
struct CircleSpec
{
    const char *name;
    QRect bounds;
    const char *panel;
    const char *title;
    cardsettings::TOption option;
    int part;
};

namespace circlesdetail {
constexpr CircleSpec circle(cardsettings::TOption o, int part, QRect bounds)
{
    const cardsettings::TOptionRow &row = cardsettings::Row(o);
    return {row.circles[size_t(part)], bounds, row.panel, row.title, o, part};
}
} // namespace circlesdetail

inline constexpr CircleSpec kCircles[] = {
    circlesdetail::circle(cardsettings::TOption::BaseAddress, 0, {118, 251, 32, 55}),
    circlesdetail::circle(cardsettings::TOption::Irq, 0, {56, 204, 28, 57}),
    circlesdetail::circle(cardsettings::TOption::ComA485, 0, {99, 122, 15, 31}),
    circlesdetail::circle(cardsettings::TOption::ComA422, 0, {246, 84, 19, 25}),
    circlesdetail::circle(cardsettings::TOption::ComATermI, 0, {288, 109, 25, 16}),
    circlesdetail::circle(cardsettings::TOption::ComATermO, 0, {366, 124, 17, 24}),
    circlesdetail::circle(cardsettings::TOption::ComBTermI, 0, {279, 283, 26, 17}),
    circlesdetail::circle(cardsettings::TOption::ComBTermO, 0, {228, 279, 25, 15}),
    circlesdetail::circle(cardsettings::TOption::ComB422, 0, {359, 286, 16, 25}),
    circlesdetail::circle(cardsettings::TOption::ComB485, 0, {115, 121, 15, 32}),
    circlesdetail::circle(cardsettings::TOption::Irq, 1, {58, 130, 27, 63}),
};
