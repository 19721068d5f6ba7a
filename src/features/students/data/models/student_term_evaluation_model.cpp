/*
 * Converts one term of a student's grades to and from JSON, leaving each period and exam to its
 * own model. The order of both lists is kept when writing.
 */
#include "features/students/data/models/student_term_evaluation_model.h"

#include "core/utils/json_fields.h"
#include "core/utils/json_parse.h"
#include "core/utils/json_records.h"

#include <boost/json.hpp>

StudentTermEvaluationModel StudentTermEvaluationModel::fromJson(const JsonObject& json) {
    StudentTermEvaluationModel t;
    t.id = JsonParse::modelId(JsonParse::field(json, "id"));
    // A missing title becomes the empty text, while the dates below stay unset, so only for them
    // can absent be told from empty.
    t.title = JsonParse::asText(json, "title").value_or(QString());
    t.startDate = JsonParse::asText(json, "start_date");
    t.endDate = JsonParse::asText(json, "end_date");
    // Strict lists: one element that is not an object makes the whole term fail, rather than
    // leaving a period out of the grades unnoticed.
    t.periods = JsonRecords::strictList<StudentPeriodModel>(json, "periods");
    t.exams = JsonRecords::strictList<StudentExamModel>(json, "exams");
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
