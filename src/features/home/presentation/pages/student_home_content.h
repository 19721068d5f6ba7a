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

#include "shell/home_menu_navigator.h"

#include "features/classes/data/models/class_room_model.h"
#include "features/communication/data/models/announcement_model.h"
#include "features/fees/presentation/utils/student_payment_stats_helper.h"
#include "features/home/presentation/pages/home_role_content.h"
#include "features/students/data/models/student_attendance_context_model.h"
#include "features/timetable/data/models/schedule_model.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class StudentHomeContent : public HomeRoleContent {
    Q_OBJECT
public:
    // `navigate` opens a menu; `openSituationTab` opens the student's own situation page (menu 30)
    // on the tab its request names (attendance, announcements).
    explicit StudentHomeContent(HomeMenuCallback navigate = {}, std::function<void(HomeNavAction)> openSituationTab = {},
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

    const Values& values() const { return m_values; }

    // "3P · 1A · 1M" as rich text, or "—" without any record.
    static QString attendanceValueHtml(const StudentAttendanceSummaryModel& summary);

protected:
    QCoro::Task<> fetchValues() override;
    void fillBody(QWidget* body, QVBoxLayout* column) override;

private:
    QWidget* classHeader(QWidget* parent) const;
    QWidget* statsGrid(QWidget* parent);
    QWidget* todaySection(QWidget* parent);
    QWidget* todoSection(QWidget* parent);

    std::function<void(HomeNavAction)> m_openSituationTab;
    Values m_values;
};
