// The reader and writer of a student's grade blocks (periods and exams) and of their courses,
// one for both kinds. Included by the .cpp files that instantiate them, once per kind.
#pragma once

#include "features/students/data/models/student_grade_block_model.h"
#include "features/students/data/models/student_grade_course_model.h"
#include "features/students/data/models/student_grades_json.h"

#include "core/utils/json_fields.h"
#include "core/utils/json_parse.h"
#include "core/utils/json_records.h"

#include <boost/json.hpp>

// Builds the derived type itself, so the shared fields and the kind's own maximum are filled in
// one pass. An exception from the evaluations or the study domain leaves through here, and no
// half-read course is returned.
template <class Self>
Self StudentGradeCourseModel<Self>::fromJson(const JsonObject& json) {
    Self c;
    c.id = JsonParse::modelId(JsonParse::field(json, "id"));
    c.title = JsonParse::asText(json, "title").value_or(QString());
    // kMax is a pointer to a member of Self: for an exam course this sets maxExam from "max_exam".
    // An unreadable maximum becomes 0, which makes the normalized total 0 as well.
    c.*Self::kMax = JsonParse::asDoubleOr(JsonParse::field(json, Self::kMaxKey), 0);
    c.evaluations = JsonRecords::strictList<StudentCourseEvaluationModel>(json, "evaluations");
    c.studyDomain = StudentEvaluationCourseMeta::fromJson(JsonFields::strictObject(json, "study_domain"));
    c.proclaimed = StudentGradesJson::flag(JsonParse::field(json, "proclaimed"));
    c.proclaimedScore = JsonParse::asDouble(JsonParse::field(json, "proclaimed_score"));
    c.proclaimedMax = JsonParse::asDouble(JsonParse::field(json, "proclaimed_max"));
    return c;
}

template <class Self>
JsonObject StudentGradeCourseModel<Self>::toJson() const {
    JsonObject o;
    o["id"] = id;
    o["title"] = JsonFields::text(title);
    // The cast holds only because Self derives from this very base; a kind must pass its own type
    // as Self.
    o[Self::kMaxKey] = static_cast<const Self&>(*this).*Self::kMax;
    boost::json::array list;
    for (const StudentCourseEvaluationModel& e : evaluations) list.push_back(e.toJson());
    o["evaluations"] = std::move(list);
    if (studyDomain) o["study_domain"] = studyDomain->toJson();
    o["proclaimed"] = proclaimed;
    o["proclaimed_score"] = JsonFields::decimal(proclaimedScore);
    o["proclaimed_max"] = JsonFields::decimal(proclaimedMax);
    return o;
}

// Uses the evaluations alone, not the proclaimed score. With 8 of 10 and 12 of 20 on a maximum of
// 60, the factor is 30 / 60 = 0.5 and the total 20 / 0.5 = 40.
template <class Self>
double StudentGradeCourseModel<Self>::getTotalNormalizedScore() const {
    return StudentCourseEvaluationModel::normalizedTotal(evaluations, static_cast<const Self&>(*this).*Self::kMax);
}

template <class Course>
StudentGradeBlockModel<Course> StudentGradeBlockModel<Course>::fromJson(const JsonObject& json) {
    StudentGradeBlockModel m;
    m.id = JsonParse::modelId(JsonParse::field(json, "id"));
    m.uuid = JsonParse::uuid(json);
    m.title = JsonParse::asText(json, "title").value_or(QString());
    m.abbreviation = JsonParse::asText(json, "abbreviation");
    m.startDate = JsonParse::asText(json, "start_date");
    m.endDate = JsonParse::asText(json, "end_date");
    m.courses = JsonRecords::strictList<Course>(json, "courses");
    // if_contains tells an absent key from a null one: absent leaves isProclaimed none, while null
    // goes through flag and gives false.
    if (const Json* flag = json.if_contains("is_proclaimed")) m.isProclaimed = StudentGradesJson::flag(*flag);
    return m;
}

template <class Course>
JsonObject StudentGradeBlockModel<Course>::toJson() const {
    JsonObject o;
    o["id"] = JsonFields::refOr(uuid, id);
    o["uuid"] = JsonFields::text(uuid);
    o["title"] = JsonFields::text(title);
    o["abbreviation"] = JsonFields::text(abbreviation);
    o["start_date"] = JsonFields::text(startDate);
    o["end_date"] = JsonFields::text(endDate);
    boost::json::array list;
    for (const Course& c : courses) list.push_back(c.toJson());
    o["courses"] = std::move(list);
    // Writing false for an unknown state would make fromJson read it back as known.
    if (isProclaimed) o["is_proclaimed"] = *isProclaimed;
    return o;
}

// " P1 " gives "P1", while an absent or blank abbreviation gives the title, which is returned
// untrimmed.
template <class Course>
QString StudentGradeBlockModel<Course>::shortLabel() const {
    const QString trimmed = abbreviation.value_or(QString()).trimmed();
    return trimmed.isEmpty() ? title : trimmed;
}
