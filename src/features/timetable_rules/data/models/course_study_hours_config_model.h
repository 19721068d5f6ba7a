// A degree's scale of weekly study hours: how many hours a course gets per ten points of
// maximum, and whether the scale was confirmed.
#pragma once

#include "core/utils/json.h"

struct CourseStudyHoursConfigModel {
    double hoursPerMaxTen = 1.0;
    bool confirmed = false;

    static CourseStudyHoursConfigModel fromJson(const JsonObject& json);
    JsonObject toJson() const;

    bool operator==(const CourseStudyHoursConfigModel&) const = default;
};
