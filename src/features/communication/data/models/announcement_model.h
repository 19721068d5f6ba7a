// One announcement ("communiqué"): title, Quill Delta body, section, sender, recipients and, for a
// reply, its parent; a main announcement also carries its replies. Besides reading and writing
// the wire form it derives the recipient labels, the dates shown and the ids used in paths.
#pragma once

#include "features/auth/data/models/degree_school_model.h"

#include "core/utils/json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

struct AnnouncementModel {
    qint64 id = 0;
    std::optional<QString> uuid;
    QString title;
    QString content;  // a Quill Delta document as JSON text
    std::optional<qint64> parentId;
    qint64 degreeSchoolId = 0;
    std::optional<QString> senderType;
    std::optional<qint64> senderId;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    std::optional<DegreeSchoolModel> degreeSchool;
    std::optional<JsonObject> sender;
    // Shared so that the record stays a value type while nesting itself.
    std::shared_ptr<const AnnouncementModel> parent;
    std::optional<qint64> repliesCount;
    std::optional<qint64> recipientsCount;
    std::optional<QList<AnnouncementModel>> replies;
    std::optional<QList<JsonObject>> recipients;

    // Throws std::invalid_argument when "title" or "content" is not text, "degree_school",
    // "sender" or "parent" is not an object, a count is not a number, or an item of "replies"
    // or "recipients" is not an object. Everything else is read tolerantly.
    static AnnouncementModel fromJson(const Json& json);
    static AnnouncementModel fromJson(const JsonObject& json);
    // The seventeen keys in order; a missing optional value is written as null.
    JsonObject toJson() const;

    static QString formatRecipientLabel(const JsonObject& entry);
    // Level, option and class titles (trimmed, empty ones left out) joined by a space; else "Classe".
    static QString formatClassRoomRecipientLabel(const QString& classTitle, const QString& levelTitle,
                                                 const QString& optionTitle);

    // Distinct, non-empty labels in the order of their first occurrence.
    QStringList recipientDisplayLabels() const;
    // The recipients in one short line, as the card shows it after "À : ".
    QString recipientsSummary() const;
    // Every recipient in one line, else the summary.
    QString recipientsFullList() const;
    // "dd/MM/yyyy" of "created_at", else the text as sent (trimmed).
    QString formattedDate() const;
    // "dd/MM/yyyy HH:mm" of "created_at", else the text as sent (trimmed).
    QString formattedDateTime() const;

    QString routeId() const;
    std::optional<QString> apiUuid() const;
    QString apiRouteId() const;
};
