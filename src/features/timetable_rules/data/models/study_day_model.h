// A weekday of the study-day catalogue, on which classes may be held.
#pragma once

#include "core/utils/json.h"

#include <QString>

#include <optional>

struct StudyDayModel {
    qint64 id = 0;  // "id", else derived from the uuid, else 0
    std::optional<QString> uuid;
    QString title;
    std::optional<QString> abbreviation;
    std::optional<qint64> order;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    std::optional<qint64> schedulesCount;
    // The section (degree school) the day belongs to, when the server nests it ("degree_school"):
    // its title, else its degree's. Read only: the day is written without it.
    std::optional<QString> sectionTitle;

    // Throws std::invalid_argument (French) for a value that is not an object or a "title" that is not text.
    static StudyDayModel fromJson(const Json& json);
    static StudyDayModel fromJson(const JsonObject& json);
    JsonObject toJson() const;

    // The uuid when there is one, else the id in decimal.
    QString apiRouteId() const;
    QString routeId() const { return apiRouteId(); }

    // Whether this is Qt's day `dayOfWeek` (Monday 1): its title holds the French weekday name
    // ("mardi") or starts with its first three letters, its abbreviation starts that name ("me"
    // for "mercredi"), or its order is the day's number.
    bool isWeekday(int dayOfWeek) const;
    // By order (absent counts as 0), then by title in code-unit order.
    static bool compareByOrder(const StudyDayModel& a, const StudyDayModel& b);

    bool operator==(const StudyDayModel&) const = default;
};

// The uuid of a study day or hour: JsonParse::uuid, else the raw "id" text when UUID-shaped.
std::optional<QString> studyRecordUuid(const JsonObject& json);
// The uuid and the local id (RecordIdentity::idFromJson) at once, as a record's field table reads its identity (days,
// hours and slots alike).
void studyRecordIds(const JsonObject& json, qint64& id, std::optional<QString>& uuid);
