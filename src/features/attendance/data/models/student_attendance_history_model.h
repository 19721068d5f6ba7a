// A student's roll calls over a period, as the student attendance context answers them: the
// school year, the class, the server's counts and one history item per record.
#pragma once

#include "features/attendance/data/models/attendance_session_model.h"
#include "features/classes/data/models/class_room_model.h"
#include "features/students/data/models/student_attendance_context_model.h"

#include "core/utils/json.h"

#include <QList>
#include <QString>

#include <optional>

struct StudentAttendanceHistoryItemModel {
    bool isPresent = false;
    bool isSick = false;
    std::optional<QString> absenceType;
    std::optional<QString> absenceReason;
    std::optional<AttendanceSessionModel> session;
    std::optional<QString> createdAt;

    static StudentAttendanceHistoryItemModel fromJson(const JsonObject& json);
    // "Présent", "Absent · Malade", "Absent · Autre" or "Absent".
    QString statusLabel() const;
    // "yyyy-MM-dd" of the roll call's date, "" when it has none.
    QString dateKey() const;
    bool isGeneral() const { return !session || session->isGeneral(); }
    // "HH:mm" of the roll call's creation, else of the record's own.
    QString timeText() const;
    // "<course> HH:mm", "Générale HH:mm", or without the time.
    QString baseLabel() const;
};

struct StudentAttendanceContextModel {
    std::optional<SchoolYearModel> schoolYear;
    std::optional<ClassRoomModel> classRoom;
    StudentAttendanceSummaryModel summary;
    QList<StudentAttendanceHistoryItemModel> historyItems;

    static StudentAttendanceContextModel fromJson(const JsonObject& json);
};
