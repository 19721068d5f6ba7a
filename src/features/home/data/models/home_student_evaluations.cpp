/*
 * Reads a student's grades from JSON into terms, slots and courses, and scales a course's scores
 * to its maximum. Each reader goes one level down: fromJson walks the terms, readSlot a period or
 * exam, readCourse a course with its evaluations. Periods and exams differ only in the key that
 * holds the course maximum, which fromJson chooses and passes down as maxKey.
 */
#include "features/home/data/models/home_student_evaluations.h"

#include "core/utils/json_fields.h"
#include "core/utils/json_parse.h"

#include <boost/json.hpp>

namespace {

// The objects of the list under `key`; empty when absent or null.
QList<const JsonObject*> objectList(const JsonObject& json, std::string_view key) {
    QList<const JsonObject*> out;
    const JsonArray* list = JsonFields::strictList(json, key);
    if (!list) return out;
    for (const Json& item : *list) {
        if (!item.is_object()) JsonFields::throwTypeError(key, "liste d'objets", item);
        out << &item.get_object();
    }
    return out;
}

HomeGradeCourse readCourse(const JsonObject& json, std::string_view maxKey) {
    HomeGradeCourse c;
    c.id = JsonParse::modelId(JsonParse::field(json, "id"));
    c.title = JsonParse::asText(json, "title").value_or(QString());
    c.max = JsonParse::asDoubleOr(JsonParse::field(json, maxKey), 0);
    for (const JsonObject* e : objectList(json, "evaluations")) {
        HomeGradeEvaluation evaluation;
        evaluation.max = JsonParse::asDoubleOr(JsonParse::field(*e, "max"), 0);
        // Without a score object scoreObtained stays none; a score object whose score_obtained
        // gives no number counts as 0.
        if (const JsonObject* score = JsonFields::strictObject(*e, "score"))
            evaluation.scoreObtained = JsonParse::asDoubleOr(JsonParse::field(*score, "score_obtained"), 0);
        c.evaluations << evaluation;
    }
    c.proclaimed = HomeStudentEvaluations::readFlag(JsonParse::field(json, "proclaimed"));
    // No default here, so "no proclaimed score" stays distinct from a score of 0.
    c.proclaimedScore = JsonParse::asDouble(JsonParse::field(json, "proclaimed_score"));
    return c;
}

HomeGradeSlot readSlot(const JsonObject& json, std::string_view maxKey) {
    HomeGradeSlot s;
    s.id = JsonParse::modelId(JsonParse::field(json, "id"));
    // Testing for the key first keeps an absent flag as none, while a flag present but null reads
    // as false.
    if (const Json* flag = json.if_contains("is_proclaimed")) s.isProclaimed = HomeStudentEvaluations::readFlag(*flag);
    for (const JsonObject* course : objectList(json, "courses")) s.courses << readCourse(*course, maxKey);
    return s;
}

}  // namespace

// With max 20 and evaluations of 8 out of 10 and 15 out of 30, sumScore is 23, sumMax 40 and the
// factor 2, so the result is 11.5.
double HomeGradeCourse::totalNormalizedScore() const {
    if (evaluations.isEmpty() || max <= 0) return 0;
    double sumMax = 0;
    double sumScore = 0;
    for (const HomeGradeEvaluation& e : evaluations) {
        // Skipped before its score is added: points without a maximum would raise the sum but not
        // the divisor.
        if (e.max <= 0) continue;
        sumMax += e.max;
        // A missing score still leaves its maximum in sumMax, so an ungraded evaluation lowers the
        // total.
        if (e.scoreObtained) sumScore += *e.scoreObtained;
    }
    if (sumMax <= 0) return 0;
    const double factor = sumMax / max;
    if (factor <= 0) return 0;
    return sumScore / factor;
}

bool HomeStudentEvaluations::readFlag(const Json& value) {
    if (value.is_bool()) return value.get_bool();
    // Boost.JSON keeps signed, unsigned and floating numbers as separate kinds, so each needs its
    // own test. Only 1 counts as true; 2 is false.
    if (value.is_int64()) return value.get_int64() == 1;
    if (value.is_uint64()) return value.get_uint64() == 1;
    if (value.is_double()) return value.get_double() == 1.0;
    if (value.is_string()) {
        const QString text = JsonParse::asText(value).value_or(QString());
        return text == QLatin1String("true") || text == QLatin1String("1");
    }
    return false;
}

HomeStudentEvaluations HomeStudentEvaluations::fromJson(const JsonObject& json) {
    HomeStudentEvaluations r;
    // Only the shape is checked; the relations themselves are not kept.
    for (const char* key : {"school_year", "degree_school", "degree"}) JsonFields::strictObject(json, key);
    for (const JsonObject* t : objectList(json, "terms")) {
        HomeGradeTerm term;
        for (const JsonObject* p : objectList(*t, "periods")) term.periods << readSlot(*p, "max_period");
        for (const JsonObject* e : objectList(*t, "exams")) term.exams << readSlot(*e, "max_exam");
        r.terms << term;
    }
    r.usesProclamations = readFlag(JsonParse::field(json, "uses_proclamations"));
    return r;
}
