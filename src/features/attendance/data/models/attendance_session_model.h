// Saved roll calls as the server sends them: one session of a class on one date (a general roll
// call, or one for a course) with a record per student, and the context the class tab loads for
// one week.
#pragma once

#include "features/academic/data/models/school_year_model.h"
#include "features/attendance/data/models/attendance_cell_mark.h"
#include "features/courses/data/models/course_model.h"
#include "features/students/data/models/student_model.h"

#include "core/utils/json.h"

#include <QList>
#include <QString>

#include <optional>

struct AttendanceSessionRecordModel {
    QString studentId;  // never null; empty when the record names no student
    bool isPresent = false;
    bool isSick = false;
    std::optional<QString> absenceReason;
    std::optional<StudentModel> student;

    static AttendanceSessionRecordModel fromJson(const JsonObject& json);
};

struct AttendanceSessionModel {
    std::optional<QString> uuid;
    std::optional<QString> attendanceDate;  // as sent: "yyyy-MM-dd" or an ISO date-time
    std::optional<CourseModel> course;      // none for a general roll call
    std::optional<QString> courseRef;       // "course_id" as sent, when the course is named
    std::optional<QString> startTime;       // "start_time": the hour of the lesson the call is for
    std::optional<QString> studyHourRef;    // "study_hour_id": the study hour of that lesson
    QList<AttendanceSessionRecordModel> records;
    std::optional<QString> createdAt;
    std::optional<QString> createdByName;

    static AttendanceSessionModel fromJson(const JsonObject& json);

    // No course named (neither nested nor by "course_id"), or a nested course without title.
    bool isGeneral() const;
    // "HH:mm" of the creation time, or "" when it has none.
    QString timeText() const;
    // "HH:mm" of the lesson the call is for, or "" when it names none.
    QString lessonHour() const;
    // What the grid heads the call with: the course (or "Générale") and the lesson's hour, never
    // the time it was typed in.
    QString columnLabel() const;
    // The student's mark in this call: the first record naming him, else present.
    AttendanceCellMark markOf(const QString& studentKey) const;
    // "<course> · HH:mm", "Générale · HH:mm", or without the time when it has none.
    QString sessionLabel() const;
    // "yyyy-MM-dd" of the attendance date, or "" when it is blank or unreadable.
    QString dateKey() const;
};

struct AttendanceSessionContextModel {
    std::optional<SchoolYearModel> schoolYear;
    QList<StudentModel> students;
    QList<AttendanceSessionModel> sessions;

    static AttendanceSessionContextModel fromJson(const JsonObject& json);
};

namespace AttendanceDates {
// The part after the last blank of the French date-time of `createdAt` ("08:30"), or "".
QString timeOf(const std::optional<QString>& createdAt);
// The first ten characters of a trimmed text of ten or more; a shorter date text written
// "yyyy-MM-dd"; "" for a blank, missing or unreadable one.
QString dateKeyOf(const std::optional<QString>& date);
// "yyyy-MM-dd", the form every request sends.
QString apiDate(const QDate& date);
// "HH:mm" of a time or date-time text, "" when it reads as none.
QString hourOf(const std::optional<QString>& time);
}  // namespace AttendanceDates
