#include "features/courses/data/models/course_context_model.h"

#include "core/utils/json_list.h"
#include "core/utils/json_parse.h"

#include <stdexcept>
#include <string>

namespace {

// Every element must be an object; absent or null gives an empty list.
template <typename T>
QList<T> objectList(const JsonObject& json, std::string_view key) {
    QList<T> out;
    const Json& value = JsonParse::field(json, key);
    if (value.is_null()) return out;
    const JsonArray* items = value.if_array();
    if (!items) throw std::invalid_argument("Expected a list for \"" + std::string(key) + "\"");
    out.reserve(qsizetype(items->size()));
    for (const Json& item : *items) out.append(T::fromJson(JsonParse::asObjectMap(item)));
    return out;
}

}  // namespace

CourseContextModel CourseContextModel::fromJson(const Json& json) {
    const JsonObject& map = JsonParse::asObjectMap(json);
    CourseContextModel out;
    out.levels = objectList<LevelModel>(map, "levels");
    out.options = objectList<OptionModel>(map, "options");
    out.optionDegreeSchools = objectList<OptionDegreeSchoolModel>(map, "option_degree_schools");
    out.courses = objectList<CourseModel>(map, "courses");
    return out;
}

JsonObject CourseContextModel::toJson() const {
    JsonObject out;
    out["levels"] = JsonList::of(levels);
    out["options"] = JsonList::of(options);
    out["option_degree_schools"] = JsonList::of(optionDegreeSchools);
    out["courses"] = JsonList::of(courses);
    return out;
}
