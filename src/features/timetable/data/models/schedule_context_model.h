// A section's timetable context: the lists a timetable view needs, in one answer. Each list may
// come bare or wrapped in any number of "data" objects; items that are not objects are skipped.
#pragma once

#include "features/academic/data/models/level_model.h"
#include "features/academic/data/models/option_model.h"
#include "features/classes/data/models/class_room_model.h"
#include "features/courses/data/models/course_model.h"
#include "features/schools/data/models/option_degree_school_model.h"
#include "features/timetable/data/models/schedule_model.h"
#include "features/timetable_rules/data/models/study_day_model.h"
#include "features/timetable_rules/data/models/study_hour_model.h"

#include "core/utils/json.h"

#include <QList>

struct ScheduleContextModel {
    QList<LevelModel> levels;
    QList<OptionModel> options;
    QList<OptionDegreeSchoolModel> optionDegreeSchools;
    QList<ClassRoomModel> classRooms;
    QList<CourseModel> courses;
    QList<StudyDayModel> studyDays;
    QList<StudyHourModel> studyHours;
    QList<ScheduleModel> schedules;

    // Throws std::invalid_argument for a value that is not an object, or for a slot its reader refuses.
    static ScheduleContextModel fromJson(const Json& json);
    JsonObject toJson() const;
};
