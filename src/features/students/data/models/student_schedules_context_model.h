// One student's timetable: the class (with the level, option and section of the answer laid
// over it), the school year, the section's title and the class's slots, days and hours.
#pragma once

#include "features/academic/data/models/school_year_model.h"
#include "features/classes/data/models/class_room_model.h"
#include "features/timetable/data/models/schedule_model.h"
#include "features/timetable_rules/data/models/study_day_model.h"
#include "features/timetable_rules/data/models/study_hour_model.h"

#include "core/utils/json.h"

#include <QList>
#include <QString>

#include <optional>

struct StudentSchedulesContextModel {
    std::optional<ClassRoomModel> classRoom;
    std::optional<SchoolYearModel> schoolYear;
    std::optional<QString> degreeSchoolTitle;
    QList<ScheduleModel> schedules;
    QList<StudyDayModel> studyDays;
    QList<StudyHourModel> studyHours;

    // Throws std::invalid_argument for a value that is not an object; a missing or odd list is empty.
    static StudentSchedulesContextModel fromJson(const Json& json);
};
