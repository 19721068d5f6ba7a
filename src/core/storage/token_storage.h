// The session: bearer token (OS credential store), cached signed-in user (preferences) and the
// working degree school's UUID (memory only). The HTTP client reads the memory copies on every request.
#pragma once

#include "core/utils/json.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <optional>

enum class UserAuthProvider { email, google, phone };

class TokenStorage {
public:
    static QCoro::Task<std::optional<QString>> getToken();
    static QCoro::Task<> saveToken(QString token);
    static QCoro::Task<> deleteToken();

    static void saveUserData(const JsonObject& user);
    static std::optional<JsonObject> getUserData();

    static void setDegreeSchoolUuid(std::optional<QString> uuid);
    static std::optional<QString> degreeSchoolUuid();

    // The memory copy, for callers that must not wait (the HTTP client once the token is loaded).
    static bool isTokenLoaded();
    static std::optional<QString> cachedToken();

    // Forgets the memory copies (tests start each case from a cold store).
    static void resetForTests();

    static inline const QString kTokenKey = QStringLiteral("auth_token");
    static inline const QString kUserKey = QStringLiteral("user_data");
};
