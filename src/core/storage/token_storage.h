// The session: bearer token (OS credential store), cached signed-in user (preferences) and the
// working degree school's UUID (memory only). The HTTP client reads the memory copies on every request.
#pragma once

#include "core/utils/json.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <optional>

enum class UserAuthProvider { email, google, phone };

// A token belongs to the server that issued it (the base URL active when it was saved): it is
// sent to that server only, whatever base URL the app switches to later.
class TokenStorage {
public:
    static QCoro::Task<std::optional<QString>> getToken();
    // Binds the token to the server that issued it: `issuedBy` is the base URL the sign-in request
    // went to (the active base URL when empty). A sign-in answered after a switch of server stays
    // with the server that answered it.
    static QCoro::Task<> saveToken(QString token, QString issuedBy = {});
    static QCoro::Task<> deleteToken();

    // The loaded token when it belongs to the server of `baseUrl`, else none.
    static std::optional<QString> cachedTokenFor(const QString& baseUrl);
    // The origin ("scheme://host:port") of the server the token belongs to; empty when unknown.
    static QString tokenServer();
    static QString originOf(const QString& url);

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
    // Not a secret: the origin of the server that issued the stored token.
    static inline const QString kTokenServerKey = QStringLiteral("auth_token_server_v1");
};
