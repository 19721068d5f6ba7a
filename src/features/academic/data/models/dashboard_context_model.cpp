#include "features/academic/data/models/dashboard_context_model.h"

#include "core/utils/json_fields.h"
#include "core/utils/json_parse.h"

#include <boost/json.hpp>

#include <cmath>

namespace {

double number(const JsonObject& json, std::string_view key) {
    const Json& value = JsonParse::field(json, key);
    if (value.is_null()) return 0;
    if (!value.is_number()) JsonFields::throwTypeError(key, "nombre", value);
    return value.to_number<double>();
}

qint64 count(const JsonObject& json, std::string_view key) {
    const Json& value = JsonParse::field(json, key);
    if (value.is_int64()) return value.get_int64();
    const double read = number(json, key);
    const std::optional<qint64> whole = JsonParse::truncate(read);
    if (!whole) JsonFields::throwTypeError(key, "nombre entier", value);
    return *whole;
}

}  // namespace

DashboardContextModel DashboardContextModel::fromJson(const JsonObject& json) {
    DashboardContextModel m;
    m.totalStudents = count(json, "total_students");
    m.totalTeachers = count(json, "total_teachers");
    m.totalClasses = count(json, "total_classes");
    m.totalCourses = count(json, "total_courses");
    m.totalPaidFees = number(json, "total_paid_fees");
    m.totalOrganizedOptions = count(json, "total_organized_options");
    return m;
}
