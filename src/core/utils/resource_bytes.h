// The bytes of one of the app's files. A resource stored uncompressed (the fonts, the icon pack) is
// read in place: a view of the app library's own data, so nothing is copied onto the heap and only
// the pages that are read count in memory. Anything else is read into memory.
#pragma once

#include <QByteArray>
#include <QString>

namespace ResourceBytes {

// Empty, with the reason in `error` when asked, when the file cannot be read.
QByteArray read(const QString& path, QString* error = nullptr);

}  // namespace ResourceBytes
