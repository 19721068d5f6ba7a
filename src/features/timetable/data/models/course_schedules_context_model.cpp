/*
 * Builds the timetable of one course from a JSON object, reading three lists that do not depend on
 * one another.
 */
#include "features/timetable/data/models/course_schedules_context_model.h"

#include "core/utils/json_parse.h"
#include "core/utils/json_records.h"

#include <boost/json.hpp>

CourseSchedulesContextModel CourseSchedulesContextModel::fromJson(const Json& json) {
    // Comes before the lists, so a refused value never yields a partly filled model.
    const JsonObject& object = JsonParse::asObjectMap(json);
    CourseSchedulesContextModel c;
    c.schedules = JsonRecords::lenientList<ScheduleModel>(object, "schedules");
    c.studyDays = JsonRecords::lenientList<StudyDayModel>(object, "study_days");
    c.studyHours = JsonRecords::lenientList<StudyHourModel>(object, "study_hours");
    return c;
}
