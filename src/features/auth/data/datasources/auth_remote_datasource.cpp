/*
 * Sends the session's requests through the ApiClient, checks the JSON that comes back and turns it
 * into models, or into ApiExceptions with French texts. The three sign-in calls share one path:
 * postSignIn sends the fields and notes the active server, the answer is parsed and checked, then
 * storeSession saves the token and after it the user record. TokenStorage is the state they share
 * with sign-out, the profile read and the assignment look-up. Pointers and references to parsed
 * JSON point into the ApiResponse, so the response must stay in scope while they are used.
 */
#include "features/auth/data/datasources/auth_remote_datasource.h"
#include "features/auth/data/datasources/session_profile.h"

#include "core/di/session_hooks.h"
#include "core/network/api_base_url_service.h"
#include "core/network/api_endpoints.h"
#include "core/network/api_exception.h"
#include "core/network/shared_answer.h"
#include "core/network/user_facing_error.h"
#include "core/storage/token_storage.h"
#include "core/utils/api_id.h"
#include "core/utils/json_parse.h"
#include "core/utils/log.h"
#include "core/utils/static_text.h"
#include "core/utils/uuid_helper.h"

#include <boost/json.hpp>

#include <exception>

namespace {

// Searched for in exception texts. It must stay all lower-case, because login looks for it in a
// lower-cased text; register_ looks for it in the text as it came.
constexpr StaticText kNullIsNotAType = u"null is not a type";
// A prefix: the trailing space separates it from the exception text appended to it.
constexpr StaticText kNullParsing = u"Erreur de parsing: La réponse API contient des valeurs null inattendues. ";

QString describe(const Json& value) { return JsonText::toString(value); }

// Lists the names of an object's keys without their values, so logs and error texts can show the
// shape of an answer but not its content. An object with user and token gives "(user, token)", an
// empty one "()".
QString keysOf(const JsonObject& object) {
    QStringList keys;
    for (const auto& entry : object) keys << JsonValue::toQString(entry.key());
    return u'(' + keys.join(QStringLiteral(", ")) + u')';
}

// The usual envelope: "success" exactly true and a "data" that is not null.
bool envelopeOk(const JsonObject& answer) {
    // Tests the type before the value, so a text "true" or the number 1 is a refusal, not a
    // conversion error.
    const Json& success = JsonParse::field(answer, "success");
    return success.is_bool() && success.get_bool() && !JsonParse::field(answer, "data").is_null();
}

// Null when the body is not a JSON object. The pointer is into the response, so it must not
// outlive it.
const JsonObject* answerObject(const ApiResponse& response) { return JsonParse::asObjectMapOrNull(response.data); }

// Takes the possibly null result of answerObject. No object and no readable message both give an
// empty string, which callers replace with their own text.
QString serverMessage(const JsonObject* answer) {
    if (!answer) return {};
    return JsonParse::asText(*answer, "message").value_or(QString());
}

// A sign-in answer in either shape: the envelope {success, message, data: {...}} or the bare
// {user, token | access_token}. Checked whole before anything is stored: an answer without a
// token or without a user would leave a session that cannot work.
AuthDataModel readSignInAnswer(const JsonObject& answer) {
    // Optional because the model is filled on one of two branches; past the try block it is always
    // set, since every other way out throws.
    std::optional<AuthDataModel> auth;
    try {
        // The shape is chosen by whether "data" is an object, not by whether the key exists: with
        // "data" null, an answer that has "user" and "token" is still read as the bare form.
        if (JsonParse::asObjectMapOrNull(JsonParse::field(answer, "data"))) {
            AuthResponseModel response = AuthResponseModel::fromJson(answer);
            // A refusal carries the server's own message to the caller.
            if (!response.success || !response.data) throw ApiException(response.message);
            auth = std::move(response.data);
        } else {
            // Either token key is enough, but "user" is required with it. An answer holding just
            // success and message ends here with "Structure de réponse API inconnue: (success,
            // message)".
            const bool hasToken = answer.contains("access_token") || answer.contains("token");
            if (!answer.contains("user") || !hasToken)
                throw ApiException(QStringLiteral("Structure de réponse API inconnue: ") + keysOf(answer));
            auth = AuthDataModel::fromJson(answer);
        }
    } catch (const ApiException& e) {
        // The user model reports a missing id as an ApiException, recognisable by its message
        // alone. It is reworded for the sign-in screen; other ApiExceptions go on unchanged.
        if (e.message() == UserModel::kMissingIdMessage)
            throw ApiException(QStringLiteral("Réponse de connexion invalide : aucun utilisateur reçu."));
        throw;
    }
    // Trimmed for the test only: a token of blanks is refused, while an accepted one is kept
    // exactly as received.
    if (auth->token.trimmed().isEmpty())
        throw ApiException(QStringLiteral("Réponse de connexion invalide : aucun jeton de session reçu."));
    return std::move(*auth);
}

// A sign-in answer and the server it came from: the token it carries belongs to that server,
// whatever server the user switches to before the answer.
struct SignInReply {
    JsonObject answer;
    QString issuedBy;
};

// Parameters are taken by value because a coroutine can outlive its caller's temporaries while the
// request is pending.
QCoro::Task<SignInReply> postSignIn(ApiClient client, QString endpoint, JsonObject fields) {
    SignInReply reply;
    // Read before the co_await. After it, the user may have switched server and the token would be
    // filed under the wrong one.
    reply.issuedBy = ApiBaseUrlService::instance().active();
    std::optional<Json> body(Json(std::move(fields)));
    const ApiResponse response = co_await client.post(std::move(endpoint), std::move(body));
    const JsonObject* answer = answerObject(response);
    if (!answer) throw ApiException(QStringLiteral("Réponse API invalide: ") + describe(response.data));
    // Copied, because the object belongs to the response, which is destroyed when this coroutine
    // ends.
    reply.answer = *answer;
    co_return reply;
}

// The push token kept in the cached user record (the push service stores it there).
std::optional<QString> storedPushToken() {
    // Nothing when no user is cached or the record has no such text. An empty token can still come
    // back, so tellSignedOut tests for that too.
    const auto user = TokenStorage::getUserData();
    if (!user) return std::nullopt;
    return JsonParse::asText(*user, "fcm_token");
}

// Meant for catch blocks that have already let ApiException through, since it would reduce one to
// its text. Being noreturn, it lets coroutines that owe a value end in the handler without a
// co_return.
[[noreturn]] void rethrowAsApiException(const std::exception& e,
                                        const QString& logPrefix = QStringLiteral("Exception: ")) {
    const QString description = QString::fromUtf8(e.what());
    Log::error(logPrefix + description);
    throw ApiException(description);
}

}  // namespace

// Callers run this after the answer has been parsed and its token checked. The token goes first:
// if saving it fails, no user record is written for a session that does not exist.
QCoro::Task<> AuthRemoteDataSource::storeSession(AuthDataModel auth, SessionCall call, QString issuedBy) {
    // The client reads the token from TokenStorage on every request, so saving it is what makes
    // the following requests carry it — to the server that issued it only.
    co_await TokenStorage::saveToken(auth.token, std::move(issuedBy));
    try {
        // The cached user is secondary: a failure other than an ApiException is logged and the
        // sign-in still succeeds with its token in place.
        TokenStorage::saveUserData(auth.user.toJson());
    } catch (const ApiException&) {
        throw;
    } catch (const std::exception& e) {
        Log::warning(QStringLiteral("AuthRemoteDataSource: Erreur lors de la sauvegarde des données utilisateur: ") +
                     QString::fromUtf8(e.what()));
    }
    // For the e-mail sign-in alone, the token is read back and compared. The outcome is just
    // logged; a mismatch does not fail the call.
    if (call == SessionCall::login) {
        const auto stored = co_await TokenStorage::getToken();
        if (stored && *stored == auth.token)
            Log::success(QStringLiteral("AuthRemoteDataSource: Token sauvegardé avec succès"));
        else
            Log::warning(QStringLiteral("AuthRemoteDataSource: Le token sauvegardé ne correspond pas au token reçu"));
    }
}

QCoro::Task<AuthDataModel> AuthRemoteDataSource::login(QString email, QString password) {
    // Both are declared outside the try block because storeSession needs them after it. A failure
    // while storing is therefore not reworded by the handlers below.
    std::optional<AuthDataModel> auth;
    QString issuedBy;
    try {
        JsonObject credentials;
        credentials["email"] = JsonValue::fromQString(email);
        credentials["password"] = JsonValue::fromQString(password);
        credentials["device_name"] = JsonValue::fromQString(kDeviceName);
        // Cleared once the body has its copy; moving this line above the assignment would send an
        // empty password.
        password.clear();
        const QString endpoint = ApiEndpoints::login();
        SignInReply reply = co_await postSignIn(m_client, endpoint, std::move(credentials));
        issuedBy = std::move(reply.issuedBy);
        auth = readSignInAnswer(reply.answer);
    } catch (const ApiException&) {
        throw;
    } catch (const std::exception& e) {
        const QString text = UserFacingError::message(e);
        // Lower-cased so that the searches ignore case: "Invalid Credentials" contains
        // "credentials" and becomes "Email ou mot de passe incorrect.".
        const QString lower = text.toLower();
        if (lower.contains(QLatin1String("credentials")) || lower.contains(QLatin1String("identifiants")))
            throw ApiException(QStringLiteral("Email ou mot de passe incorrect."));
        // Tested on the lower-cased text, but the message shows the text with its own capitals.
        if (lower.contains(kNullIsNotAType)) throw ApiException(kNullParsing + text);
        throw ApiException(text);
    }
    // The model is passed as a copy because the caller still receives it on the next line; the
    // server name is no longer needed and is moved.
    co_await storeSession(*auth, SessionCall::login, std::move(issuedBy));
    co_return std::move(*auth);
}

// Unlike login and register_, this reads the envelope form only: an answer whose model has no data
// is a failure, even if it holds a bare user and token.
QCoro::Task<AuthDataModel> AuthRemoteDataSource::loginWithMatricule(QString matricule) {
    std::optional<AuthDataModel> auth;
    QString issuedBy;
    try {
        JsonObject fields;
        fields["matricule"] = JsonValue::fromQString(matricule);
        // A new UUID for each call, so two attempts with the same matricule do not send the same
        // value.
        fields["uuid"] = JsonValue::fromQString(UuidHelper::v4());
        fields["device_name"] = JsonValue::fromQString(kDeviceName);
        const QString endpoint = ApiEndpoints::matriculeLogin();
        SignInReply reply = co_await postSignIn(m_client, endpoint, std::move(fields));
        issuedBy = std::move(reply.issuedBy);
        AuthResponseModel parsed = AuthResponseModel::fromJson(reply.answer);
        if (!parsed.success || !parsed.data) throw ApiException(parsed.message);
        // The same check as in readSignInAnswer, repeated because this path does not go through
        // it.
        if (parsed.data->token.trimmed().isEmpty())
            throw ApiException(QStringLiteral("Réponse de connexion invalide : aucun jeton de session reçu."));
        auth = std::move(parsed.data);
    } catch (const ApiException& e) {
        if (e.message() == UserModel::kMissingIdMessage)
            throw ApiException(QStringLiteral("Réponse de connexion invalide : aucun utilisateur reçu."));
        throw;
    } catch (const std::exception& e) {
        // Other failures keep their raw description; the rewording for wrong credentials belongs
        // to login.
        rethrowAsApiException(e);
    }
    co_await storeSession(*auth, SessionCall::matricule, std::move(issuedBy));
    co_return std::move(*auth);
}

QCoro::Task<AuthDataModel> AuthRemoteDataSource::register_(SignUpData data) {
    std::optional<AuthDataModel> auth;
    QString issuedBy;
    try {
        const auto text = [](const QString& s) { return Json(JsonValue::fromQString(s)); };
        // True for a value that is present and not empty. Optional texts failing this are left out
        // of the body, not sent as "".
        const auto given = [](const std::optional<QString>& s) { return s && !s->isEmpty(); };
        JsonObject fields;
        // The ids of the user, the school and its address are made here, three different ones per
        // call. A second attempt therefore sends new ids.
        fields["user_uuid"] = text(UuidHelper::v4());
        fields["name"] = text(data.name);
        fields["email"] = text(data.email);
        fields["password"] = text(data.password);
        fields["password_confirmation"] = text(data.password);
        // Must follow both password fields, which are filled from the same value.
        data.password.clear();
        fields["school_uuid"] = text(UuidHelper::v4());
        fields["school_address_uuid"] = text(UuidHelper::v4());
        fields["school_name"] = text(data.schoolName);
        fields["city_id"] = text(ApiId::normalize(data.address.cityId));
        fields["commune"] = text(data.address.commune);
        fields["avenue"] = text(data.address.avenue);
        if (given(data.schoolEmail)) fields["school_email"] = text(*data.schoolEmail);
        if (given(data.phone)) fields["phone"] = text(*data.phone);
        if (given(data.address.number)) fields["number"] = text(*data.address.number);
        // Tests presence, not value: a latitude of 0.0 is a real coordinate and is sent.
        if (data.address.latitude) fields["lat"] = *data.address.latitude;
        if (data.address.longitude) fields["long"] = *data.address.longitude;
        if (data.address.altitude) fields["altitude"] = *data.address.altitude;
        if (given(data.regimeUuid)) fields["regime_uuid"] = text(*data.regimeUuid);
        const QString endpoint = ApiEndpoints::register_();
        SignInReply reply = co_await postSignIn(m_client, endpoint, std::move(fields));
        issuedBy = std::move(reply.issuedBy);
        auth = readSignInAnswer(reply.answer);
    } catch (const ApiException&) {
        throw;
    } catch (const std::exception& e) {
        const QString description = QString::fromUtf8(e.what());
        // The search is case-sensitive here, as the description has not been lower-cased.
        if (description.contains(kNullIsNotAType)) throw ApiException(kNullParsing + description);
        throw ApiException(description);
    }
    co_await storeSession(*auth, SessionCall::registration, std::move(issuedBy));
    co_return std::move(*auth);
}

// Gathers what the server must be told later, then deletes the token. The order matters: push
// token, session token and server are all read from storage before the deletion.
QCoro::Task<AuthRemoteDataSource::SignedOut> AuthRemoteDataSource::endSession() {
    SignedOut ended;
    ended.pushToken = storedPushToken();
    try {
        // An unreadable token must not keep the user signed in: the failure is logged, the token
        // stays empty and the sign-out goes on.
        ended.session.token = (co_await TokenStorage::getToken()).value_or(QString());
    } catch (const std::exception& e) {
        Log::warning(QStringLiteral("AuthRemoteDataSource: jeton illisible à la déconnexion: ") +
                     QString::fromUtf8(e.what()));
    }
    // Kept with the token so that the later requests can go to the server that issued it, even if
    // another is active by then.
    ended.session.server = TokenStorage::tokenServer();
    co_await TokenStorage::deleteToken();
    co_return ended;
}

QCoro::Task<> AuthRemoteDataSource::tellSignedOut(SignedOut ended) const {
    const ApiClient client = m_client;  // this source may be gone before the answer: the requests use a copy
    try {
        // Runs before the logout post, while the server may still accept the session's token. If
        // it throws, the post below is not sent.
        co_await SessionHooks::deactivatePush(ended.session);
        std::optional<Json> body;
        // Without a push token the body stays unset and the logout is posted without one.
        if (ended.pushToken && !ended.pushToken->isEmpty()) {
            JsonObject fields;
            fields["fcm_token"] = JsonValue::fromQString(*ended.pushToken);
            body = Json(std::move(fields));
        }
        // Nobody waits for it, but it must not hang on a dead network either.
        ApiRequestOptions options;
        options.connectTimeout = std::chrono::seconds(15);
        options.sendTimeout = std::chrono::seconds(15);
        options.receiveTimeout = std::chrono::seconds(15);
        // Storage no longer holds this session's token, and may already hold that of a new
        // sign-in, so the request is given the ended session explicitly.
        options.endedSession = ended.session;
        co_await client.post(ApiEndpoints::logout(), std::move(body), ApiQuery(), std::move(options));
    } catch (const ApiException& e) {
        // Applies to both awaits above. Any other status is passed on to the caller.
        if (e.statusCode() == 401) co_return;  // the server already forgot the token
        throw;
    } catch (const std::exception& e) {
        rethrowAsApiException(e);
    }
}

// The local end comes first, so a network failure in the second step reaches the caller with the
// device already signed out.
QCoro::Task<> AuthRemoteDataSource::logout() {
    SignedOut ended = co_await endSession();
    co_await tellSignedOut(std::move(ended));
}

// Reads the profile from the server and refreshes the cached user with it. A refusal, or "data"
// that is not an object, gives the same French error.
QCoro::Task<UserModel> AuthRemoteDataSource::getCurrentUser(std::optional<QString> withRelations) {
    try {
        ApiQuery query;
        if (withRelations) query.add(QStringLiteral("with"), *withRelations);
        const ApiResponse response = co_await m_client.get(ApiEndpoints::me(), std::move(query));
        const JsonObject* answer = answerObject(response);
        const JsonObject* data =
            answer && envelopeOk(*answer) ? JsonParse::asObjectMapOrNull(JsonParse::field(*answer, "data")) : nullptr;
        if (!data) throw ApiException(QStringLiteral("Impossible de récupérer les informations utilisateur"));

        Log::info(QStringLiteral("AuthRemoteDataSource: Profil utilisateur récupéré"));
        // Key names only; the values are personal data and stay out of the log.
        Log::info(QStringLiteral("AuthRemoteDataSource: Clés: ") + keysOf(*data));
        if (const auto* assignments = JsonParse::asListOrNull(JsonParse::field(*data, "degree_assignments")))
            Log::info(QStringLiteral("AuthRemoteDataSource: degree_assignments présent (%1)").arg(assignments->size()));
        else
            Log::info(QStringLiteral("AuthRemoteDataSource: degree_assignments absent"));

        // Uses the sign-in model to parse the profile and keeps just its user part; nothing here
        // touches the stored token.
        UserModel user = AuthDataModel::fromJson(*data).user;
        try {
            // A cache that cannot be written does not lose the profile: unless the failure is an
            // ApiException, it is logged and the user is still returned.
            TokenStorage::saveUserData(user.toJson());
        } catch (const ApiException&) {
            throw;
        } catch (const std::exception& e) {
            Log::warning(QStringLiteral("AuthRemoteDataSource: Erreur sauvegarde cache: ") +
                         QString::fromUtf8(e.what()));
        }
        co_return user;
    } catch (const ApiException&) {
        throw;
    } catch (const std::exception& e) {
        // The text "User ID" changes the log prefix alone; the exception thrown is the same in
        // both cases.
        const QString description = QString::fromUtf8(e.what());
        rethrowAsApiException(e, description.contains(QLatin1String("User ID"))
                                     ? QStringLiteral("Exception (erreur backend, token conservé): ")
                                     : QStringLiteral("Exception: "));
    }
}

QCoro::Task<UserModel> AuthRemoteDataSource::getSignInProfile(std::optional<QString> withRelations) {
    // When a profile is on offer, no request is sent and the cached user is not written here. The
    // relations are passed without being moved, since the request below needs them otherwise.
    if (std::optional<UserModel> offered = SessionProfile::take(withRelations)) {
        NextTurn turn;
        co_await turn;
        co_return std::move(*offered);
    }
    QCoro::Task<UserModel> asked = getCurrentUser(withRelations);
    co_return co_await std::move(asked);
}

// ApiExceptions reach the caller, but a refusal or an unreadable answer gives an empty list. An
// empty result therefore does not prove that the user has no assignments.
QCoro::Task<QList<JsonObject>> AuthRemoteDataSource::getMyDegreeAssignments() {
    try {
        ApiQuery query;
        query.add(QStringLiteral("with"),
                  QStringLiteral("degree_school.school,degree_school.degree,degree_school.addresses"));
        if (const auto user = TokenStorage::getUserData()) {
            // "uuid" is preferred and "id" is the fallback: a uuid of blanks trims to empty and
            // the id is used. With neither, or no cached user, the request goes out without
            // user_id.
            QString userId = JsonParse::asText(*user, "uuid").value_or(QString()).trimmed();
            if (userId.isEmpty()) userId = JsonParse::asText(*user, "id").value_or(QString()).trimmed();
            if (!userId.isEmpty()) query.add(QStringLiteral("user_id"), userId);
        }
        const ApiResponse response = co_await m_client.get(ApiEndpoints::userDegreeAssignments(), std::move(query));
        const JsonObject* answer = answerObject(response);
        // When the body is not an object it stands in for "success" itself; the list is then null,
        // so the result is empty either way.
        const Json& success = answer ? JsonParse::field(*answer, "success") : response.data;
        const JsonArray* list = answer ? JsonParse::asListOrNull(JsonParse::field(*answer, "data")) : nullptr;
        if (!(success.is_bool() && success.get_bool()) || !list) co_return QList<JsonObject>();
        QList<JsonObject> assignments;
        for (const Json& item : *list) {
            // One bad item discards the whole list: with three items of which the second is a
            // number, this throws, the handler below logs it and the caller gets an empty list,
            // not two entries.
            if (!item.is_object()) throw std::invalid_argument("une affectation n'est pas un objet");
            assignments.append(item.get_object());
        }
        Log::info(QStringLiteral("AuthRemoteDataSource: %1 affectations récupérées via endpoint dédié")
                      .arg(assignments.size()));
        co_return assignments;
    } catch (const ApiException&) {
        throw;
    } catch (const std::exception& e) {
        Log::warning(QStringLiteral("AuthRemoteDataSource: Erreur lors de la récupération des affectations: ") +
                     QString::fromUtf8(e.what()));
    }
    co_return QList<JsonObject>();
}

// There is no handler here, so whatever the client or the model throws reaches the caller as it
// is.
QCoro::Task<SchoolRegistrationStatusModel> AuthRemoteDataSource::getRegistrationStatus() {
    const ApiResponse response = co_await m_client.get(ApiEndpoints::registerStatus());
    const JsonObject* answer = answerObject(response);
    const JsonObject* data =
        answer && envelopeOk(*answer) ? JsonParse::asObjectMapOrNull(JsonParse::field(*answer, "data")) : nullptr;
    if (!data) throw ApiException(QStringLiteral("Impossible de récupérer le statut d'inscription"));
    co_return SchoolRegistrationStatusModel::fromJson(*data);
}

QCoro::Task<> AuthRemoteDataSource::sendRegistrationEmailCode() {
    const ApiResponse response = co_await m_client.post(ApiEndpoints::sendRegistrationEmailCode());
    const JsonObject* answer = answerObject(response);
    // A body that is just the JSON value true also counts as success; for other non-objects the
    // test below fails.
    const Json& success = answer ? JsonParse::field(*answer, "success") : response.data;
    if (success.is_bool() && success.get_bool()) co_return;
    // Trimmed first, so a message of blanks gives way to the fallback text.
    const QString message = serverMessage(answer).trimmed();
    throw ApiException(message.isEmpty() ? QStringLiteral("Impossible d'envoyer le code") : message);
}

QCoro::Task<std::optional<UserModel>> AuthRemoteDataSource::confirmRegistrationEmail(QString code) {
    try {
        JsonObject fields;
        fields["otp_code"] = JsonValue::fromQString(code);
        std::optional<Json> body(Json(std::move(fields)));
        const ApiResponse response = co_await m_client.post(ApiEndpoints::confirmRegistrationEmail(), std::move(body));
        const JsonObject* answer = answerObject(response);
        const Json& success = answer ? JsonParse::field(*answer, "success") : response.data;
        if (!(success.is_bool() && success.get_bool())) {
            const QString message = serverMessage(answer);
            throw ApiException(message.isEmpty() ? QStringLiteral("Code invalide") : message);
        }
        const auto* data = JsonParse::asObjectMapOrNull(JsonParse::field(*answer, "data"));
        const auto* userJson = data ? JsonParse::asObjectMapOrNull(JsonParse::field(*data, "user")) : nullptr;
        // The code was accepted but no user came back: not a failure, and the cached user is left
        // as it was.
        if (!userJson) co_return std::nullopt;
        UserModel user = UserModel::fromJson(*userJson);
        // Unlike in getCurrentUser, a failed save is not swallowed: it goes to the handlers below
        // and fails the call.
        TokenStorage::saveUserData(user.toJson());
        co_return user;
    } catch (const ApiException&) {
        throw;
    } catch (const std::exception& e) {
        rethrowAsApiException(e);
    }
}

QCoro::Task<QList<CityModel>> AuthRemoteDataSource::getCities() {
    const ApiResponse response = co_await m_client.get(ApiEndpoints::cities());
    const JsonObject* answer = answerObject(response);
    // Holds pointers to the objects inside the answer, not copies, so the response must live until
    // the loop below has read them.
    const auto objects = answer && envelopeOk(*answer)
                             ? JsonParse::asObjectMapListOrNull(JsonParse::field(*answer, "data"))
                             : std::nullopt;
    if (!objects) throw ApiException(QStringLiteral("Impossible de récupérer la liste des villes"));
    QList<CityModel> cities;
    cities.reserve(objects->size());
    for (const JsonObject* city : *objects) cities.append(CityModel::fromJson(*city));
    co_return cities;
}

// ---- Password reset and change ----

namespace {

// The answer of a password request: its object when "success" is exactly true (a text "true" or
// the number 1 is a refusal), else the server's message or `fallback` as the failure.
const JsonObject& acceptedAnswer(const ApiResponse& response, const QString& fallback) {
    // The returned reference is into the response: callers keep the response in a local and never
    // pass a temporary.
    const JsonObject* answer = answerObject(response);
    if (!answer) throw ApiException(fallback);
    const Json& success = JsonParse::field(*answer, "success");
    if (success.is_bool() && success.get_bool()) return *answer;
    // The server's message wins whenever it is there, even if empty. With success 1 and message
    // "Code expiré" the failure reads "Code expiré"; with no message it is the fallback.
    const std::optional<QString> message = JsonParse::asText(*answer, "message");
    throw ApiException(message ? *message : fallback);
}

// Shared by forgotPassword and sendChangePasswordCode, the two calls that have a code sent.
constexpr StaticText kSendCodeFailed = u"Impossible d'envoyer le code";

}  // namespace

QCoro::Task<QString> AuthRemoteDataSource::forgotPassword(QString email) {
    JsonObject fields;
    fields["email"] = JsonValue::fromQString(email);
    std::optional<Json> body(Json(std::move(fields)));
    const ApiResponse response = co_await m_client.post(ApiEndpoints::forgotPassword(), std::move(body));
    const JsonObject& answer = acceptedAnswer(response, kSendCodeFailed);
    // The server's wording is shown when there is one; a successful answer without a message still
    // gives the user a text.
    co_return JsonParse::asText(answer, "message")
        .value_or(QStringLiteral("Un code de vérification a été envoyé à votre e-mail."));
}

QCoro::Task<> AuthRemoteDataSource::resetPassword(QString email, QString code, QString password,
                                                  QString passwordConfirmation) {
    JsonObject fields;
    fields["email"] = JsonValue::fromQString(email);
    fields["otp_code"] = JsonValue::fromQString(code);
    fields["password"] = JsonValue::fromQString(password);
    fields["password_confirmation"] = JsonValue::fromQString(passwordConfirmation);
    // Both copies are cleared before the request suspends, so they do not sit in the coroutine
    // frame while it waits; the body already has its values.
    password.clear();
    passwordConfirmation.clear();
    std::optional<Json> body(Json(std::move(fields)));
    const ApiResponse response = co_await m_client.post(ApiEndpoints::resetPassword(), std::move(body));
    // Called for its check alone: it throws on a refusal, and the accepted answer holds nothing
    // the caller needs.
    acceptedAnswer(response, QStringLiteral("Impossible de réinitialiser le mot de passe"));
}

QCoro::Task<JsonObject> AuthRemoteDataSource::sendChangePasswordCode() {
    const ApiResponse response = co_await m_client.post(ApiEndpoints::changePasswordSendCode());
    const JsonObject& answer = acceptedAnswer(response, kSendCodeFailed);
    const JsonObject* data = JsonParse::asObjectMapOrNull(JsonParse::field(answer, "data"));
    // Copied out of the response, which ends with this call. Missing "data" is not an error, as
    // the code has been sent all the same.
    co_return data ? JsonObject(*data) : JsonObject();
}

QCoro::Task<> AuthRemoteDataSource::changePasswordWithOtp(QString newPassword, QString newPasswordConfirmation,
                                                          QString code) {
    JsonObject fields;
    fields["otp_code"] = JsonValue::fromQString(code);
    // The field names differ from those of resetPassword, which sends "password" and
    // "password_confirmation" along with the e-mail; no e-mail is sent here.
    fields["new_password"] = JsonValue::fromQString(newPassword);
    fields["new_password_confirmation"] = JsonValue::fromQString(newPasswordConfirmation);
    newPassword.clear();
    newPasswordConfirmation.clear();
    std::optional<Json> body(Json(std::move(fields)));
    const ApiResponse response = co_await m_client.post(ApiEndpoints::changePassword(), std::move(body));
    // As in resetPassword, returning normally is the only sign of success; a refusal throws the
    // server's message or this text.
    acceptedAnswer(response, QStringLiteral("Impossible de changer le mot de passe"));
}
