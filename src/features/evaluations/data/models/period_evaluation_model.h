// A test of a course in a class that counts toward a period.
#pragma once

#include "features/academic/data/models/max_period_model.h"
#include "features/evaluations/data/models/evaluation_record.h"
#include "features/evaluations/data/models/period_evaluation_score_model.h"

// Binds the shared evaluation record to period scores and the period maximum; the accessors are
// period names for the base's generic maximum fields, not extra state.
struct PeriodEvaluationModel : EvaluationRecord<PeriodEvaluationScoreModel, MaxPeriodModel> {
    qint64 maxPeriodId() const { return maxId; }
    const std::optional<QString>& maxPeriodRef() const { return maxRef; }
    const std::optional<MaxPeriodModel>& maxPeriod() const { return maxRecord; }

    static PeriodEvaluationModel fromJson(const JsonObject& json) {
        PeriodEvaluationModel out;
        // A "max" or nested value of the wrong kind throws from here, so no half-read evaluation
        // is returned.
        read(out, json, "max_period_id", "max_period");
        return out;
    }
    JsonObject toJson() const { return write("max_period_id", "max_period"); }
};
