// The week grid of a class's roll calls: one row per student, one column per roll call under its
// day, and the column of the roll call being taken. Cells show the marks the tab holds.
#pragma once

#include "features/attendance/data/models/attendance_cell_mark.h"
#include "features/attendance/data/models/attendance_session_model.h"
#include "features/attendance/presentation/widgets/attendance_week_grid.h"

#include <QHash>
#include <QSet>

#include <optional>

class ClassAttendanceWeekTable : public AttendanceWeekGrid {
    Q_OBJECT
public:
    static inline const QString kDraftKey = QStringLiteral("draft");

    explicit ClassAttendanceWeekTable(QWidget* parent = nullptr);

    // `marks` and `flagged` (mark keys of cells in conflict) are read at paint time and must
    // outlive the table (the tab owns them).
    void setWeek(const QDate& weekStart, const QList<StudentModel>& students,
                 const QList<AttendanceSessionModel>& sessions, const std::optional<ClassAttendanceDraftSession>& draft,
                 const QHash<QString, AttendanceCellMark>* marks, const QSet<QString>* flagged = nullptr);

    static QString markKey(const QString& columnKey, const QString& studentKey);
    // The uuid of a saved roll call, else its label.
    static QString columnKey(const AttendanceSessionModel& session);
    // Six days from `weekStart`; each day's roll calls general first, then by time, then by
    // creation time and key so that columns keep their places from one load to the next.
    static QList<AttendanceGridDay> buildDays(const QDate& weekStart, const QList<AttendanceSessionModel>& sessions,
                                              const std::optional<ClassAttendanceDraftSession>& draft);
    static AttendanceCellState stateOf(const AttendanceCellMark& mark);
};
