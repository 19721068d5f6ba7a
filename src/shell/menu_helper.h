// Yes/no tests on the cached signed-in user record (super admin, student, parent, may create a
// school, ...). Each reads the record again; a malformed record answers false, never throws.
// The overloads taking a record serve callers that already hold one.
#pragma once

#include "core/utils/json.h"

#include <QStringList>

#include <optional>

class MenuHelper {
public:
    MenuHelper() = delete;

    using Record = std::optional<JsonObject>;

    static bool isSuperAdmin();
    static bool isStudent();
    static bool isParent();
    static bool canCreateSchool();
    // A user who sees only the schools and degree schools of the assignments.
    static bool restrictedToAssignments();
    static bool isSchoolOwnerAdmin();
    static bool canManageSchoolConfiguration();
    static bool canCreateOnMenu(int menuIndex);
    // Whether the home shows the teacher's own home (a teacher who holds no other staff role).
    static bool isTeacherScopedHomeUser();

    static bool isSuperAdmin(const Record& record);
    static bool isStudent(const Record& record);
    static bool isParent(const Record& record);
    static bool canCreateSchool(const Record& record);

    // The role list as received: an object's "name" (empty when absent) or the item's text;
    // anything but a list gives an empty list. No normalisation.
    static QStringList getRawRoleNames(const Json& roles);

    static Record record();
};
