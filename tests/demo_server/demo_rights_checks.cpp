// Who may ask what of the demo back end. Each of the five demo accounts signs in to a demo school
// of its own (one seed, copied) and asks every route of the app's endpoint catalogue, with every
// verb the catalogue lists, as the contract walk does: what is outside the account's rights is
// refused (403, the French message in the error envelope, no data); what is inside is answered.
// A student and a teacher are also held to their own records: each route of theirs is asked once
// with their own ids (answered) and once with someone else's (refused).
#include "core/utils/json.h"
#include "demo_server/demo_api.h"
#include "demo_server/demo_server.h"
#include "demo_server/demo_store.h"
#include "support/endpoint_catalogue.h"
#include "support/write_bodies.h"

#include "demo_sign_up.h"

#include <httplib.h>

#include <boost/json.hpp>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace {

// The text every refusal carries: the one the app shows for a 403 without a message of its own.
const QString kRefused = QStringLiteral("Vous n'avez pas la permission d'effectuer cette action.");

// --- the rights, as the menus and pages of each role give them ---------------------------------

// A catalogue entry (by its name in the catalogue) inside a role's rights: the verbs (all those the
// catalogue lists when empty), and where the route names the user's records by its query or its
// body, the query and the body that name his own ("{class}": his class; see `kPlaceholders`).
// Asked without them, such a route is outside the role's rights.
struct Right {
    const char* entry;
    const char* verbs = "";
    const char* query = "";
    const char* body = "";
};
using Rights = std::vector<Right>;
// A right as the walk reads it.
struct Granted {
    QString entry, verbs, query, body;
    Granted(const Right& r)  // NOLINT: the tables are written as Right
        : entry(QString::fromLatin1(r.entry)),
          verbs(QString::fromLatin1(r.verbs)),
          query(QString::fromLatin1(r.query)),
          body(QString::fromLatin1(r.body)) {}
    Granted(QString e, QString v) : entry(std::move(e)), verbs(std::move(v)) {}
};

// Placeholders of the queries and bodies, and the collection of the record each names.
const QMap<QString, QString> kPlaceholders{
    {QStringLiteral("class"), QStringLiteral("class_rooms")},
    {QStringLiteral("course"), QStringLiteral("courses")},
    {QStringLiteral("student"), QStringLiteral("students")},
    {QStringLiteral("level"), QStringLiteral("levels")},
    {QStringLiteral("option"), QStringLiteral("options")},
    {QStringLiteral("degree"), QStringLiteral("degrees")},
    {QStringLiteral("self"), QStringLiteral("users")},
    {QStringLiteral("evaluation"), QStringLiteral("period_evaluations")},
    {QStringLiteral("examEvaluation"), QStringLiteral("exam_evaluations")},
};

// Every signed-in user: his session, his notifications, the school year and the app's version.
const Rights kEveryone{
    {"me"},
    {"logout"},
    {"changePassword"},
    {"changePasswordSendCode"},
    {"confirmRegistrationEmail"},
    {"sendRegistrationEmailCode"},
    {"registerStatus"},
    {"registerRemindAdmins"},
    {"devicePushTokens"},
    {"deactivateDevicePushToken"},
    {"notifications"},
    {"notification"},
    {"markNotificationRead"},
    {"markAllNotificationsRead"},
    {"customerSupport", "GET"},
    {"currentSchoolYear"},
    {"createDegree", "GET"},
    {"appVersion"},
    {"userDegreeAssignments", "GET", "user_id={self}"},
    // answered without a session at all (signing in and up)
    {"login"},
    {"matriculeLogin"},
    {"forgotPassword"},
    {"resetPassword"},
    {"register_"},
    {"cities", "GET"},
    {"activeRegimes"},
};

// Every member of the staff: the school flow, the dashboard, and the structure of the school that
// every page's filters read.
const Rights kStaffReads{
    {"classCombinations"},
    {"classRoomsContext"},
    {"coursesContext"},
    {"dashboardContext"},
    {"filtersContext"},
    {"schedulesContext"},
    {"activitiesByDegreeSchool"},
    {"teachersWeeklyHours"},
    {"untaughtCoursesByDegreeSchool"},
    {"courseStudyHoursConfig", "GET"},
    {"courseStudyHoursOverrides", "GET"},
    {"maxCoursesContext"},
    {"maxCoursesPdf"},
    {"teachersWeeklyHoursPdf"},
    {"mySchools"},
    {"schools", "GET"},
    {"schoolDetail", "GET"},
    {"schoolDegrees"},
    {"schoolLocalConnection"},
    {"degreeSchoolDetail", "GET"},
    {"degreeSchoolLogo", "getBytes"},
    {"degreeSchoolTimetableRules", "GET"},
    {"degreeSchoolTimetableRuleCourses"},
    {"schoolYears", "GET"},
    {"levels", "GET"},
    {"levelsByDegree"},
    {"options", "GET"},
    {"optionsByDegree"},
    {"optionDegreeSchools", "GET"},
    {"optionDegreeSchoolsByDegreeSchool"},
    {"optionDegreeSchoolsBySchoolYear"},
    {"terms", "GET"},
    {"termsByDegree"},
    {"periods", "GET"},
    {"periodsByDegree"},
    {"periodsByTerm"},
    {"exams", "GET"},
    {"examsByDegree"},
    {"examsByTerm"},
    {"studyDomainDetail", "GET"},
    {"studyDomainsByLevelAndOption"},
    {"studySubDomainsByLevelAndOption"},
    {"studyHours", "GET"},
    {"studyHoursByDegreeSchool"},
    {"studyDays", "GET"},
    {"studyDaysByDegreeSchool", "GET"},
    {"countries", "GET"},
    {"provinces", "GET"},
    {"regimes", "GET"},
    {"degreeDetail", "GET"},
    {"schoolYearEvents", "GET"},
    {"classRoomsByDegreeSchool"},
    {"announcements", "GET"},
    {"announcementDetail", "GET"},
    {"schedules", "GET"},
    {"schedulesClassPdf"},
    {"schedulesTeacherPdf"},
    {"schedulesInstitutionPdf"},
    {"schedulesAttributionsPdf"},
    {"schedulesTroncCommun", "GET"},
    {"schedulesUnassignedCourses"},
    {"schedulesTeacherPriority", "GET"},
    {"teacherAvailabilities", "GET"},
    {"teacherAvailabilitiesByDegreeSchool"},
    {"courses", "GET"},
    {"courseHolders", "GET"},
};

// The cashier: fees and payments, the treasury and its set-up, the payouts of validated pay runs
// (menus 11, 12, 13, 31 and 43 of the role rights). Editing or deleting a payment is the owner's,
// validating a treasury movement the prefect's.
const Rights kCashier{
    {"classRooms", "GET"},
    {"classRoomDetail", "GET"},
    {"classRoomUntaughtCourses", "GET"},
    {"courseDetail", "GET"},
    {"courseSchedulesContext"},
    {"students", "GET"},
    {"studentDetail", "GET"},
    {"studentByRegistrationNumber"},
    {"studentPaymentsContext"},
    {"currencies"},
    {"updateCurrency"},
    {"currenciesByDegreeSchool"},
    {"payments"},
    {"paymentsByClassInstallment"},
    {"paymentsByStudent"},
    {"feeTypes"},
    {"updateFeeType"},
    {"paymentInstallments"},
    {"updatePaymentInstallment"},
    {"paymentInstallmentsByFeeType"},
    {"classInstallments"},
    {"classInstallmentsByPaymentInstallment"},
    {"cashRegisters"},
    {"cashRegisterDetail"},
    {"cashRegisterMarkPrimary"},
    {"treasuryAccounts"},
    {"treasuryAccountDetail"},
    {"treasuryTransfers"},
    {"deleteTreasuryTransfer"},
    {"cashIns"},
    {"cashInDetail"},
    {"cashInsByDegreeSchool"},
    {"cashOuts"},
    {"cashOutDetail"},
    {"cashOutsByDegreeSchool"},
    {"loans"},
    {"loanDetail"},
    {"loansByDegreeSchool"},
    {"repayLoan"},
    {"financialDashboard"},
    {"financialCashFlow"},
    {"payrollConfirmations"},
    {"payrollPeriodConfirmations"},
    {"confirmPayrollDestination"},
    {"notifyPayrollRemaining"},
    {"settlePayrollDisbursementPayment"},
    {"revertPayrollDisbursementPayment"},
    {"payrollWithdrawalSlipPdf"},
    {"payrollAdvances", "GET"},
    {"userDegreeAssignmentsByDegreeSchool"},
};

// A teacher who holds no other role: the classes she is titular of or teaches in, the courses she
// holds, their students, evaluations, scores and roll calls, and what her pages read beside them
// (the fees tab of her class, her colleagues for the holders tab).
const Rights kTeacher{
    {"classRooms", "GET"},
    {"classRooms", "GET", "user_id={self}"},
    {"classRoomDetail", "GET"},
    {"classRoomUntaughtCourses", "GET"},
    {"classRoomBulletinsPdf"},
    {"classRoomBulletinsPdfAssemble"},
    {"classRoomBulletinsPdfAssembleFinish"},
    {"announcementsByClassRoom"},
    {"students", "GET", "class_room_id={class}"},
    {"studentDetail", "GET"},
    {"studentAttendanceContext"},
    {"studentEvaluations"},
    {"studentPaymentsContext"},
    {"studentSchedulesContext"},
    {"studentSchooling"},
    {"studentBulletinPdf"},
    {"announcementsByStudent"},
    {"paymentsByStudent"},
    {"courseDetail", "GET"},
    {"courseSchedulesContext"},
    {"courseMaterials"},
    {"courseMaterialDetail"},
    {"courseMaterialDownload"},
    {"courseGradingSheetPdf"},
    {"courseAiConversations"},
    {"courseAiConversation"},
    {"courseAiMessages"},
    {"maxPeriods", "GET"},
    {"maxExams", "GET"},
    {"periodEvaluations", "GET", "class_room_id={class}&course_id={course}"},
    {"periodEvaluations", "POST", "", R"({"class_room_id":"{class}","course_id":"{course}"})"},
    {"updatePeriodEvaluation"},
    {"examEvaluations", "GET", "class_room_id={class}&course_id={course}"},
    {"examEvaluations", "POST", "", R"({"class_room_id":"{class}","course_id":"{course}"})"},
    {"updateExamEvaluation"},
    {"periodEvaluationScores", "GET", "class_room_id={class}"},
    {"periodEvaluationScores", "POST", "", R"({"period_evaluation_id":"{evaluation}"})"},
    {"periodEvaluationScoresBulk", "POST", "", R"({"scores":[{"period_evaluation_id":"{evaluation}"}]})"},
    {"updatePeriodEvaluationScore"},
    {"examEvaluationScores", "GET", "class_room_id={class}"},
    {"examEvaluationScores", "POST", "", R"({"exam_evaluation_id":"{examEvaluation}"})"},
    {"examEvaluationScoresBulk", "POST", "", R"({"scores":[{"exam_evaluation_id":"{examEvaluation}"}]})"},
    {"updateExamEvaluationScore"},
    {"evaluations", "GET", "class_room_id={class}"},
    {"proclamations", "GET", "class_room_id={class}"},
    {"attendanceSessions", "POST", "", R"({"class_room_id":"{class}","course_id":"{course}"})"},
    {"attendanceSessionsContext", "GET", "class_room_id={class}"},
    {"attendanceSessionDetail"},
    {"payments", "GET"},
    {"paymentsByClassInstallment"},
    {"classInstallments", "GET"},
    {"classInstallmentsByPaymentInstallment"},
    {"feeTypes", "GET"},
    {"paymentInstallmentsByFeeType"},
    {"userDegreeAssignmentsByDegreeSchool"},
};

// A student: his own record and what hangs on it (registrations, scores and results, payments,
// attendance, timetable), his class and its courses with their materials and his conversations
// with the tutor, and the announcements addressed to him.
const Rights kStudent{
    {"studentMe"},
    {"studentMyClass"},
    {"studentMyPaymentsContext"},
    {"studentMySchedulesContext"},
    {"studentDetail", "GET"},
    {"studentAttendanceContext"},
    {"studentEvaluations"},
    {"studentPaymentsContext"},
    {"studentSchedulesContext"},
    {"studentSchooling"},
    {"studentBulletinPdf"},
    {"announcementsByStudent"},
    {"paymentsByStudent"},
    {"announcementsByClassRoom"},
    {"announcementDetail", "GET"},
    {"classRoomDetail", "GET"},
    {"classRoomUntaughtCourses", "GET"},
    {"courses", "GET", "level_id={level}&option_id={option}"},
    {"courseDetail", "GET"},
    {"courseSchedulesContext"},
    {"courseMaterials", "GET"},
    {"courseMaterialDownload"},
    {"courseAiConversations"},
    {"courseAiConversation"},
    {"courseAiMessages"},
    {"courseHolders", "GET", "class_room_id={class}"},
    {"studyDomainsByLevelAndOption"},
    {"studySubDomainsByLevelAndOption"},
    {"courseStudyHoursConfig", "GET", "degree_id={degree}"},
    {"courseStudyHoursOverrides", "GET", "level_id={level}&option_id={option}"},
    {"degreeSchoolLogo", "getBytes"},
};

// The platform, which the super administrator alone runs: schools and their approval, geography,
// regimes, degrees, the study-day catalogue, releases, the customer-support settings and alert
// addresses, the activity of every school.
const Rights kPlatform{
    {"pendingSchools"},
    {"approveSchool"},
    {"rejectSchool"},
    {"schoolPurge"},
    {"countries", "POST"},
    {"updateCountry"},
    {"provinces", "POST"},
    {"updateProvince"},
    {"cities", "POST"},
    {"updateCity"},
    {"regimes", "POST"},
    {"updateRegime"},
    {"createRegimeChief"},
    {"appReleases"},
    {"appRelease"},
    {"appReleasePublish"},
    {"registrationAlertEmails"},
    {"registrationAlertEmail"},
    {"customerSupport", "PUT"},
    {"createDegree", "POST"},
    {"degreeDetail", "PUT"},
    {"degreeDetail", "DELETE"},
    {"studyDays", "POST"},
    {"updateStudyDay"},
    {"activities"},
};

enum class Role {
    administrator,
    teacher,
    cashier,
    student,
    superAdministrator,
    // the other families of the role rights
    prefect,
    headmaster,
    accountant,
    humanResources,
    recovery,
    enrolment,
    secretary,
    discipline,
    promoter,
    visitor,
};

// The other role families, one account each. A family is asked every route like the five above;
// it is judged on the work of its own menus (answered), on what they do not hold (refused: the
// platform's routes, the work of the other families, and every write of a read-only family), and
// the rest of the catalogue on its answers only (never a server error).
struct Family {
    Role role;
    Rights inside;
    Rights outside;
    bool readOnly = false;
};
const Family kFamilies[] = {
    // the direction, which also validates the treasury's movements
    {Role::prefect,
     {{"approveCashIn"}, {"rejectCashIn"}, {"approveLoan"}, {"approveTreasuryTransfer"}, {"cashIns"}, {"students"},
      {"classRooms"}, {"announcements"}, {"payments"}, {"createUserWithPersonForDegreeSchool"}},
     {{"payrollRuns"}, {"payrollPeriods"}, {"updatePayment"}}},
    // the direction without the treasury
    {Role::headmaster,
     {{"students"}, {"classRooms"}, {"announcements"}, {"courseHolders"}, {"proclamations"}},
     {{"approveCashIn"}, {"approveLoan"}, {"approveTreasuryTransfer"}, {"cashIns"}, {"currencies", "POST"},
      {"payrollRuns"}}},
    {Role::accountant,
     {{"payments"}, {"cashIns"}, {"cashInsByDegreeSchool"}, {"currencies"}, {"feeTypes"}, {"financialDashboard"}},
     {{"students", "POST"}, {"classRooms", "POST"}, {"announcements", "POST"}, {"approveCashIn"},
      {"createUserWithPersonForDegreeSchool"}}},
    {Role::humanResources,
     {{"userDegreeAssignmentsByDegreeSchool"}, {"createUserWithPersonForDegreeSchool"}, {"payrollPeriods"},
      {"payrollRuns"}, {"payrollSettings", "GET"}},
     {{"payments"}, {"students"}, {"cashIns"}, {"announcements", "POST"}}},
    {Role::recovery,
     {{"classRooms", "GET"}, {"classRoomDetail", "GET"}, {"studyDaysByDegreeSchool", "GET"}},
     {{"payments", "POST"}, {"students", "POST"}, {"classRooms", "POST"}, {"announcements", "POST"}}},
    {Role::enrolment,
     {{"students"}, {"registerExistingStudent"}, {"studentDetail"}},
     {{"payments", "POST"}, {"classRooms", "POST"}, {"announcements", "POST"}, {"cashIns"}}},
    {Role::secretary,
     {{"students", "GET"}, {"announcements", "GET"}, {"classRooms", "GET"}},
     {{"students", "POST"}, {"announcements", "POST"}, {"payments", "POST"}}},
    {Role::discipline,
     {{"announcements"}},
     {{"students", "POST"}, {"payments", "POST"}, {"classRooms", "POST"}}},
    {Role::promoter, {{"students", "GET"}, {"proclamations"}, {"classRooms", "GET"}}, {}, true},
    {Role::visitor, {{"students", "GET"}, {"classRooms", "GET"}}, {}, true},
};
const Family* familyOf(Role role) {
    for (const Family& f : kFamilies)
        if (f.role == role) return &f;
    return nullptr;
}

struct Account {
    Role role;
    const char* name;
    const char* login;     // e-mail or matricule
    const char* password;  // empty: the matricule sign-in
};
const Account kAccounts[] = {
    {Role::administrator, "administrateur", "admin@ecole-demo.test", "demo-admin"},
    {Role::teacher, "enseignante", "enseignant@ecole-demo.test", "demo-prof"},
    {Role::cashier, "caissier", "caisse@ecole-demo.test", "demo-caisse"},
    {Role::student, "élève", "DEMO-0001", ""},
    {Role::superAdministrator, "super administrateur", "superadmin@ecole-demo.test", "demo-super"},
    {Role::prefect, "préfet", "direction@ecole-demo.test", "demo-direction"},
    {Role::headmaster, "proviseur", "proviseur@ecole-demo.test", "demo-proviseur"},
    {Role::accountant, "comptable", "comptable@ecole-demo.test", "demo-comptable"},
    {Role::humanResources, "ressources humaines", "rh@ecole-demo.test", "demo-rh"},
    {Role::recovery, "recouvrement", "recouvrement@ecole-demo.test", "demo-recouvrement"},
    {Role::enrolment, "inscriptions", "inscriptions@ecole-demo.test", "demo-inscriptions"},
    {Role::secretary, "secrétariat", "secretariat@ecole-demo.test", "demo-secretariat"},
    {Role::discipline, "discipline", "discipline@ecole-demo.test", "demo-discipline"},
    {Role::promoter, "promoteur", "promoteur@ecole-demo.test", "demo-promoteur"},
    {Role::visitor, "visiteur", "visiteur@ecole-demo.test", "demo-visiteur"},
};

// --- the demo school, seeded once -----------------------------------------------------------------

// What the seed lacks to show the rights: a class the teacher does not teach, with a student and
// his payment; an attendance session of the teacher's and one of that class; an announcement for
// the teachers only; a school the administrator does not work in.
struct Fixture {
    QString otherClass, otherStudent, teachersOnlyAnnouncement, otherSchool;
    QString herSession, othersSession;
    JsonObject titularClass;  // the teacher's: DEMO-0001's class
    JsonObject taughtClass;   // one where she teaches mathematics and is not the titular
};

qint64 idOf(const JsonObject& row) { return DemoJson::id(row); }
QString uuidOf(const JsonObject& row) { return DemoJson::text(row, "uuid"); }

Fixture addFixture(DemoStore& store) {
    Fixture f;
    const auto first = [&](const char* collection, const DemoStore::Predicate& keep = {}) {
        const std::vector<JsonObject> rows = store.select(QString::fromLatin1(collection), keep);
        return rows.empty() ? JsonObject() : rows.front();
    };
    const JsonObject teacher = first("users", [](const JsonObject& u) {
        return DemoJson::text(u, "email") == QLatin1String("enseignant@ecole-demo.test");
    });
    const JsonObject student = first(
        "students", [](const JsonObject& s) { return DemoJson::text(s, "matricule") == QLatin1String("DEMO-0001"); });
    const JsonObject room = *store.findById(QStringLiteral("class_rooms"), DemoJson::id(student, "class_room_id"));
    const qint64 section = DemoJson::id(room, "degree_school_id");
    const JsonObject admin = first("users", [](const JsonObject& u) {
        return DemoJson::text(u, "email") == QLatin1String("admin@ecole-demo.test");
    });
    // A class of the section whose titular is the administrator and where nobody holds a course.
    JsonObject other = room;
    other.erase("id");
    other.erase("uuid");
    other["code"] = "9Z";
    other["title"] = "Classe sans l'enseignante";
    other["user_id"] = idOf(admin);
    const JsonObject otherRoom = store.insert(QStringLiteral("class_rooms"), other).record;
    f.otherClass = uuidOf(otherRoom);
    JsonObject pupil{{"person", {{"first_name", "Autre"}, {"last_name", "Élève"}, {"full_name", "Élève Autre"}}},
                     {"matricule", "DEMO-9999"},
                     {"registration_number", "DEMO-9999"},
                     {"degree_school_id", section},
                     {"class_room_id", idOf(otherRoom)},
                     {"school_year_id", DemoJson::id(room, "school_year_id")}};
    const JsonObject otherPupil = store.insert(QStringLiteral("students"), pupil).record;
    f.otherStudent = uuidOf(otherPupil);
    store.insert(QStringLiteral("registrations"), {{"student_id", idOf(otherPupil)},
                                                   {"class_room_id", idOf(otherRoom)},
                                                   {"degree_school_id", section},
                                                   {"status", "active"},
                                                   {"school_year_id", DemoJson::id(room, "school_year_id")}});
    const JsonObject somePayment = first("payments");
    JsonObject payment = somePayment;
    payment.erase("id");
    payment.erase("uuid");
    payment["student_id"] = idOf(otherPupil);
    payment["degree_school_id"] = section;
    store.insert(QStringLiteral("payments"), payment);
    f.titularClass = room;
    f.taughtClass = first("class_rooms", [&](const JsonObject& r) {
        return DemoJson::id(r, "user_id") != idOf(teacher) && DemoJson::id(r, "degree_school_id") == section &&
               idOf(r) != idOf(otherRoom);
    });
    const JsonObject maths = first("course_holders", [&](const JsonObject& h) {
        return DemoJson::id(h, "user_id") == idOf(teacher) && DemoJson::id(h, "class_room_id") == idOf(f.taughtClass);
    });
    f.herSession =
        uuidOf(store
                   .insert(QStringLiteral("attendance_sessions"), {{"class_room_id", idOf(f.taughtClass)},
                                                                   {"course_id", DemoJson::id(maths, "course_id")},
                                                                   {"degree_school_id", section},
                                                                   {"attendance_date", "2026-01-05"}})
                   .record);
    f.othersSession = uuidOf(store
                                 .insert(QStringLiteral("attendance_sessions"), {{"class_room_id", idOf(otherRoom)},
                                                                                 {"degree_school_id", section},
                                                                                 {"attendance_date", "2026-01-05"}})
                                 .record);
    // For the teachers: every teacher of the school by name.
    JsonArray recipients;
    for (const JsonObject& u : store.select(QStringLiteral("users"), [](const JsonObject& u) {
             const QString roles = JsonText::toString(u.at("roles"));
             return roles.contains(QLatin1String("\"teacher\""));
         }))
        recipients.push_back(JsonObject{{"recipient_type", "App\\Models\\User"}, {"recipient_id", idOf(u)}});
    f.teachersOnlyAnnouncement =
        uuidOf(store
                   .insert(QStringLiteral("announcements"), {{"title", "Conseil des enseignants"},
                                                             {"content", "[]"},
                                                             {"degree_school_id", section},
                                                             {"user_id", idOf(admin)},
                                                             {"recipients", recipients},
                                                             {"target", "teachers"}})
                   .record);
    f.otherSchool = uuidOf(
        store.insert(QStringLiteral("schools"), {{"name", "Autre école"}, {"registration_status", "approved"}}).record);
    return f;
}

class SeededSchool {
public:
    static SeededSchool& instance() {
        static SeededSchool school;
        return school;
    }
    bool ok() const { return m_ok; }
    const Fixture& fixture() const { return m_fixture; }
    // A copy of the seeded data folder in `dir`.
    bool copyTo(const QString& dir) const {
        for (const QString& name : QDir(m_dir.path()).entryList(QDir::Files))
            if (!QFile::copy(m_dir.path() + u'/' + name, dir + u'/' + name)) return false;
        return true;
    }

private:
    SeededSchool() {
        DemoServer::Options options;
        options.port = 0;
        options.dataDir = m_dir.path();
        DemoServer server(options);
        m_fixture = addFixture(server.store());
        m_ok = m_dir.isValid();
    }
    QTemporaryDir m_dir;
    Fixture m_fixture;
    bool m_ok = false;
};

// --- one account on a school of its own --------------------------------------------------------

struct Reply {
    int status = 0;
    QByteArray body;
    std::optional<Json> json;
};

class AccountSession {
public:
    explicit AccountSession(const Account& account) : m_account(account) {
        if (!startServer()) return;
        const std::string login = m_account.password[0] ? std::string(R"({"email":")") + m_account.login +
                                                              R"(","password":")" + m_account.password + R"("})"
                                                        : std::string(R"({"matricule":")") + m_account.login + R"("})";
        open(send("POST", m_account.password[0] ? "/login" : "/auth/matricule/login", login), 200);
    }
    // The owner of a school signed up under `email`, which waits for the platform's approval.
    explicit AccountSession(const QString& email) : m_account{Role::administrator, "nouvelle école", "", ""} {
        if (!startServer()) return;
        open(send("POST", "/register", signUpBody(store(), email, QStringLiteral("École Les Palmiers"))), 201);
    }

    bool signedIn() const { return !m_token.empty(); }
    DemoStore& store() const { return m_server->store(); }
    const JsonObject& user() const { return m_user; }
    QString section() const { return QString::fromStdString(m_section); }

    Reply send(const std::string& method, const std::string& path, const std::string& body = {}) const {
        httplib::Client client("127.0.0.1", m_server->port());
        client.set_read_timeout(60);
        httplib::Headers headers{{"Accept", "application/json"}};
        if (!m_token.empty()) headers.emplace("Authorization", "Bearer " + m_token);
        if (!m_section.empty()) headers.emplace("X-Degree-School-Id", m_section);
        const std::string url = "/api/v1" + path;
        httplib::Result res = method == "GET"    ? client.Get(url, headers)
                              : method == "POST" ? client.Post(url, headers, body, "application/json")
                              : method == "PUT"  ? client.Put(url, headers, body, "application/json")
                                                 : client.Delete(url, headers, body, "application/json");
        Reply out;
        if (!res) return out;
        out.status = res->status;
        out.body = QByteArray::fromStdString(res->body);
        out.json = JsonText::parse(out.body);
        return out;
    }

private:
    // A server of its own on a copy of the seeded school.
    bool startServer() {
        if (!m_dir.isValid() || !SeededSchool::instance().ok() || !SeededSchool::instance().copyTo(m_dir.path()))
            return false;
        DemoServer::Options options;
        options.port = 0;
        options.dataDir = m_dir.path();
        m_server = std::make_unique<DemoServer>(options);
        if (!m_server->bind()) return false;
        m_server->start();
        return true;
    }
    // The session a sign-in or a sign-up answered.
    void open(const Reply& r, int expected) {
        const JsonObject* data = r.json && r.json->is_object() ? r.json->at("data").if_object() : nullptr;
        if (r.status != expected || !data) return;
        m_token = DemoJson::text(*data, "access_token").toStdString();
        const JsonObject& user = data->at("user").as_object();
        m_user = user;
        if (const JsonObject* ds = DemoJson::object(user, "primary_degree_school"))
            m_section = DemoJson::text(*ds, "uuid").toStdString();
    }

    Account m_account;
    QTemporaryDir m_dir;
    std::unique_ptr<DemoServer> m_server;
    std::string m_token, m_section;
    JsonObject m_user;
};

// The records a route names for one account: its own where it has any of that kind, someone
// else's for the same kind, or else one of the working section's.
class Ids {
public:
    Ids(const AccountSession& session, Role role, const Fixture& fixture) : m_session(session) {
        DemoStore& store = session.store();
        const JsonObject& user = session.user();
        const qint64 userId = DemoJson::id(user);
        m_section = store.find(QStringLiteral("degree_schools"), session.section()).value_or(JsonObject());
        const auto one = [&](const QString& collection, const DemoStore::Predicate& keep) {
            const std::vector<JsonObject> rows = store.select(collection, keep);
            return rows.empty() ? QString() : uuidOf(rows.front());
        };
        const auto byId = [&](const QString& collection, qint64 id) {
            const auto row = store.findById(collection, id);
            return row ? uuidOf(*row) : QString();
        };
        if (role == Role::student) {
            const JsonObject me = *store.findById(QStringLiteral("students"), DemoJson::id(user, "student_id"));
            const JsonObject room = *store.findById(QStringLiteral("class_rooms"), DemoJson::id(me, "class_room_id"));
            const qint64 level = DemoJson::id(room, "level_id"), option = DemoJson::id(room, "option_id");
            const JsonObject section =
                *store.findById(QStringLiteral("degree_schools"), DemoJson::id(room, "degree_school_id"));
            own(QStringLiteral("students"), uuidOf(me), one(QStringLiteral("students"), [&](const JsonObject& s) {
                    return DemoJson::id(s, "class_room_id") != idOf(room);
                }));
            own(QStringLiteral("class_rooms"), uuidOf(room),
                one(QStringLiteral("class_rooms"),
                    [&](const JsonObject& r) { return DemoJson::id(r, "level_id") != level; }));
            own(QStringLiteral("courses"),
                one(QStringLiteral("courses"),
                    [&](const JsonObject& c) {
                        return DemoJson::id(c, "level_id") == level && DemoJson::id(c, "option_id") == option;
                    }),
                one(QStringLiteral("courses"),
                    [&](const JsonObject& c) { return DemoJson::id(c, "level_id") != level; }));
            own(QStringLiteral("levels"), byId(QStringLiteral("levels"), level),
                one(QStringLiteral("levels"), [&](const JsonObject& l) { return idOf(l) != level; }));
            own(QStringLiteral("options"), byId(QStringLiteral("options"), option),
                one(QStringLiteral("options"), [&](const JsonObject& o) { return idOf(o) != option; }));
            own(QStringLiteral("degrees"), byId(QStringLiteral("degrees"), DemoJson::id(section, "degree_id")),
                one(QStringLiteral("degrees"),
                    [&](const JsonObject& d) { return idOf(d) != DemoJson::id(section, "degree_id"); }));
            own(QStringLiteral("degree_schools"), uuidOf(section),
                one(QStringLiteral("degree_schools"), [&](const JsonObject& d) { return idOf(d) != idOf(section); }));
            own(QStringLiteral("announcements"),
                one(QStringLiteral("announcements"),
                    [&](const JsonObject& a) {
                        return DemoJson::id(a, "degree_school_id") == idOf(section) && a.contains("published_at");
                    }),
                fixture.teachersOnlyAnnouncement);
            own(QStringLiteral("users"), uuidOf(user),
                one(QStringLiteral("users"), [&](const JsonObject& u) { return idOf(u) != userId; }));
        } else if (role == Role::teacher) {
            // Her class: one where she holds mathematics without being its titular (a titular reads every
            // course of her class); French there is another's.
            const qint64 room = idOf(fixture.taughtClass);
            const JsonObject pupil =
                store
                    .select(QStringLiteral("students"),
                            [&](const JsonObject& s) { return DemoJson::id(s, "class_room_id") == room; })
                    .front();
            const auto holder = [&](bool hers) {
                const std::vector<JsonObject> rows =
                    store.select(QStringLiteral("course_holders"), [&](const JsonObject& h) {
                        return DemoJson::id(h, "class_room_id") == room &&
                               (DemoJson::id(h, "user_id") == userId) == hers;
                    });
                return rows.front();
            };
            const JsonObject mine = holder(true), theirs = holder(false);
            const qint64 course = DemoJson::id(mine, "course_id"), other = DemoJson::id(theirs, "course_id");
            own(QStringLiteral("class_rooms"), byId(QStringLiteral("class_rooms"), room), fixture.otherClass);
            own(QStringLiteral("students"), uuidOf(pupil), fixture.otherStudent);
            own(QStringLiteral("courses"), byId(QStringLiteral("courses"), course),
                byId(QStringLiteral("courses"), other));
            own(QStringLiteral("course_holders"), uuidOf(mine), uuidOf(theirs));
            own(QStringLiteral("users"), uuidOf(user),
                one(QStringLiteral("users"), [&](const JsonObject& u) { return idOf(u) != userId; }));
            for (const QString& kind : {QStringLiteral("period"), QStringLiteral("exam")}) {
                const QString evaluations = kind + QStringLiteral("_evaluations");
                const auto evaluation = [&](qint64 c) {
                    return one(evaluations, [&](const JsonObject& e) {
                        return DemoJson::id(e, "class_room_id") == room && DemoJson::id(e, "course_id") == c;
                    });
                };
                own(evaluations, evaluation(course), evaluation(other));
                const auto score = [&](const QString& e) {
                    const qint64 id = idOf(*store.find(evaluations, e));
                    return one(kind + QStringLiteral("_evaluation_scores"), [&](const JsonObject& s) {
                        return DemoJson::id(s, (kind + QStringLiteral("_evaluation_id")).toUtf8().constData()) == id;
                    });
                };
                own(kind + QStringLiteral("_evaluation_scores"), score(evaluation(course)), score(evaluation(other)));
            }
            own(QStringLiteral("attendance_sessions"), fixture.herSession, fixture.othersSession);
        }
        m_userId = userId;
        m_self = uuidOf(user);
    }

    bool owns(const QString& collection) const { return m_own.contains(collection); }
    QString self() const { return m_self; }
    bool has(const QString& collection) const { return m_session.store().count(collection) > 0; }
    // The record of `collection` for the ask: `mine` picks between the account's own and another's
    // where the account owns some of that kind.
    QString of(const QString& collection, bool mine) const {
        if (const auto it = m_own.constFind(collection); it != m_own.cend()) return mine ? it->first : it->second;
        DemoStore& store = m_session.store();
        const qint64 section = idOf(m_section);
        std::vector<JsonObject> rows = store.select(collection);
        std::stable_sort(rows.begin(), rows.end(), [&](const JsonObject& a, const JsonObject& b) {
            const int ra =
                (DemoJson::id(a, "degree_school_id") == section) * 2 + (DemoJson::id(a, "user_id") == m_userId);
            const int rb =
                (DemoJson::id(b, "degree_school_id") == section) * 2 + (DemoJson::id(b, "user_id") == m_userId);
            return ra > rb;
        });
        return rows.empty() ? QStringLiteral("00000000-0000-4000-8000-000000000000") : uuidOf(rows.front());
    }
    QString matricule() const {
        const std::vector<JsonObject> rows = m_session.store().select(QStringLiteral("students"));
        return DemoJson::text(rows.front(), "matricule");
    }

private:
    void own(const QString& collection, const QString& mine, const QString& theirs) {
        if (!mine.isEmpty() && !theirs.isEmpty()) m_own.insert(collection, {mine, theirs});
    }
    const AccountSession& m_session;
    JsonObject m_section;
    qint64 m_userId = 0;
    QString m_self;
    QHash<QString, std::pair<QString, QString>> m_own;
};

// --- the walk ------------------------------------------------------------------------------------

struct Ask {
    QString entry, verb, method, path;
    std::string body;
    bool inside = false;
    QString why;  // "ses propres enregistrements", "ceux d'un autre", …
    bool judged = true;  // false: a route of another family's work, judged on its answer alone
};

QString methodOf(const QString& verb) {
    if (verb == QLatin1String("getBytes")) return QStringLiteral("GET");
    if (verb == QLatin1String("postBytes") || verb == QLatin1String("uploadBytes")) return QStringLiteral("POST");
    return verb;
}

bool verbListed(const QString& verbs, const QString& verb) {
    return verbs.isEmpty() || verbs.split(u' ', Qt::SkipEmptyParts).contains(verb) ||
           (verbs == QLatin1String("GET") && verb == QLatin1String("getBytes"));
}

std::vector<Granted> rightsOf(Role role, const QList<CatalogueRoute>& catalogue) {
    std::vector<Granted> out(kEveryone.begin(), kEveryone.end());
    const auto add = [&](const Rights& more) { out.insert(out.end(), more.begin(), more.end()); };
    switch (role) {
        case Role::superAdministrator:
        case Role::administrator:
            // Every entry, but the platform's for the administrator.
            for (const auto& route : catalogue)
                for (const QString& verb : route.verbs) {
                    const bool platform = std::any_of(kPlatform.begin(), kPlatform.end(), [&](const Right& r) {
                        return QLatin1String(r.entry) == route.name && verbListed(QString::fromLatin1(r.verbs), verb);
                    });
                    if (role == Role::superAdministrator || !platform) out.emplace_back(route.name, verb);
                }
            break;
        case Role::cashier:
            add(kStaffReads);
            add(kCashier);
            break;
        case Role::teacher:
            add(kStaffReads);
            add(kTeacher);
            break;
        case Role::student:
            add(kStudent);
            break;
        default:
            add(kStaffReads);
            add(familyOf(role)->inside);
            break;
    }
    return out;
}

bool matchesAny(const Rights& rights, const QString& entry, const QString& verb) {
    return std::any_of(rights.begin(), rights.end(), [&](const Right& r) {
        return QLatin1String(r.entry) == entry && verbListed(QString::fromLatin1(r.verbs), verb);
    });
}

// Whether an ask outside a family's rights is judged (refused): the platform's routes, the work
// of the other families it names, and any write of a read-only family (a document made on
// demand writes nothing). The five accounts are judged on every route.
bool judgedOutside(Role role, const QString& entry, const QString& verb) {
    const Family* family = familyOf(role);
    if (!family) return true;
    const bool write = methodOf(verb) != QLatin1String("GET") && verb != QLatin1String("postBytes");
    return matchesAny(kPlatform, entry, verb) || matchesAny(family->outside, entry, verb) ||
           (family->readOnly && write && !matchesAny(kEveryone, entry, verb));
}

// A write's body as the feature builds it (the round trip's fixture), with the records the ask
// names: the account's own when `mine`, else another's, and a new uuid for the record it makes.
std::string bodyFor(const QMap<QString, Json>& bodies, const QString& verb, const QString& entry, const Ids& ids, bool mine) {
    const auto it = bodies.constFind(verb + u' ' + entry);
    if (it == bodies.cend()) return "{}";
    const Json body = WriteBodies::filled(*it, [&](const QString& collection) {
        if (collection == QLatin1String("new")) return QUuid::createUuid().toString(QUuid::WithoutBraces);
        return ids.of(collection, mine);
    });
    return JsonText::toBytes(body).toStdString();
}

QString substitute(QString text, const Ids& ids, bool mine) {
    if (!ids.owns(QStringLiteral("users"))) text.replace(QStringLiteral("{self}"), ids.self());
    for (auto it = kPlaceholders.cbegin(); it != kPlaceholders.cend(); ++it)
        text.replace(u'{' + it.key() + u'}', ids.of(it.value(), mine));
    return text;
}

bool namesOwned(const QString& text, const Ids& ids) {
    for (auto it = kPlaceholders.cbegin(); it != kPlaceholders.cend(); ++it)
        if (text.contains(u'{' + it.key() + u'}') && ids.owns(it.value())) return true;
    return false;
}

// Every ask of one account over the catalogue: the plain route with the ids of its section,
// and, for its own records, once with them and once with another's.
std::vector<Ask> asksOf(Role role, const QList<CatalogueRoute>& catalogue, const Ids& ids,
                        const QMap<QString, Json>& bodies) {
    const std::vector<Granted> rights = rightsOf(role, catalogue);
    std::vector<Ask> out;
    for (const auto& route : catalogue) {
        // The path with the records it names; `owned` tells whether one of them is of a kind the
        // account owns records of.
        bool owned = false;
        const auto pathWith = [&](bool mine) {
            QStringList segments = route.path.split(u'/', Qt::SkipEmptyParts);
            for (qsizetype i = 0; i < segments.size(); ++i) {
                if (!segments[i].startsWith(u'{')) continue;
                const QString param = segments[i].mid(1, segments[i].size() - 2);
                if (param == QLatin1String("registrationNumber")) {
                    segments[i] = ids.matricule();
                    continue;
                }
                const QStringList collections = EndpointCatalogue::collectionsFor(param, segments.mid(0, i));
                QString collection = collections.value(0);
                for (const QString& c : collections)
                    if (ids.has(c)) {
                        collection = c;
                        break;
                    }
                for (const QString& c : collections)
                    if (ids.owns(c)) collection = c;
                if (ids.owns(collection)) owned = true;
                segments[i] = ids.of(collection, mine);
            }
            return u'/' + segments.join(u'/');
        };
        for (const QString& verb : route.verbs) {
            const QString method = methodOf(verb);
            std::vector<const Granted*> matching;
            for (const Granted& r : rights)
                if (r.entry == route.name && verbListed(r.verbs, verb)) matching.push_back(&r);
            owned = false;
            const QString mine = pathWith(true), theirs = pathWith(false);
            const bool pathOwned = owned;
            // The plain ask: inside when a right names the entry without a query or body of its own.
            const bool plainInside = std::any_of(matching.begin(), matching.end(), [](const Granted* r) {
                return r->query.isEmpty() && r->body.isEmpty();
            });
            // Its body names the account's own records where the ask is inside, another's where not.
            const bool noBody = method == QLatin1String("GET") || method == QLatin1String("DELETE");
            const std::string plainBody = noBody ? std::string() : bodyFor(bodies, verb, route.name, ids, plainInside);
            const bool judged = plainInside || judgedOutside(role, route.name, verb);
            out.push_back({route.name, verb, method, mine, plainBody, plainInside,
                           pathOwned ? QStringLiteral("ses propres enregistrements") : QString(), judged});
            if (pathOwned)
                out.push_back({route.name, verb, method, theirs,
                               noBody ? std::string() : bodyFor(bodies, verb, route.name, ids, false), false,
                               QStringLiteral("ceux d'un autre")});
            for (const Granted* r : matching) {
                if (r->query.isEmpty() && r->body.isEmpty()) continue;
                const QString& query = r->query;
                const QString& body = r->body;
                const QString suffix = query.isEmpty() ? QString() : u'?' + substitute(query, ids, true);
                out.push_back({route.name, verb, method, mine + suffix,
                               body.isEmpty() ? plainBody : substitute(body, ids, true).toStdString(), true,
                               QStringLiteral("ses propres enregistrements")});
                if (namesOwned(query + body, ids)) {
                    const QString otherSuffix = query.isEmpty() ? QString() : u'?' + substitute(query, ids, false);
                    out.push_back({route.name, verb, method, mine + otherSuffix,
                                   body.isEmpty() ? plainBody : substitute(body, ids, false).toStdString(), false,
                                   QStringLiteral("ceux d'un autre")});
                }
            }
        }
    }
    // Reads first, then writes, deletions, and the sign-out last.
    const auto phase = [](const Ask& a) {
        if (a.entry == QLatin1String("logout")) return 3;
        if (a.method == QLatin1String("GET")) return 0;
        return a.method == QLatin1String("DELETE") ? 2 : 1;
    };
    std::stable_sort(out.begin(), out.end(), [&](const Ask& a, const Ask& b) { return phase(a) < phase(b); });
    return out;
}

// A refusal as the app reads one: 403, the error envelope with the French message, no data.
bool isRefusal(const Reply& r) {
    const JsonObject* o = r.json ? r.json->if_object() : nullptr;
    return r.status == 403 && o && o->contains("success") && o->at("success") == false &&
           DemoJson::text(*o, "message") == kRefused && !o->contains("data");
}

const Catalogue& catalogue() {
    static const Catalogue c = EndpointCatalogue::read();
    return c;
}

class DemoRightsWalk : public ::testing::TestWithParam<Account> {};

TEST_P(DemoRightsWalk, EveryCatalogueRoute_AnswersInsideTheRolesRights_AndRefusesTheRest) {
    // given the catalogue as the app's source writes it, and the account on a school of its own
    ASSERT_EQ(catalogue().unreadable, QStringList());
    ASSERT_GT(catalogue().routes.size(), 100);
    const Account& account = GetParam();
    AccountSession session(account);
    ASSERT_TRUE(session.signedIn()) << account.name;
    const Ids ids(session, account.role, SeededSchool::instance().fixture());

    // when it asks every route with every verb the catalogue lists, each write with the body its
    // feature builds
    const QMap<QString, Json> bodies = WriteBodies::read();
    ASSERT_FALSE(bodies.isEmpty()) << WriteBodies::fixtureFile().toStdString();
    QStringList leaks, refusals, errors;
    int inside = 0, outside = 0, unjudged = 0;
    for (const Ask& ask : asksOf(account.role, catalogue().routes, ids, bodies)) {
        const Reply r = session.send(ask.method.toStdString(), ask.path.toStdString(), ask.body);
        const QString what = QStringLiteral("%1 %2 (%3 %4%5)")
                                 .arg(ask.method, ask.path, ask.entry, ask.verb,
                                      ask.why.isEmpty() ? QString() : QStringLiteral(", ") + ask.why);
        // no ask, inside the rights or not, breaks the server
        if (r.status >= 500 || r.status == 0)
            errors << QStringLiteral("%1 : %2 %3").arg(r.status).arg(what, QString::fromUtf8(r.body.left(160)));
        if (!ask.judged) {
            ++unjudged;
        } else if (ask.inside) {
            ++inside;
            if (r.status == 403 || r.status == 401) refusals << QStringLiteral("%1 : %2").arg(r.status).arg(what);
        } else {
            ++outside;
            if (!isRefusal(r))
                leaks << QStringLiteral("%1 : %2 %3").arg(r.status).arg(what, QString::fromUtf8(r.body.left(120)));
        }
    }
    std::printf("[droits] %s : %d demandes dans ses droits, %d hors de ses droits, %d du travail d'autres familles\n",
                account.name, inside, outside, unjudged);

    // then nothing outside its rights answers, and everything inside does
    EXPECT_TRUE(leaks.isEmpty()) << account.name << " : réponses hors de ses droits :\n"
                                 << leaks.join(u'\n').toStdString();
    EXPECT_TRUE(refusals.isEmpty()) << account.name << " : refus dans ses droits :\n"
                                    << refusals.join(u'\n').toStdString();
    EXPECT_TRUE(errors.isEmpty()) << account.name << " : erreurs du serveur :\n" << errors.join(u'\n').toStdString();
}

std::string accountName(const ::testing::TestParamInfo<Account>& info) {
    switch (info.param.role) {
        case Role::administrator:
            return "Administrator";
        case Role::teacher:
            return "Teacher";
        case Role::cashier:
            return "Cashier";
        case Role::student:
            return "Student";
        case Role::superAdministrator:
            break;
        case Role::prefect:
            return "Prefect";
        case Role::headmaster:
            return "Headmaster";
        case Role::accountant:
            return "Accountant";
        case Role::humanResources:
            return "HumanResources";
        case Role::recovery:
            return "Recovery";
        case Role::enrolment:
            return "Enrolment";
        case Role::secretary:
            return "Secretary";
        case Role::discipline:
            return "Discipline";
        case Role::promoter:
            return "Promoter";
        case Role::visitor:
            return "Visitor";
    }
    return "SuperAdministrator";
}

INSTANTIATE_TEST_SUITE_P(EveryDemoAccount, DemoRightsWalk, ::testing::ValuesIn(kAccounts), accountName);

// The reads a careful server refuses a student's token, seen in the real program: the whole
// list of students, another student's results, payments and profile, an announcement for the
// teachers only. His own answer.
TEST(DemoRights, TheStudentsToken_ReadsHisOwnRecords_AndNoOneElses) {
    AccountSession session(kAccounts[3]);
    ASSERT_TRUE(session.signedIn());
    const Ids ids(session, Role::student, SeededSchool::instance().fixture());
    const std::string me = ids.of(QStringLiteral("students"), true).toStdString();
    const std::string other = ids.of(QStringLiteral("students"), false).toStdString();
    const std::string teachersOnly = SeededSchool::instance().fixture().teachersOnlyAnnouncement.toStdString();
    for (const std::string& path : {std::string("/students?paginate=false"), "/students/" + other + "/evaluations",
                                    "/students/" + other + "/payments-context", "/students/" + other,
                                    "/announcements/" + teachersOnly, std::string("/announcements")}) {
        const Reply r = session.send("GET", path);
        EXPECT_TRUE(isRefusal(r)) << path << " : " << r.status << ' ' << r.body.left(200).toStdString();
    }
    for (const std::string& path : {"/students/" + me + "/evaluations", "/students/" + me + "/payments-context",
                                    "/students/" + me, std::string("/students/my-payments-context")}) {
        const Reply r = session.send("GET", path);
        EXPECT_EQ(r.status, 200) << path;
        EXPECT_TRUE(r.json && r.json->at("data").is_object()) << path;
    }
}

// A titular reads every course of her class (its grading sheet gathers them) but scores only
// the courses she holds; in a class she only teaches in, the other courses are not hers at all.
TEST(DemoRights, TheTitular_ReadsEveryCourseOfHerClass_AndWritesTheScoresOfHersOnly) {
    const Fixture& fixture = SeededSchool::instance().fixture();
    AccountSession teacher(kAccounts[1]);
    ASSERT_TRUE(teacher.signedIn());
    DemoStore& store = teacher.store();
    const qint64 me = DemoJson::id(teacher.user());
    const auto othersCourseIn = [&](const JsonObject& room) {
        return store
            .select(QStringLiteral("course_holders"),
                    [&](const JsonObject& h) {
                        return DemoJson::id(h, "class_room_id") == idOf(room) && DemoJson::id(h, "user_id") != me;
                    })
            .front();
    };
    const auto evaluationsOf = [&](const JsonObject& room) {
        const auto course = store.findById(QStringLiteral("courses"), DemoJson::id(othersCourseIn(room), "course_id"));
        return "/period-evaluations?class_room_id=" + uuidOf(room).toStdString() +
               "&course_id=" + uuidOf(*course).toStdString();
    };
    const Reply titular = teacher.send("GET", evaluationsOf(fixture.titularClass));
    EXPECT_EQ(titular.status, 200) << titular.body.left(200).toStdString();
    EXPECT_TRUE(isRefusal(teacher.send("GET", evaluationsOf(fixture.taughtClass))));
    const JsonObject holder = othersCourseIn(fixture.titularClass);
    const std::vector<JsonObject> scores =
        store.select(QStringLiteral("period_evaluation_scores"), [&](const JsonObject& sc) {
            return DemoJson::id(sc, "class_room_id") == idOf(fixture.titularClass) &&
                   DemoJson::id(sc, "course_id") == DemoJson::id(holder, "course_id");
        });
    ASSERT_FALSE(scores.empty());
    EXPECT_TRUE(isRefusal(
        teacher.send("PUT", "/period-evaluation-scores/" + uuidOf(scores.front()).toStdString(), R"({"score":1})")));
}

// A create whose answer was lost is looked up by the uuid the app gave it, under the create's own
// path: the record, to whoever may create it (and 404 for a uuid nothing holds); before these
// routes the look-up was answered 405, or 404, and a regime chief sent again was refused as an
// e-mail already used.
TEST(DemoRights, ALostCreate_IsFoundByItsClientUuid_ByWhoeverMayCreateIt) {
    struct Create {
        int account;  // in kAccounts
        std::string path;
        std::function<std::string(DemoStore&, const std::string& uuid)> body;
    };
    const Fixture& fixture = SeededSchool::instance().fixture();
    const auto anyUuid = [](DemoStore& store, const char* collection) {
        return uuidOf(store.select(QString::fromLatin1(collection)).front()).toStdString();
    };
    std::vector<Create> creates{
        {2, "/payments",
         [&](DemoStore& store, const std::string& uuid) {
             // A tranche of its own, nothing paid on it yet.
             JsonObject tranche = store.select(QStringLiteral("class_installments")).front();
             tranche.erase("id");
             tranche.erase("uuid");
             tranche["amount"] = "1000.00";
             const std::string id = uuidOf(store.insert(QStringLiteral("class_installments"), tranche).record).toStdString();
             return R"({"uuid":")" + uuid + R"(","amount":"250.00","student_id":")" + fixture.otherStudent.toStdString() +
                    R"(","class_installment_id":")" + id + R"("})";
         }},
        {0, "/study-sub-domains",
         [&](DemoStore& store, const std::string& uuid) {
             return R"({"uuid":")" + uuid + R"(","title":"Géométrie","study_domain_id":")" +
                    anyUuid(store, "study_domains") + R"("})";
         }},
        {0, "/study-domains/with-sub-domains",
         [](DemoStore&, const std::string& uuid) {
             return R"({"uuid":")" + uuid + R"(","title":"Sciences","sub_domains":[{"title":"Physique"}]})";
         }},
        {0, "/registrations/existing-student",
         [&](DemoStore& store, const std::string& uuid) {
             return R"({"uuid":")" + uuid + R"(","student_id":")" + fixture.otherStudent.toStdString() +
                    R"(","class_room_id":")" + uuidOf(*store.findById(QStringLiteral("class_rooms"), idOf(fixture.taughtClass))).toStdString() +
                    R"("})";
         }},
        {4, "/regimes/{regime}/chiefs",
         [](DemoStore&, const std::string& uuid) {
             return R"({"uuid":")" + uuid +
                    R"(","name":"Chef Régime","email":"chef.regime@ecole-demo.test","password":"motdepasse","password_confirmation":"motdepasse"})";
         }},
    };
    for (Create& create : creates) {
        SCOPED_TRACE(create.path);
        AccountSession session(kAccounts[create.account]);
        ASSERT_TRUE(session.signedIn());
        if (const auto at = create.path.find("{regime}"); at != std::string::npos)
            create.path.replace(at, 8, anyUuid(session.store(), "regimes"));
        const std::string uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
        const Reply made = session.send("POST", create.path, create.body(session.store(), uuid));
        ASSERT_TRUE(made.status == 200 || made.status == 201) << made.status << ' ' << made.body.left(300).toStdString();
        const Reply found = session.send("GET", create.path + '/' + uuid);
        ASSERT_EQ(found.status, 200) << found.body.left(300).toStdString();
        EXPECT_EQ(DemoJson::text(found.json->at("data").as_object(), "uuid").toStdString(), uuid);
        const Reply none = session.send("GET", create.path + "/00000000-0000-4000-8000-00000000abcd");
        EXPECT_EQ(none.status, 404) << none.body.left(300).toStdString();
    }
    // A student creates no payment, and reads none by its uuid.
    AccountSession student(kAccounts[3]);
    ASSERT_TRUE(student.signedIn());
    EXPECT_TRUE(isRefusal(student.send("GET", "/payments/" + anyUuid(student.store(), "payments"))));
}

// A list the account may read but whose rows are not all its own keeps its own rows only: the
// teacher's fees tab reads the section's payments (those of her classes' students are hers), the
// administrator's school list holds his school and not another school of the platform.
TEST(DemoRights, AListOfTheSection_KeepsTheRowsOfTheAccountsOwnRecords) {
    const Fixture& fixture = SeededSchool::instance().fixture();
    {
        AccountSession teacher(kAccounts[1]);
        ASSERT_TRUE(teacher.signedIn());
        const qint64 outsider = idOf(*teacher.store().find(QStringLiteral("students"), fixture.otherStudent));
        const Reply r =
            teacher.send("GET", "/payments?per_page=1000&page=1&degree_school_id=" + teacher.section().toStdString());
        ASSERT_EQ(r.status, 200);
        const JsonArray& rows = r.json->at("data").at("data").as_array();
        EXPECT_FALSE(rows.empty());
        for (const Json& row : rows) EXPECT_NE(DemoJson::id(row.as_object(), "student_id"), outsider);
        const Reply schools = teacher.send("GET", "/schools?paginate=false");
        ASSERT_EQ(schools.status, 200);
        EXPECT_EQ(schools.json->at("data").as_array().size(), 1u);
    }
    {
        AccountSession admin(kAccounts[0]);
        ASSERT_TRUE(admin.signedIn());
        const Reply r = admin.send("GET", "/schools?paginate=false");
        ASSERT_EQ(r.status, 200);
        QStringList names;
        for (const Json& row : r.json->at("data").as_array()) names << DemoJson::text(row.as_object(), "name");
        EXPECT_EQ(names, QStringList{QStringLiteral("Complexe scolaire La Colline")});
        EXPECT_TRUE(isRefusal(admin.send("GET", "/schools/" + fixture.otherSchool.toStdString())));
    }
}

// Every route of the demo has a rule: one without would be refused to every school account.
TEST(DemoRights, EveryRouteOfTheDemo_HasARule) {
    QTemporaryDir dir;
    ASSERT_TRUE(SeededSchool::instance().copyTo(dir.path()));
    DemoServer::Options options;
    options.port = 0;
    options.dataDir = dir.path();
    const DemoServer server(options);
    EXPECT_EQ(server.routesWithoutRights(), QStringList());
}


// What the administrator of a school that waits for the platform's decision reaches: what every
// signed-in user reaches (his session, his registration, the code of its address, the platform's
// current year, the support contacts, his device and notifications, what needs no session), the
// school he registered; not the degrees' catalogue, and his own assignments only when he names
// himself (asked below).
Rights registrationRights() {
    Rights out;
    for (const Right& r : kEveryone)
        if (QLatin1String(r.entry) != QLatin1String("createDegree") &&
            QLatin1String(r.entry) != QLatin1String("userDegreeAssignments"))
            out.push_back(r);
    out.push_back({"mySchools"});
    return out;
}

// A school just signed up, still pending and its address unverified: its administrator's token
// asks every route of the catalogue with the demo school's records in its paths. Nothing of the
// demo school answers: every route outside his registration is refused, and no answer of his
// registration names a record of the demo school.
TEST(DemoRights, ASchoolAwaitingApproval_ReachesItsRegistrationAlone_AndNothingOfTheDemoSchool) {
    ASSERT_EQ(catalogue().unreadable, QStringList());
    const Rights allowed = registrationRights();
    AccountSession owner(QStringLiteral("rose.mwika@ecole-nouvelle.test"));
    ASSERT_TRUE(owner.signedIn());
    DemoStore& store = owner.store();
    const qint64 me = DemoJson::id(owner.user());
    // What would betray the demo school in an answer: the uuids of its school, sections, classes,
    // people and students, and its name.
    QStringList markers{QStringLiteral("Complexe scolaire La Colline")};
    for (const char* collection : {"schools", "degree_schools", "class_rooms", "students", "users"})
        for (const JsonObject& row : store.select(QString::fromLatin1(collection))) {
            if (QLatin1String(collection) == QLatin1String("users") && idOf(row) == me) continue;
            if (QLatin1String(collection) == QLatin1String("schools") && DemoJson::id(row, "owner_id") == me) continue;
            markers << uuidOf(row);
        }
    // A notification of his own: the notification routes of his registration name it, not another
    // user's (which is not his to read, whatever his rights).
    store.insert(QStringLiteral("notifications"), JsonObject{{"user_id", me},
                                                             {"type", "school_registration_pending"},
                                                             {"title", "Inscription reçue"},
                                                             {"body", "Votre inscription est en cours d'examen."},
                                                             {"read_at", nullptr}});
    const auto anyOf = [&](const QString& collection) {
        const bool own = collection == QLatin1String("notifications");
        const std::vector<JsonObject> rows =
            store.select(collection, [&](const JsonObject& r) { return !own || DemoJson::id(r, "user_id") == me; });
        return rows.empty() ? QStringLiteral("00000000-0000-4000-8000-000000000000") : uuidOf(rows.front());
    };

    QStringList leaks, refusals;
    int asked = 0;
    for (const CatalogueRoute& route : catalogue().routes) {
        QStringList segments = route.path.split(u'/', Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < segments.size(); ++i) {
            if (!segments[i].startsWith(u'{')) continue;
            const QString param = segments[i].mid(1, segments[i].size() - 2);
            QString collection;
            for (const QString& c : EndpointCatalogue::collectionsFor(param, segments.mid(0, i)))
                if (collection.isEmpty() && store.count(c) > 0) collection = c;
            segments[i] = param == QLatin1String("registrationNumber")
                              ? DemoJson::text(store.select(QStringLiteral("students")).front(), "matricule")
                              : anyOf(collection.isEmpty() ? QStringLiteral("students") : collection);
        }
        const QString path = u'/' + segments.join(u'/');
        for (const QString& verb : route.verbs) {
            const QString method = methodOf(verb);
            if (route.name == QLatin1String("logout")) continue;  // asked last, below
            const bool registration = matchesAny(allowed, route.name, verb);
            const std::string body = method == QLatin1String("GET") || method == QLatin1String("DELETE") ? "" : "{}";
            const Reply r = owner.send(method.toStdString(), path.toStdString(), body);
            ++asked;
            const QString what = QStringLiteral("%1 %2 (%3)").arg(method, path, route.name);
            const JsonObject* o = r.json ? r.json->if_object() : nullptr;
            if (!registration) {
                if (r.status != 403 || !o || o->contains("data"))
                    leaks << QStringLiteral("%1 : %2 %3").arg(r.status).arg(what, QString::fromUtf8(r.body.left(100)));
                continue;
            }
            if (r.status == 403 || r.status >= 500) refusals << QStringLiteral("%1 : %2").arg(r.status).arg(what);
            for (const QString& marker : std::as_const(markers))
                if (r.body.contains(marker.toUtf8())) {
                    leaks << QStringLiteral("%1 : %2 nomme %3").arg(r.status).arg(what, marker);
                    break;
                }
        }
    }
    // his own assignments are his to read (none yet), another's are not
    EXPECT_EQ(owner.send("GET", "/user-degree-assignments?user_id=" + uuidOf(owner.user()).toStdString()).status, 200);
    EXPECT_EQ(owner.send("GET", "/user-degree-assignments?user_id=" + anyOf(QStringLiteral("users")).toStdString()).status, 403);
    EXPECT_EQ(owner.send("POST", "/auth/logout", "{}").status, 200);
    std::printf("[inscription en attente] %d demandes\n", asked);
    EXPECT_TRUE(leaks.isEmpty()) << "réponses hors de son inscription :\n" << leaks.join(u'\n').toStdString();
    EXPECT_TRUE(refusals.isEmpty()) << "refus dans son inscription :\n" << refusals.join(u'\n').toStdString();
}

}  // namespace
