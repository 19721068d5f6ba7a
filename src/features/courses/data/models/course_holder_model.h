// A course holder: the teacher of one course in one class for one school year in one degree
// school. Holders are never edited: a teacher is replaced by deactivating and creating.
#pragma once

#include "features/academic/data/models/school_year_model.h"
#include "features/classes/data/models/class_room_model.h"
#include "features/courses/data/models/course_model.h"
#include "features/auth/data/models/degree_school_model.h"

#include "core/utils/json.h"

#include <QString>

#include <optional>

struct CourseHolderModel {
    qint64 id = 0;  // derived from the uuid when the answer has no numeric id
    std::optional<QString> uuid;
    qint64 courseId = 0;
    std::optional<QString> courseRef;  // each relation also as sent
    qint64 schoolYearId = 0;
    std::optional<QString> schoolYearRef;
    qint64 userId = 0;  // the teacher
    std::optional<QString> userRef;
    qint64 degreeSchoolId = 0;
    std::optional<QString> degreeSchoolRef;
    std::optional<qint64> classRoomId;  // none when "class_room_id" is absent or null
    std::optional<QString> classRoomRef;
    QString status = QStringLiteral("active");  // "active" or "inactive"
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    std::optional<QString> deletedAt;
    std::optional<CourseModel> course;
    std::optional<SchoolYearModel> schoolYear;
    std::optional<JsonObject> teacher;  // the teacher's user record, as sent
    std::optional<DegreeSchoolModel> degreeSchool;
    std::optional<ClassRoomModel> classRoom;

    // Throws std::invalid_argument for a "status" that is not text or a nested record that is
    // not an object (or that its own reader refuses).
    static CourseHolderModel fromJson(const JsonObject& json);
    JsonObject toJson() const;

    // "user_id" as sent when not empty, else the numeric user id when above 0.
    std::optional<QString> userApiId() const;

    // The raw "id" when it is a UUID (records whose uuid travels under "id"), untrimmed.
    static std::optional<QString> uuidFromRawId(const JsonObject& json);
};
