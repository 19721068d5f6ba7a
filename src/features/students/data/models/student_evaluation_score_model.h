// The student's score in one evaluation. Only `scoreObtained` takes part in any computation;
// the maximum and percentage are carried along as sent.
#pragma once

#include "core/utils/json.h"

#include <QtGlobal>

struct StudentEvaluationScoreModel {
    qint64 id = 0;
    double scoreObtained = 0;
    double maxScore = 0;
    double percentage = 0;

    static StudentEvaluationScoreModel fromJson(const JsonObject& json);
    JsonObject toJson() const;
    bool operator==(const StudentEvaluationScoreModel&) const = default;
};
