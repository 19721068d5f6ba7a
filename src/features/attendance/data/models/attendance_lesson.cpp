/*
 * Decides which saved roll call belongs to a lesson, and reconciles an edited call with the
 * server's copy student by student. The key's matches narrows by date, then hour, then course, and
 * findIn runs it over a list. The merge compares three marks through sameAttendanceMark, so a
 * difference it ignores causes neither a write nor a conflict.
 */
#include "features/attendance/data/models/attendance_lesson.h"

bool AttendanceLessonKey::matches(const AttendanceSessionModel& session) const {
    if (session.dateKey() != date) return false;
    // The study hour when both name one, else the lesson's start time.
    const QString studyHour = session.studyHourRef.value_or(QString()).trimmed();
    // Differing study hours reject the session even when the start times agree.
    if (!hourKeys.isEmpty() && !studyHour.isEmpty()) {
        if (!hourKeys.contains(studyHour, Qt::CaseInsensitive)) return false;
    } else if (session.lessonHour() != hour) {
        return false;
    }
    if (courseKeys.isEmpty()) return session.isGeneral();
    if (session.isGeneral()) return false;
    // The course may be named by reference, uuid or numeric id; one match is enough, and an id of
    // 0 is skipped.
    QStringList named;
    if (session.courseRef) named << session.courseRef->trimmed();
    if (session.course) {
        if (session.course->uuid) named << *session.course->uuid;
        if (session.course->id != 0) named << QString::number(session.course->id);
    }
    for (const QString& key : named)
        if (!key.isEmpty() && courseKeys.contains(key, Qt::CaseInsensitive)) return true;
    return false;
}

const AttendanceSessionModel* AttendanceLessonKey::findIn(const QList<AttendanceSessionModel>& sessions) const {
    // The pointer returned points into `sessions`, so it is valid only while that list lives
    // unchanged.
    for (const AttendanceSessionModel& session : sessions)
        if (session.uuid && matches(session)) return &session;
    return nullptr;
}

bool sameAttendanceMark(const AttendanceCellMark& a, const AttendanceCellMark& b) {
    if (a.isPresent() || b.isPresent()) return a.isPresent() == b.isPresent();
    return a.isSick() == b.isSick() &&
           a.absenceReason().value_or(QString()).trimmed() == b.absenceReason().value_or(QString()).trimmed();
}

AttendanceMarksMerge AttendanceMarksMerge::merge(const QStringList& students,
                                                 const std::function<AttendanceCellMark(const QString&)>& base,
                                                 const std::function<AttendanceCellMark(const QString&)>& mine,
                                                 const std::function<AttendanceCellMark(const QString&)>& theirs) {
    AttendanceMarksMerge out;
    for (const QString& student : students) {
        const AttendanceCellMark seen = base(student);
        const AttendanceCellMark my = mine(student);
        const AttendanceCellMark their = theirs(student);
        const bool mineChanged = !sameAttendanceMark(my, seen);
        const bool theirsChanged = !sameAttendanceMark(their, seen);
        // Seen present, mine sick, theirs absent: absent is kept with a conflict. Were theirs
        // still present, sick would be stored and changesServer set.
        if (!mineChanged || sameAttendanceMark(my, their)) {
            out.marks.insert(student, their);
        } else if (!theirsChanged) {
            out.marks.insert(student, my);
            out.changesServer = true;
        } else {
            out.marks.insert(student, their);
            out.conflicts.append({student, my, their});
        }
    }
    return out;
}
