/*
 * Lays out a class's sessions under six days and ties the cells to marks and conflict keys that
 * the caller holds. buildDays gives each session a column key and a place, setWeek adds a row per
 * student, and the lookups installed there join both keys with markKey to search the caller's hash
 * and set. Only pointers to these are kept, so a changed mark shows at the next paint without a
 * rebuild, while a change in sessions, students or draft needs a new call to setWeek.
 */
#include "features/attendance/presentation/widgets/class_attendance_week_table.h"

#include <algorithm>

ClassAttendanceWeekTable::ClassAttendanceWeekTable(QWidget* parent) : AttendanceWeekGrid(parent) {
    setObjectName(QStringLiteral("classAttendanceWeekTable"));
    setLayoutOptions(QStringLiteral("Élève"), 280, true);
}

QString ClassAttendanceWeekTable::markKey(const QString& columnKey, const QString& studentKey) {
    // Column "draft" and student "12" give "draft::12". The code that fills the marks or the
    // flagged set must build its keys the same way, or the lookup finds nothing.
    return columnKey + QStringLiteral("::") + studentKey;
}

QString ClassAttendanceWeekTable::columnKey(const AttendanceSessionModel& session) {
    return session.uuid ? *session.uuid : session.sessionLabel();
}

AttendanceCellState ClassAttendanceWeekTable::stateOf(const AttendanceCellMark& mark) {
    // The sick test counts only for a mark that is not present. The result is never none: an empty
    // cell comes from a mark missing in the hash.
    if (mark.isPresent()) return AttendanceCellState::present;
    return mark.isSick() ? AttendanceCellState::sick : AttendanceCellState::absent;
}

QList<AttendanceGridDay> ClassAttendanceWeekTable::buildDays(const QDate& weekStart,
                                                             const QList<AttendanceSessionModel>& sessions,
                                                             const std::optional<ClassAttendanceDraftSession>& draft) {
    QList<AttendanceGridDay> days;
    for (int offset = 0; offset < 6; ++offset) {
        AttendanceGridDay day;
        day.date = weekStart.addDays(offset);
        const QString key = AttendanceDates::apiDate(day.date);
        // Pointers into sessions, which this function does not change, so sorting moves no models.
        QList<const AttendanceSessionModel*> ofDay;
        for (const AttendanceSessionModel& session : sessions)
            if (session.dateKey() == key) ofDay << &session;
        // Each criterion decides only when those before it tie, so a general roll call at "10:00"
        // stands left of a lesson at "08:00". Hours and times compare as text, and a missing
        // creation time counts as empty and sorts first.
        std::stable_sort(ofDay.begin(), ofDay.end(), [](const AttendanceSessionModel* a, const AttendanceSessionModel* b) {
            if (a->isGeneral() != b->isGeneral()) return a->isGeneral();
            const QString ha = a->lessonHour(), hb = b->lessonHour();
            if (ha != hb) return ha < hb;
            const QString ta = a->timeText(), tb = b->timeText();
            if (ta != tb) return ta < tb;
            const QString ca = a->createdAt.value_or(QString()), cb = b->createdAt.value_or(QString());
            if (ca != cb) return ca < cb;
            return columnKey(*a) < columnKey(*b);
        });
        for (const AttendanceSessionModel* session : ofDay) {
            AttendanceGridColumn column;
            column.key = columnKey(*session);
            column.label = session->columnLabel();
            column.general = session->isGeneral();
            // A column keyed by its label, for want of a uuid, is shown but not editable.
            column.editable = session->uuid.has_value();
            day.columns << column;
        }
        // Added after the sort, so the draft is the last column of its day whatever its hour. A
        // draft dated outside the six days adds no column.
        if (draft && draft->date == day.date) {
            const QString label =
                draft->hour.isEmpty() ? QStringLiteral("Nouveau") : QStringLiteral("Nouveau ") + draft->hour;
            day.columns << AttendanceGridColumn{kDraftKey, label, true, true, true};
        }
        days << day;
    }
    return days;
}

void ClassAttendanceWeekTable::setWeek(const QDate& weekStart, const QList<StudentModel>& students,
                                       const QList<AttendanceSessionModel>& sessions,
                                       const std::optional<ClassAttendanceDraftSession>& draft,
                                       const QHash<QString, AttendanceCellMark>* marks,
                                       const QSet<QString>* flagged) {
    QList<AttendanceGridRow> rows;
    rows.reserve(students.size());
    for (const StudentModel& student : students) rows << AttendanceGridRow{student.routeId(), student.displayName()};
    setContent(buildDays(weekStart, sessions, draft), std::move(rows),
               [marks](const QString& column, const QString& row) {
                   if (!marks) return AttendanceCellState::none;
                   // constFind inserts nothing and tells a missing mark, shown as an empty cell,
                   // from a stored one.
                   const auto it = marks->constFind(markKey(column, row));
                   return it == marks->constEnd() ? AttendanceCellState::none : stateOf(*it);
               });
    // Set even when flagged is null, so that a callback holding the pointer of an earlier call
    // does not stay in place.
    setFlagged([flagged](const QString& column, const QString& row) {
        return flagged && flagged->contains(markKey(column, row));
    });
}
