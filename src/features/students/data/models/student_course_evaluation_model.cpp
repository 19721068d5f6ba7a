/*
 * Reads and writes one evaluation with its optional score, and computes the total that a list of
 * evaluations gives on a course's maximum. The total uses only each evaluation's maximum and the
 * score obtained.
 */
#include "features/students/data/models/student_course_evaluation_model.h"

#include "core/utils/json_fields.h"
#include "core/utils/json_parse.h"
#include "core/utils/json_records.h"

#include <boost/json.hpp>

StudentCourseEvaluationModel StudentCourseEvaluationModel::fromJson(const JsonObject& json) {
    StudentCourseEvaluationModel e;
    e.id = JsonParse::modelId(JsonParse::field(json, "id"));
    e.title = JsonParse::asText(json, "title").value_or(QString());
    e.question = JsonParse::asText(json, "question");
    e.max = JsonParse::asDoubleOr(JsonParse::field(json, "max"), 0);
    e.score = JsonRecords::strictRecord<StudentEvaluationScoreModel>(json, "score");
    return e;
}

JsonObject StudentCourseEvaluationModel::toJson() const {
    JsonObject o;
    o["id"] = id;
    o["title"] = JsonFields::text(title);
    o["question"] = JsonFields::text(question);
    o["max"] = max;
    o["score"] = score ? Json(score->toJson()) : Json(nullptr);
    return o;
}

double StudentCourseEvaluationModel::normalizedTotal(const QList<StudentCourseEvaluationModel>& evaluations,
                                                     double max) {
    // Written as !(max > 0) so that NaN is turned away along with 0 and negatives.
    if (evaluations.isEmpty() || !(max > 0)) return 0;
    double sumMax = 0;
    double sumScore = 0;
    for (const StudentCourseEvaluationModel& e : evaluations) {
        // Skipping drops the score too, so marks without a usable maximum cannot raise the total.
        if (!(e.max > 0)) continue;
        sumMax += e.max;
        if (e.score) sumScore += e.score->scoreObtained;
    }
    if (!(sumMax > 0)) return 0;
    // Scores 8 of 10 and 22 of 30 on a max of 20: sumMax is 40, the factor 2, and the total 30 / 2
    // = 15.
    const double factor = sumMax / max;
    if (!(factor > 0)) return 0;
    return sumScore / factor;
}
