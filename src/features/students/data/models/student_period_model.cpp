#include "features/students/data/models/student_period_model.h"

#include "features/students/data/models/student_grades_json.h"

#include "core/utils/json_fields.h"
#include "core/utils/json_parse.h"

#include <boost/json.hpp>

StudentPeriodModel StudentPeriodModel::fromJson(const JsonObject& json) {
    StudentPeriodModel m;
    m.id = JsonParse::modelId(JsonParse::field(json, "id"));
    m.uuid = JsonParse::uuid(json);
    m.title = JsonParse::asText(json, "title").value_or(QString());
    m.abbreviation = JsonParse::asText(json, "abbreviation");
    m.startDate = JsonParse::asText(json, "start_date");
    m.endDate = JsonParse::asText(json, "end_date");
    for (const JsonObject* c : StudentGradesJson::objectList(json, "courses"))
        m.courses << StudentPeriodCourseModel::fromJson(*c);
    if (const Json* flag = json.if_contains("is_proclaimed")) m.isProclaimed = StudentGradesJson::flag(*flag);
    return m;
}

JsonObject StudentPeriodModel::toJson() const {
    JsonObject o;
    o["id"] = StudentGradesJson::idOrUuid(id, uuid);
    o["uuid"] = JsonFields::text(uuid);
    o["title"] = JsonFields::text(title);
    o["abbreviation"] = JsonFields::text(abbreviation);
    o["start_date"] = JsonFields::text(startDate);
    o["end_date"] = JsonFields::text(endDate);
    boost::json::array list;
    for (const StudentPeriodCourseModel& c : courses) list.push_back(c.toJson());
    o["courses"] = std::move(list);
    if (isProclaimed) o["is_proclaimed"] = *isProclaimed;
    return o;
}

QString StudentPeriodModel::shortLabel() const {
    const QString trimmed = abbreviation.value_or(QString()).trimmed();
    return trimmed.isEmpty() ? title : trimmed;
}
