/*
 * Reads the whole grades answer into one record and writes it back. The parts differ in how they
 * treat bad input: strict ones throw and so fail the whole read, lenient ones are dropped. The
 * school year has its own path, with a full reader and a reduced one behind it. The class, degree
 * and student objects are kept as raw copies, not typed records.
 */
#include "features/students/data/models/student_evaluations_response_model.h"

#include "features/students/data/models/student_grades_json.h"

#include "core/utils/json_fields.h"
#include "core/utils/json_parse.h"
#include "core/utils/json_records.h"

#include <boost/json.hpp>

#include <stdexcept>

namespace {

// Missing text is treated as empty and goes to the date parser like any other, so what does not
// parse ends in the exception, whose message names the key and the text received.
QDateTime reducedDate(const JsonObject& json, std::string_view key) {
    const QString text = JsonParse::asText(json, key).value_or(QString());
    if (auto parsed = SchoolYearModel::parseIsoDateTime(text)) return *parsed;
    throw std::invalid_argument(QStringLiteral("Date invalide pour « %1 » : %2")
                                    .arg(QString::fromUtf8(key.data(), qsizetype(key.size())), text)
                                    .toStdString());
}

// The full reader first; when it refuses the object, the fields the grades need as long as both
// dates are there, else no school year.
std::optional<SchoolYearModel> readSchoolYear(const JsonObject& json) {
    // Stays outside the try below, so an exception raised here reaches the caller and is not taken
    // for a school year the full reader refused.
    const JsonObject* year = JsonFields::strictObject(json, "school_year");
    if (!year) return std::nullopt;
    try {
        return SchoolYearModel::fromJson(*year);
    } catch (const std::exception&) {
    }
    // Must come before reducedDate, which throws: a null or absent date gives no school year,
    // while a date present but unreadable fails the whole answer.
    if (JsonParse::field(*year, "start_date").is_null() || JsonParse::field(*year, "end_date").is_null())
        return std::nullopt;
    // Fields not set below keep the defaults of SchoolYearModel.
    SchoolYearModel reduced;
    reduced.id = JsonParse::modelId(JsonParse::field(*year, "id"));
    reduced.title = JsonParse::asText(*year, "title").value_or(QString());
    reduced.startDate = reducedDate(*year, "start_date");
    reduced.endDate = reducedDate(*year, "end_date");
    reduced.createdAt = JsonParse::asText(*year, "created_at");
    reduced.updatedAt = JsonParse::asText(*year, "updated_at");
    return reduced;
}

std::optional<JsonObject> strictCopy(const JsonObject& json, std::string_view key) {
    // The pointer leads into the caller's JSON, so the object is copied and the record can outlive
    // it.
    if (const JsonObject* o = JsonFields::strictObject(json, key)) return *o;
    return std::nullopt;
}

std::optional<JsonObject> lenientCopy(const JsonObject& json, std::string_view key) {
    if (const JsonObject* o = JsonParse::asObjectMapOrNull(JsonParse::field(json, key))) return *o;
    return std::nullopt;
}

}  // namespace

StudentEvaluationsResponseModel StudentEvaluationsResponseModel::fromJson(const JsonObject& json) {
    StudentEvaluationsResponseModel r;
    r.studentId = JsonParse::modelId(JsonParse::field(json, "student_id"));
    r.schoolYear = readSchoolYear(json);
    r.classRoom = lenientCopy(json, "class_room");
    r.degreeSchool = strictCopy(json, "degree_school");
    r.degree = strictCopy(json, "degree");
    r.student = lenientCopy(json, "student");
    r.terms = JsonRecords::strictList<StudentTermEvaluationModel>(json, "terms");
    r.message = JsonParse::asText(json, "message");
    r.usesProclamations = StudentGradesJson::flag(JsonParse::field(json, "uses_proclamations"));
    return r;
}

JsonObject StudentEvaluationsResponseModel::toJson() const {
    JsonObject o;
    o["student_id"] = studentId;
    o["school_year"] = schoolYear ? Json(schoolYear->toJson()) : Json(nullptr);
    o["class_room"] = JsonFields::object(classRoom);
    o["degree_school"] = JsonFields::object(degreeSchool);
    o["degree"] = JsonFields::object(degree);
    o["student"] = JsonFields::object(student);
    boost::json::array list;
    for (const StudentTermEvaluationModel& t : terms) list.push_back(t.toJson());
    o["terms"] = std::move(list);
    o["message"] = JsonFields::text(message);
    o["uses_proclamations"] = usesProclamations;
    return o;
}
