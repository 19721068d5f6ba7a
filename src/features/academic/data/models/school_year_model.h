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
    QDateTime startDate;  // as sent (UTC, offset or local time), never converted
    QDateTime endDate;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    // A missing date is taken as now. Throws std::invalid_argument (French) for a "title" or a
    // date that is not text, or a date that is not ISO 8601.
    static SchoolYearModel fromJson(const Json& json);
    static SchoolYearModel fromJson(const JsonObject& json);
    JsonObject toJson() const;

    QString routeId() const;
    // The UUID to send for a school year: its own, else the reference, else the current year's.
    static std::optional<QString> resolveApiRouteId(const std::optional<SchoolYearModel>& schoolYear,
                                                    const std::optional<SchoolYearModel>& currentSchoolYear = {},
                                                    const std::optional<QString>& schoolYearRef = {});

    // ISO 8601 date or date-time ("2024-09-01", "2024-09-01 08:00", "…T08:00:00.000000Z",
    // "…+01:00"); none when the text is not one.
    static std::optional<QDateTime> parseIsoDateTime(const QString& text);

    bool operator==(const SchoolYearModel&) const = default;
};
