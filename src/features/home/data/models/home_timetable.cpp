#include "features/home/data/models/home_timetable.h"

#include "core/utils/json_parse.h"
#include "core/utils/time_format.h"

#include <boost/json.hpp>

namespace {

std::optional<QString> uuidOf(const JsonObject& json) {
    if (auto text = JsonParse::asText(json, "uuid"); text && !text->trimmed().isEmpty()) return text->trimmed();
    if (auto id = JsonParse::asText(json, "id"); id && JsonParse::isUuid(id->trimmed())) return id->trimmed();
    return std::nullopt;
}

std::optional<QString> firstText(const JsonObject& json, std::initializer_list<std::string_view> keys) {
    for (std::string_view key : keys)
        if (auto text = JsonParse::asText(json, key)) return text;
    return std::nullopt;
}

template <typename T>
std::optional<T> nested(const JsonObject& json, std::string_view key) {
    if (const JsonObject* map = JsonParse::asObjectMapOrNull(JsonParse::field(json, key))) return T::fromJson(*map);
    return std::nullopt;
}

template <typename T>
QList<T> listOf(const JsonObject& json, std::string_view key) {
    QList<T> out;
    if (auto items = JsonParse::asObjectMapListOrNull(JsonParse::field(json, key)))
        for (const JsonObject* item : *items) out << T::fromJson(*item);
    return out;
}

}  // namespace

HomeCourse HomeCourse::fromJson(const JsonObject& json) {
    HomeCourse c;
    c.id = JsonParse::modelId(JsonParse::field(json, "id"));
    c.uuid = uuidOf(json);
    c.title = JsonParse::asText(json, "title").value_or(QString());
    return c;
}

QString HomeCourse::key() const {
    if (uuid && !uuid->isEmpty()) return *uuid;
    return id != 0 ? QString::number(id) : QString();
}

HomeStudyDay HomeStudyDay::fromJson(const JsonObject& json) {
    HomeStudyDay d;
    d.id = JsonParse::modelId(JsonParse::field(json, "id"));
    d.title = JsonParse::asText(json, "title").value_or(QString());
    d.abbreviation = JsonParse::asText(json, "abbreviation");
    d.order = JsonParse::asInt(JsonParse::field(json, "order"));
    return d;
}

HomeStudyHour HomeStudyHour::fromJson(const JsonObject& json) {
    HomeStudyHour h;
    h.id = JsonParse::modelId(JsonParse::field(json, "id"));
    h.title = JsonParse::asText(json, "title").value_or(QString());
    h.startTime = firstText(json, {"start_datetime", "start_time"});
    h.endTime = firstText(json, {"end_datetime", "end_time"});
    return h;
}

int HomeStudyHour::compareByStartTime(const HomeStudyHour& a, const HomeStudyHour& b) {
    return TimeFormat::compare(a.startTime, b.startTime);
}

HomeSchedule HomeSchedule::fromJson(const JsonObject& json) {
    HomeSchedule s;
    s.studyDayId = JsonParse::modelId(JsonParse::field(json, "study_day_id"));
    s.studyHourId = JsonParse::modelId(JsonParse::field(json, "study_hour_id"));
    s.courseRef = JsonParse::asText(json, "course_id");
    s.courseId = JsonParse::modelId(JsonParse::field(json, "course_id"));
    s.studyDay = nested<HomeStudyDay>(json, "study_day");
    s.studyHour = nested<HomeStudyHour>(json, "study_hour");
    s.course = nested<HomeCourse>(json, "course");
    s.classRoom = nested<HomeClassRoom>(json, "class_room");
    return s;
}

QString HomeSchedule::courseKey() const {
    if (course) return course->key();
    if (courseRef) return *courseRef;
    return QString::number(courseId);
}

HomeStudentSchedulesContext HomeStudentSchedulesContext::fromJson(const JsonObject& json) {
    HomeStudentSchedulesContext c;
    c.classRoom = nested<HomeClassRoom>(json, "class_room");
    c.schedules = listOf<HomeSchedule>(json, "schedules");
    c.studyDays = listOf<HomeStudyDay>(json, "study_days");
    c.studyHours = listOf<HomeStudyHour>(json, "study_hours");
    return c;
}
