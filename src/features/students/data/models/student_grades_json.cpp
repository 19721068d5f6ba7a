/*
 * Decides whether a JSON value counts as a set flag.
 */
#include "features/students/data/models/student_grades_json.h"

#include "core/utils/json_parse.h"

#include <boost/json.hpp>

namespace StudentGradesJson {

bool flag(const Json& value) {
    // Each kind is tested before its getter is used, and Boost.JSON keeps signed, unsigned and
    // double numbers apart, so 1 and 1.0 need separate branches.
    if (value.is_bool()) return value.get_bool();
    if (value.is_int64()) return value.get_int64() == 1;
    if (value.is_uint64()) return value.get_uint64() == 1;
    if (value.is_double()) return value.get_double() == 1.0;
    if (value.is_string()) {
        const QString text = JsonParse::asText(value).value_or(QString());
        return text == QLatin1String("true") || text == QLatin1String("1");
    }
    return false;
}

}  // namespace StudentGradesJson
