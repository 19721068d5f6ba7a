// One term of the school year in a student's grades, with its periods and exams.
#pragma once

#include "features/students/data/models/student_exam_model.h"
#include "features/students/data/models/student_period_model.h"

#include "core/utils/json.h"

#include <QList>
#include <QString>

#include <optional>

struct StudentTermEvaluationModel {
    qint64 id = 0;
    QString title;
    std::optional<QString> startDate;
    std::optional<QString> endDate;
    QList<StudentPeriodModel> periods;
    QList<StudentExamModel> exams;

    // Throws std::invalid_argument for a list that is not a list of objects.
    static StudentTermEvaluationModel fromJson(const JsonObject& json);
    JsonObject toJson() const;
    bool operator==(const StudentTermEvaluationModel&) const = default;
};
