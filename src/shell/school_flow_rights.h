// The rights of the signed-in user that the school flow, its pages and the school header ask
// about. They are the home shell's role rules (MenuHelper and AgentPermissions), which fill these
// slots at start-up; an empty slot answers false. None of the answers comes from the server.
#pragma once

#include <qcoro/qcorotask.h>

#include <functional>

struct SchoolFlowRights {
    using Question = std::function<QCoro::Task<bool>()>;

    static SchoolFlowRights& instance();

    Question isStudent;                // MenuHelper.isStudent
    Question isSuperAdmin;             // MenuHelper.isSuperAdmin
    Question restrictedToAssignments;  // MenuHelper.restrictedToAssignments
    Question canCreateSchool;          // MenuHelper.canCreateSchool
    // AgentPermissions.load().canManageDegreeSchools; may fail as load does.
    Question canManageDegreeSchools;

    // The questions as the screens ask them. The MenuHelper ones never fail (an error answers
    // false); canManageDegreeSchools passes a failure on.
    static QCoro::Task<bool> student();
    static QCoro::Task<bool> superAdmin();
    static QCoro::Task<bool> restricted();
    static QCoro::Task<bool> mayCreateSchool();
    static QCoro::Task<bool> mayManageDegreeSchools();

    void reset();
};
