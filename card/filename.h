#pragma once

// File names as the system spells them. A Unix file name is bytes; one that is not valid
// UTF-8 (written under a Latin-1 locale, say) still names a file. Qt decodes such bytes to
// U+FFFD and so loses the name; here each byte that is not part of valid UTF-8 becomes a
// lone low surrogate (U+DC80 to U+DCFF) that encodes back to the same byte, so the name
// goes through a QString and back unchanged. Valid names decode as QFile::decodeName does.

#include <QByteArray>
#include <QString>

namespace card {

// The name for the bytes; EncodeFileName gives the same bytes back.
QString DecodeFileName(const QByteArray &name);
// The bytes to hand the system for a name DecodeFileName gave (or any other name).
QByteArray EncodeFileName(const QString &name);
// The name as a person reads it: native separators, an undecodable byte as U+FFFD.
QString ShownFileName(const QString &name);

} // namespace card
