#pragma once

// The one way the program writes a file (the settings file, the PDF sheet, a print to a
// file), so that a failed write can never cost the user the file that was there:
//
// - A regular file, or a new one, is written whole into a temporary file beside it, which
//   is flushed to the disk and checked before it takes the file's name. A full disk, a
//   read-only file system or a failed flush leaves the old file byte for byte and no
//   temporary file behind.
// - An existing file keeps its owner, group and mode (a file root saves stays its owner's);
//   where they cannot be kept, nothing is written. A file the user may not write is not
//   replaced either, though its folder would allow it.
// - A symbolic link is written through: the file it names gets the bytes, the link stays.
// - A character device or a pipe (/dev/null, /dev/stdout into a pipe) is written to
//   directly, as a shell's redirection would; nothing is renamed over it. A folder, a block
//   device (a disk) or a socket is refused.
//
// The name may be one card::DecodeFileName gave, so a name that is not valid UTF-8 is
// written exactly as given.

#include <QByteArray>
#include <QString>

namespace card {

// Writes `bytes` as the whole content of `path`. On failure `reason` gets the system's
// words for it ("No space left on device"), without the file's name, for the caller's
// message, which names the file.
bool SaveFile(const QString &path, const QByteArray &bytes, QString *reason);

} // namespace card
