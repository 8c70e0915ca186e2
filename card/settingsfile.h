#pragma once

// Settings files: the card's settings as a small UTF-8 JSON document, with a format name
// and version, the card's name and every option in the program's own words, its keys
// written in a fixed order so that two files diff well. An option never chosen is null.
//
//   {
//       "format": "card-setup-settings",
//       "version": 1,
//       "card": "KV-DUO-A",
//       "baseAddress": "2E0",
//       "irq": "IRQ5",
//       "comA": {"rs485": "485 Transmit Enable", "rs422": "removed",
//                "termI": "installed", "termO": "removed"},
//       "comB": {...}
//   }

#include <card/cardsettings.h>

#include <QByteArray>
#include <QString>

#include <optional>

namespace settingsfile {

constexpr char kFormatName[] = "card-setup-settings";
constexpr int kFormatVersion = 1;
// The card these files describe, as the supporter names it in the header line.
constexpr char kCardName[] = "KV-DUO-A";
// The extension and MIME type the desktop knows the files by.
constexpr char kSuffix[] = "cardsetup";
constexpr char kMimeType[] = "application/x-cardsetup-settings";
// A settings file is a few hundred bytes; anything larger is not one.
constexpr qint64 kMaxFileSize = 64 * 1024;

// The document for a value; the same value always gives the same bytes.
QByteArray Document(const cardsettings::TCardSettings &s);

// The value a document holds, or nothing with the reason in `reason` (one sentence
// without the file's name).
std::optional<cardsettings::TCardSettings> Parse(const QByteArray &document, QString *reason);

// Reads a file. Only a regular file is opened (never a FIFO or a device), and only up to
// kMaxFileSize. On failure `error` names the file and the reason.
std::optional<cardsettings::TCardSettings> Read(const QString &path, QString *error);

// Writes the document through card::SaveFile: on failure `error` names the file and the
// reason, and a file that was there stays whole.
bool Write(const QString &path, const cardsettings::TCardSettings &s, QString *error);

} // namespace settingsfile
