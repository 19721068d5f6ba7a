/*
 * Reads the four counts independently, so an unreadable one becomes 0 without affecting the
 * others.
 */
#include "features/home/data/models/home_attendance_summary.h"

#include "core/utils/json_parse.h"

HomeAttendanceSummary HomeAttendanceSummary::fromJson(const JsonObject& json) {
    auto count = [&json](std::string_view key) { return JsonParse::asIntOr(JsonParse::field(json, key), 0); };
    // Values are matched by position to the order of the fields.
    return {count("total_records"), count("present_count"), count("absent_count"), count("sick_count")};
}
