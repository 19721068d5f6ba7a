/*
 * Reads the weekly-loads answer into plain records from the top down: the response reader hands
 * each list to the reader of its element type, and the summary object to its own. Teachers arrive
 * with missing totals already filled from their assignments, because their own reader does that.
 */
#include "features/teacher_loads/data/models/teachers_weekly_hours_response.h"

#include "features/teacher_loads/data/models/weekly_hours_json.h"

#include "core/utils/json_records.h"

using namespace WeeklyHoursJson;

TeachersWeeklyHoursSummary TeachersWeeklyHoursSummary::fromJson(const JsonObject& json) {
    // Without a grid object, the three grid figures are read from this empty map and come out as
    // 0, so they need no separate branch.
    static const JsonObject kNoGrid;
    const JsonObject* gridObject = object(json, "grid");
    const JsonObject& grid = gridObject ? *gridObject : kNoGrid;
    TeachersWeeklyHoursSummary s;
    s.teacherCount = integer(json, "teacher_count").value_or(0);
    s.teacherHours = number(json, "teacher_hours").value_or(0);
    s.assignedCourseHours = number(json, "assigned_course_hours").value_or(0);
    s.studyDaysCount = integer(grid, "study_days_count").value_or(0);
    s.studyHoursCount = integer(grid, "study_hours_count").value_or(0);
    s.capacity = integer(grid, "capacity").value_or(0);
    s.overflowCount = integer(json, "overflow_count").value_or(0);
    s.overflowMessage = text(json, "overflow_message");
    return s;
}

WeeklyHoursClassFilter WeeklyHoursClassFilter::fromJson(const JsonObject& json) {
    // Positional like the struct: assigned hours come before hours, and as both are doubles a swap
    // would still compile.
    return {text(json, "id").value_or(QString()), text(json, "label").value_or(QStringLiteral("Classe")),
            number(json, "assigned_hours").value_or(0), number(json, "hours").value_or(0),
            flag(json, "exceeds_capacity")};
}

WeeklyHoursClassStat WeeklyHoursClassStat::fromJson(const JsonObject& json) {
    return {text(json, "id").value_or(QString())};
}

// The element's content is ignored, yet each element read still adds a row to the response's list.
WeeklyHoursCourseRow WeeklyHoursCourseRow::fromJson(const JsonObject&) { return {}; }

TeachersWeeklyHoursResponse TeachersWeeklyHoursResponse::fromJson(const JsonObject& json) {
    TeachersWeeklyHoursResponse r;
    r.teachers = JsonRecords::lenientList<TeacherWeeklyHoursModel>(json, "teachers");
    r.classFilters = JsonRecords::lenientList<WeeklyHoursClassFilter>(json, "class_filters");
    r.classes = JsonRecords::lenientList<WeeklyHoursClassStat>(json, "classes");
    r.courses = JsonRecords::lenientList<WeeklyHoursCourseRow>(json, "courses");
    if (const JsonObject* summary = object(json, "summary")) r.summary = TeachersWeeklyHoursSummary::fromJson(*summary);
    return r;
}
