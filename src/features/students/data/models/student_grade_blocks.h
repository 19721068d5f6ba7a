// A period and an exam of a student's grades have the same shape (only a course's maximum is
// named after its kind), so one reader and one writer serve both.
#pragma once

#include "features/students/data/models/student_grades_json.h"

#include "core/utils/json_fields.h"
#include "core/utils/json_parse.h"

#include <boost/json.hpp>

#include <string_view>

namespace StudentGradeBlocks {

// A course of a period or an exam; `maxKey` is "max_period" or "max_exam", `max` the member it fills.
template <class Course>
Course readCourse(const JsonObject& json, std::string_view maxKey, double Course::*max) {
    Course c;
    c.id = JsonParse::modelId(JsonParse::field(json, "id"));
    c.title = JsonParse::asText(json, "title").value_or(QString());
    c.*max = JsonParse::asDoubleOr(JsonParse::field(json, maxKey), 0);
    for (const JsonObject* e : StudentGradesJson::objectList(json, "evaluations"))
        c.evaluations << StudentCourseEvaluationModel::fromJson(*e);
    c.studyDomain = StudentEvaluationCourseMeta::fromJson(JsonFields::strictObject(json, "study_domain"));
    c.proclaimed = StudentGradesJson::flag(JsonParse::field(json, "proclaimed"));
    c.proclaimedScore = JsonParse::asDouble(JsonParse::field(json, "proclaimed_score"));
    c.proclaimedMax = JsonParse::asDouble(JsonParse::field(json, "proclaimed_max"));
    return c;
}

template <class Course>
JsonObject writeCourse(const Course& c, std::string_view maxKey, double max) {
    JsonObject o;
    o["id"] = c.id;
    o["title"] = JsonFields::text(c.title);
    o[maxKey] = max;
    boost::json::array list;
    for (const StudentCourseEvaluationModel& e : c.evaluations) list.push_back(e.toJson());
    o["evaluations"] = std::move(list);
    if (c.studyDomain) o["study_domain"] = c.studyDomain->toJson();
    o["proclaimed"] = c.proclaimed;
    o["proclaimed_score"] = JsonFields::decimal(c.proclaimedScore);
    o["proclaimed_max"] = JsonFields::decimal(c.proclaimedMax);
    return o;
}

// A period or an exam with its courses.
template <class Block>
Block readBlock(const JsonObject& json) {
    Block m;
    m.id = JsonParse::modelId(JsonParse::field(json, "id"));
    m.uuid = JsonParse::uuid(json);
    m.title = JsonParse::asText(json, "title").value_or(QString());
    m.abbreviation = JsonParse::asText(json, "abbreviation");
    m.startDate = JsonParse::asText(json, "start_date");
    m.endDate = JsonParse::asText(json, "end_date");
    using Course = typename decltype(m.courses)::value_type;
    for (const JsonObject* c : StudentGradesJson::objectList(json, "courses")) m.courses << Course::fromJson(*c);
    if (const Json* flag = json.if_contains("is_proclaimed")) m.isProclaimed = StudentGradesJson::flag(*flag);
    return m;
}

template <class Block>
JsonObject writeBlock(const Block& m) {
    JsonObject o;
    o["id"] = StudentGradesJson::idOrUuid(m.id, m.uuid);
    o["uuid"] = JsonFields::text(m.uuid);
    o["title"] = JsonFields::text(m.title);
    o["abbreviation"] = JsonFields::text(m.abbreviation);
    o["start_date"] = JsonFields::text(m.startDate);
    o["end_date"] = JsonFields::text(m.endDate);
    boost::json::array list;
    for (const auto& c : m.courses) list.push_back(c.toJson());
    o["courses"] = std::move(list);
    if (m.isProclaimed) o["is_proclaimed"] = *m.isProclaimed;
    return o;
}

// The trimmed abbreviation when it has a character left, else the title.
template <class Block>
QString shortLabel(const Block& m) {
    const QString trimmed = m.abbreviation.value_or(QString()).trimmed();
    return trimmed.isEmpty() ? m.title : trimmed;
}

}  // namespace StudentGradeBlocks
