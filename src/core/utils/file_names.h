// Every file name the app writes passes here, whatever it was built from (a student's name, a
// server's answer): the result is one plain name that stays inside the folder it is joined to.
#pragma once

#include <QString>

namespace FileNames {

// Drops control and bidirectional control characters, turns path separators and the characters Windows forbids into "_",
// removes "..", blanks and dots at either end, prefixes names Windows reserves for devices
// ("con", "nul.pdf", "COM1") with "_", and shortens the name to 255 UTF-8 bytes (that "_"
// included) on a character boundary, keeping its extension. A name with nothing left becomes `fallback`.
QString sanitize(const QString& name, const QString& fallback = QStringLiteral("document"));

// The `n`-th other name for a file whose name is taken: "stem_n.ext", the stem shortened on a
// character boundary so that the whole stays within 255 UTF-8 bytes.
QString numbered(const QString& name, int n);

}  // namespace FileNames
