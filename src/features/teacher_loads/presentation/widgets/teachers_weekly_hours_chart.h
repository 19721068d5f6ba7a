// The dashboard block of the teachers' weekly loads: a title with a button to the full view, a
// line of help, and one stacked bar per teacher (TeachersHorizontalBars). It draws the shared
// TeachersWeeklyHoursCubit above it (one of its own when there is none), loads it after its
// first frame and again on every change of the working degree school, and keeps the last bars
// while a reload runs or after a failed one. Clicking the bars opens the full view through the
// home shell (menu 7 with the weekly-hours request).
//
// Children: "weeklyHoursTitle", "weeklyHoursOpenAll", "weeklyHoursSubtitle", then one of
// "weeklyHoursLoading", "weeklyHoursError" (+ "weeklyHoursRetry"), "weeklyHoursEmpty",
// "weeklyHoursBars".
#pragma once

#include "core/utils/qt_fwd.h"
#include "shell/menu_id.h"

#include <qcoro/qcorotask.h>

#include <QFrame>
#include <QPointer>

class TeachersHorizontalBars;
class TeachersWeeklyHoursCubit;

class TeachersWeeklyHoursChart : public QFrame {
    Q_OBJECT
public:
    explicit TeachersWeeklyHoursChart(QWidget* parent = nullptr);

    // Whether the user may view all teachers' loads (false until the rights are read).
    bool canViewAll() const { return m_canViewAll; }
    TeachersHorizontalBars* bars() const { return m_bars; }

    static constexpr MenuId kTeacherWeeklyHoursMenu = MenuId::timetable;

signals:
    void permissionsLoaded();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void start();
    QCoro::Task<> load();
    void loadPermissions();
    void openFullView();
    void refresh();
    void updateTexts();

    bool m_started = false;
    bool m_canViewAll = false;
    bool m_answered = false;  // a load of this chart has ended
    QPointer<TeachersWeeklyHoursCubit> m_cubit;
    QLabel* m_title;
    QPushButton* m_openAll;
    QLabel* m_subtitle;
    QVBoxLayout* m_bodyLayout;
    QWidget* m_body = nullptr;
    TeachersHorizontalBars* m_bars = nullptr;
};
