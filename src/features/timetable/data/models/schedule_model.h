// One timetable slot: a course taught to a class at one study day and study hour. Each relation
// is kept three ways: a numeric local id for grids, the raw id text for requests, and the nested
// record when the server sent it.
#pragma once

#include "features/classes/data/models/class_room_model.h"
#include "features/courses/data/models/course_model.h"
#include "features/timetable_rules/data/models/study_day_model.h"
#include "features/timetable_rules/data/models/study_hour_model.h"

#include "core/utils/json.h"

#include <QString>

#include <optional>

struct ScheduleModel {
    qint64 id = 0;
    std::optional<QString> uuid;
    qint64 studyDayId = 0;
    std::optional<QString> studyDayRef;
    qint64 studyHourId = 0;
    std::optional<QString> studyHourRef;
    qint64 courseId = 0;
    std::optional<QString> courseRef;
    std::optional<qint64> classRoomId;  // absent when "class_room_id" is absent or null
    std::optional<QString> classRoomRef;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    std::optional<StudyDayModel> studyDay;
    std::optional<StudyHourModel> studyHour;
    std::optional<CourseModel> course;
    std::optional<ClassRoomModel> classRoom;

    // Missing ids give 0 (the class reference stays absent). Throws std::invalid_argument for a
    // nested "study_day", "study_hour", "course" or "class_room" that is present but not an object,
    // or that its own reader refuses.
    static ScheduleModel fromJson(const Json& json);
    static ScheduleModel fromJson(const JsonObject& json);
    // The twelve keys, nulls included; a raw reference is written back in place of its number.
    JsonObject toJson() const;

    // The uuid, else the local id in decimal.
    QString routeId() const;
    // The slot's valid UUID, or none.
    std::optional<QString> apiUuid() const;
    // The id put in request paths: apiUuid, else routeId.
    QString apiRouteId() const;
};

// The local id shared by slots, study days and study hours: an integer "id" as is, else the
// derived id of the record's UUID, else 0.
qint64 scheduleLocalIdFromJson(const JsonObject& json);
