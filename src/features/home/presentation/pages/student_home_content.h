// The home page (menu 0) of a signed-in student: the greeting, the school year's progress, the
// student's class, four figures (courses today, attendance this week, amount still to pay,
// overall average), today's courses and a short to-do list (the next installment due and the
// latest announcement). Each figure and entry opens the student's page behind it: 12 payments,
// 14 announcements, 18 timetable, 19 grading sheet, 30 situation (attendance tab).
//
// Everything comes from two waves of parallel requests made when the page opens, on a pull to
// refresh and on "Réessayer"; each request may fail on its own and then leaves its figure at
// its initial value without failing the page.
//
// Children: "studentHomeScroll", "homeRoleGreeting", "academicYearProgress",
// "studentHomeLoading", "studentClassHeader", "studentStatsGrid" with "studentCard_today",
// "studentCard_attendance", "studentCard_remaining", "studentCard_average",
// "studentTodaySection", "studentTodoSection" ("studentNextDueEntry", "studentAnnouncementEntry"),
// "homeErrorCard".
#pragma once

#include "features/classes/data/models/class_room_model.h"
#include "features/communication/data/models/announcement_model.h"
#include "features/fees/presentation/utils/student_payment_stats_helper.h"
#include "shell/home_content_hooks.h"
#include "features/students/data/models/student_attendance_context_model.h"
#include "features/timetable/data/models/schedule_model.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class FixedRatioGrid;
class HomeLoadStateArea;
class RefreshScrollArea;
class QVBoxLayout;
class ResponsiveWatcher;

class StudentHomeContent : public QWidget {
    Q_OBJECT
public:
    // `navigate` opens a menu; `openAttendanceTab` opens menu 30 on its attendance tab.
    explicit StudentHomeContent(HomeMenuCallback navigate = {}, std::function<void()> openAttendanceTab = {},
                                QWidget* parent = nullptr);

    struct Values {
        std::optional<ClassRoomModel> classRoom;
        QList<ScheduleModel> todaySchedules;
        StudentAttendanceSummaryModel attendanceSummary;
        QString remainingToPay = QStringLiteral("0");
        std::optional<QString> overallPercent;
        std::optional<StudentNextDueInfo> nextDue;
        std::optional<AnnouncementModel> latestAnnouncement;
    };

    bool isLoading() const { return m_loading; }
    std::optional<QString> error() const { return m_error; }
    const Values& values() const { return m_values; }
    RefreshScrollArea* scrollArea() const { return m_scroll; }

    // Loads everything again (pull to refresh, "Réessayer").
    QCoro::Task<> load();

    // "3P · 1A · 1M" as rich text, or "—" without any record.
    static QString attendanceValueHtml(const StudentAttendanceSummaryModel& summary);

signals:
    void loaded();

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void fillBody(QWidget* body, QVBoxLayout* column);
    QWidget* classHeader(QWidget* parent) const;
    QWidget* statsGrid(QWidget* parent);
    QWidget* todaySection(QWidget* parent);
    QWidget* todoSection(QWidget* parent);
    void go(int menuIndex) const;

    HomeMenuCallback m_navigate;
    std::function<void()> m_openAttendanceTab;
    bool m_loading = true;
    std::optional<QString> m_error;
    Values m_values;

    RefreshScrollArea* m_scroll = nullptr;
    HomeLoadStateArea* m_state;
    FixedRatioGrid* m_grid = nullptr;
    ResponsiveWatcher* m_watcher;
};
