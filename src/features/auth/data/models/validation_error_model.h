// The body of a refused request (typically HTTP 422): messages per field, in the server's order.
#pragma once

#include "core/network/api_exception.h"
#include "core/utils/json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

struct ValidationErrorModel {
    QList<std::pair<QString, QStringList>> errors;
    std::optional<QString> message;

    // Throws ApiException when "errors" is present and not an object. A field holding a text gets
    // a one-item list; fields holding anything but a list or a text are skipped.
    static ValidationErrorModel fromJson(const JsonObject& json);

    // The first message of the first field; without field messages the trimmed "message", else
    // "Une erreur est survenue".
    QString getFirstError() const;
    // Each field with at least one message, with its first message, in the server's order.
    QList<std::pair<QString, QString>> fieldErrorsMap() const;
    ApiException toApiException() const;
};
