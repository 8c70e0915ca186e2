#pragma once

// The card's settings as a value: the rules that turn a base address, an IRQ item and a
// 485 choice into the positions of the card's jumpers and back. What each option is
// called and where its jumpers are is the options' table (cardtable.h). Closed means the
// jumper is installed.

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace cardsettings {

// Address lines A 5 to A 9: a closed jumper is a 0 bit.
constexpr quint32 kAddressMask = 0x3E0;
constexpr int kFirstAddressLine = 5;
using AddressJumpers = std::array<bool, 5>; // entry k: A (k + 5) closed

// One to eight significant hexadecimal digits of either case, leading zeros allowed, and
// nothing else.
std::optional<quint32> ParseHexAddress(const QString &text);
// Upper-case digits, no prefix, at least one digit.
QString HexText(quint32 value);
constexpr quint32 EffectiveAddress(quint32 number)
{
    return number & kAddressMask;
}
AddressJumpers JumpersOfAddress(quint32 address);
quint32 AddressOfJumpers(const AddressJumpers &closed);

// The IRQ list: item 0 is "None", items 1 to 11 the levels below, and IRQ jumper k (0 to
// 10) selects item k + 1.
constexpr std::array<int, 11> kIrqLevels = {3, 4, 5, 6, 7, 9, 10, 11, 12, 14, 15};
using IrqJumpers = std::array<bool, 11>;
// "None", "IRQ3" ... "IRQ15"; empty for an index outside the list.
QString IrqItemText(int item);
// The level of an item; nothing for "None" or no item.
std::optional<int> IrqLevelOfItem(int item);
// The item of a level; -1 for a level the card cannot use.
int IrqItemOfLevel(int level);
// The item that a typed text names: "None", or a level of the card as "5", "IRQ 5",
// "irq5", with blanks around; -1 for any other text.
int IrqItemOfText(const QString &text);
// The card's levels for a message: "3, 4, 5, 6, 7, 9, 10, 11, 12, 14 and 15".
QString IrqLevelsText();
// Exactly the jumper of the item is closed; "None" and no item (-1) open all.
IrqJumpers JumpersOfIrqItem(int item);
// The item after a click left jumper k in the given state.
constexpr int IrqItemAfterClick(int k, bool closed)
{
    return closed ? k + 1 : 0;
}
// The item that the jumpers show: the first closed one's, or "None".
int IrqItemOfJumpers(const IrqJumpers &closed);

// The 485 jumper is closed exactly for an odd item; no item (-1) counts as odd.
constexpr bool Jumper485Closed(int item)
{
    return item % 2 != 0;
}
constexpr int Item485AfterClick(bool closed)
{
    return closed ? 1 : 0;
}

// The options in the Settings menu's order, as the summary lists them.
enum class TOption {
    BaseAddress,
    Irq,
    ComA485,
    ComA422,
    ComATermI,
    ComATermO,
    ComBTermI,
    ComBTermO,
    ComB422,
    ComB485,
};
constexpr int kOptionCount = 10;

// Everything the card is set to, as read from the program's controls.
struct TCardSettings
{
    // Whether the user (or a settings file) has set an option yet; the value of an
    // option never chosen is only the controls' starting point. An option counts as
    // chosen from the first time its panel is entered (its popup shows it and the entry
    // handlers start the user off with a value there, which the user sees and can keep),
    // or its input or one of its jumpers changes, whichever comes first; it stays chosen.
    std::array<bool, kOptionCount> Chosen{};
    bool IsChosen(TOption o) const { return Chosen[size_t(o)]; }

    quint32 BaseAddress = 0x300; // what the address jumpers express
    AddressJumpers Address = JumpersOfAddress(0x300);
    IrqJumpers Irq{};
    // False while the IRQ box shows a text that names no level: the level is not set,
    // and every IRQ jumper is open.
    bool IrqNamed = true;
    QString A485Text;
    bool A485 = false;
    QString B485Text;
    bool B485 = false;
    bool ComA422 = false;
    bool ComATermI = false;
    bool ComATermO = false;
    bool ComBTermI = false;
    bool ComBTermO = false;
    bool ComB422 = false;
};

inline QString NotChosenText()
{
    return QStringLiteral("not chosen yet");
}

// The first and last address the card decodes at a base address.
QString IoRangeText(quint32 base);

} // namespace cardsettings
