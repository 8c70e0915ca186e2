#pragma once

// The card's options, one row each: everything that is true of one option. The main
// window's layout names its circles, panels, jumpers and labels from here, the handlers
// find their controls and the settings' fields here, and the settings file, the summary,
// the sheet and the resource check take their keys, words and jumper blocks from here.
// The rows are in the Settings menu's order, which is TOption's.

#include <card/cardsettings.h>

#include <QStringList>

#include <array>
#include <cstddef>

namespace cardsettings {

// How an option is set: a hexadecimal address, an IRQ item, a 485 mode from a list, or
// a lone jumper.
enum class TOptionKind { Address, Irq, Mode485, Switch };

// How the two pins of a jumper stand in the popup (and on the card): side by side, as a
// jumper drawn upright; or one above the other, as one drawn turned left.
enum class TPinPair { SideBySide, OneAboveTheOther };

// One jumper of a block.
struct TJumperSpec
{
    const char *name;  // its name in the layout; none where the handler makes it
    const char *label; // the label beside it that names it in the popup; none for a lone one
    const char *pin;   // what the summary and the sheet call it: "A 5", "3", "Term I"
};

constexpr int kMaxBlockJumpers = 11;

// An option's jumper block as the popup draws it. The jumpers are in the value's order
// (address line A 5 first, the IRQ levels of kIrqLevels); `column` gives them top to
// bottom, `spacing` pixels apart.
struct TJumperBlock
{
    TPinPair pins;
    int count;
    int spacing;
    std::array<TJumperSpec, kMaxBlockJumpers> jumpers;
    std::array<int, kMaxBlockJumpers> column;
};

struct TOptionRow
{
    TOption id;
    TOptionKind kind;
    const char *title;                   // the circles' title and the menu item's caption
    std::array<const char *, 2> circles; // the circles over the block, in layout order
    const char *panel;
    const char *lines;        // the panel's explanation
    const char *captionLabel; // the panel's bold caption label and its text; none for a
    const char *caption;      // panel whose labels name each jumper
    const char *input;        // the edit or list the user sets the option with; none
    const char *inputName;    // that control's name for a screen reader
    const char *feedback;     // the label that shows what an entry comes to; none
    const char *items;        // the 485 list's items, separated by '|'
    const char *fileObject;   // the settings file's key: an object of the port, or none
    const char *fileKey;
    int filePlace;            // the key's place in a written file
    const char *settingWords; // a lone jumper's meaning: "422 termination"
    TJumperBlock block;
    // Where the value keeps a lone jumper or a 485 jumper, and a 485 mode's text.
    bool TCardSettings::*closed;
    QString TCardSettings::*modeText;
    // A block under two circles: the first place of `column` under each circle; the
    // places from there to the next circle's first (or the end) lie under it.
    std::array<int, 2> circleFrom{0, 0};
};

namespace rowdetail {
constexpr TJumperBlock single(TPinPair pins, const char *name, const char *pin)
{
    return {pins, 1, 0, {{{name, nullptr, pin}}}, {0}};
}
} // namespace rowdetail

// One row per option, in TOption's order. The columns, as TOptionRow names them: id and
// kind; title; circles; panel; lines; caption label and caption; input, its name for a
// screen reader, the feedback label and the list's items; the file's object, key and
// place; a lone jumper's meaning; the jumper block; and the value's fields.
// clang-format off
inline constexpr TOptionRow kOptionRows[kOptionCount] = {
    {TOption::BaseAddress, TOptionKind::Address, "&Base Address",
     {"BaseHighlight", nullptr}, "BasePanel",
     "Enter the base address(in hex, from 100 to 3E0) on the top, then set the card's "
     "address jumpers to match the ones on the bottom.",
     nullptr, nullptr,
     "BaseEdit", "Base address, hexadecimal", "BaseFeedbackLabel", nullptr,
     nullptr, "baseAddress", 0, nullptr,
     {TPinPair::SideBySide, 5, 17,
      {{{nullptr, nullptr, "A 5"}, {nullptr, nullptr, "A 6"}, {nullptr, nullptr, "A 7"},
        {nullptr, nullptr, "A 8"}, {nullptr, nullptr, "A 9"}}},
      {0, 1, 2, 3, 4}},
     nullptr, nullptr},
    // IRQ jumper k selects level kIrqLevels[k]; the column reads 9 to 15, then 7 to 3.
    {TOption::Irq, TOptionKind::Irq, "&IRQ Level",
     {"IRQHighlight", "BoardHighlight2"}, "IRQPanel",
     "Set these jumpers to specify what IRQ the card generates interrupts on,  If set to "
     "\"None\", no interrupts will be generated.",
     nullptr, nullptr,
     "IRQBox", "IRQ level", nullptr, nullptr,
     nullptr, "irq", 1, nullptr,
     {TPinPair::SideBySide, 11, 18,
      {{{"IRQ0", "Label36", "3"}, {"IRQ1", "Label35", "4"}, {"IRQ2", "Label34", "5"},
        {"IRQ3", "Label33", "6"}, {"IRQ4", "Label32", "7"}, {"IRQ5", "Label37", "9"},
        {"IRQ6", "Label5", "10"}, {"IRQ7", "Label4", "11"}, {"IRQ8", "Label3", "12"},
        {"IRQ9", "Label2", "14"}, {"IRQ10", "Label1", "15"}}},
      {5, 6, 7, 8, 9, 10, 4, 3, 2, 1, 0}},
     nullptr, nullptr,
     // IRQHighlight lies over 7 to 3, the column's lower part; BoardHighlight2 over 9 to 15.
     {6, 0}},
    {TOption::ComA485, TOptionKind::Mode485, "&Com A 485",
     {"A485Highlight", nullptr}, "A485Panel", "Must Install for 485 Transmit Enable/Disable",
     "Label6", "Com A 485",
     "A485Box", "Com A RS-485 transmit", nullptr, "485 Transmit Disable|485 Transmit Enable",
     "comA", "rs485", 2, nullptr,
     rowdetail::single(TPinPair::OneAboveTheOther, "A485", "485"),
     &TCardSettings::A485, &TCardSettings::A485Text},
    {TOption::ComA422, TOptionKind::Switch, "Com &A 422",
     {"ComA422Highlight", nullptr}, "ComA422", "Must install for 422 (Receiver select)",
     "Label9", "Com A 422",
     nullptr, nullptr, nullptr, nullptr,
     "comA", "rs422", 3, "422 receiver select",
     rowdetail::single(TPinPair::OneAboveTheOther, "TwoJumper3", "422"),
     &TCardSettings::ComA422, nullptr},
    {TOption::ComATermI, TOptionKind::Switch, "Com A / &Term I",
     {"ComATermAHighlight", nullptr}, "ComATermAPanel", "Install for 422 Termination",
     "Label10", "Com A Term I",
     nullptr, nullptr, nullptr, nullptr,
     "comA", "termI", 4, "422 termination",
     rowdetail::single(TPinPair::SideBySide, "TwoJumper4", "Term I"),
     &TCardSettings::ComATermI, nullptr},
    {TOption::ComATermO, TOptionKind::Switch, "Com A / &Term O",
     {"ComATermBHighlight", nullptr}, "ComATermBPanel", "Install for 485 Termination (if needed)",
     "Label11", "Com A Term O",
     nullptr, nullptr, nullptr, nullptr,
     "comA", "termO", 5, "485 termination",
     rowdetail::single(TPinPair::SideBySide, "TwoJumper5", "Term O"),
     &TCardSettings::ComATermO, nullptr},
    {TOption::ComBTermI, TOptionKind::Switch, "Com B / &Term I",
     {"ComBTermAHighlight", nullptr}, "ComBTermAPanel", "Install for 422 Termination",
     "Label13", "Com B Term I",
     nullptr, nullptr, nullptr, nullptr,
     "comB", "termI", 8, "422 termination",
     rowdetail::single(TPinPair::SideBySide, "TwoJumper7", "Term I"),
     &TCardSettings::ComBTermI, nullptr},
    {TOption::ComBTermO, TOptionKind::Switch, "Com B / &Term O",
     {"ComBTermBHighlight", nullptr}, "ComBTermBPanel", "Install for 485 Termination (if needed)",
     "Label12", "Com B Term O",
     nullptr, nullptr, nullptr, nullptr,
     "comB", "termO", 9, "485 termination",
     rowdetail::single(TPinPair::SideBySide, "TwoJumper6", "Term O"),
     &TCardSettings::ComBTermO, nullptr},
    {TOption::ComB422, TOptionKind::Switch, "Com &B 422",
     {"ComB422Highlight", nullptr}, "ComB422", "Must install for 422 (Receiver select)",
     "Label14", "Com B 422",
     nullptr, nullptr, nullptr, nullptr,
     "comB", "rs422", 7, "422 receiver select",
     rowdetail::single(TPinPair::OneAboveTheOther, "TwoJumper8", "422"),
     &TCardSettings::ComB422, nullptr},
    // The third item is empty on purpose: the user can pick it.
    {TOption::ComB485, TOptionKind::Mode485, "&Com B 485",
     {"BoardHighlight1", nullptr}, "B485Panel", "Must Install for 485 Transmit Enable/Disable",
     "Label8", "Com B 485",
     "B485Box", "Com B RS-485 transmit", nullptr, "485 Transmit Disable|485 Transmit Enable|",
     "comB", "rs485", 6, nullptr,
     rowdetail::single(TPinPair::OneAboveTheOther, "B485", "485"),
     &TCardSettings::B485, &TCardSettings::B485Text},
};
// clang-format on

constexpr bool InOptionOrder()
{
    for (int i = 0; i < kOptionCount; ++i)
        if (kOptionRows[i].id != TOption(i))
            return false;
    return true;
}
static_assert(InOptionOrder(), "row i is the option of ordinal i");

constexpr const TOptionRow &Row(TOption o)
{
    return kOptionRows[std::size_t(o)];
}

// One option of the summary, in the Settings menu's order.
struct TSummaryRow
{
    QString Option;  // "Base Address"
    QString Setting; // "2E0 (I/O 2E0-2FF)"
    QString Jumpers; // "A 5 installed, A 6 removed, ..."; empty for an option not chosen
};
// One row per option, in the table's order; an option never chosen reads "not chosen yet".
QList<TSummaryRow> SummaryRows(const TCardSettings &s);
// The title without its shortcut marks: the summary's and the sheet's name of the option.
QString OptionLabel(const TOptionRow &row);
// The items of a row's list: the 485 modes, or the IRQ items "None" to "IRQ15".
QStringList InputItems(const TOptionRow &row);
// Whether jumper k of the row's block is closed in the settings.
bool JumperClosed(const TCardSettings &s, const TOptionRow &row, int k);

} // namespace cardsettings
