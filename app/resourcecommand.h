#pragma once

// card-setup --check-resources: the verdict on the card's I/O window and IRQ on this
// computer, printed without any window system.

#include <QString>

#include <optional>

class QTextStream;

// Exit codes: all free, one in use, none in use but one unknown, bad arguments.
enum ResourceExit { reFree = 0, reInUse = 1, reBadArguments = 2, reUnknown = 3 };

// Checks the window of the base address the card's jumpers express for the typed
// address (hexadecimal) and the IRQ level, when given; prints the lines to out, or an
// error to err. Returns the exit code.
int RunResourceCheck(const QString &address, const std::optional<QString> &irq, QTextStream &out,
                     QTextStream &err);
