#pragma once

// card-setup --check-resources: the verdict on the card's I/O window and IRQ on this
// computer, printed without any window system.

#include <QString>
#include <QStringList>

#include <optional>

class QTextStream;

// Exit codes: all free; one in use; bad arguments; none in use, but one unknown or only
// possibly in use; the output could not be written.
enum ResourceExit { reFree = 0, reInUse = 1, reBadArguments = 2, reUnknown = 3, reNoOutput = 4 };

// The addresses --address takes: those the card's address jumpers can express, a value
// between steps being taken as the step below.
constexpr quint32 kFirstCheckAddress = 0x100;
constexpr quint32 kLastCheckAddress = 0x3FF;

// Checks the window of the base address the card's jumpers express for the typed
// address (hexadecimal) and the IRQ level, when given; prints the lines to out, or an
// error to err. Returns the exit code.
int RunResourceCheck(const QString &address, const std::optional<QString> &irq, QTextStream &out,
                     QTextStream &err, bool json = false);

// How the check is printed: as lines, or with Json as one JSON object. Asked are the
// command's options that name the resources, for the line that says how root reads what a
// user cannot, and for the JSON object.
struct TCheckOutput
{
    bool Json = false;
    QStringList Asked;
    // Without a level, why no IRQ was checked, in one line.
    QString NoIrq;
};

// Checks the window at base (a base the jumpers express) and the IRQ level, when given,
// and prints a verdict line for each, with what it rests on and the classic assignment;
// without a level, how.NoIrq (when given) says in one line why no IRQ was checked.
// Returns the exit code.
int CheckResources(quint32 base, std::optional<int> level, QTextStream &out, QTextStream &err,
                   const TCheckOutput &how = {});

// After the last line: reNoOutput, with a message on err, when out could not take the
// text; the given code otherwise.
int FinishOutput(int code, QTextStream &out, QTextStream &err);
