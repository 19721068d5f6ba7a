// The answer of a sign-in or sign-up: the session token and the user it belongs to.
#pragma once

#include "core/utils/json.h"
#include "features/auth/data/models/user_model.h"

#include <optional>

struct AuthDataModel {
    UserModel user;
    QString token;  // empty when the answer had none

    // The token from "token", else "access_token". The user is the "user" object with the other
    // top-level keys laid over it (servers put "roles" beside it), else the whole object.
    // Throws what UserModel::fromJson throws.
    static AuthDataModel fromJson(const JsonObject& json);
    JsonObject toJson() const;
};

struct AuthResponseModel {
    bool success = false;
    QString message;
    std::optional<AuthDataModel> data;

    // "success" reads true for true, "true" in any case and "1". "data" is read only when it is an
    // object holding a non-null "user", "token", "access_token", "id" or "uuid".
    // Throws ApiException when "message" is not a text.
    static AuthResponseModel fromJson(const JsonObject& json);
    JsonObject toJson() const;
};
