/*
 * Each request method awaits one call and hands the answer to `accepted`, which throws unless the
 * body reports success; after that check the body's "data" is turned into models. A refusal
 * therefore reaches the caller as an exception carrying a text that can be shown, and an answer
 * that is accepted but holds no release or list gives an empty result instead.
 */
#include "features/app_updates/data/datasources/app_releases_remote_datasource.h"

#include "core/network/api_endpoints.h"
#include "core/utils/json_parse.h"

#include <boost/json.hpp>

#include <stdexcept>

namespace {

// The answer's body when its "success" is true; else a plain error with its message.
const JsonObject& accepted(const ApiResponse& response, const QString& fallback) {
    // The returned reference points into `response`, so the caller must keep the response in a
    // named variable for as long as it reads the body.
    const JsonObject* body = JsonParse::asObjectMapOrNull(response.data);
    if (body) {
        const Json& success = JsonParse::field(*body, "success");
        // A real boolean true is required: the number 1 or the text "true" counts as a refusal.
        if (success.is_bool() && success.get_bool()) return *body;
    }
    QString message = body ? JsonParse::asText(*body, "message").value_or(QString()) : QString();
    // A message of blanks alone is replaced too, so the user does not get an empty error.
    if (message.trimmed().isEmpty()) message = fallback;
    throw std::runtime_error(message.toStdString());
}

// Here "data" is the release itself, whereas fetchCurrentVersion() finds it one level deeper,
// under "release".
AppReleaseModel releaseFrom(const JsonObject& body) {
    const Json& data = JsonParse::field(body, "data");
    return AppReleaseModel::fromJson(JsonParse::asObjectMap(data));
}

}  // namespace

JsonObject AppReleasesRemoteDataSource::draftBody(const AppReleaseDraft& d) {
    JsonObject body;
    body["version_name"] = JsonValue::fromQString(d.versionName);
    body["version_code"] = d.versionCode;
    body["title"] = JsonValue::fromQString(d.title);
    body["changelog"] = JsonValue::fromQString(d.changelog);
    body["platform"] = JsonValue::fromQString(d.platform);
    // AppReleaseDraft has no field for this, so each draft is sent as an update the user may put
    // off.
    body["force_update"] = false;
    // An empty link leaves its key out of the body instead of sending an empty text.
    if (!d.playStoreUrl.isEmpty()) body["play_store_url"] = JsonValue::fromQString(d.playStoreUrl);
    if (!d.appStoreUrl.isEmpty()) body["app_store_url"] = JsonValue::fromQString(d.appStoreUrl);
    if (!d.windowsDownloadUrl.isEmpty()) body["windows_download_url"] = JsonValue::fromQString(d.windowsDownloadUrl);
    return body;
}

QCoro::Task<std::optional<AppReleaseModel>> AppReleasesRemoteDataSource::fetchCurrentVersion(QString platform) const {
    // The copy lives in the coroutine's frame, so nothing after the suspension reads this object.
    const ApiClient client = m_client;
    const QString url = ApiEndpoints::appVersion();
    ApiQuery query;
    if (!platform.isEmpty()) query.add(QStringLiteral("platform"), platform);
    const ApiResponse response = co_await client.get(url, query);
    const JsonObject& body = accepted(response, QStringLiteral("Erreur de chargement"));
    if (const JsonObject* data = JsonParse::asObjectMapOrNull(JsonParse::field(body, "data")))
        if (const JsonObject* release = JsonParse::asObjectMapOrNull(JsonParse::field(*data, "release")))
            co_return AppReleaseModel::fromJson(*release);
    // No release for the platform is a normal answer, not an error.
    co_return std::nullopt;
}

QCoro::Task<QList<AppReleaseModel>> AppReleasesRemoteDataSource::list() const {
    const ApiClient client = m_client;
    const QString url = ApiEndpoints::appReleases();
    const ApiResponse response = co_await client.get(url);
    const JsonObject& body = accepted(response, QStringLiteral("Erreur de chargement"));
    QList<AppReleaseModel> out;
    if (const JsonObject* data = JsonParse::asObjectMapOrNull(JsonParse::field(body, "data")))
        if (const auto items = JsonParse::asObjectMapListOrNull(JsonParse::field(*data, "items")))
            for (const JsonObject* item : *items) out.append(AppReleaseModel::fromJson(*item));
    co_return out;
}

QCoro::Task<AppReleaseModel> AppReleasesRemoteDataSource::create(AppReleaseDraft draft) const {
    const ApiClient client = m_client;
    const QString url = ApiEndpoints::appReleases();
    const std::optional<Json> payload = Json(draftBody(draft));
    const ApiResponse response = co_await client.post(url, payload);
    const JsonObject& body = accepted(response, QStringLiteral("Erreur de création"));
    co_return releaseFrom(body);
}

QCoro::Task<AppReleaseModel> AppReleasesRemoteDataSource::publish(QString uuid) const {
    const ApiClient client = m_client;
    const QString url = ApiEndpoints::appReleasePublish(ApiPathId(uuid));
    JsonObject notify;
    notify["notify"] = true;
    const std::optional<Json> payload = Json(notify);
    const ApiResponse response = co_await client.post(url, payload);
    const JsonObject& body = accepted(response, QStringLiteral("Erreur de publication"));
    co_return releaseFrom(body);
}

QCoro::Task<> AppReleasesRemoteDataSource::remove(QString uuid) const {
    const ApiClient client = m_client;
    const QString url = ApiEndpoints::appRelease(ApiPathId(uuid));
    const ApiResponse response = co_await client.del(url);
    // Called for its exception alone: the body of an accepted deletion is not read.
    accepted(response, QStringLiteral("Erreur de suppression"));
}
