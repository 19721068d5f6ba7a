#include "features/students/data/models/student_grades_json.h"

#include "core/utils/json_fields.h"
#include "core/utils/json_parse.h"

#include <boost/json.hpp>

namespace StudentGradesJson {

bool flag(const Json& value) {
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

QList<const JsonObject*> objectList(const JsonObject& json, std::string_view key) {
    QList<const JsonObject*> out;
    const JsonArray* list = JsonFields::strictList(json, key);
    if (!list) return out;
    for (const Json& item : *list) {
        if (!item.is_object()) JsonFields::throwTypeError(key, "liste d'objets", item);
        out << &item.get_object();
    }
    return out;
}

}  // namespace StudentGradesJson
