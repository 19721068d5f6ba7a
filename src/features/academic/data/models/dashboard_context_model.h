// The dashboard's counts of one degree school and school year, as the server totals them.
#pragma once

#include "core/utils/json.h"

struct DashboardContextModel {
    qint64 totalStudents = 0;
    qint64 totalTeachers = 0;
    qint64 totalClasses = 0;
    qint64 totalCourses = 0;
    double totalPaidFees = 0;
    qint64 totalOrganizedOptions = 0;

    // Absent or null totals are 0; any JSON number is taken (truncated for the counts). A total
    // of another type (a text) throws std::invalid_argument (French).
    static DashboardContextModel fromJson(const JsonObject& json);
    bool operator==(const DashboardContextModel&) const = default;
};
