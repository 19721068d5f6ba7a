// One course's weekly study hours in a class, computed from the scale or set by hand (an
// override).
#pragma once

#include "core/utils/json.h"

#include <QString>

#include <optional>

struct CourseStudyHoursModel {
    qint64 courseId = 0;  // derived from a UUID reference
    std::optional<QString> courseRef;
    double studyHours = 0.0;
    bool isOverride = false;

    static CourseStudyHoursModel fromJson(const JsonObject& json);
    JsonObject toJson() const;  // "course_id" (the reference, else the id), "study_hours", "is_override" when set

    // A set-by-hand entry for a course: its API id when it has one, else its numeric id.
    static CourseStudyHoursModel forCourse(qint64 courseId, const std::optional<QString>& apiCourseId, double hours);

    bool operator==(const CourseStudyHoursModel&) const = default;
};
