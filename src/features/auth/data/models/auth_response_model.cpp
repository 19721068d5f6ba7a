/*
 * Reads a sign-in answer in two layers: the envelope with its success flag and message, then the
 * token and user inside "data". The inner layer is built only when "data" looks like
 * authentication data, so a refusal can still be read for its message.
 */
#include "features/auth/data/models/auth_response_model.h"

#include "core/network/api_exception.h"
#include "core/utils/json_parse.h"

#include <boost/json.hpp>

#include <array>

AuthDataModel AuthDataModel::fromJson(const JsonObject& json) {
    AuthDataModel auth;
    auth.token = JsonParse::asText(json, "token").value_or(JsonParse::asText(json, "access_token").value_or(QString()));
    const JsonObject* nested = JsonParse::asObjectMapOrNull(JsonParse::field(json, "user"));
    if (nested) {
        JsonObject merged = *nested;
        // Outer keys win over the user's own: a user with "id" 5 beside an outer "id" 9 is read as
        // 9. The skipped keys would nest the user in itself or put the token among the user's
        // fields.
        for (const auto& entry : json) {
            const std::string_view key = entry.key();
            if (key == "user" || key == "token" || key == "access_token") continue;
            merged[key] = entry.value();
        }
        auth.user = UserModel::fromJson(merged);
    } else {
        auth.user = UserModel::fromJson(json);
    }
    return auth;
}

JsonObject AuthDataModel::toJson() const {
    JsonObject out;
    out["user"] = user.toJson();
    // The token goes out as "token" even when it came in as "access_token".
    out["token"] = JsonValue::fromQString(token);
    return out;
}

AuthResponseModel AuthResponseModel::fromJson(const JsonObject& json) {
    AuthResponseModel response;
    // A missing or unrecognized value leaves the flag at its default, false.
    const Json& success = JsonParse::field(json, "success");
    if (success.is_bool()) {
        response.success = success.get_bool();
    } else if (const auto text = JsonParse::asText(success)) {
        response.success = text->toLower() == QLatin1String("true") || *text == QLatin1String("1");
    }
    const Json& message = JsonParse::field(json, "message");
    if (message.is_string())
        response.message = JsonValue::toQString(message.get_string());
    else if (!message.is_null())
        throw ApiException(QStringLiteral("Réponse du serveur illisible : le message n'est pas un texte."));

    if (const auto* data = JsonParse::asObjectMapOrNull(JsonParse::field(json, "data"))) {
        // Without one of these keys, as in an empty object, the data stays absent instead of
        // becoming a user with nothing in it.
        static constexpr std::array<std::string_view, 5> kMarkers{"user", "token", "access_token", "id", "uuid"};
        const bool holdsAuth = std::any_of(kMarkers.begin(), kMarkers.end(), [data](std::string_view k) {
            return !JsonParse::field(*data, k).is_null();
        });
        if (holdsAuth) response.data = AuthDataModel::fromJson(*data);
    }
    return response;
}

JsonObject AuthResponseModel::toJson() const {
    JsonObject out;
    out["success"] = success;
    out["message"] = JsonValue::fromQString(message);
    out["data"] = data ? Json(data->toJson()) : Json();
    return out;
}
