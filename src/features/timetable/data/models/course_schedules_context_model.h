// The timetable of one course: its slots with the study days and hours they use.
#pragma once

#include "features/timetable/data/models/schedule_model.h"
#include "features/timetable_rules/data/models/study_day_model.h"
#include "features/timetable_rules/data/models/study_hour_model.h"

#include "core/utils/json.h"

#include <QList>

struct CourseSchedulesContextModel {
    QList<ScheduleModel> schedules;
    QList<StudyDayModel> studyDays;
    QList<StudyHourModel> studyHours;

    // Throws std::invalid_argument for a value that is not an object; a missing or odd list is empty.
    static CourseSchedulesContextModel fromJson(const Json& json);
};
