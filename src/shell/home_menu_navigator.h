// Pages inside the home shell change the page by menu (MenuId) through the nearest HomeMenuNavigator
// above them, sometimes with a request for the target page. Outside the shell there is none and
// navigation does nothing.
#pragma once

#include "shell/menu_id.h"

#include <QWidget>

#include <functional>

// Requests that go with a menu: the teachers' weekly hours of the timetable page; the student's
// own situation page on its attendance or its announcements tab.
enum class HomeNavAction { none, openTeacherWeeklyHours, openStudentAttendanceTab, openStudentAnnouncementsTab };

class HomeMenuNavigator : public QWidget {
    Q_OBJECT
public:
    using OnNavigate = std::function<void(MenuId menu, HomeNavAction action)>;

    HomeMenuNavigator(OnNavigate onNavigate, QWidget* child, QWidget* parent = nullptr);

    void navigate(MenuId menu, HomeNavAction action = HomeNavAction::none) const;
    QWidget* child() const { return m_child; }

    // The nearest navigator above `context` (or `context` itself), nullptr when there is none.
    static HomeMenuNavigator* maybeOf(const QWidget* context);
    // Navigates through the nearest navigator; nothing happens without one.
    static void go(const QWidget* context, MenuId menu, HomeNavAction action = HomeNavAction::none);
    // From outside every page (a tapped desktop toast): the home shell of the main window shows the
    // menu, the pages opened over it closed. Nothing happens while no home shell is on the root
    // navigator (signed out). True when it navigated.
    static bool goInMainWindow(MenuId menu, HomeNavAction action = HomeNavAction::none);

private:
    OnNavigate m_onNavigate;
    QWidget* m_child;
};
