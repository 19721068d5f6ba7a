// The pages and create actions that features plug into the home shell, by MenuId. A feature
// registers them from its registerAll() at start-up; a page not registered shows a placeholder
// and a create action not registered does nothing, so the shell works before every feature is
// written. The registry does not check rights: the menus offer only visible pages.
#pragma once

#include "core/utils/qt_fwd.h"
#include "shell/menu_id.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <type_traits>

// Which of a menu's pages a user gets: home (dashboard, student home, teacher home), levels,
// options and courses (the super admin's catalogues) and payments (the student's own).
enum class HomePageVariant { standard, superAdmin, student, teacher };

// What the shell knows of the user, asked once per home page.
struct HomeRouteContext {
    bool isSuperAdmin = false;
    bool isStudent = false;
    bool isTeacherHome = false;  // a teacher-scoped home user
};

class ShellRegistry {
public:
    ShellRegistry() = delete;

    // A page that needs a state holder of its own creates and provides it itself.
    using PageFactory = std::function<QWidget*(const HomeRouteContext& context)>;
    // The add operation of a page's app bar button; it acts on its page when that page is on screen.
    // The super admin's catalogues (levels, options, courses) register theirs as their variant.
    using CreateAction = std::function<void()>;

    static void registerPage(MenuId id, PageFactory factory, HomePageVariant variant = HomePageVariant::standard);
    static bool isRegistered(MenuId id, HomePageVariant variant = HomePageVariant::standard);
    // The registered page built for `context`; nullptr when none is registered.
    static QWidget* createPage(MenuId id, HomePageVariant variant, const HomeRouteContext& context);

    static void registerCreateAction(MenuId id, CreateAction action,
                                     HomePageVariant variant = HomePageVariant::standard);
    static bool hasCreateAction(MenuId id, HomePageVariant variant = HomePageVariant::standard);
    // Runs the registered action; false when there is none.
    static bool runCreateAction(MenuId id, HomePageVariant variant = HomePageVariant::standard);

    // Tabs that other features bring to a student's detail ("Paiements", "Présences", ...): the
    // detail shows each registered tab at its position among its own tabs; a tab nobody
    // registered is simply not there.
    struct StudentTabContext {
        QString routeId;      // the student's UUID, else its numeric id
        QString displayName;  // the student's full name
        QByteArray record;    // the student's whole record as JSON text, for tabs that need more
    };
    using StudentTabFactory = std::function<QWidget*(const StudentTabContext& student, QWidget* parent)>;
    struct StudentDetailTab {
        QString key;    // "payments", "attendance", ...: what an opener asks for to land on it
        QString title;  // the tab's title
        int position = 0;
        StudentTabFactory create;
    };
    // The factory of a tab made from the student's route id, with the student's name when its
    // constructor takes one: `Tab(routeId, displayName, parent)` or `Tab(routeId, parent)`.
    template <class Tab>
    static StudentTabFactory studentTab() {
        return [](const StudentTabContext& student, QWidget* parent) -> QWidget* {
            if constexpr (std::is_constructible_v<Tab, QString, QString, QWidget*>)
                return new Tab(student.routeId, student.displayName, parent);
            else
                return new Tab(student.routeId, parent);
        };
    }
    static void registerStudentDetailTab(StudentDetailTab tab);  // replaces a tab of the same key
    static QList<StudentDetailTab> studentDetailTabs();          // by position

    // The workspace of one course in one class, which the courses page and a class's workspace
    // open in the content area. The opener passes the records as it holds them (JSON text of the
    // course and of the class to start with) and the back action; the feature that builds the
    // workspace registers its factory.
    struct CourseWorkspaceRequest {
        QByteArray course;            // the course record as JSON text
        QByteArray initialClassRoom;  // the class to start with as JSON text; empty for none
        bool lockClassRoom = false;   // opened from a class: the class is shown, not offered for change
        QString fallbackLevelId;      // used when the course carries no level
        QString fallbackOptionId;     // used when the course carries no option
        std::function<void()> onBack;
    };
    using CourseWorkspaceFactory = std::function<QWidget*(const CourseWorkspaceRequest& request, QWidget* parent)>;
    static void registerCourseWorkspace(CourseWorkspaceFactory factory);
    // The workspace for `request`; nullptr when no feature registered one.
    static QWidget* createCourseWorkspace(const CourseWorkspaceRequest& request, QWidget* parent);

    // Forgets every page and action (tests).
    static void clear();
};
