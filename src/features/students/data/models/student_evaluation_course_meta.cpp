/*
 * Reads a course's study domain from an object that may be missing, and writes it back under the
 * same keys.
 */
#include "features/students/data/models/student_evaluation_course_meta.h"

#include "core/utils/json_fields.h"
#include "core/utils/json_parse.h"

#include <boost/json.hpp>

std::optional<StudentEvaluationCourseMeta> StudentEvaluationCourseMeta::fromJson(const JsonObject* json) {
    if (!json) return std::nullopt;
    const Json& id = JsonParse::field(*json, "id");
    // Tested before modelId runs, so a domain without an id gives no record at all instead of one
    // whose id means nothing.
    if (id.is_null()) return std::nullopt;
    StudentEvaluationCourseMeta m;
    m.id = JsonParse::modelId(id);
    m.title = JsonParse::asText(*json, "title").value_or(QStringLiteral("Autre"));
    m.order = JsonParse::asInt(JsonParse::field(*json, "order"));
    return m;
}

JsonObject StudentEvaluationCourseMeta::toJson() const {
    JsonObject o;
    o["id"] = id;
    o["title"] = JsonFields::text(title);
    o["order"] = JsonFields::integer(order);
    return o;
}
