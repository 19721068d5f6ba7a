/*
 * Turns the body of a refused request into messages per field and reduces them to what callers
 * show. fromJson() fills an ordered list of fields; getFirstError() and fieldErrorsMap() both read
 * that list, and toApiException() joins their two answers into one exception.
 */
#include "features/auth/data/models/validation_error_model.h"

#include "core/utils/json_parse.h"

#include <boost/json.hpp>

ValidationErrorModel ValidationErrorModel::fromJson(const JsonObject& json) {
    ValidationErrorModel model;
    const Json& errors = JsonParse::field(json, "errors");
    // An absent or null "errors" is accepted and leaves the list empty; getFirstError() then falls
    // back on "message".
    if (!errors.is_null()) {
        const auto* map = JsonParse::asObjectMapOrNull(errors);
        if (!map)
            throw ApiException(
                QStringLiteral("Réponse du serveur illisible : les erreurs ne sont pas une liste de champs."));
        for (const auto& entry : *map) {
            const QString field = JsonValue::toQString(entry.key());
            if (const auto* list = JsonParse::asListOrNull(entry.value())) {
                QStringList messages;
                for (const Json& item : *list) {
                    if (const auto text = JsonParse::asText(item)) messages.append(*text);
                }
                // Items without a text are dropped, so a field may end up with an empty list; the
                // readers below skip such a field.
                model.errors.append({field, messages});
            } else if (entry.value().is_string()) {
                model.errors.append({field, {JsonValue::toQString(entry.value().get_string())}});
            }
        }
    }
    model.message = JsonParse::asText(json, "message");
    return model;
}

QString ValidationErrorModel::getFirstError() const {
    // A first field without any message gives way to the next one that has one.
    for (const auto& [field, messages] : errors) {
        if (!messages.isEmpty()) return messages.first();
    }
    if (message && !message->trimmed().isEmpty()) return message->trimmed();
    return QStringLiteral("Une erreur est survenue");
}

QList<std::pair<QString, QString>> ValidationErrorModel::fieldErrorsMap() const {
    QList<std::pair<QString, QString>> out;
    for (const auto& [field, messages] : errors) {
        if (!messages.isEmpty()) out.append({field, messages.first()});
    }
    return out;
}

ApiException ValidationErrorModel::toApiException() const {
    QMap<QString, QString> map;
    // A QMap sorts by field name, so the server's order ends here; the leading message is
    // therefore taken from the list, not from this map.
    for (const auto& [field, message] : fieldErrorsMap()) map.insert(field, message);
    return ApiException(getFirstError(), map);
}
