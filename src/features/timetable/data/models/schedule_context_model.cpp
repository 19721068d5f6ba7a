/*
 * Converts a timetable context between JSON and eight typed lists. Reading and writing use the
 * same eight keys, so a key renamed on one side only would lose its list on a round trip.
 */
#include "features/timetable/data/models/schedule_context_model.h"

#include "core/utils/json_list.h"
#include "core/utils/json_parse.h"
#include "core/utils/json_records.h"

#include <boost/json.hpp>

ScheduleContextModel ScheduleContextModel::fromJson(const Json& json) {
    const JsonObject& object = JsonParse::asObjectMap(json);
    ScheduleContextModel c;
    // The lists are not checked against one another: a slot may refer to a course or class that
    // its own list lacks.
    c.levels = JsonRecords::lenientDataList<LevelModel>(object, "levels");
    c.options = JsonRecords::lenientDataList<OptionModel>(object, "options");
    c.optionDegreeSchools = JsonRecords::lenientDataList<OptionDegreeSchoolModel>(object, "option_degree_schools");
    c.classRooms = JsonRecords::lenientDataList<ClassRoomModel>(object, "class_rooms");
    c.courses = JsonRecords::lenientDataList<CourseModel>(object, "courses");
    c.studyDays = JsonRecords::lenientDataList<StudyDayModel>(object, "study_days");
    c.studyHours = JsonRecords::lenientDataList<StudyHourModel>(object, "study_hours");
    c.schedules = JsonRecords::lenientDataList<ScheduleModel>(object, "schedules");
    return c;
}

// Writes every key whatever its list holds, so an empty context still gives an object with all
// eight keys.
JsonObject ScheduleContextModel::toJson() const {
    JsonObject out;
    out["levels"] = JsonList::of(levels);
    out["options"] = JsonList::of(options);
    out["option_degree_schools"] = JsonList::of(optionDegreeSchools);
    out["class_rooms"] = JsonList::of(classRooms);
    out["courses"] = JsonList::of(courses);
    out["study_days"] = JsonList::of(studyDays);
    out["study_hours"] = JsonList::of(studyHours);
    out["schedules"] = JsonList::of(schedules);
    return out;
}
