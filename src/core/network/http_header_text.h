#pragma once
// Text that crosses HTTP headers: the file name a download's Content-Disposition gives, and the
// names written into an upload's multipart headers.
#include <QByteArray>
#include <QString>

#include <optional>

namespace HttpHeaderText {

// The file name of a Content-Disposition header (filename*=UTF-8'', quoted or bare), if it names one.
std::optional<QString> fileNameFromContentDisposition(const QString& header);

// Outside text (a picked file's name) made fit for name="…" and filename="…": no line breaks,
// no bare quotes.
QByteArray headerSafe(const QString& text);

}  // namespace HttpHeaderText
