// One evaluation (test) of a course in a period or an exam, with the student's score when given.
#pragma once

#include "features/students/data/models/student_evaluation_score_model.h"

#include "core/utils/json.h"

#include <QList>
#include <QString>

#include <optional>

struct StudentCourseEvaluationModel {
    qint64 id = 0;
    QString title;
    std::optional<QString> question;
    double max = 0;
    std::optional<StudentEvaluationScoreModel> score;  // none when the student has no score yet

    // Throws std::invalid_argument for a "score" that is neither an object nor null.
    static StudentCourseEvaluationModel fromJson(const JsonObject& json);
    JsonObject toJson() const;

    // The total of `evaluations` expressed on `max` (see the course models); 0 when nothing counts.
    static double normalizedTotal(const QList<StudentCourseEvaluationModel>& evaluations, double max);
    bool operator==(const StudentCourseEvaluationModel&) const = default;
};
