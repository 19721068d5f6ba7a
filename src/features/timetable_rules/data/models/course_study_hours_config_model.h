// A degree's scale of weekly study hours: how many hours a course gets per ten points of
// maximum, and whether the scale was confirmed.
#pragma once

#include "core/utils/json.h"

#include <QString>

#include <optional>

struct CourseStudyHoursConfigModel {
    std::optional<qint64> id;
    std::optional<QString> uuid;
    qint64 degreeId = 0;               // the number as sent; 0 for a UUID reference
    std::optional<QString> degreeRef;  // the degree as the server wrote it
    double hoursPerMaxTen = 1.0;
    bool confirmed = false;

    static CourseStudyHoursConfigModel fromJson(const JsonObject& json);
    JsonObject toJson() const;  // "id" and "uuid" only when set

    bool operator==(const CourseStudyHoursConfigModel&) const = default;
};
