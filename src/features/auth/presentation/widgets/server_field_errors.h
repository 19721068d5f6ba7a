// The server's message for one field of a refused form, from the errors keyed by field name.
#pragma once

#include <QMap>
#include <QString>

#include <optional>

namespace ServerFieldErrors {

// None when the field has no message (or an empty one).
inline std::optional<QString> messageOf(const QMap<QString, QString>& errors, const char* key) {
    const QString message = errors.value(QString::fromLatin1(key));
    if (message.isEmpty()) return std::nullopt;
    return message;
}

}  // namespace ServerFieldErrors
