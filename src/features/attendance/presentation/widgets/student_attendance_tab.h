// The "Présences" tab of a student: week by week, the roll calls in which the student was marked,
// read-only, with the server's counts; a tap on a cell shows that record's details.
//
// Children: "retryButton", "attendanceErrorLine", "attendanceSubtitle", "noAttendanceLabel", the
// week bar's and the grid's.
#pragma once

#include "features/attendance/data/models/student_attendance_history_model.h"
#include "features/attendance/presentation/widgets/attendance_tab_parts.h"

#include <qcoro/qcorotask.h>

#include <QDate>
#include <QWidget>

#include <optional>

class BusyOverlay;
class RefreshScrollArea;
class StudentAttendanceWeekGrid;

class StudentAttendanceTab : public QWidget {
    Q_OBJECT
public:
    StudentAttendanceTab(QString studentId, QString studentName, QWidget* parent = nullptr);
    ~StudentAttendanceTab() override;

    // A new student reloads; a new name alone only redraws.
    void setStudent(QString studentId, QString studentName);

    StudentAttendanceWeekGrid* grid() const { return m_grid; }
    AttendanceSummaryChips* summaryChips() const { return m_header.chips; }
    QDate weekStart() const { return m_weekStart; }
    bool isLoading() const { return m_load.loading; }
    bool isRefreshing() const { return m_load.refreshing; }

    QCoro::Task<> moveWeek(int weeks);  // 0: back to the current week
    QCoro::Task<> reload();
    // The lines of the record dialog.
    static QString detailText(const StudentAttendanceHistoryItemModel& item);

private:
    QCoro::Task<> load();
    QCoro::Task<> showRecordDetail(StudentAttendanceHistoryItemModel item);
    void refresh();

    QString m_studentId;
    QString m_studentName;
    AttendanceWeekLoad m_load;
    std::optional<StudentAttendanceContextModel> m_context;
    QDate m_weekStart;

    AttendanceStatePages m_states;
    RefreshScrollArea* m_scroll;
    BusyOverlay* m_busy;
    AttendanceTabHeader m_header;
    StudentAttendanceWeekGrid* m_grid;
};
