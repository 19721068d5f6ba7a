// An exam of a term in a student's grades, with its courses and, when the answer says, whether
// it is proclaimed.
#pragma once

#include "features/students/data/models/student_exam_course_model.h"

#include "core/utils/json.h"

#include <QList>
#include <QString>

#include <optional>

struct StudentExamModel {
    qint64 id = 0;
    std::optional<QString> uuid;
    QString title;
    std::optional<QString> abbreviation;
    std::optional<QString> startDate;
    std::optional<QString> endDate;
    QList<StudentExamCourseModel> courses;
    std::optional<bool> isProclaimed;  // none when the answer does not say

    // Throws std::invalid_argument for a list that is not a list of objects.
    static StudentExamModel fromJson(const JsonObject& json);
    // "is_proclaimed" is written only when it is known.
    JsonObject toJson() const;
    // The trimmed abbreviation when it has a character left, else the title.
    QString shortLabel() const;
    bool operator==(const StudentExamModel&) const = default;
};
