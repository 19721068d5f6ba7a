// The signed-in user's rights, derived on the client from the role names of the cached user record:
// which menu indices the menus offer and which actions screens may show. They gate the UI only;
// the server checks every request itself. Nothing is kept: every load() reads the record again, so
// a new cached user takes effect at the next call.
#pragma once

#include "core/utils/json.h"

#include <QSet>
#include <QString>

#include <initializer_list>
#include <optional>

class AgentPermissions {
public:
    QSet<QString> roleNames;  // normalised
    QSet<int> visibleMenus;
    bool isReadOnly = false;
    // The capability flags.
    bool canManageAgents = false;
    bool canDeleteAgents = false;
    bool canAssignTeachers = false;
    bool canApproveTreasuryMovements = false;
    bool canManageTreasury = false;
    bool canManageFinance = false;
    bool canManageStudents = false;
    bool canManageClasses = false;
    bool canManageStudyHours = false;
    bool canManageSchedules = false;
    bool canManageAnnouncements = false;
    bool isTeacherOnly = false;
    bool isRecoveryOnly = false;
    bool isSchoolOwnerAdmin = false;

    bool operator==(const AgentPermissions&) const = default;

    // The permissions of the signed-in user, from the cached user record.
    static AgentPermissions load();
    // The permissions of a cached user record (none: no record).
    static AgentPermissions fromRecord(const std::optional<JsonObject>& record);
    // The permissions of a set of normalised role names.
    static AgentPermissions fromRoleNames(const QSet<QString>& names);
    // Every right, with these role names.
    static AgentPermissions schoolOwnerAdmin(const QSet<QString>& names);
    static AgentPermissions superAdmin();
    static AgentPermissions student();

    static bool isRhOnlyAgent(const QSet<QString>& names);
    static bool isFinanceOnlyAgent(const QSet<QString>& names);

    bool isMenuVisible(int menuIndex) const { return visibleMenus.contains(menuIndex); }
    // The create right of a menu (its add action).
    bool canCreateOnMenu(int menuIndex) const;
    // Whether a tab of the class detail may be opened; `grant` is an extra right the caller has
    // established for this class.
    bool canAccessClassDetailTab(const QString& tabKey, bool grant) const;

    bool canManageSchoolFees() const;
    bool canCreateSchoolCourses() const;
    bool canManageOptions() const;
    bool canEditOrDeletePayments() const;
    bool canManageTeacherWeeklyHours() const { return canViewAllTeacherWeeklyHours() && !isReadOnly; }
    bool canGenerateSchedules() const { return canManageTeacherWeeklyHours(); }
    bool canViewAllTeacherWeeklyHours() const;
    bool canEditSchoolCourseMax() const;
    bool canModifyLockedEvaluationScores() const;
    bool canManageSchoolStudyDays() const;
    bool canManageDegreeSchools() const;
    bool isSchoolWideAdmin() const;
    bool isClassLeadershipStaff() const;
    bool isRecoveryOfficer() const;
    bool canOverseeSchoolSchedules() const;
    bool canViewSchoolScheduleOverview() const;
    bool canOpenClassRoomDetail() const;
    bool isRhOnly() const;

    // Lower case, trimmed, spaces and hyphens as "_", then the aliases of one role folded together.
    static QString normalizeRole(const QString& role);
    // The normalised role names of a cached user record, empty ones skipped.
    static QSet<QString> resolveRoleNames(const std::optional<JsonObject>& record);

private:
    static bool hasExpandingStaffRole(const QSet<QString>& names);
    bool containsAny(std::initializer_list<const char*> names) const;
};
