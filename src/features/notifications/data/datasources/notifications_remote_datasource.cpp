/*
 * Fetches notifications, marks them read, registers and deactivates the device's push token on the
 * server, and keeps a local copy of that token in SecretStore. Reading is lenient about the shape
 * of an answer: the helpers accept several layouts for the list, the meta block and the success
 * flag. The fetch methods throw ApiException on an answer they cannot use, while the two token
 * requests log such an exception and let the caller go on. The methods that send a request copy
 * m_client and take their texts by value, so that nothing they need after a wait belongs to the
 * caller.
 */
#include "features/notifications/data/datasources/notifications_remote_datasource.h"

#include "core/network/api_endpoints.h"
#include "core/network/api_exception.h"
#include "core/utils/json_parse.h"
#include "core/utils/log.h"
#include "core/utils/secret_store.h"

#include <boost/json.hpp>

namespace {

// A whole number given as such or as text; anything else (2.0 included) gives the fallback.
int asInt(const Json& value, int fallback) {
    if (value.is_int64()) return int(value.get_int64());
    if (value.is_uint64()) return int(value.get_uint64());
    if (value.is_double()) return fallback;
    bool ok = false;
    // Spaces around the number are allowed: " 7 " gives 7, while "7a" or an empty text fails the
    // conversion and gives the fallback.
    const int parsed = JsonParse::asText(value).value_or(QString()).trimmed().toInt(&ok);
    return ok ? parsed : fallback;
}

// Names the kind of a value for the log; the default covers the signed, unsigned and floating
// number kinds.
const char* kindOf(const Json& value) {
    switch (value.kind()) {
    case boost::json::kind::object: return "objet";
    case boost::json::kind::array: return "liste";
    case boost::json::kind::string: return "texte";
    case boost::json::kind::bool_: return "booléen";
    case boost::json::kind::null: return "null";
    default: return "nombre";
    }
}

// Accepts a bare list, an object with the list under "items" or "notifications", or a paged object
// under either key with the list in its "data".
QList<AppNotificationModel> parseNotificationItems(const Json& data) {
    const JsonArray* list = JsonParse::asListOrNull(data);
    if (!list) {
        if (const JsonObject* object = JsonParse::asObjectMapOrNull(data)) {
            const Json* inner = object->if_contains("items");
            // "notifications" is looked at only when "items" is absent or null; an "items" of the
            // wrong shape does not lead to it.
            if (!inner || inner->is_null()) inner = object->if_contains("notifications");
            if (inner) {
                list = JsonParse::asListOrNull(*inner);
                if (!list) {
                    if (const JsonObject* paged = JsonParse::asObjectMapOrNull(*inner))
                        list = JsonParse::asListOrNull(JsonParse::field(*paged, "data"));
                }
            }
        }
    }
    QList<AppNotificationModel> out;
    if (!list) {
        // A null data is taken as an empty list without a word in the log; another unexpected
        // shape is logged by its kind alone and gives an empty list too.
        if (!data.is_null())
            Log::warning(QStringLiteral("fetchNotifications: format items inattendu (%1)").arg(QString::fromUtf8(kindOf(data))));
        return out;
    }
    out.reserve(qsizetype(list->size()));
    // Entries that are not objects are skipped, so the result can be shorter than the list
    // received.
    for (const Json& item : *list)
        if (item.is_object()) out.append(AppNotificationModel::fromJson(item.get_object()));
    return out;
}

// Looks for "meta" inside data first, then beside it in the body. With neither, the empty object
// makes the caller's asInt reads give their fallbacks. The result is a copy and does not depend on
// the response.
JsonObject parseMeta(const Json& data, const JsonObject& body) {
    if (const JsonObject* object = JsonParse::asObjectMapOrNull(data))
        if (const JsonObject* meta = JsonParse::asObjectMapOrNull(JsonParse::field(*object, "meta"))) return *meta;
    if (const JsonObject* meta = JsonParse::asObjectMapOrNull(JsonParse::field(body, "meta"))) return *meta;
    return {};
}

// An empty message counts as none, so the user does not get a blank error.
QString messageOr(const Json& body, const QString& fallback) {
    if (const JsonObject* object = JsonParse::asObjectMapOrNull(body)) {
        const QString message = JsonParse::asText(*object, "message").value_or(QString());
        if (!message.isEmpty()) return message;
    }
    return fallback;
}

}  // namespace

// Takes true, the number 1, and the texts "1" and "true" in any letter case; a number such as 2 or
// a text such as "yes" is a failure.
bool NotificationsRemoteDataSource::isSuccess(const Json& value) {
    if (value.is_bool()) return value.get_bool();
    if (value.is_int64()) return value.get_int64() == 1;
    if (value.is_uint64()) return value.get_uint64() == 1;
    const std::optional<QString> text = JsonParse::asText(value);
    if (!text) return false;
    return *text == QLatin1String("1") || text->toLower() == QLatin1String("true");
}

QCoro::Task<NotificationsPageResult> NotificationsRemoteDataSource::fetchNotifications(int page) const {
    // The copy lives in the coroutine's frame, so the object itself is not needed once the request
    // is waiting.
    const ApiClient client = m_client;
    const QString url = ApiEndpoints::notifications();
    ApiQuery query;
    query.add(QStringLiteral("page"), page);
    const ApiResponse response = co_await client.get(url, query);
    const JsonObject* body = JsonParse::asObjectMapOrNull(response.data);
    // body points into response, which must therefore stay alive as long as body is used.
    if (!body) {
        Log::error(QStringLiteral("fetchNotifications: réponse non-JSON (%1)").arg(JsonText::toString(response.data)));
        throw ApiException(QStringLiteral("Réponse notifications invalide."));
    }
    // A request that went through can still carry a refusal in its body; the server's own message
    // is then preferred to the general one.
    if (!isSuccess(JsonParse::field(*body, "success"))) {
        const QString message = messageOr(response.data, QStringLiteral("Impossible de charger les notifications."));
        Log::error(QStringLiteral("fetchNotifications: échec API — ") + message);
        throw ApiException(message);
    }
    const Json& data = JsonParse::field(*body, "data");
    NotificationsPageResult result;
    result.items = parseNotificationItems(data);
    const JsonObject meta = parseMeta(data, *body);
    // Without meta, page 3 comes back as current page 3, last page 1 and no unread: a caller
    // comparing the two pages sees nothing further to load.
    result.currentPage = asInt(JsonParse::field(meta, "current_page"), page);
    result.lastPage = asInt(JsonParse::field(meta, "last_page"), 1);
    result.unreadCount = asInt(JsonParse::field(meta, "unread_count"), 0);
    co_return result;
}

// The count travels in the meta of the first page, so this costs a full page request, throws as
// that one does, and gives 0 when the count is missing.
QCoro::Task<int> NotificationsRemoteDataSource::fetchUnreadCount() const {
    const NotificationsPageResult first = co_await fetchNotifications(1);
    co_return first.unreadCount;
}

QCoro::Task<AppNotificationModel> NotificationsRemoteDataSource::fetchNotification(QString id) const {
    const ApiClient client = m_client;
    const QString url = ApiEndpoints::notification(ApiPathId(id));
    const ApiResponse response = co_await client.get(url);
    const JsonObject* body = JsonParse::asObjectMapOrNull(response.data);
    if (body && isSuccess(JsonParse::field(*body, "success"))) {
        const JsonObject* data = JsonParse::asObjectMapOrNull(JsonParse::field(*body, "data"));
        // A success without an object in "data" has its own error; an answer that is not a success
        // goes to the throw at the end.
        if (!data) throw ApiException(QStringLiteral("Format de notification invalide."));
        co_return AppNotificationModel::fromJson(*data);
    }
    throw ApiException(messageOr(response.data, QStringLiteral("Impossible de charger la notification.")));
}

QCoro::Task<> NotificationsRemoteDataSource::markNotificationRead(QString id) const {
    const ApiClient client = m_client;
    const QString url = ApiEndpoints::markNotificationRead(ApiPathId(id));
    // The answer is not read: the marking counts as done unless post() throws, and that exception
    // goes to the caller.
    co_await client.post(url);
}

QCoro::Task<> NotificationsRemoteDataSource::markAllNotificationsRead() const {
    const ApiClient client = m_client;
    const QString url = ApiEndpoints::markAllNotificationsRead();
    co_await client.post(url);
}

QCoro::Task<bool> NotificationsRemoteDataSource::registerDeviceToken(QString token, QString platform,
                                                                     QString deviceName) const {
    const ApiClient client = m_client;
    const QString url = ApiEndpoints::devicePushTokens();
    JsonObject payload;
    payload["token"] = JsonValue::fromQString(token);
    payload["platform"] = JsonValue::fromQString(platform);
    payload["device_name"] = JsonValue::fromQString(deviceName);
    const std::optional<Json> body = Json(payload);
    // An ApiException or an unexpected answer ends in false after a log line; exceptions of other
    // types still reach the caller.
    try {
        const ApiResponse response = co_await client.post(url, body);
        const JsonObject* answer = JsonParse::asObjectMapOrNull(response.data);
        if (answer && isSuccess(JsonParse::field(*answer, "success"))) co_return true;
        Log::warning(QStringLiteral("registerDeviceToken: réponse inattendue ") + JsonText::toString(response.data));
    } catch (const ApiException& e) {
        Log::warning(QStringLiteral("registerDeviceToken: ") + e.message());
    }
    co_return false;
}

QCoro::Task<> NotificationsRemoteDataSource::deactivateDeviceToken(QString token,
                                                                   std::optional<EndedSession> ended) const {
    const ApiClient client = m_client;
    const QString url = ApiEndpoints::deactivateDevicePushToken();
    JsonObject payload;
    payload["token"] = JsonValue::fromQString(token);
    const std::optional<Json> body = Json(payload);
    ApiRequestOptions options;
    // The ended session, if given, goes with the request through its options; it is moved, so
    // ended must not be read after this.
    options.endedSession = std::move(ended);
    // A failed deactivation is only logged when it is an ApiException, so the caller's next steps
    // still run.
    try {
        co_await client.post(url, body, ApiQuery(), std::move(options));
    } catch (const ApiException& e) {
        Log::warning(QStringLiteral("deactivateDeviceToken: ") + e.message());
    }
}

QCoro::Task<> NotificationsRemoteDataSource::savePushTokenLocally(std::optional<QString> token) {
    const QString key = kPushTokenKey;
    // A missing token and an empty one both erase the stored copy.
    if (token && !token->isEmpty()) {
        const QString value = *token;
        co_await SecretStore::instance().write(key, value);
    } else {
        co_await SecretStore::instance().remove(key);
    }
}

QCoro::Task<std::optional<QString>> NotificationsRemoteDataSource::storedPushToken() {
    const QString key = kPushTokenKey;
    std::optional<QString> value = co_await SecretStore::instance().read(key);
    // An empty stored text is reported as no token, so callers need only test whether there is a
    // value.
    if (value && value->isEmpty()) value.reset();
    co_return value;
}
