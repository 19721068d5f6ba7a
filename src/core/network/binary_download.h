// A file answered by the server, with the type and name its headers give.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

struct BinaryDownload {
    QByteArray bytes;
    std::optional<QString> contentType;  // MIME type without parameters
    std::optional<QString> fileName;     // from Content-Disposition

    // The type says "pdf" (lower case, as servers send it), or the bytes start with "%PDF".
    bool isPdf() const {
        if (contentType && contentType->contains(QLatin1String("pdf"))) return true;
        return bytes.size() >= 4 && bytes.startsWith("%PDF");
    }
};
