#pragma once

// The commands on a settings file from a terminal: the summary as text or as the sheet's
// PDF, and the resource check of the file's address and IRQ. Exit codes as the resource
// check's: 2 with a message for a bad file or arguments.

#include <QString>

#include <optional>

class QTextStream;

// card-setup --summary FILE [--pdf OUT]: prints the summary's text, or writes the sheet
// into OUT without any window system.
int RunSummaryCommand(const QString &file, const std::optional<QString> &pdf, QTextStream &out,
                      QTextStream &err);

// card-setup --check-resources --settings FILE.
int RunSettingsCheck(const QString &file, QTextStream &out, QTextStream &err, bool json = false);
