/*
 * Reads a release leniently: missing texts become empty, a missing platform means "all", and a
 * link stays unset when the answer has none.
 */
#include "features/app_updates/data/models/app_release_model.h"

#include "core/utils/json_parse.h"

namespace {
QString text(const JsonObject& json, std::string_view key, const QString& fallback = {}) {
    return JsonParse::asText(json, key).value_or(fallback);
}
}  // namespace

int AppReleaseModel::asInt(const Json& value) {
    if (value.is_int64()) return int(value.get_int64());
    if (value.is_uint64()) return int(value.get_uint64());
    if (value.is_double()) return 0;
    // Text is trimmed first: " 21 " gives 21, while "21a" gives 0.
    bool ok = false;
    const int parsed = JsonParse::asText(value).value_or(QString()).trimmed().toInt(&ok);
    return ok ? parsed : 0;
}

AppReleaseModel AppReleaseModel::fromJson(const JsonObject& json) {
    AppReleaseModel out;
    out.uuid = text(json, "uuid");
    out.versionName = text(json, "version_name");
    out.versionCode = asInt(JsonParse::field(json, "version_code"));
    out.title = text(json, "title");
    out.changelog = text(json, "changelog");
    out.platform = text(json, "platform", QStringLiteral("all"));
    out.playStoreUrl = JsonParse::asText(json, "play_store_url");
    out.appStoreUrl = JsonParse::asText(json, "app_store_url");
    out.windowsDownloadUrl = JsonParse::asText(json, "windows_download_url");
    if (const auto published = JsonParse::asText(json, "published_at")) {
        // The eleventh character, between day and hour, becomes the "T" of the ISO form, so a date
        // written with a space there is read as well.
        const QDateTime when = QDateTime::fromString(published->trimmed().replace(10, 1, u'T'), Qt::ISODateWithMs);
        // An unreadable date leaves the field unset, and isPublished() then answers false.
        if (when.isValid()) out.publishedAt = when;
    }
    return out;
}
