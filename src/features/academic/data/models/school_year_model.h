// A school year: one calendar for every school of the platform, with real dates.
#pragma once

#include "core/utils/json.h"

#include <QDateTime>
#include <QString>

#include <optional>

struct SchoolYearModel {
    qint64 id = 0;
    std::optional<QString> uuid;
    QString title;
    QDateTime startDate;  // as sent (UTC, offset or local time), never converted; now when absent
    QDateTime endDate;
    // The answer had no date: startDate/endDate hold "now" for display only, and toJson writes
    // null back so that today's date is never stored as the year's date.
    bool startDateAbsent = false;
    bool endDateAbsent = false;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    // A missing date is taken as now. Throws std::invalid_argument (French) for a "title" or a
    // date that is not text, or a date that is not ISO 8601.
    static SchoolYearModel fromJson(const Json& json);
    static SchoolYearModel fromJson(const JsonObject& json);
    JsonObject toJson() const;

    QString routeId() const;
    // The uuid when it is a UUID, else the empty text (never the numeric id).
    QString apiRouteId() const;
    // The share of the year elapsed on `today`, 0 to 100, from the calendar days written in its
    // dates: 0 before the first day, 100 from the last day on, whole days in between.
    double progressPercentage(const QDate& today = QDate::currentDate()) const;
    // The UUID to send for a school year: its own, else the reference, else the current year's.
    static std::optional<QString> resolveApiRouteId(const std::optional<SchoolYearModel>& schoolYear,
                                                    const std::optional<SchoolYearModel>& currentSchoolYear = {},
                                                    const std::optional<QString>& schoolYearRef = {});

    // ISO 8601 date or date-time ("2024-09-01", "2024-09-01 08:00", "…T08:00:00.000000Z",
    // "…+01:00"); none when the text is not one.
    static std::optional<QDateTime> parseIsoDateTime(const QString& text);

    bool operator==(const SchoolYearModel&) const = default;
};
