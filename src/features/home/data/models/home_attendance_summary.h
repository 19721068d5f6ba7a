// A student's roll-call counts over a period (the week, on the student's home).
#pragma once

#include "core/utils/json.h"

struct HomeAttendanceSummary {
    qint64 totalRecords = 0;
    qint64 presentCount = 0;
    qint64 absentCount = 0;
    qint64 sickCount = 0;

    // Counts read from "total_records", "present_count", "absent_count" and "sick_count"; 0
    // when absent or unreadable.
    static HomeAttendanceSummary fromJson(const JsonObject& json);
    bool operator==(const HomeAttendanceSummary&) const = default;
};
