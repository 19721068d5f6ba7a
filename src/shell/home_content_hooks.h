// What the home contents (dashboard, student home, teacher home) and the pages of other features
// (their quick-shortcut strips) take from the home shell and
// from later subsystems: the signed-in user's rights, the quick-shortcut strips and the
// teachers' weekly load chart. Each owner fills its slot at start-up; an empty slot gives the
// default stated below, so the contents work on their own.
#pragma once

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

// The two rights tests of the dashboard.
struct HomeRoleFlags {
    bool rhOnly = false;       // a human-resources-only agent
    bool financeOnly = false;  // a finance-only agent
    bool operator==(const HomeRoleFlags&) const = default;
};

enum class HomeShortcutStrip {
    dashboard,
    teacherHome,
    classes,
    levels,
    options,
    agents,
    payments,
    maxCourses,
    studyHours,
    teacherHours,
    announcements,
    calendar,
    schedules,       // the timetable page
    teacherCourses,  // a teacher's own course list
};

class HomeContentHooks {
public:
    static HomeContentHooks& instance();

    // The rights of the signed-in user (the shell's permissions). Empty: neither test holds.
    std::function<QCoro::Task<HomeRoleFlags>()> loadRoleFlags;
    // Whether the signed-in user may manage degree schools (the school server's settings, its QR
    // code and the copy on the profile's server card). Empty: nobody may.
    std::function<QCoro::Task<bool>()> loadMayManageDegreeSchools;
    // The quick-shortcut strip of a page. Empty or nullptr: no strip.
    std::function<QWidget*(HomeShortcutStrip strip, QWidget* parent)> quickShortcuts;
    // The teachers' weekly load chart under the dashboard's counts. Empty or nullptr: none.
    std::function<QWidget*(QWidget* parent)> teachersWeeklyHoursChart;
    // Reloads the chart's loads for a degree school and school year (pull to refresh).
    std::function<QCoro::Task<>(QPointer<QWidget> context, std::optional<QString> degreeSchoolUuid,
                                std::optional<QString> schoolYearUuid)>
        refreshTeachersWeeklyHours;

    // The slots' answers with their defaults; a failing slot counts as empty (logged).
    static QCoro::Task<HomeRoleFlags> roleFlags();
    static QWidget* createQuickShortcuts(HomeShortcutStrip strip, QWidget* parent);
    static QWidget* createTeachersWeeklyHoursChart(QWidget* parent);
    static QCoro::Task<> refreshWeeklyHours(QPointer<QWidget> context, std::optional<QString> degreeSchoolUuid,
                                            std::optional<QString> schoolYearUuid);

    // Empties every slot (tests).
    void reset();
};

// Opens another page of the home shell by menu index (the shell's menu navigator).
using HomeMenuCallback = std::function<void(int menuIndex)>;
