#pragma once

// card-setup --check-resources --json: the check as one JSON object, for scripts.

#include <QJsonObject>
#include <QStringList>

#include <optional>

namespace hostcheck {
struct HostReport;
}

// The check of the window at base and the level, when given, with what was asked (the
// command's own options), the sources read and not read, this computer's name, the time
// and the program's version. exitCode is the status the command ends with.
QJsonObject ResourceCheckJson(const hostcheck::HostReport &report, quint32 base,
                              std::optional<int> level, const QStringList &asked, int exitCode);
