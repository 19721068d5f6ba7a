#include "demo_server/demo_rights.h"

#include "demo_server/demo_schema.h"
#include "shell/menu_id.h"

#include <QHash>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <initializer_list>

namespace {

// --- what a user works in ------------------------------------------------------------------------

// One bit per menu index of the home shell (0 to 43), then the capability flags of the app's role
// rights that gate a page's writes, then marks of the rules themselves.
using Bits = std::uint64_t;
constexpr Bits menu(MenuId id) { return Bits(1) << MenuIds::index(id); }
constexpr Bits flag(int n) { return Bits(1) << (44 + n); }
constexpr Bits kMenuMask = flag(0) - 1;

constexpr Bits kManageAgents = flag(0);
constexpr Bits kManageTreasury = flag(1);
constexpr Bits kManageFinance = flag(2);
constexpr Bits kManageStudents = flag(3);
constexpr Bits kManageClasses = flag(4);
constexpr Bits kManageStudyHours = flag(5);
constexpr Bits kManageSchedules = flag(6);
constexpr Bits kManageAnnouncements = flag(7);
constexpr Bits kAssignTeachers = flag(8);
constexpr Bits kApproveTreasury = flag(9);
constexpr Bits kManageSchoolFees = flag(10);
// Any signed-in user, students included (the session, his notifications).
constexpr Bits kEveryone = flag(11);
// Any member of the staff: every staff role has the profile menu (a student has not).
constexpr Bits kStaff = menu(MenuId::profile);
constexpr Bits kNobody = 0;  // the school owner and the super administrator only

// The menu sets of the app's role rights.
constexpr Bits kBaseMenus = menu(MenuId::home) | menu(MenuId::profile);
constexpr Bits kSchoolMenus =
    kBaseMenus | menu(MenuId::levels) | menu(MenuId::options) | menu(MenuId::classes) | menu(MenuId::courses) |
    menu(MenuId::studyHours) | menu(MenuId::studyDays) | menu(MenuId::timetable) | menu(MenuId::calendar) |
    menu(MenuId::students) | menu(MenuId::agents) | menu(MenuId::currencies) | menu(MenuId::payments) |
    menu(MenuId::schoolFees) | menu(MenuId::announcements) | menu(MenuId::treasury) | menu(MenuId::treasurySettings);
constexpr Bits kDeliberationMenus = menu(MenuId::deliberation) | menu(MenuId::proclamations);
constexpr Bits kHrMenus = menu(MenuId::agents) | menu(MenuId::humanResources);
constexpr Bits kFinanceMenus = menu(MenuId::currencies) | menu(MenuId::payments) | menu(MenuId::schoolFees) |
                               menu(MenuId::treasury) | menu(MenuId::treasurySettings);
constexpr Bits kAllFlags = kManageAgents | kManageTreasury | kManageFinance | kManageStudents | kManageClasses |
                           kManageStudyHours | kManageSchedules | kManageAnnouncements | kAssignTeachers |
                           kApproveTreasury | kManageSchoolFees;

using Names = std::initializer_list<const char*>;
const Names kOwnerAdminRoles{"admin", "veltra"};
const Names kDirectionRoles{"prefet", "proviseur", "directeur", "admin", "veltra"};
const Names kFinanceRoles{"caissier", "accountant", "directionfinance"};
const Names kHrRoles{"charge_rh", "charge_ressources_humaines", "rh", "ressources_humaines"};
const Names kRecoveryRoles{"charge_recouvrement_paiement_eleve", "assistantfinancier"};
const Names kEnrolmentRoles{"charge_inscription_eleve", "directionetude"};
const Names kSecretaryRoles{"secretaire_receptioniste", "secretary"};
const Names kDisciplineRoles{"dd", "directiondiscipline"};
const Names kTeacherRoles{"enseignant", "teacher"};
const Names kStaffRoles{"prefet",
                        "proviseur",
                        "directeur",
                        "caissier",
                        "accountant",
                        "directionfinance",
                        "charge_inscription_eleve",
                        "directionetude",
                        "secretaire_receptioniste",
                        "secretary",
                        "dd",
                        "directiondiscipline",
                        "charge_recouvrement_paiement_eleve",
                        "assistantfinancier",
                        "charge_rh",
                        "enseignant",
                        "teacher",
                        "admin",
                        "veltra"};
const Names kTreasuryApproverRoles{"prefet", "admin", "super-admin", "super_admin", "super admin"};
// The roles with more work than the finance's or the HR's: an agent who holds one of them as well
// keeps the menus of that other work.
const Names kWiderThanFinanceOrHrRoles{"prefet",
                                       "proviseur",
                                       "directeur",
                                       "admin",
                                       "veltra",
                                       "visiteur",
                                       "charge_inscription_eleve",
                                       "directionetude",
                                       "secretaire_receptioniste",
                                       "secretary",
                                       "dd",
                                       "directiondiscipline",
                                       "promoteur",
                                       "enseignant",
                                       "teacher",
                                       "charge_recouvrement_paiement_eleve",
                                       "assistantfinancier",
                                       "super_admin"};

bool hasAny(const QSet<QString>& names, const Names& set) {
    return std::any_of(set.begin(), set.end(), [&](const char* n) { return names.contains(QLatin1String(n)); });
}

QString normalizeRole(const QString& role) {
    QString n = role.toLower().trimmed().replace(u' ', u'_').replace(u'-', u'_');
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
        {QStringLiteral("rh"), QStringLiteral("charge_rh")}};
    return aliases.value(n, n);
}

// Who asks, as the app's own role rights see the user.
struct Who {
    qint64 userId = 0;
    bool superAdmin = false;
    bool student = false;
    bool owner = false;        // the school's owner administrator: every right in his school
    bool teacherOnly = false;  // a teacher holding no other staff role: her own classes and courses
    bool readOnly = false;     // may look, not write
    Bits bits = 0;             // menus and capability flags
};

Who whoIs(const DemoStore& store, const JsonObject& user) {
    Who who;
    who.userId = DemoJson::id(user);
    // The raw names of "roles", then those of the user's assignments.
    QStringList raw;
    if (const Json* roles = user.if_contains("roles"); roles && roles->is_array())
        for (const Json& r : roles->get_array()) {
            if (r.is_object())
                raw << DemoJson::text(r.get_object(), "name");
            else if (r.is_string())
                raw << JsonValue::toQString(r.get_string());
        }
    for (const QString& r : raw) {
        const QString n = r.toLower().trimmed();
        if (n == QLatin1String("super-admin") || n == QLatin1String("super_admin") || n == QLatin1String("super admin"))
            who.superAdmin = true;
        if (n == QLatin1String("student")) who.student = true;
    }
    if (const Json* s = user.if_contains("is_student"); s && s->is_bool() && s->get_bool()) who.student = true;
    if (who.superAdmin || who.student) return who;
    for (const JsonObject& a : store.select(QStringLiteral("degree_assignments"), [&](const JsonObject& a) {
             return DemoJson::id(a, "user_id") == who.userId;
         })) {
        if (const JsonObject* role = DemoJson::object(a, "role")) raw << DemoJson::text(*role, "name");
        raw << DemoJson::text(a, "role_name");
    }
    QSet<QString> names;
    for (const QString& r : raw)
        if (const QString n = normalizeRole(r); !n.isEmpty()) names.insert(n);

    if (hasAny(names, kOwnerAdminRoles)) {
        who.owner = true;
        who.bits = kSchoolMenus | kDeliberationMenus | kHrMenus | kAllFlags;
        return who;
    }
    if (names.isEmpty()) {
        who.bits = kBaseMenus;
        who.readOnly = true;
        return who;
    }
    Bits bits = kBaseMenus;
    bool readOnly = names.contains(QStringLiteral("visiteur")) && !hasAny(names, kStaffRoles);
    if (names.contains(QStringLiteral("visiteur")) || hasAny(names, kDirectionRoles)) bits |= kSchoolMenus;
    const bool direction = hasAny(names, kDirectionRoles);
    if (direction) bits |= kSchoolMenus | kDeliberationMenus | kAllFlags;
    if (hasAny(names, kFinanceRoles)) bits |= kFinanceMenus | kManageTreasury | kManageFinance | kManageSchoolFees;
    if (hasAny(names, kHrRoles)) bits |= kHrMenus | kManageAgents;
    const bool recovery = hasAny(names, kRecoveryRoles);
    if (recovery) bits |= menu(MenuId::classes) | menu(MenuId::studyDays);
    if (hasAny(names, kEnrolmentRoles))
        bits |= menu(MenuId::students) | menu(MenuId::timetable) | menu(MenuId::studyDays) | menu(MenuId::schoolFees) |
                kManageStudents;
    if (hasAny(names, kSecretaryRoles))
        bits |= menu(MenuId::options) | menu(MenuId::classes) | menu(MenuId::studyHours) | menu(MenuId::studyDays) |
                menu(MenuId::timetable) | menu(MenuId::students) | menu(MenuId::announcements);
    if (hasAny(names, kDisciplineRoles))
        bits |= menu(MenuId::timetable) | menu(MenuId::studyDays) | menu(MenuId::announcements) | kManageAnnouncements;
    const bool teacher = hasAny(names, kTeacherRoles);
    if (teacher)
        bits |= menu(MenuId::classes) | menu(MenuId::courses) | menu(MenuId::timetable) | menu(MenuId::studyDays);
    if (names.contains(QStringLiteral("promoteur"))) {
        bits |= kSchoolMenus | kDeliberationMenus;
        if (!hasAny(names, kStaffRoles)) readOnly = true;
    }
    if (hasAny(names, kTreasuryApproverRoles)) bits |= kApproveTreasury;
    if (names.contains(QStringLiteral("proviseur")) && !hasAny(names, kFinanceRoles))
        bits &= ~(kApproveTreasury | kManageTreasury | kManageFinance);
    // A finance-only or HR-only agent keeps the menus of that work alone.
    const bool widerWork = hasAny(names, kWiderThanFinanceOrHrRoles);
    const bool finance = hasAny(names, kFinanceRoles);
    const bool hr = hasAny(names, kHrRoles);
    if (finance && !hr && !widerWork) bits = (bits & ~kMenuMask) | kBaseMenus | kFinanceMenus;
    if (hr && !finance && !widerWork) bits = (bits & ~kMenuMask) | kBaseMenus | kHrMenus;
    if (readOnly) bits &= ~kAllFlags;
    const bool expanding = std::any_of(names.cbegin(), names.cend(), [](const QString& n) {
        return !n.isEmpty() && n != QLatin1String("student") && n != QLatin1String("enseignant") &&
               n != QLatin1String("teacher");
    });
    who.teacherOnly = teacher && !direction && !expanding;
    who.readOnly = readOnly;
    who.bits = bits;
    return who;
}

}  // namespace

// --- the rules ------------------------------------------------------------------------------------

// How a student, or a teacher who holds no other staff role, reaches a route: not at all, for
// what the request names when it names something of hers (`open`: a request naming nothing of
// anyone's is answered, a section-wide timetable), or only for a request that names something of
// hers (`own`).
enum class Access { none, open, own };
// The rows of a list answer that are kept.
enum class Narrow {
    none,
    herStudentsPayments,  // a teacher: the payments of the students of her classes
    hisSchools,           // below the super administrator: the schools the user owns or works in
};

struct DemoRights::Rule {
    const char* method;   // a verb, "*" any verb, "W" any write (POST, PUT, PATCH, DELETE)
    const char* pattern;  // a route pattern; a last "**" segment matches any segments after it
    Bits who;             // the staff whose menus or capabilities hold it
    Access student = Access::none;
    Access teacher = Access::none;
    // What the route's "*" segments name, in order: a collection ("students", "class_rooms",
    // "courses", ...), or "-" for a segment not checked.
    const char* params = "";
    Narrow narrow = Narrow::none;
    bool platform = false;  // the super administrator's alone
    // Besides: any signed-in user, for a request that names himself ("?user_id=<his id>").
    bool self = false;
    // Besides: the staff holding these, for a cash-out of a pay run or an advance (the cashier pays
    // out what HR validated).
    Bits payrollTranche = 0;
};

namespace {

using Rule = DemoRights::Rule;
constexpr Access kNo = Access::none, kOpen = Access::open, kOwn = Access::own;

// Readers of the school's structure: every member of the staff.
constexpr Bits kReaders = kStaff;
// Where the pages that read a student's or a class's money are.
constexpr Bits kFeesReaders = menu(MenuId::payments) | menu(MenuId::schoolFees) | menu(MenuId::students) |
                              menu(MenuId::classes) | menu(MenuId::treasury);
constexpr Bits kTeachingReaders =
    menu(MenuId::courses) | menu(MenuId::classes) | menu(MenuId::students) | kDeliberationMenus;
constexpr Bits kTimetableReaders = kStaff;
constexpr Bits kTreasuryReaders = menu(MenuId::treasury) | menu(MenuId::treasurySettings) | menu(MenuId::currencies);
constexpr Bits kPayrollReaders = menu(MenuId::humanResources);
constexpr Bits kPayouts = menu(MenuId::humanResources) | menu(MenuId::treasury);

Rule platform(const char* method, const char* pattern) {
    return Rule{method, pattern, kNobody, kNo, kNo, "", Narrow::none, true};
}

// First match wins: the particular routes before the area they belong to.
const std::vector<Rule>& rules() {
    static const std::vector<Rule> table{
        // --- the session: every signed-in user, for himself ------------------------------------
        {"GET", "/auth/me", kEveryone},
        {"POST", "/auth/**", kEveryone},
        {"*", "/register/**", kEveryone},
        {"POST", "/device-push-tokens/**", kEveryone},
        {"*", "/notifications/**", kEveryone},  // each user's own (the routes read no one else's)
        {"GET", "/customer-support", kEveryone},
        platform("PUT", "/customer-support"),
        {"GET", "/school-years/current", kEveryone},
        {"GET", "/degrees", kEveryone},
        {"GET", "/app-version", kEveryone},
        {"GET", "/user-degree-assignments", kHrMenus, kNo, kNo, "", Narrow::none, false, true},

        // --- the platform: schools, their approval, geography, regimes, releases ---------------
        {"GET", "/schools/my-schools", kStaff},
        {"GET", "/schools", kStaff, kNo, kNo, "", Narrow::hisSchools},
        platform("GET", "/schools/pending"),
        platform("POST", "/schools/*/approve"),
        platform("POST", "/schools/*/reject"),
        platform("DELETE", "/schools/*/purge"),
        platform("DELETE", "/schools/*"),
        {"POST", "/schools", kNobody},  // a school owner creates his school
        {"GET", "/schools/*/degrees", kStaff, kNo, kNo, "schools"},
        {"GET", "/schools/*/local-connection", kStaff, kNo, kNo, "schools"},
        {"*", "/schools/*/local-sync/**", kNobody, kNo, kNo, "schools"},
        {"GET", "/schools/*", kStaff, kNo, kNo, "schools"},
        {"W", "/schools/*", kNobody, kNo, kNo, "schools"},
        {"GET", "/countries/**", kReaders},
        {"GET", "/provinces/**", kReaders},
        {"GET", "/cities/**", kReaders},
        platform("W", "/countries/**"),
        platform("W", "/provinces/**"),
        platform("W", "/cities/**"),
        platform("GET", "/regimes/*/chiefs/*"),
        {"GET", "/regimes/**", kReaders},
        platform("W", "/regimes/**"),
        platform("*", "/app-releases/**"),
        platform("*", "/registration-alert-emails/**"),
        platform("W", "/degrees/**"),
        {"GET", "/degrees/**", kReaders},
        platform("GET", "/activities"),
        {"GET", "/activities/degree-school/*", kStaff},  // the dashboard's activity log of the section

        // --- the sections of a school ------------------------------------------------------------
        {"GET", "/degree-schools/*/logo", kStaff, kOpen, kOpen, "degree_schools"},
        {"GET", "/degree-schools/*/timetable-rules/**", kTimetableReaders},
        {"PUT", "/degree-schools/*/timetable-rules/**", menu(MenuId::timetableRules)},
        {"GET", "/degree-schools/*", kStaff, kNo, kOpen, "degree_schools"},
        {"W", "/degree-schools/**", kNobody},  // the owner organises his school's sections

        // --- the academic structure: read by the staff, written by the direction ------------------
        {"GET", "/academic-structure/course-study-hours/**", kReaders, kOwn, kOpen},
        {"PUT", "/academic-structure/course-study-hours/**", kManageStudyHours | menu(MenuId::timetableRules)},
        {"GET", "/academic-structure/max-courses/**", kReaders, kNo, kOpen},
        {"POST", "/academic-structure/teachers-weekly-hours/pdf", kTimetableReaders, kNo, kOpen},
        {"GET", "/academic-structure/**", kReaders, kNo, kOpen},
        {"GET", "/school-years/**", kReaders},
        {"W", "/school-years/**", kNobody},
        {"PUT", "/levels/*/options", menu(MenuId::levels)},
        {"GET", "/levels/**", kReaders},
        {"W", "/levels/**", kNobody},
        {"GET", "/options/**", kReaders},
        {"W", "/options/**", kNobody},
        {"GET", "/option-degree-schools/**", kReaders},
        {"W", "/option-degree-schools/**", kNobody},
        {"GET", "/terms/**", kReaders},
        {"W", "/terms/**", kNobody},
        {"GET", "/periods/**", kReaders},
        {"W", "/periods/**", kNobody},
        {"GET", "/exams/**", kReaders},
        {"W", "/exams/**", kNobody},
        {"GET", "/study-domains/level/*/option/*", kReaders, kOwn, kOpen, "levels,options"},
        {"GET", "/study-sub-domains/level/*/option/*", kReaders, kOwn, kOpen, "levels,options"},
        {"GET", "/study-domains/**", kReaders},
        {"W", "/study-domains/**", kNobody},
        {"GET", "/study-sub-domains/**", kReaders},
        {"W", "/study-sub-domains/**", kNobody},
        {"GET", "/study-hours/**", kReaders},
        {"W", "/study-hours/**", kManageStudyHours},
        {"GET", "/study-days/**", kReaders},
        {"PUT", "/study-days/degree-school/*", menu(MenuId::studyDays)},
        platform("W", "/study-days/**"),  // the catalogue of study days
        {"GET", "/currencies/**", kTreasuryReaders | kFeesReaders},
        {"W", "/currencies/**", kManageFinance},
        {"GET", "/school-year-events/**", kReaders},
        {"W", "/school-year-events/**", menu(MenuId::calendar)},

        // --- classes and students ------------------------------------------------------------------
        {"GET", "/class-rooms/degree-school/*", kReaders},
        // A teacher's home lists the section's classes to find hers when none names her titular.
        {"GET", "/class-rooms", kReaders, kNo, kOpen},
        {"GET", "/class-rooms/*/untaught-courses", kReaders, kOwn, kOwn, "class_rooms"},
        {"PUT", "/class-rooms/*/untaught-courses", kManageClasses},
        {"POST", "/class-rooms/*/bulletins/**", menu(MenuId::classes), kNo, kOwn, "class_rooms"},
        {"GET", "/class-rooms/*", kReaders, kOwn, kOwn, "class_rooms"},
        {"W", "/class-rooms/**", kManageClasses},
        {"GET", "/students/me", kNobody, kOpen},
        {"GET", "/students/my-class", kNobody, kOpen},
        {"GET", "/students/my-payments-context", kNobody, kOpen},
        {"GET", "/students/my-schedules-context", kNobody, kOpen},
        {"GET", "/students/registration-number/*", menu(MenuId::students) | kFeesReaders},
        {"GET", "/students", menu(MenuId::students) | menu(MenuId::classes) | kFeesReaders | kTeachingReaders, kNo,
         kOwn},
        {"GET", "/students/*", menu(MenuId::students) | menu(MenuId::classes) | kFeesReaders, kOwn, kOwn, "students"},
        {"GET", "/students/*/payments-context", kFeesReaders, kOwn, kOwn, "students"},
        {"GET", "/students/*/**", menu(MenuId::students) | menu(MenuId::classes) | kDeliberationMenus, kOwn, kOwn,
         "students"},
        {"W", "/students/**", kManageStudents},
        {"POST", "/registrations/**", kManageStudents},
        {"GET", "/registrations/existing-student/*", kManageStudents},

        // --- the staff ---------------------------------------------------------------------------
        {"GET", "/user-degree-assignments/degree-school/*", kHrMenus | kPayouts | kTeachingReaders, kNo, kOpen},
        {"GET", "/user-degree-assignments/lookup-contact", kManageAgents},
        {"*", "/user-degree-assignments/**", kManageAgents},

        // --- teaching: courses, holders, maxima, evaluations, scores, results ------------------
        {"GET", "/courses", kReaders, kOwn, kOpen},
        {"GET", "/courses/*/grading-sheet/pdf", kTeachingReaders, kNo, kOwn, "courses"},
        {"GET", "/courses/*/schedules-context", kReaders, kOwn, kOwn, "courses"},
        {"GET", "/courses/*/materials/**", kTeachingReaders, kOwn, kOwn, "courses"},
        {"W", "/courses/*/materials/**", menu(MenuId::courses), kNo, kOwn, "courses"},
        {"*", "/courses/*/ai/**", kTeachingReaders, kOwn, kOwn, "courses"},  // each user's own conversations
        {"GET", "/courses/*", kReaders, kOwn, kOwn, "courses"},
        {"W", "/courses/**", kNobody},  // the direction's course catalogue
        {"GET", "/course-holders", kReaders, kOwn, kOpen},
        {"GET", "/course-holders/*", kReaders, kNo, kOwn, "course_holders"},
        {"W", "/course-holders/**", kAssignTeachers},
        {"GET", "/max-periods/**", kTeachingReaders, kNo, kOpen, "max_periods"},
        {"GET", "/max-exams/**", kTeachingReaders, kNo, kOpen, "max_exams"},
        {"W", "/max-periods/**", kNobody},
        {"W", "/max-exams/**", kNobody},
        {"*", "/period-evaluations/**", kTeachingReaders, kNo, kOwn, "period_evaluations"},
        {"*", "/exam-evaluations/**", kTeachingReaders, kNo, kOwn, "exam_evaluations"},
        {"*", "/period-evaluation-scores/**", kTeachingReaders, kNo, kOwn, "period_evaluation_scores"},
        {"*", "/exam-evaluation-scores/**", kTeachingReaders, kNo, kOwn, "exam_evaluation_scores"},
        {"GET", "/evaluations", kTeachingReaders, kNo, kOwn},
        {"GET", "/proclamations", kTeachingReaders, kNo, kOwn},
        {"POST", "/proclamations/**", kDeliberationMenus},
        {"*", "/attendance-sessions/**", menu(MenuId::classes) | menu(MenuId::courses), kNo, kOwn,
         "attendance_sessions"},

        // --- timetables ----------------------------------------------------------------------------
        {"GET", "/schedules", kTimetableReaders, kNo, kOpen},
        {"POST", "/schedules/class-pdf", kTimetableReaders, kNo, kOpen},
        {"POST", "/schedules/teacher-pdf", kTimetableReaders, kNo, kOpen},
        {"POST", "/schedules/institution-pdf", kTimetableReaders},
        {"POST", "/schedules/attributions-pdf", kTimetableReaders},
        {"GET", "/schedules/**", kTimetableReaders, kNo, kOpen},
        {"W", "/schedules/**", kManageSchedules},
        {"GET", "/teacher-availabilities/**", kTimetableReaders},
        {"PUT", "/teacher-availabilities", kManageSchedules | menu(MenuId::timetableRules)},
        {"GET", "/timetables/**", menu(MenuId::timetable)},
        {"POST", "/timetables/**", kManageSchedules},

        // --- communication -------------------------------------------------------------------------
        {"GET", "/announcements/student/*", menu(MenuId::students) | menu(MenuId::classes), kOwn, kOwn, "students"},
        {"GET", "/announcements/class-room/*", menu(MenuId::classes) | menu(MenuId::announcements), kOwn, kOwn,
         "class_rooms"},
        {"GET", "/announcements", kStaff, kNo, kOpen},
        {"GET", "/announcements/*", kStaff, kOwn, kOpen, "announcements"},
        {"W", "/announcements/**", kManageAnnouncements},

        // --- fees and payments ---------------------------------------------------------------------
        {"GET", "/fee-types/**", kFeesReaders, kNo, kOpen},
        {"W", "/fee-types/**", kManageSchoolFees},
        {"GET", "/payment-installments/**", kFeesReaders, kNo, kOpen},
        {"W", "/payment-installments/**", kManageSchoolFees},
        {"GET", "/class-installments/**", kFeesReaders, kNo, kOpen},
        {"W", "/class-installments/**", kManageSchoolFees},
        {"GET", "/payments/student/*", kFeesReaders, kOwn, kOwn, "students"},
        {"GET", "/payments/class-installment/*", kFeesReaders, kNo, kOpen, "-", Narrow::herStudentsPayments},
        {"GET", "/payments", kFeesReaders, kNo, kOpen, "", Narrow::herStudentsPayments},
        {"GET", "/payments/*", kFeesReaders, kNo, kNo, "payments"},  // one payment: also the look-up of a lost create
        {"POST", "/payments", kManageFinance},
        {"W", "/payments/*", kNobody},  // a payment is edited or deleted by the owner only

        // --- treasury ------------------------------------------------------------------------------
        {"GET", "/financial-dashboard/**", kTreasuryReaders},
        {"POST", "/cash-ins/*/approve", kApproveTreasury},
        {"POST", "/cash-ins/*/reject", kApproveTreasury},
        {"POST", "/cash-outs/*/approve", kApproveTreasury, kNo, kNo, "", Narrow::none, false, false, kManageTreasury},
        {"POST", "/cash-outs/*/reject", kApproveTreasury, kNo, kNo, "", Narrow::none, false, false, kManageTreasury},
        {"POST", "/loans/*/approve", kApproveTreasury},
        {"POST", "/loans/*/reject", kApproveTreasury},
        {"POST", "/treasury-transfers/*/approve", kApproveTreasury},
        {"POST", "/treasury-transfers/*/reject", kApproveTreasury},
        {"GET", "/cash-registers/**", kTreasuryReaders | menu(MenuId::payments)},
        {"GET", "/treasury-accounts/**", kTreasuryReaders},
        {"W", "/cash-registers/**", kManageFinance},
        {"W", "/treasury-accounts/**", kManageFinance},
        {"GET", "/cash-ins/**", kTreasuryReaders},
        {"GET", "/cash-outs/**", kTreasuryReaders},
        {"GET", "/loans/**", kTreasuryReaders},
        {"GET", "/treasury-transfers/**", kTreasuryReaders},
        {"W", "/cash-ins/**", kManageTreasury},
        {"W", "/cash-outs/**", kManageTreasury},
        {"W", "/loans/**", kManageTreasury},
        {"W", "/treasury-transfers/**", kManageTreasury},

        // --- payroll: human resources; the cashier pays out what they validated ---------------------
        {"GET", "/payroll/confirmations", kPayouts},
        {"GET", "/payroll/periods/*/confirmations", kPayouts},
        {"POST", "/payroll/periods/*/confirm-destination", kPayouts},
        {"POST", "/payroll/periods/*/notify-remaining", kPayouts},
        {"POST", "/payroll/disbursement-payments/**", kPayouts},
        {"GET", "/payroll/withdrawal-slip.pdf", kPayouts},
        {"GET", "/payroll/advances", kPayouts},
        {"GET", "/payroll/**", kPayrollReaders},
        {"W", "/payroll/**", menu(MenuId::humanResources)},
    };
    return table;
}

bool methodMatches(const char* rule, const QString& method) {
    const QLatin1String m(rule);
    if (m == QLatin1String("*")) return true;
    if (m == QLatin1String("W")) return method != QLatin1String("GET");
    return method.compare(m, Qt::CaseInsensitive) == 0;
}

bool patternMatches(const QStringList& rule, const QStringList& route) {
    for (qsizetype i = 0; i < rule.size(); ++i) {
        if (rule[i] == QLatin1String("**")) return true;
        if (i >= route.size() || rule[i] != route[i]) return false;
    }
    return rule.size() == route.size();
}

// --- what is one's own ------------------------------------------------------------------------------

// The records a student or a teacher-only user reaches, read once per request.
struct Own {
    qint64 user = 0;
    qint64 student = 0;                     // the student's own record
    QSet<qint64> students;                  // a teacher: the students of her classes; a student: himself
    QSet<qint64> classes;                   // a student: his classes; a teacher: those she is titular of or teaches
    QSet<qint64> titular;                   // a teacher: the classes she is titular of
    QSet<qint64> courses;                   // a student: his classes' courses; a teacher: those she holds
    QSet<qint64> sections;                  // the sections the user works or studies in
    QSet<qint64> schools;                   // the schools of those sections
    QSet<qint64> levels, options, degrees;  // a student's
};

// Runs `use` on every row of `collection` where it is held (no copy); `use` must not call the store.
void eachRow(const DemoStore& store, const char* collection, const std::function<void(const JsonObject&)>& use) {
    store.count(QString::fromLatin1(collection), [&](const JsonObject& row) {
        use(row);
        return false;
    });
}

QSet<qint64> schoolsOf(const DemoStore& store, const QSet<qint64>& sections) {
    QSet<qint64> out;
    for (const qint64 ds : sections)
        if (const auto section = store.findById(QStringLiteral("degree_schools"), ds))
            out.insert(DemoJson::id(*section, "school_id"));
    return out;
}

Own studentOwn(const DemoStore& store, const JsonObject& user) {
    using DemoJson::id;
    Own own;
    own.user = id(user);
    const auto s = store.findById(QStringLiteral("students"), id(user, "student_id"));
    if (!s) return own;
    own.student = id(*s);
    own.students.insert(own.student);
    own.classes.insert(id(*s, "class_room_id"));
    own.sections.insert(id(*s, "degree_school_id"));
    eachRow(store, "registrations", [&](const JsonObject& r) {
        if (id(r, "student_id") != own.student) return;
        own.classes.insert(id(r, "class_room_id"));
        own.sections.insert(id(r, "degree_school_id"));
    });
    own.classes.remove(0);
    for (const qint64 c : std::as_const(own.classes))
        if (const auto room = store.findById(QStringLiteral("class_rooms"), c)) {
            own.levels.insert(id(*room, "level_id"));
            own.options.insert(id(*room, "option_id"));
            own.sections.insert(id(*room, "degree_school_id"));
        }
    own.sections.remove(0);
    for (const qint64 ds : std::as_const(own.sections))
        if (const auto section = store.findById(QStringLiteral("degree_schools"), ds))
            own.degrees.insert(id(*section, "degree_id"));
    own.schools = schoolsOf(store, own.sections);
    // His courses: those of his classes' level and option, and those taught in his classes.
    eachRow(store, "courses", [&](const JsonObject& c) {
        if (own.levels.contains(id(c, "level_id")) && own.options.contains(id(c, "option_id")))
            own.courses.insert(id(c));
    });
    eachRow(store, "course_holders", [&](const JsonObject& h) {
        if (own.classes.contains(id(h, "class_room_id"))) own.courses.insert(id(h, "course_id"));
    });
    return own;
}

Own teacherOwn(const DemoStore& store, qint64 user) {
    using DemoJson::id;
    Own own;
    own.user = user;
    eachRow(store, "class_rooms", [&](const JsonObject& r) {
        if (id(r, "user_id") == user) own.titular.insert(id(r));
    });
    own.classes = own.titular;
    eachRow(store, "course_holders", [&](const JsonObject& h) {
        if (id(h, "user_id") != user) return;
        own.courses.insert(id(h, "course_id"));
        own.classes.insert(id(h, "class_room_id"));
    });
    own.classes.remove(0);
    eachRow(store, "students", [&](const JsonObject& s) {
        if (own.classes.contains(id(s, "class_room_id"))) own.students.insert(id(s));
    });
    eachRow(store, "registrations", [&](const JsonObject& r) {
        if (own.classes.contains(id(r, "class_room_id"))) own.students.insert(id(r, "student_id"));
    });
    eachRow(store, "degree_assignments", [&](const JsonObject& a) {
        if (id(a, "user_id") == user) own.sections.insert(id(a, "degree_school_id"));
    });
    own.schools = schoolsOf(store, own.sections);
    return own;
}

// What one key of a request (a path segment, a query or body key) says about ownership.
enum class Named { nothing, own, others };

// The keys a request names its records by, and the collection each names.
const QHash<QString, QString>& ownershipKeys() {
    static const QHash<QString, QString> keys{
        {QStringLiteral("student_id"), QStringLiteral("students")},
        {QStringLiteral("class_room_id"), QStringLiteral("class_rooms")},
        {QStringLiteral("course_id"), QStringLiteral("courses")},
        {QStringLiteral("user_id"), QStringLiteral("users")},
        {QStringLiteral("teacher_id"), QStringLiteral("users")},
        {QStringLiteral("teaches_user_id"), QStringLiteral("users")},
        {QStringLiteral("level_id"), QStringLiteral("levels")},
        {QStringLiteral("option_id"), QStringLiteral("options")},
        {QStringLiteral("degree_id"), QStringLiteral("degrees")},
        {QStringLiteral("degree_school_id"), QStringLiteral("degree_schools")},
        {QStringLiteral("period_evaluation_id"), QStringLiteral("period_evaluations")},
        {QStringLiteral("exam_evaluation_id"), QStringLiteral("exam_evaluations")},
    };
    return keys;
}

class OwnershipCheck {
public:
    // `write`: the request changes what it names (a titular reads her class's other courses only).
    OwnershipCheck(const DemoStore& store, const Own& own, bool student, bool write)
        : m_store(store), m_own(own), m_student(student), m_write(write) {}

    // A course named with a class the teacher is titular of is hers to read: the class's grading
    // sheet gathers every course of it.
    void setTitularClassNamed(bool named) { m_titularClassNamed = named; }
    // Whether a query or a record names one of the teacher's titular classes.
    bool namesTitularClass(const QString& classKey) const {
        if (m_write || classKey.trimmed().isEmpty()) return false;
        const auto room = m_store.find(QStringLiteral("class_rooms"), classKey.trimmed());
        return room && m_own.titular.contains(DemoJson::id(*room));
    }

    // What `key` (a record of `collection`, by id or uuid) says; `depth` bounds the records
    // followed to their class or course (a score to its evaluation to its class).
    Named named(const QString& collection, const QString& key, int depth = 2, bool titularClass = false) const {
        if (key.trimmed().isEmpty()) return Named::nothing;
        const auto is = [](bool mine) { return mine ? Named::own : Named::others; };
        const auto record = m_store.find(collection, key.trimmed());
        if (!record) return Named::nothing;  // the handler answers what it finds (404)
        const qint64 id = DemoJson::id(*record);
        if (collection == QLatin1String("students")) return is(m_own.students.contains(id));
        if (collection == QLatin1String("class_rooms")) return is(m_own.classes.contains(id));
        if (collection == QLatin1String("courses"))
            return is(m_own.courses.contains(id) || titularClass || m_titularClassNamed);
        if (collection == QLatin1String("users")) return is(id == m_own.user);
        if (collection == QLatin1String("degree_schools")) return is(m_own.sections.contains(id));
        if (collection == QLatin1String("schools")) return is(m_own.schools.contains(id));
        if (collection == QLatin1String("announcements"))
            return m_student ? is(DemoRights::addressedToStudent(m_store, *record, m_own.student)) : Named::nothing;
        // The level, option and degree of a student's classes; a teacher reads every one.
        if (collection == QLatin1String("levels")) return m_student ? is(m_own.levels.contains(id)) : Named::nothing;
        if (collection == QLatin1String("options")) return m_student ? is(m_own.options.contains(id)) : Named::nothing;
        if (collection == QLatin1String("degrees")) return m_student ? is(m_own.degrees.contains(id)) : Named::nothing;
        // Any other record is as its own keys say (an evaluation by its class and course).
        return depth > 0 ? ofRecord(*record, depth - 1) : Named::nothing;
    }

    // The keys of a record, a query or a body: others' as soon as one names another's record.
    Named ofRecord(const JsonObject& row, int depth = 1) const {
        const bool titular = namesTitularClass(DemoJson::text(row, "class_room_id"));
        Named out = Named::nothing;
        for (const auto& entry : row) {
            const QString key = QString::fromUtf8(entry.key().data(), qsizetype(entry.key().size()));
            const auto collection = ownershipKeys().constFind(key);
            if (collection == ownershipKeys().cend()) continue;
            const QString value = DemoJson::text(row, entry.key().data());
            out = merge(out, named(*collection, value, depth, titular));
        }
        return out;
    }

    Named ofQuery(const QMap<QString, QString>& query) const {
        Named out = Named::nothing;
        for (auto it = query.cbegin(); it != query.cend(); ++it) {
            const auto collection = ownershipKeys().constFind(it.key());
            if (collection != ownershipKeys().cend()) out = merge(out, named(*collection, it.value()));
        }
        return out;
    }

    // A write's body: its keys, and those of the records of its lists ("scores": [...]).
    Named ofBody(const JsonObject& body) const {
        Named out = ofRecord(body, 2);
        for (const auto& entry : body)
            if (const JsonArray* list = entry.value().if_array())
                for (const Json& item : *list)
                    if (const JsonObject* o = item.if_object()) out = merge(out, ofRecord(*o, 2));
        return out;
    }

    static Named merge(Named a, Named b) {
        if (a == Named::others || b == Named::others) return Named::others;
        if (a == Named::own || b == Named::own) return Named::own;
        return Named::nothing;
    }

private:
    const DemoStore& m_store;
    const Own& m_own;
    bool m_student;
    bool m_write;
    bool m_titularClassNamed = false;
};

DemoResponse refused() { return DemoApi::failure(403, DemoRights::refusedMessage()); }

// The schools a member of the staff works in (his assignments' sections) or owns.
QSet<qint64> schoolsOfUser(const DemoStore& store, qint64 user) {
    QSet<qint64> sections, out;
    eachRow(store, "degree_assignments", [&](const JsonObject& a) {
        if (DemoJson::id(a, "user_id") == user) sections.insert(DemoJson::id(a, "degree_school_id"));
    });
    eachRow(store, "schools", [&](const JsonObject& s) {
        if (DemoJson::id(s, "owner_id") == user || DemoJson::id(s, "user_id") == user) out.insert(DemoJson::id(s));
    });
    return out + schoolsOf(store, sections);
}

// --- a school the platform has not approved -------------------------------------------------------

// The routes of a registration that waits for the platform's decision: the session, the status
// and the reminder, the address's code, his own schools (the one registered), the platform's
// current school year (no school's record), the support contacts, the device's push token and
// the user's own notifications.
bool registrationRoute(const DemoRoute& route, const DemoRequest& req, qint64 userId, const DemoStore& store) {
    static const std::vector<std::pair<const char*, const char*>> routes{
        {"GET", "/auth/me"},           {"POST", "/auth/**"},          {"*", "/register/**"},
        {"GET", "/schools/my-schools"}, {"GET", "/school-years/current"}, {"GET", "/customer-support"},
        {"POST", "/device-push-tokens/**"}, {"*", "/notifications/**"}, {"GET", "/app-version"},
    };
    const QStringList segments = route.pattern.split(u'/', Qt::SkipEmptyParts);
    for (const auto& [method, pattern] : routes)
        if (methodMatches(method, route.method) &&
            patternMatches(QString::fromLatin1(pattern).split(u'/', Qt::SkipEmptyParts), segments))
            return true;
    // His own assignments, which the session reads beside the user (none yet).
    if (route.method == QLatin1String("GET") && route.pattern == QLatin1String("/user-degree-assignments")) {
        const auto named = store.find(QStringLiteral("users"), req.query.value(QStringLiteral("user_id")).trimmed());
        return named && DemoJson::id(*named) == userId;
    }
    return false;
}

// Whether the user is the administrator of a school still pending or rejected, and of no school
// that the platform approved: until the decision, he reaches his registration and nothing else
// (the role he registered with names every right of a school he does not have yet).
bool awaitsApproval(const DemoStore& store, qint64 userId) {
    bool waiting = false, approved = false;
    eachRow(store, "schools", [&](const JsonObject& s) {
        if (DemoJson::id(s, "owner_id") != userId && DemoJson::id(s, "user_id") != userId) return;
        const QString status = DemoJson::text(s, "registration_status");
        if (status == QLatin1String("pending") || status == QLatin1String("rejected")) waiting = true;
        else approved = true;
    });
    return waiting && !approved;
}

// The refusal of anything but his registration's routes to the administrator of a school that
// waits for the platform's approval (or was refused); none for anyone else.
std::optional<DemoResponse> outsideRegistration(const DemoStore& store, qint64 userId, const DemoRequest& req,
                                                const DemoRoute& route) {
    if (!awaitsApproval(store, userId) || registrationRoute(route, req, userId, store)) return std::nullopt;
    return DemoApi::failure(403, QStringLiteral("Votre école attend la validation de son inscription : seules les pages "
                                                "de votre inscription sont accessibles."));
}

std::function<bool(const JsonObject&)> keepSchools(const QSet<qint64>& schools) {
    return [schools](const JsonObject& row) { return schools.contains(DemoJson::id(row)); };
}

}  // namespace

DemoRights::DemoRights(const DemoStore& store) : m_store(store) {}

QString DemoRights::refusedMessage() {
    return QStringLiteral("Vous n'avez pas la permission d'effectuer cette action.");
}

const DemoRights::Rule* DemoRights::ruleFor(const DemoRoute& route) const {
    const QStringList segments = route.pattern.split(u'/', Qt::SkipEmptyParts);
    for (const Rule& rule : rules()) {
        if (!methodMatches(rule.method, route.method)) continue;
        if (patternMatches(QString::fromLatin1(rule.pattern).split(u'/', Qt::SkipEmptyParts), segments)) return &rule;
    }
    return nullptr;
}

QStringList DemoRights::withoutRule(const std::vector<DemoRoute>& routes) const {
    QStringList out;
    for (const DemoRoute& route : routes)
        if (!route.open && !ruleFor(route)) out << route.method + u' ' + route.pattern;
    out.removeDuplicates();
    return out;
}

bool DemoRights::addressedToStudent(const DemoStore& store, const JsonObject& announcement, qint64 studentId) {
    return addressedTo(store, announcement, recipientsOf(store, studentId));
}

QSet<QString> DemoRights::recipientsOf(const DemoStore& store, qint64 studentId) {
    QSet<QString> addressed{QStringLiteral("Student:") + QString::number(studentId)};
    for (const JsonObject& r : store.select(QStringLiteral("registrations"), [&](const JsonObject& r) {
             return DemoJson::id(r, "student_id") == studentId;
         })) {
        addressed << QStringLiteral("DegreeSchool:") + QString::number(DemoJson::id(r, "degree_school_id"));
        const qint64 room = DemoJson::id(r, "class_room_id");
        addressed << QStringLiteral("ClassRoom:") + QString::number(room);
        if (const auto cls = store.findById(QStringLiteral("class_rooms"), room))
            addressed << QStringLiteral("Option:") + QString::number(DemoJson::id(*cls, "option_id"));
    }
    return addressed;
}

bool DemoRights::addressedTo(const DemoStore& store, const JsonObject& announcement,
                             const QSet<QString>& recipients) {
    static const QMap<QString, QString> collections{{QStringLiteral("Student"), QStringLiteral("students")},
                                                    {QStringLiteral("ClassRoom"), QStringLiteral("class_rooms")},
                                                    {QStringLiteral("Option"), QStringLiteral("options")},
                                                    {QStringLiteral("DegreeSchool"), QStringLiteral("degree_schools")}};
    const Json* list = announcement.if_contains("recipients");
    if (!list || !list->is_array()) return false;
    for (const Json& entry : list->as_array()) {
        const JsonObject* e = entry.if_object();
        if (!e) continue;
        const QString type = DemoJson::text(*e, "recipient_type").section(u'\\', -1);
        // The id as sent: a number, or the record's uuid.
        const QString id = DemoJson::text(*e, "recipient_id");
        const auto record = collections.contains(type) ? store.find(collections.value(type), id) : std::nullopt;
        if (recipients.contains(type + u':' + (record ? QString::number(DemoJson::id(*record)) : id))) return true;
    }
    return false;
}

DemoVerdict DemoRights::check(const DemoRequest& req, const DemoRoute& route) const {
    DemoVerdict verdict;
    if (route.open || !req.user) return verdict;
    const Who who = whoIs(m_store, *req.user);
    if (who.superAdmin) return verdict;
    if (auto refusal = outsideRegistration(m_store, who.userId, req, route)) {
        verdict.refusal = std::move(refusal);
        return verdict;
    }
    const Rule* rule = ruleFor(route);
    if (!rule) {
        fprintf(stderr, "[DemoRights] aucune règle pour %s %s\n", qPrintable(route.method), qPrintable(route.pattern));
        verdict.refusal = refused();
        return verdict;
    }
    if (rule->platform) {
        verdict.refusal = refused();
        return verdict;
    }
    // A document made on demand (a timetable, the weekly hours as PDF) is asked with a POST but
    // changes nothing: whoever may read the page may print it, read-only users too.
    const bool makesDocument = route.method == QLatin1String("POST") &&
                               route.pattern.section(u'/', -1).contains(QLatin1String("pdf"), Qt::CaseInsensitive);
    const bool write = route.method != QLatin1String("GET") && !makesDocument;
    if (rule->who & kEveryone) return verdict;
    if (rule->self) {
        const auto named = m_store.find(QStringLiteral("users"), req.query.value(QStringLiteral("user_id")).trimmed());
        if (named && DemoJson::id(*named) == who.userId) return verdict;
    }
    if (who.readOnly && write) {
        verdict.refusal = refused();
        return verdict;
    }

    // A student, or a teacher holding no other role: what the request names must be his own.
    if (who.student || who.teacherOnly) {
        Access access = who.student ? rule->student : rule->teacher;
        // A teacher reads what every member of the staff reads, for her own sections.
        if (who.teacherOnly && access == Access::none && (rule->who & kStaff)) access = Access::open;
        if (access == Access::none) {
            verdict.refusal = refused();
            return verdict;
        }
        const Own own = who.student ? studentOwn(m_store, *req.user) : teacherOwn(m_store, who.userId);
        OwnershipCheck check(m_store, own, who.student, write);
        if (who.teacherOnly)
            check.setTitularClassNamed(
                check.namesTitularClass(req.query.value(QStringLiteral("class_room_id"))) ||
                (req.json && check.namesTitularClass(DemoJson::text(*req.json, "class_room_id"))));
        Named named = Named::nothing;
        const QStringList kinds = QString::fromLatin1(rule->params).split(u',', Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < kinds.size() && i < req.params.size(); ++i)
            if (kinds[i] != QLatin1String("-"))
                named = OwnershipCheck::merge(named, check.named(kinds[i], req.params[i]));
        named = OwnershipCheck::merge(named, check.ofQuery(req.query));
        if (write && req.json) named = OwnershipCheck::merge(named, check.ofBody(*req.json));
        if (named == Named::others || (access == Access::own && named != Named::own)) {
            verdict.refusal = refused();
            return verdict;
        }
        if (rule->narrow == Narrow::herStudentsPayments && who.teacherOnly) {
            const QSet<qint64> students = own.students;
            verdict.keep = [students](const JsonObject& row) {
                return students.contains(DemoJson::id(row, "student_id"));
            };
        }
        if (rule->narrow == Narrow::hisSchools) verdict.keep = keepSchools(own.schools);
        return verdict;
    }

    // The school's owner administrator holds every right of his school; other staff, the
    // menus and capabilities of their roles.
    const auto payrollTranche = [&] {
        const auto out = m_store.find(QStringLiteral("cash_outs"), req.param(0));
        const Json* flag = out ? out->if_contains("is_payroll_tranche") : nullptr;
        return flag && flag->is_bool() && flag->get_bool();
    };
    if (!who.owner && !(rule->who & who.bits) && !((rule->payrollTranche & who.bits) && payrollTranche())) {
        verdict.refusal = refused();
        return verdict;
    }
    // A school named in the path is one the user works in or owns.
    const QSet<qint64> schools = schoolsOfUser(m_store, who.userId);
    const QStringList kinds = QString::fromLatin1(rule->params).split(u',', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < kinds.size() && i < req.params.size(); ++i) {
        if (kinds[i] != QLatin1String("schools")) continue;
        const auto school = m_store.find(QStringLiteral("schools"), req.params[i]);
        if (school && !schools.contains(DemoJson::id(*school))) {
            verdict.refusal = refused();
            return verdict;
        }
    }
    if (rule->narrow == Narrow::hisSchools) verdict.keep = keepSchools(schools);
    return verdict;
}

// --- each school's own records ----------------------------------------------------------------------

bool DemoRights::administers(const DemoStore& store, const JsonObject& user) {
    const Who who = whoIs(store, user);
    return who.superAdmin || who.owner;
}

DemoVerdict DemoRights::keepToOwnSchools(const DemoRequest& req, const DemoRoute& route, DemoVerdict verdict) const {
    if (verdict.refusal || route.open || !req.user || whoIs(m_store, *req.user).superAdmin) return verdict;
    const QSet<qint64> mine = DemoSchema::ownersOf(m_store, QStringLiteral("users"), *req.user);
    bool everySchool = true;
    eachRow(m_store, "schools", [&](const JsonObject& s) { everySchool = everySchool && mine.contains(DemoJson::id(s)); });
    if (everySchool) return verdict;  // nothing here is another school's
    const auto othersOne = [&](const QString& collection, const QString& key) {
        if (collection.isEmpty() || key.trimmed().isEmpty()) return false;
        const auto record = m_store.find(collection, key.trimmed());
        if (!record) return false;  // the route answers what it does not find
        const QSet<qint64> owners = DemoSchema::ownersOf(m_store, collection, *record);
        return !owners.isEmpty() && !owners.intersects(mine);
    };
    const auto target = DemoSchema::routeTarget(route.pattern);
    const QString collection = target ? QString::fromLatin1(target->collection->name) : QString();
    const auto namesOthers = [&](const JsonObject& row) {
        for (const auto& entry : row) {
            const QString key = QString::fromUtf8(entry.key().data(), qsizetype(entry.key().size()));
            const QString named = DemoSchema::keyCollection(collection, key);
            if (named.isEmpty()) continue;
            const Json& v = entry.value();
            if (const JsonArray* list = v.if_array()) {
                for (const Json& item : *list)
                    if (!item.is_object() && othersOne(named, item.is_string() ? JsonValue::toQString(item.get_string()) : JsonText::toString(item)))
                        return true;
            } else if (!v.is_object() && !v.is_null() &&
                       othersOne(named, v.is_string() ? JsonValue::toQString(v.get_string()) : JsonText::toString(v))) {
                return true;
            }
        }
        return false;
    };
    bool others = req.degreeSchool && othersOne(QStringLiteral("degree_schools"), DemoJson::text(*req.degreeSchool, "uuid"));
    for (qsizetype i = 0; i < req.params.size() && !others; ++i)
        others = othersOne(DemoSchema::paramCollection(route.pattern, int(i)), req.params[i]);
    for (auto it = req.query.cbegin(); it != req.query.cend() && !others; ++it)
        others = othersOne(DemoSchema::keyCollection(collection, it.key()), it.value());
    if (!others && req.json && route.method != QLatin1String("GET")) {
        others = namesOthers(*req.json);
        for (const auto& entry : *req.json)
            if (const JsonArray* list = entry.value().if_array())
                for (const Json& item : *list)
                    if (const JsonObject* o = item.if_object(); o && !others) others = namesOthers(*o);
    }
    if (others) {
        verdict.refusal = refused();
        return verdict;
    }
    const auto keepRow = [store = &m_store, collection, mine](const JsonObject& row) {
        const QSet<qint64> owners = DemoSchema::ownersOf(*store, collection, row);
        return owners.isEmpty() || owners.intersects(mine);
    };
    if (verdict.keep)
        verdict.keep = [first = std::move(verdict.keep), keepRow](const JsonObject& row) { return first(row) && keepRow(row); };
    else
        verdict.keep = keepRow;
    return verdict;
}
