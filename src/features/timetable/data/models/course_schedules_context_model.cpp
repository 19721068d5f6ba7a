#include "features/timetable/data/models/course_schedules_context_model.h"

#include "core/utils/json_parse.h"

#include <boost/json.hpp>

template <typename T>
QList<T> scheduleContextList(const JsonObject& json, std::string_view key) {
    QList<T> out;
    if (auto items = JsonParse::asObjectMapListOrNull(JsonParse::field(json, key)))
        for (const JsonObject* item : *items) out << T::fromJson(*item);
    return out;
}

template QList<ScheduleModel> scheduleContextList<ScheduleModel>(const JsonObject&, std::string_view);
template QList<StudyDayModel> scheduleContextList<StudyDayModel>(const JsonObject&, std::string_view);
template QList<StudyHourModel> scheduleContextList<StudyHourModel>(const JsonObject&, std::string_view);

CourseSchedulesContextModel CourseSchedulesContextModel::fromJson(const Json& json) {
    const JsonObject& object = JsonParse::asObjectMap(json);
    CourseSchedulesContextModel c;
    c.schedules = scheduleContextList<ScheduleModel>(object, "schedules");
    c.studyDays = scheduleContextList<StudyDayModel>(object, "study_days");
    c.studyHours = scheduleContextList<StudyHourModel>(object, "study_hours");
    return c;
}
