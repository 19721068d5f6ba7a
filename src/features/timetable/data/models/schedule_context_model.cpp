#include "features/timetable/data/models/schedule_context_model.h"

#include "core/utils/json_list.h"
#include "core/utils/json_parse.h"
#include "core/utils/json_records.h"

#include <boost/json.hpp>

QList<const JsonObject*> ScheduleContextModel::maps(const Json& value) {
    return JsonParse::asObjectMapListOrNull(JsonRecords::unwrapData(value)).value_or(QList<const JsonObject*>{});
}

ScheduleContextModel ScheduleContextModel::fromJson(const Json& json) {
    const JsonObject& object = JsonParse::asObjectMap(json);
    ScheduleContextModel c;
    c.levels = listOf<LevelModel>(object, "levels");
    c.options = listOf<OptionModel>(object, "options");
    c.optionDegreeSchools = listOf<OptionDegreeSchoolModel>(object, "option_degree_schools");
    c.classRooms = listOf<ClassRoomModel>(object, "class_rooms");
    c.courses = listOf<CourseModel>(object, "courses");
    c.studyDays = listOf<StudyDayModel>(object, "study_days");
    c.studyHours = listOf<StudyHourModel>(object, "study_hours");
    c.schedules = listOf<ScheduleModel>(object, "schedules");
    return c;
}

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
