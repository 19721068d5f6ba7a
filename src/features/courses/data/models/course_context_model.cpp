/*
 * Reads the four lists of a degree school's courses context from one JSON object and writes them
 * back under the same keys, so the output of toJson has the shape that fromJson reads.
 */
#include "features/courses/data/models/course_context_model.h"

#include "core/utils/json_list.h"
#include "core/utils/json_parse.h"
#include "core/utils/json_records.h"

CourseContextModel CourseContextModel::fromJson(const Json& json) {
    const JsonObject& map = JsonParse::asObjectMap(json);
    CourseContextModel out;
    // One refused list fails the whole read: the context is built in a local, so a throw here
    // never hands the caller a half-filled one.
    out.levels = JsonRecords::strictList<LevelModel>(map, "levels");
    out.options = JsonRecords::strictList<OptionModel>(map, "options");
    out.optionDegreeSchools = JsonRecords::strictList<OptionDegreeSchoolModel>(map, "option_degree_schools");
    out.courses = JsonRecords::strictList<CourseModel>(map, "courses");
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
