/*
 * Reads a student's score in one evaluation and writes it back under the same keys. A mark that
 * cannot be read becomes 0, and the percentage is taken as sent, without being checked against the
 * mark and the maximum.
 */
#include "features/students/data/models/student_evaluation_score_model.h"

#include "core/utils/json_parse.h"

#include <boost/json.hpp>

StudentEvaluationScoreModel StudentEvaluationScoreModel::fromJson(const JsonObject& json) {
    StudentEvaluationScoreModel s;
    s.id = JsonParse::modelId(JsonParse::field(json, "id"));
    s.scoreObtained = JsonParse::asDoubleOr(JsonParse::field(json, "score_obtained"), 0);
    s.maxScore = JsonParse::asDoubleOr(JsonParse::field(json, "max_score"), 0);
    s.percentage = JsonParse::asDoubleOr(JsonParse::field(json, "percentage"), 0);
    return s;
}

JsonObject StudentEvaluationScoreModel::toJson() const {
    JsonObject o;
    o["id"] = id;
    o["score_obtained"] = scoreObtained;
    o["max_score"] = maxScore;
    o["percentage"] = percentage;
    return o;
}
