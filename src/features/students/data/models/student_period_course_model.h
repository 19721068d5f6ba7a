// One course inside a period of a student's grades: its maximum there, its evaluations, its
// study domain and its proclamation state.
#pragma once

#include "features/students/data/models/student_course_evaluation_model.h"
#include "features/students/data/models/student_evaluation_course_meta.h"

#include "core/utils/json.h"

#include <QList>
#include <QString>

#include <optional>

struct StudentPeriodCourseModel {
    qint64 id = 0;
    QString title;
    double maxPeriod = 0;
    QList<StudentCourseEvaluationModel> evaluations;
    std::optional<StudentEvaluationCourseMeta> studyDomain;
    bool proclaimed = false;
    std::optional<double> proclaimedScore;
    std::optional<double> proclaimedMax;

    // Throws std::invalid_argument for a list that is not a list of objects, or a "score" or
    // "study_domain" that is neither an object nor null.
    static StudentPeriodCourseModel fromJson(const JsonObject& json);
    JsonObject toJson() const;

    // The student's total expressed on `maxPeriod`: the scores over the sum of the evaluations'
    // maxima (evaluations of maximum 0 or less skipped, a missing score counts 0), times `maxPeriod`.
    double getTotalNormalizedScore() const;
    bool operator==(const StudentPeriodCourseModel&) const = default;
};
