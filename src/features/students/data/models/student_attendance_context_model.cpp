/*
 * Reads the four roll-call counts from an object of their own or from the one nested in a context,
 * and writes them back under the same keys.
 */
#include "features/students/data/models/student_attendance_context_model.h"

#include "core/utils/json_parse.h"

#include <boost/json.hpp>

StudentAttendanceSummaryModel StudentAttendanceSummaryModel::fromJson(const JsonObject& json) {
    auto count = [&json](std::string_view key) { return JsonParse::asIntOr(JsonParse::field(json, key), 0); };
    // Filled by position, so this order must follow the order of the fields: all four have one
    // type, and a swap would still compile.
    return {count("total_records"), count("present_count"), count("absent_count"), count("sick_count")};
}

StudentAttendanceSummaryModel StudentAttendanceSummaryModel::fromContext(const JsonObject& context) {
    const JsonObject* summary = JsonParse::asObjectMapOrNull(JsonParse::field(context, "summary"));
    return summary ? fromJson(*summary) : StudentAttendanceSummaryModel{};
}

JsonObject StudentAttendanceSummaryModel::toJson() const {
    JsonObject o;
    o["total_records"] = totalRecords;
    o["present_count"] = presentCount;
    o["absent_count"] = absentCount;
    o["sick_count"] = sickCount;
    return o;
}
