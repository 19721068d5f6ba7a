#include "features/students/data/models/student_term_evaluation_model.h"

#include "features/students/data/models/student_grades_json.h"

#include "core/utils/json_fields.h"
#include "core/utils/json_parse.h"

#include <boost/json.hpp>

StudentTermEvaluationModel StudentTermEvaluationModel::fromJson(const JsonObject& json) {
    StudentTermEvaluationModel t;
    t.id = JsonParse::modelId(JsonParse::field(json, "id"));
    t.title = JsonParse::asText(json, "title").value_or(QString());
    t.startDate = JsonParse::asText(json, "start_date");
    t.endDate = JsonParse::asText(json, "end_date");
    for (const JsonObject* p : StudentGradesJson::objectList(json, "periods")) t.periods << StudentPeriodModel::fromJson(*p);
    for (const JsonObject* e : StudentGradesJson::objectList(json, "exams")) t.exams << StudentExamModel::fromJson(*e);
    return t;
}

JsonObject StudentTermEvaluationModel::toJson() const {
    JsonObject o;
    o["id"] = id;
    o["title"] = JsonFields::text(title);
    o["start_date"] = JsonFields::text(startDate);
    o["end_date"] = JsonFields::text(endDate);
    boost::json::array p;
    for (const StudentPeriodModel& period : periods) p.push_back(period.toJson());
    o["periods"] = std::move(p);
    boost::json::array e;
    for (const StudentExamModel& exam : exams) e.push_back(exam.toJson());
    o["exams"] = std::move(e);
    return o;
}
