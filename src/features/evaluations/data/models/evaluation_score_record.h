// What a period score and an exam score share: one student's result on one evaluation. The twins
// add the reference of their evaluation. The nested student, class room and course are read as
// their own records.
#pragma once

#include "core/utils/json.h"
#include "features/classes/data/models/class_room_model.h"
#include "features/courses/data/models/course_model.h"
#include "features/students/data/models/student_model.h"

#include <QString>

#include <optional>
#include <string_view>

struct EvaluationScoreRecord {
    qint64 id = 0;
    std::optional<QString> uuid;
    double scoreObtained = 0.0;
    double maxScore = 0.0;
    qint64 evaluationId = 0;
    std::optional<QString> evaluationRef;
    qint64 studentId = 0;
    std::optional<QString> studentRef;
    qint64 classRoomId = 0;
    qint64 courseId = 0;
    qint64 schoolYearId = 0;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    std::optional<QString> deletedAt;
    std::optional<StudentModel> student;
    std::optional<ClassRoomModel> classRoom;
    std::optional<CourseModel> course;

    // The uuid, else the id in decimal.
    QString routeId() const;
    // The uuid when it passes the UUID test.
    std::optional<QString> apiUuid() const;
    // apiUuid, else routeId: the key of the local copy.
    QString apiRouteId() const;

    // Nested records without an equality of their own compare by what they write.
    bool operator==(const EvaluationScoreRecord& other) const;

protected:
    // `evaluationKey` is "period_evaluation_id" or "exam_evaluation_id". Throws
    // std::invalid_argument for a score that is neither a number nor numeric text or a nested value that is not an
    // object.
    static void read(EvaluationScoreRecord& out, const JsonObject& json, std::string_view evaluationKey);
    JsonObject write(std::string_view evaluationKey) const;
};
