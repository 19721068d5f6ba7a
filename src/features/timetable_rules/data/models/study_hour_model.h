// A time slot of one degree school's school day: a teaching slot ("instruction") or a break.
#pragma once

#include "core/utils/json.h"

#include <QString>

#include <optional>

struct StudyHourModel {
    qint64 id = 0;
    std::optional<QString> uuid;
    QString title;
    std::optional<QString> abbreviation;  // "abbreviation", else "abreviation"; written as "abreviation"
    std::optional<QString> startTime;     // "start_datetime", else "start_time", as received
    std::optional<QString> endTime;
    std::optional<qint64> placementPriority;
    QString slotKind = QStringLiteral("instruction");  // "break" or "instruction"
    qint64 degreeSchoolNumericId = 0;
    std::optional<QString> degreeSchoolId;  // "degree_school_id" as the server sent it
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    std::optional<JsonObject> degreeSchool;

    // Throws std::invalid_argument (French) for a value that is not an object.
    static StudyHourModel fromJson(const Json& json);
    static StudyHourModel fromJson(const JsonObject& json);
    JsonObject toJson() const;

    QString apiRouteId() const;
    bool isBreak() const { return slotKind == QLatin1String("break"); }

    static bool compareByStartTime(const StudyHourModel& a, const StudyHourModel& b);

    bool operator==(const StudyHourModel&) const = default;
};
