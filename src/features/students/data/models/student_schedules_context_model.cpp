#include "features/students/data/models/student_schedules_context_model.h"

#include "features/timetable/data/models/course_schedules_context_model.h"

#include "core/utils/json_parse.h"

#include <boost/json.hpp>

StudentSchedulesContextModel StudentSchedulesContextModel::fromJson(const Json& json) {
    const JsonObject& object = JsonParse::asObjectMap(json);
    StudentSchedulesContextModel c;
    if (const JsonObject* room = JsonParse::asObjectMapOrNull(JsonParse::field(object, "class_room"))) {
        // The answer's own level, option and section are the current ones: they win over the class's.
        JsonObject merged = *room;
        for (const char* key : {"level", "option", "degree_school"})
            if (const JsonObject* value = JsonParse::asObjectMapOrNull(JsonParse::field(object, key)))
                merged[key] = *value;
        c.classRoom = ClassRoomModel::fromJson(merged);
    }
    if (const JsonObject* school = JsonParse::asObjectMapOrNull(JsonParse::field(object, "degree_school")))
        c.degreeSchoolTitle = JsonParse::asText(*school, "title");
    if (const JsonObject* year = JsonParse::asObjectMapOrNull(JsonParse::field(object, "school_year")))
        c.schoolYear = SchoolYearModel::fromJson(*year);
    c.schedules = scheduleContextList<ScheduleModel>(object, "schedules");
    c.studyDays = scheduleContextList<StudyDayModel>(object, "study_days");
    c.studyHours = scheduleContextList<StudyHourModel>(object, "study_hours");
    return c;
}
