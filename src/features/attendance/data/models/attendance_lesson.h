// The lesson a roll call is for, and the merge of two people's marks in one roll call.
//
// A class has one general call a day; a course has one call per lesson (day and hour of the
// timetable). A second "Nouvel appel" for the same lesson opens the call that exists: two
// people taking the same lesson's call mark one list, and a save sends over the server's
// marks only what its user changed.
#pragma once

#include "features/attendance/data/models/attendance_cell_mark.h"
#include "features/attendance/data/models/attendance_session_model.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// A lesson of the host's course in the class, as the timetable places it.
struct AttendanceLesson {
    int weekday = 0;        // Qt's day number, Monday 1
    QString startTime;      // "HH:mm"
    QString studyHourId;    // the study hour as a call names it ("study_hour_id": its uuid, else its id)
    QStringList hourKeys;   // every way the server may name that study hour (uuid, id)
    bool operator==(const AttendanceLesson&) const = default;
};

struct AttendanceLessonKey {
    QString date;            // "yyyy-MM-dd"
    QStringList courseKeys;  // the course as the server may name it (uuid, id); empty: the general call
    QString hour;            // "HH:mm", "" when the call names no lesson hour
    QStringList hourKeys;    // the lesson's study hour as the server may name it; empty without one

    // Whether `session` is the call of this lesson.
    bool matches(const AttendanceSessionModel& session) const;
    // The first call of `sessions` for this lesson, none when there is none.
    const AttendanceSessionModel* findIn(const QList<AttendanceSessionModel>& sessions) const;
};

// Two marks a person sees as the same (a present mark's kept reason is never sent).
bool sameAttendanceMark(const AttendanceCellMark& a, const AttendanceCellMark& b);

struct AttendanceMarkConflict {
    QString studentKey;
    AttendanceCellMark mine;
    AttendanceCellMark theirs;
};

struct AttendanceMarksMerge {
    QHash<QString, AttendanceCellMark> marks;  // by student: what the call holds after the save
    QList<AttendanceMarkConflict> conflicts;   // changed by both, differently: the server's kept
    bool changesServer = false;                // a mark of the user's goes over the server's

    // For each student: the server's mark unless the user changed his from `base` (what he saw);
    // his when the server's still is `base`; the server's, with a conflict, when both changed it
    // to different marks.
    static AttendanceMarksMerge merge(const QStringList& students,
                                      const std::function<AttendanceCellMark(const QString&)>& base,
                                      const std::function<AttendanceCellMark(const QString&)>& mine,
                                      const std::function<AttendanceCellMark(const QString&)>& theirs);
};
