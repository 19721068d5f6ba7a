/*
 * Builds a student's timetable context from one answer. The class is read from a merged copy of
 * its map, and the other parts straight from the answer, each on its own, so a missing class does
 * not hide the school year or the slots.
 */
#include "features/students/data/models/student_schedules_context_model.h"

#include "core/utils/json_parse.h"
#include "core/utils/json_records.h"

#include <boost/json.hpp>

StudentSchedulesContextModel StudentSchedulesContextModel::fromJson(const Json& json) {
    const JsonObject& object = JsonParse::asObjectMap(json);
    StudentSchedulesContextModel c;
    if (const JsonObject* room = JsonParse::asObjectMapOrNull(JsonParse::field(object, "class_room"))) {
        // The answer's own level, option and section are the current ones: they win over the class's.
        JsonObject merged = *room;
        // Only an object replaces the class's value: with level 1 in the class and level 2 in the
        // answer, level 2 is read, while a null level in the answer keeps level 1.
        for (const char* key : {"level", "option", "degree_school"})
            if (const JsonObject* value = JsonParse::asObjectMapOrNull(JsonParse::field(object, key)))
                merged[key] = *value;
        c.classRoom = ClassRoomModel::fromJson(merged);
    }
    if (const JsonObject* school = JsonParse::asObjectMapOrNull(JsonParse::field(object, "degree_school")))
        c.degreeSchoolTitle = JsonParse::asText(*school, "title");
    c.schoolYear = JsonRecords::lenientRecord<SchoolYearModel>(object, "school_year");
    c.schedules = JsonRecords::lenientList<ScheduleModel>(object, "schedules");
    c.studyDays = JsonRecords::lenientList<StudyDayModel>(object, "study_days");
    c.studyHours = JsonRecords::lenientList<StudyHourModel>(object, "study_hours");
    return c;
}
