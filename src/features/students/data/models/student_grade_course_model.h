// One course inside a period or an exam of a student's grades: its evaluations, its study domain
// and its proclamation state. Its maximum there is named after the kind, so each kind declares
// that member and hands it over as `Self::kMax` under the JSON key `Self::kMaxKey`.
#pragma once

#include "features/students/data/models/student_course_evaluation_model.h"
#include "features/students/data/models/student_evaluation_course_meta.h"

#include "core/utils/json.h"

#include <QList>
#include <QString>

#include <optional>

template <class Self>
struct StudentGradeCourseModel {
    qint64 id = 0;
    QString title;
    QList<StudentCourseEvaluationModel> evaluations;
    std::optional<StudentEvaluationCourseMeta> studyDomain;
    bool proclaimed = false;
    std::optional<double> proclaimedScore;
    std::optional<double> proclaimedMax;

    // Throws std::invalid_argument for a list that is not a list of objects, or a "score" or
    // "study_domain" that is neither an object nor null.
    static Self fromJson(const JsonObject& json);
    JsonObject toJson() const;

    // The student's total expressed on the course's maximum: the scores over the sum of the
    // evaluations' maxima (evaluations of maximum 0 or less skipped, a missing score counts 0),
    // times that maximum.
    double getTotalNormalizedScore() const;
    bool operator==(const StudentGradeCourseModel&) const = default;
};
