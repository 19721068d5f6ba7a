// One student's week of roll calls, read-only: one row, one column per record under its day.
// A tap on a cell asks for that record's details.
#pragma once

#include "features/attendance/data/models/student_attendance_history_model.h"
#include "features/attendance/presentation/widgets/attendance_week_grid.h"

class StudentAttendanceWeekGrid : public AttendanceWeekGrid {
    Q_OBJECT
public:
    static inline const QString kRowKey = QStringLiteral("student");

    explicit StudentAttendanceWeekGrid(QWidget* parent = nullptr);

    void setWeek(const QString& title, const QDate& weekStart, const QList<StudentAttendanceHistoryItemModel>& items);
    // The item a column shows ("item_<index in the answer>").
    const StudentAttendanceHistoryItemModel* itemOf(const QString& columnKey) const;

    // Six days from `weekStart`; a day's items general first, then by time, then by label; items
    // without a readable date are in no day.
    static QList<AttendanceGridDay> buildDays(const QDate& weekStart, const QList<StudentAttendanceHistoryItemModel>& items);

signals:
    void itemTapped(const StudentAttendanceHistoryItemModel& item);

private:
    QList<StudentAttendanceHistoryItemModel> m_items;
};
