// The server's answer for the teachers' weekly loads of a degree school and school year: the
// teachers, the classes offered as filters, the per-class and per-course rows and the totals of
// the section's weekly grid. Readers never fail on missing or mistyped keys.
#pragma once

#include "features/teacher_loads/data/models/teacher_weekly_hours_model.h"

#include "core/utils/json.h"

#include <QList>
#include <QString>

#include <optional>

struct TeachersWeeklyHoursSummary {
    qint64 teacherCount = 0;
    double teacherHours = 0;
    double assignedCourseHours = 0;
    qint64 studyDaysCount = 0;   // "grid"
    qint64 studyHoursCount = 0;  // "grid"
    qint64 capacity = 0;         // "grid": weekly slots of the section's grid
    qint64 overflowCount = 0;
    std::optional<QString> overflowMessage;

    static TeachersWeeklyHoursSummary fromJson(const JsonObject& json);
};

// A class offered as a filter, with its load.
struct WeeklyHoursClassFilter {
    QString id;
    QString label;
    double assignedHours = 0;
    double hours = 0;
    bool exceedsCapacity = false;

    static WeeklyHoursClassFilter fromJson(const JsonObject& json);
};

// An element of "classes": only its id is kept.
struct WeeklyHoursClassStat {
    QString id;

    static WeeklyHoursClassStat fromJson(const JsonObject& json);
};

// An element of "courses": no screen reads its content, so nothing of it is kept.
struct WeeklyHoursCourseRow {
    static WeeklyHoursCourseRow fromJson(const JsonObject& json);
};

struct TeachersWeeklyHoursResponse {
    QList<TeacherWeeklyHoursModel> teachers;
    QList<WeeklyHoursClassFilter> classFilters;
    QList<WeeklyHoursClassStat> classes;
    QList<WeeklyHoursCourseRow> courses;
    TeachersWeeklyHoursSummary summary;  // all zero when "summary" is not an object

    static TeachersWeeklyHoursResponse fromJson(const JsonObject& json);
};
