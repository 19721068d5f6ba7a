// A student's attendance over a period, as the attendance context answers it.
#pragma once

#include "core/utils/json.h"

#include <QtGlobal>

// Counts of a student's roll-call records. The zero summary stands for a missing one.
struct StudentAttendanceSummaryModel {
    qint64 totalRecords = 0;
    qint64 presentCount = 0;
    qint64 absentCount = 0;
    qint64 sickCount = 0;

    // "total_records", "present_count", "absent_count", "sick_count"; 0 when missing or unreadable.
    static StudentAttendanceSummaryModel fromJson(const JsonObject& json);
    // The summary under "summary" of a context object; the zero summary when it is not an object.
    static StudentAttendanceSummaryModel fromContext(const JsonObject& context);
    JsonObject toJson() const;
    bool isEmpty() const { return *this == StudentAttendanceSummaryModel{}; }
    bool operator==(const StudentAttendanceSummaryModel&) const = default;
};
