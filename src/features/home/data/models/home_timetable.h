// Timetable records as the home contents read them: courses, study days, study hours and the
// slots of a week, plus the signed-in student's own timetable context.
#pragma once

#include "features/home/data/models/home_class_room.h"

#include "core/utils/json.h"

#include <QList>
#include <QString>

#include <optional>

struct HomeCourse {
    qint64 id = 0;
    std::optional<QString> uuid;
    QString title;

    static HomeCourse fromJson(const JsonObject& json);
    // The uuid, else the numeric id in decimal (empty when neither is known).
    QString key() const;
};

struct HomeStudyDay {
    qint64 id = 0;
    QString title;
    std::optional<QString> abbreviation;
    std::optional<qint64> order;

    static HomeStudyDay fromJson(const JsonObject& json);
};

struct HomeStudyHour {
    qint64 id = 0;
    QString title;
    std::optional<QString> startTime;  // "start_datetime", else "start_time"
    std::optional<QString> endTime;    // "end_datetime", else "end_time"

    static HomeStudyHour fromJson(const JsonObject& json);
    // Id 0, no title, no times: sorts before every hour that has a start time.
    static HomeStudyHour empty() { return {}; }
    // Negative, zero or positive, by start time.
    static int compareByStartTime(const HomeStudyHour& a, const HomeStudyHour& b);
};

struct HomeSchedule {
    qint64 studyDayId = 0;
    qint64 studyHourId = 0;
    std::optional<QString> courseRef;  // the text of "course_id"
    qint64 courseId = 0;
    std::optional<HomeStudyDay> studyDay;
    std::optional<HomeStudyHour> studyHour;
    std::optional<HomeCourse> course;
    std::optional<HomeClassRoom> classRoom;

    static HomeSchedule fromJson(const JsonObject& json);
    // The nested course's key, else the text of "course_id", else the numeric course id.
    QString courseKey() const;
};

// The answer of the student's own timetable context. Lists are empty when absent.
struct HomeStudentSchedulesContext {
    std::optional<HomeClassRoom> classRoom;
    QList<HomeSchedule> schedules;
    QList<HomeStudyDay> studyDays;
    QList<HomeStudyHour> studyHours;

    static HomeStudentSchedulesContext fromJson(const JsonObject& json);
};
