/*
 * Checks how the cached user record turns into menus, capability flags and yes-or-no answers. A
 * test first writes the record with setCachedUser, setRoles or a similar helper, then calls
 * AgentPermissions::load() or a MenuHelper function, which read that shared record. The larger
 * role tables are parameterised, with one fixture and one row type each, and their rows build on a
 * few base sets of menus and flags. A few tests skip the record and pass role names directly.
 */
#include "features/home/presentation/home_test_support.h"

#include "shell/agent_permissions.h"
#include "shell/menu_helper.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using HomeTest::setCachedUser;
using HomeTest::setRoles;
using HomeTest::userJson;

// Gives the single tests a suite of their own; the table fixtures further down derive from the
// same base and add their row type.
class AgentPermissionsTest : public HomeTest::Fixture {};

// The menus common to the roles that see the whole school. Rows add 37, 38 or 42 to it where a
// role has more.
const QSet<int> kSchool{0, 1, 2, 3, 4, 5, 6, 40, 7, 8, 9, 10, 11, 12, 13, 14, 31, 43};
// Returns a new set and leaves kSchool as it is: schoolPlus({37, 38}) holds its 18 menus and two
// more.
QSet<int> schoolPlus(std::initializer_list<int> more) { return kSchool + QSet<int>(more); }

// The flags of a value, by name, for readable failures.
QStringList trueFlags(const AgentPermissions& p) {
    QStringList out;
    // RoleTable compares only the flags listed here, so a flag added to AgentPermissions goes
    // unchecked until it has a line in this list.
    const std::pair<const char*, bool> flags[] = {
        {"isReadOnly", p.isReadOnly},
        {"canManageAgents", p.canManageAgents},
        {"canDeleteAgents", p.canDeleteAgents},
        {"canAssignTeachers", p.canAssignTeachers},
        {"canApproveTreasuryMovements", p.canApproveTreasuryMovements},
        {"canManageTreasury", p.canManageTreasury},
        {"canManageFinance", p.canManageFinance},
        {"canManageStudents", p.canManageStudents},
        {"canManageClasses", p.canManageClasses},
        {"canManageStudyHours", p.canManageStudyHours},
        {"canManageSchedules", p.canManageSchedules},
        {"canManageAnnouncements", p.canManageAnnouncements},
        {"isTeacherOnly", p.isTeacherOnly},
        {"isRecoveryOnly", p.isRecoveryOnly},
        {"isSchoolOwnerAdmin", p.isSchoolOwnerAdmin},
    };
    for (const auto& [name, on] : flags)
        if (on) out << QString::fromLatin1(name);
    return out;
}

// A QSet has no fixed order, so two equal sets could print differently; sorted lists make a
// failure easy to read.
QList<int> sorted(const QSet<int>& s) {
    QList<int> l = s.values();
    std::sort(l.begin(), l.end());
    return l;
}

// Spelled as in trueFlags, because the two are compared as text. The "is" flags are left out: they
// describe the user and are not capabilities. This list must stay above the constants built from
// it, since those are initialised in the order of the file.
const QStringList kCapabilities{
    "canManageAgents",     "canDeleteAgents",    "canAssignTeachers",     "canApproveTreasuryMovements",
    "canManageTreasury",   "canManageFinance",   "canManageStudents",     "canManageClasses",
    "canManageStudyHours", "canManageSchedules", "canManageAnnouncements"};
// Works on a copy. A misspelt name removes nothing, and the rows that use the result then fail on
// the extra flag.
QStringList capabilitiesWithout(const QStringList& removed) {
    QStringList out = kCapabilities;
    for (const QString& r : removed) out.removeAll(r);
    return out;
}

// One row of RoleTable. flags names those that must be on; any other flag in trueFlags must be
// off, so an empty list is a check as well.
struct RoleCase {
    const char* name;
    QByteArray record;  // the cached user record
    QSet<int> menus;
    QStringList flags;
};
// GoogleTest finds this function by the type of its argument and prints the row's name instead of
// its raw bytes.
void PrintTo(const RoleCase& c, std::ostream* os) { *os << c.name; }

class RoleTable : public HomeTest::Fixture, public ::testing::WithParamInterface<RoleCase> {};

TEST_P(RoleTable, Load_CachedRoles_MenusAndFlags) {
    const RoleCase& c = GetParam();
    setCachedUser(c.record);

    const AgentPermissions p = AgentPermissions::load();

    EXPECT_EQ(sorted(p.visibleMenus), sorted(c.menus));
    // Both lists are sorted, so a row may name its flags in any order.
    QStringList expected = c.flags;
    expected.sort();
    QStringList actual = trueFlags(p);
    actual.sort();
    EXPECT_EQ(actual, expected);
}

// Builds a user record from role names. extra is JSON text for further members, such as
// "is_student":true, handed on to userJson.
QByteArray roles(std::initializer_list<const char*> names, const QByteArray& extra = {}) {
    QStringList list;
    for (const char* n : names) list << QString::fromUtf8(n);
    return userJson(list, extra);
}

// These three lists put a name on whole groups: the owner has the eleven capabilities and the
// owner flag, the direction the eleven alone, and the proviseur eight, without the three about
// money.
const QStringList kOwnerFlags = kCapabilities + QStringList{"isSchoolOwnerAdmin"};
const QStringList kDirectionFlags = kCapabilities;
const QStringList kProviseurFlags =
    capabilitiesWithout({"canApproveTreasuryMovements", "canManageTreasury", "canManageFinance"});

// One source of rights in each row. Without a role, can_create_school or a primary school is
// enough to make an owner. A promoteur sees as many menus as a prefet but is read-only, while a
// parent sees only menus 0 and 1 and is not flagged read-only. A super admin named only in
// role_names or in an assignment gets the approval of treasury movements and nothing more; the
// same role inside "roles" gives full owner rights, as the FixedValues table shows.
INSTANTIATE_TEST_SUITE_P(
    SingleRoles, RoleTable,
    ::testing::Values(
        RoleCase{"none", R"({"id":"1","roles":[]})", {0, 1}, {"isReadOnly"}},
        RoleCase{"admin", roles({"admin"}), schoolPlus({37, 38, 42}), kOwnerFlags},
        RoleCase{"veltra", roles({"veltra"}), schoolPlus({37, 38, 42}), kOwnerFlags},
        RoleCase{"no role, can create school", R"({"id":"1","roles":[],"can_create_school":true})",
                 schoolPlus({37, 38, 42}), kOwnerFlags},
        RoleCase{"no role, primary school", R"({"id":"1","primary_school":{"id":3}})", schoolPlus({37, 38, 42}),
                 kOwnerFlags},
        RoleCase{"prefet", roles({"prefet"}), schoolPlus({37, 38}), kDirectionFlags},
        RoleCase{"proviseur", roles({"proviseur"}), schoolPlus({37, 38}), kProviseurFlags},
        RoleCase{"directeur", roles({"directeur"}), schoolPlus({37, 38}), kProviseurFlags},
        RoleCase{
            "caissier", roles({"caissier"}), {0, 1, 11, 12, 13, 31, 43}, {"canManageTreasury", "canManageFinance"}},
        RoleCase{
            "accountant", roles({"accountant"}), {0, 1, 11, 12, 13, 31, 43}, {"canManageTreasury", "canManageFinance"}},
        RoleCase{"charge_rh", roles({"charge_rh"}), {0, 1, 10, 42}, {"canManageAgents"}},
        RoleCase{"ressources humaines", roles({"Ressources Humaines"}), {0, 1, 10, 42}, {"canManageAgents"}},
        RoleCase{"recovery", roles({"charge_recouvrement_paiement_eleve"}), {0, 1, 4, 40}, {"isRecoveryOnly"}},
        RoleCase{"enrolment", roles({"charge_inscription_eleve"}), {0, 1, 7, 9, 13, 40}, {"canManageStudents"}},
        RoleCase{"secretary", roles({"secretary"}), {0, 1, 3, 4, 6, 7, 9, 14, 40}, {}},
        RoleCase{"dd", roles({"dd"}), {0, 1, 7, 14, 40}, {"canManageAnnouncements"}},
        RoleCase{"enseignant", roles({"enseignant"}), {0, 1, 4, 5, 7, 40}, {"isTeacherOnly"}},
        RoleCase{"teacher", roles({"Teacher"}), {0, 1, 4, 5, 7, 40}, {"isTeacherOnly"}},
        RoleCase{"promoteur", roles({"promoteur"}), schoolPlus({37, 38}), {"isReadOnly"}},
        RoleCase{"visiteur", roles({"visiteur"}), kSchool, {"isReadOnly"}},
        RoleCase{"parent", roles({"parent"}), {0, 1}, {}},
        RoleCase{"super_admin through role_names",
                 R"({"id":"1","role_names":["super_admin"]})",
                 {0, 1},
                 {"canApproveTreasuryMovements"}},
        RoleCase{"super_admin through an assignment",
                 R"({"id":"1","degree_assignments":[{"role":{"name":"super admin"}}]})",
                 {0, 1},
                 {"canApproveTreasuryMovements"}}));

// Menus add up: caissier {0, 1, 11, 12, 13, 31, 43} and charge_rh {0, 1, 10, 42} give {0, 1, 10,
// 11, 12, 13, 31, 42, 43}. Flags do not simply add up. A prefet who is also proviseur loses the
// three money flags, while proviseur with caissier has all eleven, even the approval that neither
// role has alone. A second role can also end a restriction: visiteur with enseignant is neither
// read-only nor teacher-only. In the last row the entry "junk" is passed over and the four roles
// around it still count.
INSTANTIATE_TEST_SUITE_P(
    Combinations, RoleTable,
    ::testing::Values(
        RoleCase{"prefet + proviseur", roles({"prefet", "proviseur"}), schoolPlus({37, 38}), kProviseurFlags},
        RoleCase{"proviseur + caissier", roles({"proviseur", "caissier"}), schoolPlus({37, 38}), kDirectionFlags},
        RoleCase{"visiteur + enseignant", roles({"visiteur", "enseignant"}), kSchool, {}},
        RoleCase{"promoteur + enseignant", roles({"promoteur", "enseignant"}), schoolPlus({37, 38}), {}},
        RoleCase{"enseignant + student", roles({"enseignant", "student"}), {0, 1, 4, 5, 7, 40}, {"isTeacherOnly"}},
        RoleCase{"enseignant + dd", roles({"enseignant", "dd"}), {0, 1, 4, 5, 7, 14, 40}, {"canManageAnnouncements"}},
        RoleCase{
            "recovery + teacher", roles({"assistantfinancier", "enseignant"}), {0, 1, 4, 5, 7, 40}, {"isRecoveryOnly"}},
        RoleCase{"caissier + charge_rh",
                 roles({"caissier", "charge_rh"}),
                 {0, 1, 10, 11, 12, 13, 31, 42, 43},
                 {"canManageTreasury", "canManageFinance", "canManageAgents"}},
        RoleCase{"roles from every source",
                 R"({"id":"1","roles":["dd"],"degree_assignments":[{"role_name":"secretary"},"junk"],)"
                 R"("primary_degree_assignment":{"role":{"name":"enseignant"}},"role":"charge_inscription_eleve"})",
                 {0, 1, 3, 4, 5, 6, 7, 9, 13, 14, 40},
                 {"canManageAnnouncements", "canManageStudents"}}));

// Cases with a fixed answer. The student flag wins over the admin role and leaves menus 0 and 30
// without any flag. An empty record and one that is not JSON both end as a read-only user with
// menus 0 and 1, not as an error.
INSTANTIATE_TEST_SUITE_P(FixedValues, RoleTable,
                         ::testing::Values(RoleCase{"super admin", roles({"Super-Admin"}), schoolPlus({37, 38, 42}),
                                                    kOwnerFlags},
                                           RoleCase{"student", roles({"admin"}, R"("is_student":true)"), {0, 30}, {}},
                                           RoleCase{"no record", {}, {0, 1}, {"isReadOnly"}},
                                           RoleCase{"undecodable record", "{not json", {0, 1}, {"isReadOnly"}}));

TEST_F(AgentPermissionsTest, NormalizeRole_Forms_FoldToOneName) {
    // Case, outer blanks and the choice of space, hyphen or underscore do not matter. Synonyms are
    // matched on the whole name: "directeur" becomes "proviseur", yet "directeur de discipline"
    // becomes "dd". A blank name folds to an empty one.
    const std::pair<const char*, const char*> cases[] = {
        {" Directeur ", "proviseur"},
        {"DIRECTEUR", "proviseur"},
        {"directeur de discipline", "dd"},
        {"directeur-de-discipline", "dd"},
        {"Directeur_Discipline", "dd"},
        {"super-admin", "super_admin"},
        {"Super Admin", "super_admin"},
        {"directionfinance", "caissier"},
        {"directionetude", "charge_inscription_eleve"},
        {"rh", "charge_rh"},
        {"  ", ""},
    };
    for (const auto& [raw, normalised] : cases)
        EXPECT_EQ(AgentPermissions::normalizeRole(QString::fromUtf8(raw)), QString::fromUtf8(normalised)) << raw;
}

TEST_F(AgentPermissionsTest, ResolveRoleNames_ObjectWithoutNameOrBlank_AddsNothing) {
    // Three entries without a usable name: an object lacking "name", a blank text and a null name.
    // The user then counts as having no role, hence read-only.
    setCachedUser(R"({"id":"1","roles":[{"label":"x"},"  ",{"name":null}]})");

    const AgentPermissions p = AgentPermissions::load();

    EXPECT_TRUE(p.roleNames.isEmpty());
    EXPECT_TRUE(p.isReadOnly);
}

TEST_F(AgentPermissionsTest, Load_NoRoleCanCreateSchoolFalse_ReadOnlyBaseMenus) {
    // Both owner fields are present but say no. Their presence alone must not make an owner,
    // unlike the true value and the school object in the SingleRoles rows.
    setCachedUser(R"({"id":"1","roles":[],"can_create_school":false,"primary_school":null})");

    const AgentPermissions p = AgentPermissions::load();

    EXPECT_EQ(sorted(p.visibleMenus), (QList<int>{0, 1}));
    EXPECT_TRUE(p.isReadOnly);
    EXPECT_FALSE(p.isSchoolOwnerAdmin);
}

TEST_F(AgentPermissionsTest, Load_NewCachedRecord_TakesEffectAtNextCall) {
    // Menu 9 belongs to the secretary and not to the caissier, so the second answer shows that
    // load() does not hold on to an earlier result.
    setRoles({QStringLiteral("caissier")});
    EXPECT_FALSE(AgentPermissions::load().isMenuVisible(9));

    setRoles({QStringLiteral("secretary")});

    EXPECT_TRUE(AgentPermissions::load().isMenuVisible(9));
}

TEST_F(AgentPermissionsTest, CanCreateOnMenu_ByRole_MatchesTable) {
    // Indices without an add action answer false even for a prefet; an owner may create everywhere.
    setRoles({QStringLiteral("prefet")});
    const AgentPermissions prefet = AgentPermissions::load();
    // Seeing a menu is not enough to create on it: a prefet sees 2, 8, 37 and 40, and all four
    // answer false.
    for (int i : {0, 1, 2, 8, 15, 16, 20, 25, 30, 32, 37, 40, 42}) EXPECT_FALSE(prefet.canCreateOnMenu(i)) << i;
    for (int i : {3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 31, 43}) EXPECT_TRUE(prefet.canCreateOnMenu(i)) << i;

    // Built directly, without the cached record, which still holds the prefet here. The answer is
    // true even for numbers outside the owner's visible menus, such as 15.
    const AgentPermissions owner = AgentPermissions::schoolOwnerAdmin({QStringLiteral("admin")});
    for (int i = 0; i <= 43; ++i) EXPECT_TRUE(owner.canCreateOnMenu(i)) << i;

    setRoles({QStringLiteral("promoteur")});
    const AgentPermissions readOnly = AgentPermissions::load();
    // Read-only wins over visibility: a promoteur sees menus 3 to 14 and may create on none of
    // them.
    for (int i = 0; i <= 43; ++i) EXPECT_FALSE(readOnly.canCreateOnMenu(i)) << i;

    setRoles({QStringLiteral("caissier")});
    const AgentPermissions cashier = AgentPermissions::load();
    // These are the menus a caissier sees, apart from 0 and 1, which have no add action.
    for (int i : {11, 12, 13, 31, 43}) EXPECT_TRUE(cashier.canCreateOnMenu(i)) << i;
    for (int i : {3, 4, 9, 14}) EXPECT_FALSE(cashier.canCreateOnMenu(i)) << i;
}

// One question to one derived getter. roles is a list separated by commas, and the getter is given
// by name so that a failing row can print it.
struct GetterCase {
    const char* roles;
    const char* getter;
    bool expected;
};
void PrintTo(const GetterCase& c, std::ostream* os) { *os << c.roles << " " << c.getter; }

class DerivedGetters : public HomeTest::Fixture, public ::testing::WithParamInterface<GetterCase> {};

// Turns the name in a row into the call. A new getter needs a line here before a row can ask for
// it.
bool getter(const AgentPermissions& p, const QString& name) {
    if (name == "canManageSchoolFees") return p.canManageSchoolFees();
    if (name == "canCreateSchoolCourses") return p.canCreateSchoolCourses();
    if (name == "canManageOptions") return p.canManageOptions();
    if (name == "canEditOrDeletePayments") return p.canEditOrDeletePayments();
    if (name == "canManageTeacherWeeklyHours") return p.canManageTeacherWeeklyHours();
    if (name == "canViewAllTeacherWeeklyHours") return p.canViewAllTeacherWeeklyHours();
    if (name == "canEditSchoolCourseMax") return p.canEditSchoolCourseMax();
    if (name == "canModifyLockedEvaluationScores") return p.canModifyLockedEvaluationScores();
    if (name == "canManageSchoolStudyDays") return p.canManageSchoolStudyDays();
    if (name == "canManageDegreeSchools") return p.canManageDegreeSchools();
    if (name == "isSchoolWideAdmin") return p.isSchoolWideAdmin();
    if (name == "isClassLeadershipStaff") return p.isClassLeadershipStaff();
    if (name == "isRecoveryOfficer") return p.isRecoveryOfficer();
    if (name == "canOverseeSchoolSchedules") return p.canOverseeSchoolSchedules();
    if (name == "canViewSchoolScheduleOverview") return p.canViewSchoolScheduleOverview();
    if (name == "canOpenClassRoomDetail") return p.canOpenClassRoomDetail();
    if (name == "isRhOnly") return p.isRhOnly();
    // The failure is raised explicitly because the false returned below would let a misspelt row
    // that expects false pass unnoticed.
    ADD_FAILURE() << "unknown getter " << name.toStdString();
    return false;
}

TEST_P(DerivedGetters, Getter_Roles_Answer) {
    const GetterCase& c = GetParam();
    // The fixture's record is written before load() reads it; a list such as
    // "promoteur,enseignant" gives the user both roles.
    setRoles(QString::fromUtf8(c.roles).split(QLatin1Char(','), Qt::SkipEmptyParts));
    EXPECT_EQ(getter(AgentPermissions::load(), QString::fromUtf8(c.getter)), c.expected);
}

// Shows where a getter differs from the plain flags and menus. A promoteur is refused school fees
// for being read-only, and the added enseignant role lifts that. Prefet and admin both have
// canManageFinance, but only the admin may edit or delete payments. No role simply contains
// another: the proviseur may edit the course maximum, the prefet may not. Menu 7 opens the
// schedule overview to a dd but not to an enseignant, who sees that menu too.
INSTANTIATE_TEST_SUITE_P(
    Table, DerivedGetters,
    ::testing::Values(
        GetterCase{"caissier", "canManageSchoolFees", true},
        GetterCase{"promoteur", "canManageSchoolFees", false},  // read-only first
        GetterCase{"promoteur,enseignant", "canManageSchoolFees", true},
        GetterCase{"dd", "canCreateSchoolCourses", true}, GetterCase{"enseignant", "canCreateSchoolCourses", false},
        GetterCase{"proviseur", "canManageOptions", true}, GetterCase{"secretary", "canManageOptions", false},
        GetterCase{"prefet", "canEditOrDeletePayments", false}, GetterCase{"admin", "canEditOrDeletePayments", true},
        GetterCase{"promoteur", "canViewAllTeacherWeeklyHours", true},  // not read-only gated
        GetterCase{"promoteur", "canManageTeacherWeeklyHours", false},
        GetterCase{"directeur", "canManageTeacherWeeklyHours", true},
        GetterCase{"prefet", "canViewAllTeacherWeeklyHours", false},
        GetterCase{"proviseur", "canEditSchoolCourseMax", true}, GetterCase{"prefet", "canEditSchoolCourseMax", false},
        GetterCase{"prefet", "canModifyLockedEvaluationScores", true},
        GetterCase{"dd", "canModifyLockedEvaluationScores", false},
        GetterCase{"prefet", "canManageSchoolStudyDays", true},
        GetterCase{"caissier", "canManageSchoolStudyDays", false},
        GetterCase{"prefet", "canManageDegreeSchools", false}, GetterCase{"veltra", "canManageDegreeSchools", true},
        GetterCase{"prefet", "isSchoolWideAdmin", false}, GetterCase{"admin", "isSchoolWideAdmin", true},
        GetterCase{"promoteur", "isClassLeadershipStaff", true}, GetterCase{"dd", "isClassLeadershipStaff", false},
        GetterCase{"assistantfinancier", "isRecoveryOfficer", true},
        GetterCase{"proviseur", "canOverseeSchoolSchedules", true},
        GetterCase{"dd", "canOverseeSchoolSchedules", false},
        GetterCase{"dd", "canViewSchoolScheduleOverview", true},  // menu 7 visible
        GetterCase{"enseignant", "canViewSchoolScheduleOverview", false},
        GetterCase{"caissier", "canViewSchoolScheduleOverview", false},
        GetterCase{"prefet", "canViewSchoolScheduleOverview", true},
        GetterCase{"enseignant", "canOpenClassRoomDetail", true},
        GetterCase{"caissier", "canOpenClassRoomDetail", false}, GetterCase{"charge_rh", "isRhOnly", true},
        GetterCase{"charge_rh,caissier", "isRhOnly", false}));

TEST_F(AgentPermissionsTest, CanAccessClassDetailTab_ByRoleAndGrant_Answers) {
    struct Case {
        const char* roles;
        const char* tab;
        // Passed as the second argument of canAccessClassDetailTab; it can open a tab that the
        // role alone does not.
        bool grant;
        bool expected;
    };
    // The pairs differ in one thing at a time. A dd needs the grant for "bulletins"; a recovery
    // officer has "recouvrement" without it but needs it for "eleves", and being a teacher as well
    // does not replace it. An enseignant is the reverse on "recouvrement": refused alone, admitted
    // with the grant.
    const Case cases[] = {
        {"admin", "sorties", false, true},
        {"dd", "bulletins", false, false},
        {"dd", "bulletins", true, true},
        {"prefet", "proclamation", false, true},
        {"assistantfinancier", "recouvrement", false, true},
        {"enseignant", "recouvrement", false, false},
        {"enseignant", "recouvrement", true, true},
        {"assistantfinancier", "eleves", false, false},
        {"assistantfinancier", "eleves", true, true},
        {"assistantfinancier,enseignant", "eleves", false, false},
        {"caissier", "eleves", false, true},
    };
    for (const Case& c : cases) {
        setRoles(QString::fromUtf8(c.roles).split(QLatin1Char(',')));
        EXPECT_EQ(AgentPermissions::load().canAccessClassDetailTab(QString::fromUtf8(c.tab), c.grant), c.expected)
            << c.roles << " " << c.tab << " " << c.grant;
    }
}

TEST_F(AgentPermissionsTest, SetTests_FinanceAndHrOnly_Answer) {
    using S = QSet<QString>;
    // These tests take a set of role names and need no cached record. The role parent does not
    // count against finance-only, whereas charge_rh does. An empty set answers false: having no
    // other role is not enough, the finance role must be there.
    EXPECT_TRUE(AgentPermissions::isFinanceOnlyAgent(S{"caissier"}));
    EXPECT_FALSE(AgentPermissions::isFinanceOnlyAgent(S{"caissier", "charge_rh"}));
    EXPECT_TRUE(AgentPermissions::isFinanceOnlyAgent(S{"caissier", "parent"}));
    EXPECT_FALSE(AgentPermissions::isFinanceOnlyAgent(S{}));
    EXPECT_TRUE(AgentPermissions::isRhOnlyAgent(S{"charge_rh"}));
    EXPECT_FALSE(AgentPermissions::isRhOnlyAgent(S{"charge_rh", "enseignant"}));
}

struct HelperCase {
    const char* name;
    QByteArray record;
    // The rows fill these five by position, so changing their order would alter the meaning of
    // every row without an error from the compiler.
    bool superAdmin, student, parent, createSchool, restricted;
};
void PrintTo(const HelperCase& c, std::ostream* os) { *os << c.name; }
class MenuHelperTable : public HomeTest::Fixture, public ::testing::WithParamInterface<HelperCase> {};

TEST_P(MenuHelperTable, Tests_CachedRecord_Answer) {
    const HelperCase& c = GetParam();
    // For a row without a record nothing is written, so it checks the state in which the fixture
    // starts.
    if (!c.record.isEmpty()) setCachedUser(c.record);
    EXPECT_EQ(MenuHelper::isSuperAdmin(), c.superAdmin);
    EXPECT_EQ(MenuHelper::isStudent(), c.student);
    EXPECT_EQ(MenuHelper::isParent(), c.parent);
    EXPECT_EQ(MenuHelper::canCreateSchool(), c.createSchool);
    EXPECT_EQ(MenuHelper::restrictedToAssignments(), c.restricted);
}

// The JSON type counts: is_student as the text "true" and can_create_school as "yes" are ignored.
// Role names are trimmed and compared without case, as " SUPER ADMIN " and " Parent" show, but a
// super admin named only in role_names is not recognised. In each row the last value is true
// exactly when the other four are false, so a new kind of user falls under the restriction until
// one of them applies.
INSTANTIATE_TEST_SUITE_P(
    Records, MenuHelperTable,
    ::testing::Values(
        HelperCase{"no record", {}, false, false, false, false, true},
        HelperCase{"super admin text", R"({"id":"1","roles":[" SUPER ADMIN "]})", true, false, false, true, false},
        HelperCase{"super_admin object", R"({"id":"1","roles":[{"name":"super_admin"}]})", true, false, false, true,
                   false},
        HelperCase{"super admin only in role_names", R"({"id":"1","role_names":["super-admin"]})", false, false, false,
                   false, true},
        HelperCase{"student", R"({"id":"1","roles":[],"is_student":true})", false, true, false, false, false},
        HelperCase{"student flag as text", R"({"id":"1","roles":[],"is_student":"true"})", false, false, false, false,
                   true},
        HelperCase{"parent", R"({"id":"1","roles":[{"name":" Parent"}]})", false, false, true, false, false},
        HelperCase{"veltra", R"({"id":"1","roles":["veltra"]})", false, false, false, true, false},
        HelperCase{"can create school", R"({"id":"1","roles":["prefet"],"can_create_school":true})", false, false,
                   false, true, false},
        HelperCase{"can create school as text", R"({"id":"1","roles":["prefet"],"can_create_school":"yes"})", false,
                   false, false, false, true},
        HelperCase{"teacher", R"({"id":"1","roles":["enseignant"]})", false, false, false, false, true}));

TEST_F(AgentPermissionsTest, IsTeacherScopedHomeUser_ByRoles_Answers) {
    // A teacher stays scoped when the other role is student, but any of dd, prefet or admin ends
    // it, whichever role comes first.
    const std::pair<QStringList, bool> cases[] = {
        {{"enseignant"}, true},
        {{"enseignant", "dd"}, false},
        {{"enseignant", "student"}, true},
        {{"enseignant", "prefet"}, false},
        {{"admin", "enseignant"}, false},
    };
    for (const auto& [r, expected] : cases) {
        setRoles(r);
        EXPECT_EQ(MenuHelper::isTeacherScopedHomeUser(), expected) << r.join(',').toStdString();
    }
    // Replaces the last record of the loop with a student's, who is not a teacher and so is not
    // scoped as one.
    HomeTest::setStudent();
    EXPECT_FALSE(MenuHelper::isTeacherScopedHomeUser());
}

TEST_F(AgentPermissionsTest, SchoolConfiguration_OwnerOrSuperAdmin_Only) {
    setRoles({QStringLiteral("admin")});
    EXPECT_TRUE(MenuHelper::isSchoolOwnerAdmin());
    EXPECT_TRUE(MenuHelper::canManageSchoolConfiguration());
    // A super admin may change the configuration without being the school's owner, so the two
    // questions must stay separate.
    HomeTest::setSuperAdmin();
    EXPECT_FALSE(MenuHelper::isSchoolOwnerAdmin());
    EXPECT_TRUE(MenuHelper::canManageSchoolConfiguration());
    setRoles({QStringLiteral("prefet")});
    EXPECT_FALSE(MenuHelper::canManageSchoolConfiguration());
}

}  // namespace

TEST(AgentPermissionsRoles, SchoolWideAdmin_MatchesNormalisedSuperAdmin) {
    // The role is folded to "super_admin" first, and the set goes straight to fromRoleNames. No
    // record is read, which is why this test needs no fixture.
    const QSet<QString> names{AgentPermissions::normalizeRole(QStringLiteral("Super-Admin"))};
    EXPECT_TRUE(AgentPermissions::fromRoleNames(names).isSchoolWideAdmin());
    EXPECT_FALSE(AgentPermissions::fromRoleNames({QStringLiteral("caissier")}).isSchoolWideAdmin());
}
