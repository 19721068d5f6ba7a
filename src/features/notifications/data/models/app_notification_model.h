// One notification of the signed-in user, as the list, the detail page and the badge share it.
#pragma once

#include "core/utils/json.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

struct AppNotificationModel {
    QString id;  // "uuid", else "id", as text; empty when neither
    QString type;
    QString title;
    QString body;
    std::optional<JsonObject> data;  // only when the answer's "data" is an object
    std::optional<QDateTime> readAt;
    std::optional<QDateTime> createdAt;

    bool isUnread() const { return !readAt; }
    // The same notification read at `when` (a local mark, before or without the server's).
    AppNotificationModel markedRead(const QDateTime& when) const;

    static AppNotificationModel fromJson(const JsonObject& json);
    // The record back as the server words it (the detail page is handed it as JSON).
    JsonObject toJson() const;
    // ISO 8601 with "T" or a space between date and time: no zone is local time, "Z" or an
    // offset a UTC time; anything else none.
    static std::optional<QDateTime> parseDate(const Json& value);
};

struct NotificationsPageResult {
    QList<AppNotificationModel> items;
    int currentPage = 1;
    int lastPage = 1;
    int unreadCount = 0;
};
