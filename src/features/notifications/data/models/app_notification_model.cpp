/*
 * Turns the server's notification JSON into AppNotificationModel values and back. Parsing is
 * lenient: a missing text becomes an empty string and an unreadable date becomes none, so one bad
 * field does not lose the notification.
 */
#include "features/notifications/data/models/app_notification_model.h"

#include "core/utils/json_parse.h"

namespace {

QString textOf(const JsonObject& json, std::string_view key) { return JsonParse::asText(json, key).value_or(QString()); }

Json dateValue(const std::optional<QDateTime>& when) {
    // An absent date is written as an explicit null, so an unread notification still carries its
    // "read_at" key.
    if (!when) return nullptr;
    return JsonValue::fromQString(when->toString(Qt::ISODateWithMs));
}

}  // namespace

std::optional<QDateTime> AppNotificationModel::parseDate(const Json& value) {
    const std::optional<QString> raw = JsonParse::asText(value);
    if (!raw) return std::nullopt;
    QString text = raw->trimmed();
    // "2024-05-01 10:30:00" has its space at index 10 and becomes "2024-05-01T10:30:00". A bare
    // date is exactly 10 characters long, so the size test keeps at(10) within the string.
    if (text.size() > 10 && text.at(10) == u' ') text[10] = u'T';
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid()) return std::nullopt;
    // "10:30+02:00" is stored as 08:30 UTC; a text without a zone stays local time.
    if (parsed.timeSpec() == Qt::OffsetFromUTC) parsed = parsed.toUTC();
    return parsed;
}

AppNotificationModel AppNotificationModel::fromJson(const JsonObject& json) {
    AppNotificationModel out;
    out.id = JsonParse::asText(json, "uuid").value_or(textOf(json, "id"));
    out.type = textOf(json, "type");
    out.title = textOf(json, "title");
    out.body = textOf(json, "body");
    if (const JsonObject* data = JsonParse::asObjectMapOrNull(JsonParse::field(json, "data"))) out.data = *data;
    out.readAt = parseDate(JsonParse::field(json, "read_at"));
    out.createdAt = parseDate(JsonParse::field(json, "created_at"));
    return out;
}

JsonObject AppNotificationModel::toJson() const {
    JsonObject out;
    // Written as "uuid" even when the id was read from "id"; fromJson() looks at "uuid" first, so
    // the id survives the round trip.
    out["uuid"] = JsonValue::fromQString(id);
    out["type"] = JsonValue::fromQString(type);
    out["title"] = JsonValue::fromQString(title);
    out["body"] = JsonValue::fromQString(body);
    out["data"] = data ? Json(*data) : Json(nullptr);
    out["read_at"] = dateValue(readAt);
    out["created_at"] = dateValue(createdAt);
    return out;
}

AppNotificationModel AppNotificationModel::markedRead(const QDateTime& when) const {
    AppNotificationModel copy = *this;
    copy.readAt = when;
    return copy;
}
