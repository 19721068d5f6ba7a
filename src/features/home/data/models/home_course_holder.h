// A course holder (one teacher of one course in one class for a school year) as the teacher's
// home reads it: which course, and which teacher.
#pragma once

#include "features/home/data/models/home_timetable.h"

#include "core/utils/json.h"

#include <QString>
#include <QStringList>

#include <optional>

struct HomeCourseHolder {
    std::optional<QString> courseRef;  // the text of "course_id"
    qint64 courseId = 0;
    std::optional<QString> userRef;  // the text of "user_id"
    qint64 userId = 0;
    std::optional<JsonObject> teacher;
    std::optional<HomeCourse> course;

    static HomeCourseHolder fromJson(const JsonObject& json);
    // "user_id" when not empty, else the numeric user id when above 0.
    std::optional<QString> userApiId() const;
    // The texts by which the holder names its teacher, in order: "user_id", the user API id, the
    // numeric user id when above 0, the teacher record's "uuid" and "id"; trimmed, none empty.
    QStringList teacherKeys() const;
};
