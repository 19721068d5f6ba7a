// Which timetable slots fall today and how their time is written, for the student's and the
// teacher's home. Study days are recognised by their French name, abbreviation or order.
#pragma once

#include "features/classes/data/models/class_room_model.h"
#include "features/courses/data/models/course_model.h"
#include "features/students/data/models/student_schedules_context_model.h"
#include "features/timetable/data/models/schedule_model.h"
#include "features/timetable_rules/data/models/study_day_model.h"

#include <QDateTime>
#include <QList>
#include <QString>

class HomeScheduleRules {
public:
    HomeScheduleRules() = delete;

    // True when the day's title contains the French weekday name of `when` ("mardi"), starts with
    // its first three letters ("mar"), when the day's abbreviation is a start of that name ("me"
    // for "mercredi"), or when the day's order is the weekday number (Monday 1 to Sunday 7).
    static bool isSameWeekday(const StudyDayModel& day, const QDateTime& when);

    // The student's slots of today: those whose study day id is one of today's study days, or
    // whose nested day is today; ordered by the start time of their hour (nested, else by id
    // from the context, else the empty hour).
    static QList<ScheduleModel> studentSchedulesForToday(const StudentSchedulesContextModel& context,
                                                        const QDateTime& now = QDateTime::currentDateTime());
    // The teacher's slots of today: only those with a nested study day of today, ordered by the
    // start time of their nested hour.
    static QList<ScheduleModel> teacherSchedulesForToday(const QList<ScheduleModel>& schedules,
                                                        const QDateTime& now = QDateTime::currentDateTime());

    // "08:00 – 10:00", "08:00" when there is no end, else the nested hour's title; empty without
    // a nested hour.
    static QString scheduleTime(const ScheduleModel& schedule);

    // The course a slot teaches, as the teacher's course keys write it: the nested course's key,
    // else the text of "course_id", else the numeric course id.
    static QString courseKey(const ScheduleModel& schedule);

    // What tells two courses, or two classes, apart: the uuid, else the numeric id in decimal;
    // empty for a record with neither.
    static QString recordKey(const CourseModel& course);
    static QString recordKey(const ClassRoomModel& classRoom);

    // "lundi" … "dimanche" for Qt's day numbers 1 to 7.
    static QString frenchDayName(int dayOfWeek);
};
