// A period or an exam of a term in a student's grades, with its courses and, when the answer
// says, whether it is proclaimed. The two kinds differ only by their course type.
#pragma once

#include "core/utils/json.h"

#include <QList>
#include <QString>

#include <optional>

template <class Course>
struct StudentGradeBlockModel {
    qint64 id = 0;
    std::optional<QString> uuid;
    QString title;
    std::optional<QString> abbreviation;
    std::optional<QString> startDate;
    std::optional<QString> endDate;
    QList<Course> courses;
    std::optional<bool> isProclaimed;  // none when the answer does not say

    // Throws std::invalid_argument for a list that is not a list of objects.
    static StudentGradeBlockModel fromJson(const JsonObject& json);
    // "is_proclaimed" is written only when it is known.
    JsonObject toJson() const;
    // The trimmed abbreviation when it has a character left, else the title.
    QString shortLabel() const;
    bool operator==(const StudentGradeBlockModel&) const = default;
};
