#include "features/students/data/models/student_exam_course_model.h"

#include "features/students/data/models/student_grades_json.h"

#include "core/utils/json_fields.h"
#include "core/utils/json_parse.h"

#include <boost/json.hpp>

StudentExamCourseModel StudentExamCourseModel::fromJson(const JsonObject& json) {
    StudentExamCourseModel c;
    c.id = JsonParse::modelId(JsonParse::field(json, "id"));
    c.title = JsonParse::asText(json, "title").value_or(QString());
    c.maxExam = JsonParse::asDoubleOr(JsonParse::field(json, "max_exam"), 0);
    for (const JsonObject* e : StudentGradesJson::objectList(json, "evaluations"))
        c.evaluations << StudentCourseEvaluationModel::fromJson(*e);
    c.studyDomain = StudentEvaluationCourseMeta::fromJson(JsonFields::strictObject(json, "study_domain"));
    c.proclaimed = StudentGradesJson::flag(JsonParse::field(json, "proclaimed"));
    c.proclaimedScore = JsonParse::asDouble(JsonParse::field(json, "proclaimed_score"));
    c.proclaimedMax = JsonParse::asDouble(JsonParse::field(json, "proclaimed_max"));
    return c;
}

JsonObject StudentExamCourseModel::toJson() const {
    JsonObject o;
    o["id"] = id;
    o["title"] = JsonFields::text(title);
    o["max_exam"] = maxExam;
    boost::json::array list;
    for (const StudentCourseEvaluationModel& e : evaluations) list.push_back(e.toJson());
    o["evaluations"] = std::move(list);
    if (studyDomain) o["study_domain"] = studyDomain->toJson();
    o["proclaimed"] = proclaimed;
    o["proclaimed_score"] = JsonFields::decimal(proclaimedScore);
    o["proclaimed_max"] = JsonFields::decimal(proclaimedMax);
    return o;
}

double StudentExamCourseModel::getTotalNormalizedScore() const {
    return StudentCourseEvaluationModel::normalizedTotal(evaluations, maxExam);
}
