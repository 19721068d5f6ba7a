/*
 * Turns a user's record into role names, then into visible menus and capability flags that later
 * checks read. The record goes through fromRecord(), which settles super admins and students
 * first, gathers normalised names with resolveRoleNames(), and leaves the rest to fromRoleNames().
 * There, roles mostly add to one another, while a few late steps take rights away, so the order of
 * the steps matters. The query methods at the end combine the stored flags with direct tests on
 * the role names.
 */
#include "shell/agent_permissions.h"

#include "core/utils/json_parse.h"
#include "shell/menu_helper.h"

#include <initializer_list>

namespace {

using Names = std::initializer_list<const char*>;

// Role-name sets; members are compared with normalised names.
constexpr Names kOwnerAdminRoles{"admin", "veltra"};
constexpr Names kDirectionRoles{"prefet", "proviseur", "directeur", "admin", "veltra"};
// After normalizeRole() all three read "caissier". The other spellings let fromRoleNames(), which
// does not normalise its input, recognise them too.
constexpr Names kFinanceRoles{"caissier", "accountant", "directionfinance"};
constexpr Names kHrRoles{"charge_rh", "charge_ressources_humaines", "rh", "ressources_humaines"};
constexpr Names kRecoveryRoles{"charge_recouvrement_paiement_eleve", "assistantfinancier"};
constexpr Names kEnrolmentRoles{"charge_inscription_eleve", "directionetude"};
constexpr Names kSecretaryRoles{"secretaire_receptioniste", "secretary"};
constexpr Names kDisciplineRoles{"dd", "directiondiscipline"};
constexpr Names kTeacherRoles{"enseignant", "teacher"};
constexpr Names kHrOfficerRole{"charge_rh"};
constexpr Names kOtherAgentRoles{"visiteur", "promoteur", "super_admin"};

// Unions of the sets above: a role is in one when it is in any of its sets.
using Groups = std::initializer_list<Names>;
// The school's working roles (of the HR roles, only the HR officer's).
constexpr Groups kStaffRoles{kDirectionRoles,  kFinanceRoles,  kEnrolmentRoles, kSecretaryRoles,
                             kDisciplineRoles, kRecoveryRoles, kHrOfficerRole,  kTeacherRoles};
// "proviseur" is left out on purpose of the test in fromRoleNames(): that role keeps approval only
// alongside a finance role.
constexpr Names kTreasuryApproverRoles{"prefet", "admin", "super-admin", "super_admin", "super admin"};
// Every role but the finance and HR ones: any of them makes an agent more than finance-only or HR-only.
constexpr Groups kNonFinanceNonHrRoles{kDirectionRoles, kEnrolmentRoles, kSecretaryRoles, kDisciplineRoles,
                                       kTeacherRoles,   kRecoveryRoles,  kOtherAgentRoles};

// Menu sets.
const QSet<int>& baseMenus() {
    static const QSet<int> values{0, 1};
    return values;
}
const QSet<int>& schoolMenus() {
    // Already contains the base and finance menus, so adding those on top changes nothing. Of the
    // HR menus it has 10 but not 42, and it has neither deliberation menu.
    static const QSet<int> values{0, 1, 2, 3, 4, 5, 6, 40, 7, 8, 9, 10, 11, 12, 13, 14, 31, 43};
    return values;
}
const QSet<int>& deliberationMenus() {
    static const QSet<int> values{37, 38};
    return values;
}
const QSet<int>& hrMenus() {
    static const QSet<int> values{10, 42};
    return values;
}
const QSet<int>& financeMenus() {
    static const QSet<int> values{11, 12, 13, 31, 43};
    return values;
}

// The match is exact and case-sensitive, so names must be normalised beforehand or be spelled as
// in the set. An empty set of names gives false.
bool has(const QSet<QString>& names, Names set) {
    for (const char* member : set) {
        if (names.contains(QLatin1String(member))) return true;
    }
    return false;
}

bool has(const QSet<QString>& names, Groups groups) {
    for (Names set : groups) {
        if (has(names, set)) return true;
    }
    return false;
}

// A role of `required`, and none of `excluded` (the other side) nor of any other staff role.
bool hasOnly(const QSet<QString>& names, Names excluded, Names required) {
    // A name found in none of the sets does not count against the agent: "caissier" with an
    // unknown role is still finance-only. "caissier" with "charge_rh" is neither finance-only nor
    // HR-only, since each side excludes the other.
    if (names.isEmpty()) return false;
    if (has(names, kNonFinanceNonHrRoles) || has(names, excluded)) return false;
    return has(names, required);
}

// Overwrites all eleven flags, granted or not. Call it before single roles add their own flags, or
// last to withdraw everything.
void setCapabilities(AgentPermissions& p, bool value) {
    p.canManageAgents = p.canDeleteAgents = p.canAssignTeachers = p.canApproveTreasuryMovements = p.canManageTreasury =
        p.canManageFinance = p.canManageStudents = p.canManageClasses = p.canManageStudyHours = p.canManageSchedules =
            p.canManageAnnouncements = value;
}

// Absent and blank texts leave no entry, so a record holding only blanks still counts as having no
// role, which fromRecord() relies on for its owner fallback.
void addTexts(QSet<QString>& names, const std::optional<QString>& raw) {
    if (!raw) return;
    const QString n = AgentPermissions::normalizeRole(*raw);
    if (!n.isEmpty()) names.insert(n);
}

// The role of one assignment: its "role" object's name, then its "role_name".
void addAssignmentRoles(QSet<QString>& names, const JsonObject& assignment) {
    // Both fields are read, neither being a fallback for the other, so an assignment whose two
    // fields disagree yields two roles.
    if (const JsonObject* role = JsonParse::asObjectMapOrNull(JsonParse::field(assignment, "role")))
        addTexts(names, JsonParse::asText(*role, "name"));
    addTexts(names, JsonParse::asText(assignment, "role_name"));
}

}  // namespace

// Lowers the case, trims, turns spaces and hyphens into underscores, then looks the result up once
// among the aliases. " Directeur de Discipline " becomes "directeur_de_discipline", then "dd";
// "Super-Admin" has no alias and stays "super_admin". As aliases are not followed further, each
// must point straight at its final name.
QString AgentPermissions::normalizeRole(const QString& role) {
    QString n = role.toLower().trimmed();
    n.replace(QLatin1Char(' '), QLatin1Char('_'));
    n.replace(QLatin1Char('-'), QLatin1Char('_'));
    static const QHash<QString, QString> aliases{
        {QStringLiteral("teacher"), QStringLiteral("enseignant")},
        {QStringLiteral("accountant"), QStringLiteral("caissier")},
        {QStringLiteral("directionfinance"), QStringLiteral("caissier")},
        {QStringLiteral("assistantfinancier"), QStringLiteral("charge_recouvrement_paiement_eleve")},
        {QStringLiteral("secretary"), QStringLiteral("secretaire_receptioniste")},
        {QStringLiteral("directionetude"), QStringLiteral("charge_inscription_eleve")},
        {QStringLiteral("directiondiscipline"), QStringLiteral("dd")},
        {QStringLiteral("directeur_discipline"), QStringLiteral("dd")},
        {QStringLiteral("directeur_de_discipline"), QStringLiteral("dd")},
        {QStringLiteral("directeur"), QStringLiteral("proviseur")},
        {QStringLiteral("charge_ressources_humaines"), QStringLiteral("charge_rh")},
        {QStringLiteral("ressources_humaines"), QStringLiteral("charge_rh")},
        {QStringLiteral("rh"), QStringLiteral("charge_rh")},
    };
    return aliases.value(n, n);
}

// Merges every source instead of stopping at the first that answers, so roles held in different
// degrees add up. Spellings of one role collapse in the set: "rh" in one place and
// "ressources_humaines" in another leave the single name "charge_rh". Without a record the set is
// empty.
QSet<QString> AgentPermissions::resolveRoleNames(const std::optional<JsonObject>& record) {
    QSet<QString> names;
    if (!record) return names;
    for (const QString& raw : MenuHelper::getRawRoleNames(JsonParse::field(*record, "roles"))) addTexts(names, raw);
    if (auto assignments = JsonParse::asObjectMapListOrNull(JsonParse::field(*record, "degree_assignments"))) {
        for (const JsonObject* a : *assignments) addAssignmentRoles(names, *a);
    }
    if (const JsonObject* primary =
            JsonParse::asObjectMapOrNull(JsonParse::field(*record, "primary_degree_assignment")))
        addAssignmentRoles(names, *primary);
    if (const JsonArray* list = JsonParse::asListOrNull(JsonParse::field(*record, "role_names"))) {
        for (const Json& item : *list) addTexts(names, JsonParse::asText(item));
    }
    addTexts(names, JsonParse::asText(*record, "role"));
    return names;
}

AgentPermissions AgentPermissions::superAdmin() {
    AgentPermissions p = schoolOwnerAdmin({QStringLiteral("super-admin")});
    return p;
}

// Replaces the menus outright and sets no capability, so those flags keep their defaults.
AgentPermissions AgentPermissions::student() {
    AgentPermissions p;
    p.roleNames = {QStringLiteral("student")};
    p.visibleMenus = {0, 30};
    return p;
}

// The names are kept as given, not normalised. The finance menus need no mention because
// schoolMenus() holds them all.
AgentPermissions AgentPermissions::schoolOwnerAdmin(const QSet<QString>& names) {
    AgentPermissions p;
    p.roleNames = names;
    p.visibleMenus = schoolMenus() + deliberationMenus() + hrMenus();
    setCapabilities(p, true);
    p.isSchoolOwnerAdmin = true;
    return p;
}

AgentPermissions AgentPermissions::load() { return fromRecord(MenuHelper::record()); }

AgentPermissions AgentPermissions::fromRecord(const std::optional<JsonObject>& record) {
    if (MenuHelper::isSuperAdmin(record)) return superAdmin();
    if (MenuHelper::isStudent(record)) return student();
    QSet<QString> names = resolveRoleNames(record);
    // A record without a usable role may still belong to a school's owner. Either hint below makes
    // it "admin", which leads to full rights; without one the empty set ends up read-only in
    // fromRoleNames().
    if (names.isEmpty() && record) {
        const Json& canCreate = JsonParse::field(*record, "can_create_school");
        // The kind is tested before the value is read, so a number or a text in this field is no
        // hint.
        const bool ownerHint =
            (canCreate.is_bool() && canCreate.as_bool()) || !JsonParse::field(*record, "primary_school").is_null();
        if (ownerHint) names = {QStringLiteral("admin")};
    }
    if (has(names, kOwnerAdminRoles)) return schoolOwnerAdmin(names);
    return fromRoleNames(names);
}

AgentPermissions AgentPermissions::fromRoleNames(const QSet<QString>& names) {
    if (has(names, kOwnerAdminRoles)) return schoolOwnerAdmin(names);
    AgentPermissions p;
    p.roleNames = names;
    p.visibleMenus = baseMenus();
    // No role at all: the base menus 0 and 1 stay visible and nothing may be changed.
    if (names.isEmpty()) {
        p.isReadOnly = true;
        return p;
    }
    const auto hasName = [&](const char* name) { return names.contains(QLatin1String(name)); };
    // A visitor is read-only unless a staff role comes with it: "visiteur" with "caissier" keeps
    // the cashier's rights.
    bool readOnly = hasName("visiteur") && !has(names, kStaffRoles);
    if (hasName("visiteur") || has(names, kDirectionRoles)) p.visibleMenus += schoolMenus();
    bool direction = has(names, kDirectionRoles);
    if (direction) p.visibleMenus += schoolMenus() + deliberationMenus();
    // Must come before the role blocks below, because it writes false over every flag when there
    // is no direction role.
    setCapabilities(p, direction);
    if (has(names, kFinanceRoles)) {
        p.visibleMenus += financeMenus();
        p.canManageTreasury = p.canManageFinance = true;
    }
    if (has(names, kHrRoles)) {
        p.visibleMenus += hrMenus();
        p.canManageAgents = true;
    }
    bool recovery = false;
    if (has(names, kRecoveryRoles)) {
        p.visibleMenus += QSet<int>{4, 40};
        recovery = true;
    }
    if (has(names, kEnrolmentRoles)) {
        p.visibleMenus += QSet<int>{9, 7, 40, 13};
        p.canManageStudents = true;
    }
    if (has(names, kSecretaryRoles)) p.visibleMenus += QSet<int>{3, 4, 6, 40, 7, 9, 14};
    if (has(names, kDisciplineRoles)) {
        p.visibleMenus += QSet<int>{7, 40, 14};
        p.canManageAnnouncements = true;
    }
    bool teacher = false;
    if (has(names, kTeacherRoles)) {
        p.visibleMenus += QSet<int>{4, 5, 7, 40};
        teacher = true;
    }
    // A promoteur sees the school and deliberation menus but gains no capability flag here, and
    // without a staff role becomes read-only.
    if (hasName("promoteur")) {
        p.visibleMenus += schoolMenus() + deliberationMenus();
        if (!has(names, kStaffRoles)) readOnly = true;
    }
    if (has(names, kTreasuryApproverRoles)) p.canApproveTreasuryMovements = true;
    // A proviseur (or directeur) without a finance role never handles the cash, whatever else.
    if (hasName("proviseur") && !has(names, kFinanceRoles))
        p.canApproveTreasuryMovements = p.canManageTreasury = p.canManageFinance = false;
    // These two assign instead of adding, which fixes the final menus: 0, 1, 11, 12, 13, 31 and 43
    // for finance, 0, 1, 10 and 42 for HR. At most one of them applies.
    if (isFinanceOnlyAgent(names)) p.visibleMenus = baseMenus() + financeMenus();
    if (isRhOnlyAgent(names)) p.visibleMenus = baseMenus() + hrMenus();
    // Comes after every grant, so flags gained on the way, such as approval for "visiteur" with
    // "super_admin", are dropped. The menus remain, since a read-only agent may still look.
    if (readOnly) {
        setCapabilities(p, false);
        direction = recovery = false;
    }
    p.isTeacherOnly = teacher && !direction && !hasExpandingStaffRole(names);
    // Only a direction role cancels this flag: a recovery officer who is also "caissier" still has
    // it.
    p.isRecoveryOnly = recovery && !direction;
    p.isSchoolOwnerAdmin = false;
    p.isReadOnly = readOnly;
    return p;
}

bool AgentPermissions::isRhOnlyAgent(const QSet<QString>& names) { return hasOnly(names, kFinanceRoles, kHrRoles); }

bool AgentPermissions::isFinanceOnlyAgent(const QSet<QString>& names) {
    return hasOnly(names, kHrRoles, kFinanceRoles);
}

bool AgentPermissions::hasExpandingStaffRole(const QSet<QString>& names) {
    // Any role beyond the teacher's own (and the student flag) widens a teacher's home.
    for (const QString& n : names) {
        // Works by exclusion, so an unknown role name widens the home as well.
        if (!n.isEmpty() && n != QLatin1String("student") && n != QLatin1String("enseignant") &&
            n != QLatin1String("teacher"))
            return true;
    }
    return false;
}

bool AgentPermissions::containsAny(std::initializer_list<const char*> list) const { return has(roleNames, list); }

// The read-only test comes before the owner's shortcut, so it wins if both flags are set. Menus
// without a case, such as 8, offer creation to the owner alone.
bool AgentPermissions::canCreateOnMenu(int menuIndex) const {
    if (isReadOnly) return false;
    if (isSchoolOwnerAdmin) return true;
    switch (menuIndex) {
        case 3:
            return canManageOptions();
        case 4:
            return canManageClasses;
        case 5:
            return canCreateSchoolCourses();
        case 6:
            return canManageStudyHours;
        case 7:
            return canManageSchedules;
        case 9:
            return canManageStudents;
        case 10:
            return canManageAgents;
        case 11:
        case 12:
        case 43:
            return canManageFinance;
        case 13:
            return canManageSchoolFees();
        case 14:
            return canManageAnnouncements;
        case 31:
            return canManageTreasury;
        default:
            return false;
    }
}

// `grant` opens a tab that the agent's roles alone would refuse. Without it, an agent who is only
// "assistantfinancier" gets "recouvrement" but neither the leadership tabs nor the unlisted ones,
// while a "caissier" gets the unlisted ones.
bool AgentPermissions::canAccessClassDetailTab(const QString& tabKey, bool grant) const {
    if (isSchoolWideAdmin()) return true;
    static const QSet<QString> leadershipTabs{QStringLiteral("sorties"), QStringLiteral("bulletins"),
                                              QStringLiteral("titulaire"), QStringLiteral("cotation"),
                                              QStringLiteral("proclamation")};
    if (leadershipTabs.contains(tabKey)) return isClassLeadershipStaff() || grant;
    if (tabKey == QLatin1String("recouvrement")) return isClassLeadershipStaff() || grant || isRecoveryOfficer();
    return !(isRecoveryOnly && !grant && !isClassLeadershipStaff() && !isTeacherOnly);
}

// The promoteur passes only together with a staff role, since alone that role is read-only and
// stops at the first test.
bool AgentPermissions::canManageSchoolFees() const {
    if (isReadOnly) return false;
    return isSchoolOwnerAdmin || containsAny({"super-admin"}) || has(roleNames, kDirectionRoles) ||
           containsAny({"promoteur"}) || has(roleNames, kFinanceRoles);
}

bool AgentPermissions::canCreateSchoolCourses() const {
    if (isReadOnly) return false;
    return isSchoolOwnerAdmin ||
           containsAny({"super-admin", "proviseur", "prefet", "promoteur", "directeur", "dd", "admin", "veltra"});
}

bool AgentPermissions::canManageOptions() const {
    if (isReadOnly) return false;
    return isSchoolOwnerAdmin || containsAny({"super-admin"}) || has(roleNames, kDirectionRoles);
}

// Finance roles are not enough: a "caissier" has canManageFinance yet is refused here.
bool AgentPermissions::canEditOrDeletePayments() const {
    if (isReadOnly) return false;
    return isSchoolOwnerAdmin || containsAny({"super-admin"});
}

// Viewing only, so there is no read-only test and a promoteur without other roles passes.
bool AgentPermissions::canViewAllTeacherWeeklyHours() const {
    return isSchoolOwnerAdmin || containsAny({"super-admin", "proviseur", "promoteur"});
}

// Narrower than creating courses: "prefet" and "dd" may create one but not change its maximum.
bool AgentPermissions::canEditSchoolCourseMax() const {
    if (isReadOnly) return false;
    return isSchoolOwnerAdmin || containsAny({"super-admin", "proviseur"});
}

bool AgentPermissions::canModifyLockedEvaluationScores() const {
    if (isReadOnly) return false;
    return isSchoolOwnerAdmin || containsAny({"super-admin", "admin", "veltra", "proviseur", "prefet", "directeur"});
}

bool AgentPermissions::canManageSchoolStudyDays() const {
    if (isReadOnly) return false;
    return isSchoolOwnerAdmin || containsAny({"super-admin", "proviseur", "prefet", "admin", "veltra"});
}

bool AgentPermissions::canManageDegreeSchools() const { return isSchoolOwnerAdmin || containsAny({"super-admin"}); }

bool AgentPermissions::isSchoolWideAdmin() const {
    // Role names are normalised ("super-admin" is held as "super_admin").
    return isSchoolOwnerAdmin || containsAny({"super_admin", "super-admin", "admin", "veltra"});
}

// Includes the promoteur even when read-only, so this alone does not give the right to change
// anything.
bool AgentPermissions::isClassLeadershipStaff() const {
    return isSchoolWideAdmin() || containsAny({"prefet", "proviseur", "directeur", "promoteur"});
}

bool AgentPermissions::isRecoveryOfficer() const { return has(roleNames, kRecoveryRoles); }

bool AgentPermissions::canOverseeSchoolSchedules() const {
    return isSchoolOwnerAdmin || containsAny({"super-admin", "prefet", "proviseur", "promoteur"});
}

bool AgentPermissions::canViewSchoolScheduleOverview() const {
    if (isSchoolOwnerAdmin || canOverseeSchoolSchedules() || canManageSchedules) return true;
    // Needed before the menu test: teachers do see menu 7, so without this line they would get the
    // whole school's overview.
    if (isTeacherOnly && !canManageClasses) return false;
    return isMenuVisible(7);
}

// Enrolment staff enter through canManageStudents, and the promoteur by name, as that role brings
// no flag.
bool AgentPermissions::canOpenClassRoomDetail() const {
    return isSchoolOwnerAdmin || canManageClasses || canManageStudents || isRecoveryOnly || isTeacherOnly ||
           containsAny({"super-admin", "promoteur"});
}

bool AgentPermissions::isRhOnly() const { return !isSchoolOwnerAdmin && isRhOnlyAgent(roleNames); }
