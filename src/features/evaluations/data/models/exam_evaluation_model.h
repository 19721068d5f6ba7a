// A test of a course in a class that counts toward an exam.
#pragma once

#include "features/academic/data/models/max_exam_model.h"
#include "features/evaluations/data/models/evaluation_record.h"
#include "features/evaluations/data/models/exam_evaluation_score_model.h"

// Binds the shared evaluation record to exam scores and the exam maximum, and gives the generic
// maximum fields their exam names. Reading and writing both go through the base's field table.
struct ExamEvaluationModel : EvaluationRecord<ExamEvaluationScoreModel, MaxExamModel> {
    qint64 maxExamId() const { return maxId; }
    const std::optional<QString>& maxExamRef() const { return maxRef; }
    const std::optional<MaxExamModel>& maxExam() const { return maxRecord; }

    static ExamEvaluationModel fromJson(const JsonObject& json) {
        ExamEvaluationModel out;
        read(out, json, "max_exam_id", "max_exam");
        return out;
    }
    // Use the same keys as fromJson, or a stored record loses its maximum when read back.
    JsonObject toJson() const { return write("max_exam_id", "max_exam"); }
};
