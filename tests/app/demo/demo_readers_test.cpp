// The demo back end read by the app's own data sources: for each read the screens make, the real
// veltra-demo-server answers 2xx and the app's envelope and record readers take the answer,
// with records in it. A shape the app cannot read fails here with the reader's own message.
#include "support/demo_server_process.h"
#include "support/test_support.h"

#include "core/network/api_base_url_service.h"
#include "core/network/api_client.h"
#include "core/network/api_endpoints.h"
#include "core/storage/token_storage.h"
#include "core/utils/json.h"
#include "features/academic/data/datasources/current_school_year_remote_datasource.h"
#include "features/academic/data/datasources/levels_remote_datasource.h"
#include "features/academic/data/datasources/options_remote_datasource.h"
#include "features/academic/data/datasources/periods_remote_datasource.h"
#include "features/academic/data/datasources/regimes_remote_datasource.h"
#include "features/academic/data/datasources/school_years_remote_datasource.h"
#include "features/academic/data/datasources/study_domains_remote_datasource.h"
#include "features/academic/data/datasources/study_sub_domains_remote_datasource.h"
#include "features/academic/data/datasources/terms_remote_datasource.h"
#include "features/auth/data/datasources/auth_remote_datasource.h"
#include "features/auth/data/datasources/customer_support_remote_datasource.h"
#include "features/auth/data/datasources/user_degree_assignments_remote_datasource.h"
#include "features/classes/data/datasources/class_rooms_remote_datasource.h"
#include "features/communication/data/datasources/activities_remote_datasource.h"
#include "features/communication/data/datasources/announcements_remote_datasource.h"
#include "features/courses/data/datasources/course_holders_remote_datasource.h"
#include "features/courses/data/datasources/courses_remote_datasource.h"
#include "features/deliberation/data/datasources/proclamations_remote_datasource.h"
#include "features/evaluations/data/datasources/evaluations_remote_datasource.h"
#include "features/evaluations/data/datasources/exam_evaluation_scores_remote_datasource.h"
#include "features/evaluations/data/datasources/exam_evaluations_remote_datasource.h"
#include "features/evaluations/data/datasources/exams_remote_datasource.h"
#include "features/evaluations/data/datasources/max_exams_remote_datasource.h"
#include "features/evaluations/data/datasources/max_periods_remote_datasource.h"
#include "features/evaluations/data/datasources/period_evaluation_scores_remote_datasource.h"
#include "features/evaluations/data/datasources/period_evaluations_remote_datasource.h"
#include "features/fees/data/datasources/class_installments_remote_datasource.h"
#include "features/fees/data/datasources/fee_types_remote_datasource.h"
#include "features/fees/data/datasources/payment_installments_remote_datasource.h"
#include "features/fees/data/datasources/payments_remote_datasource.h"
#include "features/payroll/data/datasources/payroll_remote_datasource.h"
#include "features/schools/data/datasources/degrees_remote_datasource.h"
#include "features/schools/data/datasources/option_degree_schools_remote_datasource.h"
#include "features/students/data/datasources/students_remote_datasource.h"
#include "features/teacher_loads/data/datasources/academic_structure_remote_datasource.h"
#include "features/timetable/data/datasources/schedules_remote_datasource.h"
#include "features/timetable_rules/data/datasources/course_study_hours_remote_datasource.h"
#include "features/timetable_rules/data/datasources/study_days_remote_datasource.h"
#include "features/timetable_rules/data/datasources/study_hours_remote_datasource.h"
#include "features/timetable_rules/data/datasources/teacher_availabilities_remote_datasource.h"
#include "features/timetable_rules/data/datasources/timetable_rules_remote_datasource.h"
#include "features/treasury/data/datasources/currencies_remote_datasource.h"
#include "features/treasury/data/datasources/treasury_remote_datasource.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace {

// The ids the reads name, taken from the demo school as the app would find them.
struct DemoIds {
    // Uuids in text form. SetUp fills them by following the demo's own answers, section first,
    // then the class, then what hangs on the class, and refuses to go on if one stays empty, so a
    // read may use them without checking.
    QString school, section, degree, year, level, option, room, student, course, term;
    // A chain: the payment installment is found under the fee type, and the class installment
    // under that payment installment. They have to be looked up in this order, since each request
    // is built from the id before it.
    QString feeType, paymentInstallment, classInstallment;
};

// Gives one member of a JSON object as text. A value that is no object, or an object without the
// key, gives an empty string rather than an error, which is what lets SetUp gather the ids first
// and check them all together at its end.
QString text(const Json& value, const char* key) {
    const JsonObject* o = value.if_object();
    const Json* v = o ? o->if_contains(key) : nullptr;
    if (!v) return {};
    // A JSON string is taken by its characters, because turning it back into JSON text would put
    // quotes around it and the id would no longer match in a URL. Other kinds of value go through
    // JsonText::toString.
    return v->is_string() ? JsonValue::toQString(v->get_string()) : JsonText::toString(*v);
}
// Returns a reference into the response, so the response must outlive its use: either it is kept
// in a named variable, or the result is consumed inside the same full expression, as the nested
// text(first(get(...))) calls do. The list must hold at least one record, since front() has no
// answer for an empty array.
const Json& first(const ApiResponse& r) {
    const Json& data = r.data.at("data");
    // Two shapes are taken. {"data": [a, b]} is a plain list and gives a; {"data": {"data": [a,
    // b]}} is a page whose records sit one level deeper, and gives a as well. With neither shape,
    // at() or as_array() throws.
    return data.is_array() ? data.as_array().front() : data.at("data").as_array().front();
}

// The server and its directory belong to the suite and are shared by its tests, while the ids
// belong to one test: googletest builds a new fixture object per test, so SetUp signs in and looks
// them up again each time.
class DemoReadersTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The directory comes first because its path is
    // handed to the server process. The outcome of start() is stored, and SetUp is where it is
    // asserted, with the server's output in the message.
    static void SetUpTestSuite() {
        s_dir = std::make_unique<QTemporaryDir>();
        s_server = std::make_unique<DemoServerProcess>(QStringLiteral(VELTRA_DEMO_SERVER_BINARY), s_dir->path());
        s_started = s_server->start();
    }
    static void TearDownTestSuite() {
        // The server object is destroyed before the directory it was given, because QTemporaryDir
        // removes its content when it goes and the process should not lose its files while it is
        // still held.
        s_server.reset();
        s_dir.reset();
    }

    // Signs in through the HTTP client, stores the session where the app keeps it, then walks from
    // the user to the section, the class and the fees. The steps depend on one another: the token
    // must be stored before the reads that need a session, and the section must be known before
    // the class can be looked up.
    void SetUp() override {
        // A fatal failure in SetUp makes googletest skip the test body, so no read is tried
        // against a server that did not start, and the report shows what the server printed
        // instead of a row of connection errors.
        ASSERT_TRUE(s_started) << s_server->output().toStdString();
        // The data sources take no address of their own in this file. They find the server through
        // this shared service, so it has to point at the demo's address before the first request.
        ApiBaseUrlService::instance().resetForTests(s_server->baseUrl(), QStringLiteral("veltraschool.example"));
        // The administrator's session, working in the primary section, as the app keeps it.
        ApiClient client;
        JsonObject body{{"email", "admin@ecole-demo.test"}, {"password", "demo-admin"}};
        const QString loginUrl = ApiEndpoints::login();
        const Json loginBody(std::move(body));
        const ApiResponse login = TestSupport::await(client.post(loginUrl, loginBody));
        // The sign-in answer is an envelope whose "data" holds both the token and the user.
        // at("data") throws when the envelope is absent, whereas an envelope without a token gives
        // an empty string, which the next assertion catches.
        const QString token = text(login.data.at("data"), "access_token");
        ASSERT_FALSE(token.isEmpty());
        // The token goes through the shared storage because the reads further down create their
        // own data source objects and are handed ids, not a session.
        TestSupport::await(TokenStorage::saveToken(token));
        // A reference into the sign-in response, valid because login stays alive until the end of
        // SetUp.
        const Json& user = login.data.at("data").at("user");
        ids.section = text(user.at("primary_degree_school"), "uuid");
        ids.school = text(user.at("primary_school"), "uuid");
        // The working section is part of the stored session, next to the token. It is set before
        // the look-ups below so that they are made in the same state as the app's own reads.
        TokenStorage::setDegreeSchoolUuid(ids.section);

        // Blocks until the answer is there and returns the response by value. A caller that wants
        // a reference into the answer must therefore keep the response itself, as is done for the
        // class list below.
        const auto get = [&](const QString& url) { return TestSupport::await(client.get(url)); };
        ids.degree = text(user.at("primary_degree_school").at("degree"), "uuid");
        // The current school year is a single record directly under "data", so it is read without
        // first(), which expects a list.
        ids.year = text(get(ApiEndpoints::currentSchoolYear()).data.at("data"), "uuid");
        // Kept in a variable because room refers into it and is read by the three lines that
        // follow. Passing the call straight to first() here would leave room referring to a
        // response already destroyed.
        const ApiResponse rooms = get(ApiEndpoints::classRoomsByDegreeSchool(ids.section));
        const Json& room = first(rooms);
        ids.room = text(room, "uuid");
        // Level and option come from the chosen class itself, so the pair is one that exists in
        // the school. Reads that filter by level and option together would find nothing for two
        // ids picked from separate lists.
        ids.level = text(room.at("level"), "uuid");
        ids.option = text(room.at("option"), "uuid");
        // The student is asked for by class, so that the class, the student and the course below
        // belong together. The temporary response lives until the end of the full expression, and
        // text() returns its own string, so nothing refers to it afterwards.
        ids.student = text(first(get(ApiEndpoints::students() + QStringLiteral("?class_room_id=") + ids.room)), "uuid");
        // The course is taken from a course holder of the class, nested under "course", rather
        // than from the list of courses. That makes it a course attributed in this very class,
        // which the evaluation reads need.
        ids.course =
            text(first(get(ApiEndpoints::courseHolders() + QStringLiteral("?class_room_id=") + ids.room)).at("course"),
                 "uuid");
        ids.term = text(first(get(ApiEndpoints::termsByDegree(ids.degree))), "uuid");
        ids.feeType =
            text(first(get(ApiEndpoints::feeTypes() + QStringLiteral("?degree_school_id=") + ids.section)), "uuid");
        // Looked up under the fee type found just above; with an empty fee type id this request
        // could not name its parent.
        ids.paymentInstallment = text(first(get(ApiEndpoints::paymentInstallmentsByFeeType(ids.feeType))), "uuid");
        ids.classInstallment =
            text(first(get(ApiEndpoints::classInstallmentsByPaymentInstallment(ids.paymentInstallment))), "uuid");
        // All thirteen ids are checked here in one place. An empty one would otherwise travel into
        // a URL or a filter and surface as an odd failure of some later read, far from its cause.
        for (const QString* id :
             {&ids.section, &ids.school, &ids.degree, &ids.year, &ids.room, &ids.level, &ids.option, &ids.student,
              &ids.course, &ids.term, &ids.feeType, &ids.paymentInstallment, &ids.classInstallment})
            ASSERT_FALSE(id->isEmpty()) << s_server->output().toStdString();
        // Failures the server recorded during the look-ups are dropped, so that the list a test
        // starts with is empty and what it finds there comes from its own reads.
        s_server->clearFailures();
    }

    DemoIds ids;
    // Declared static inline so that they are defined in the class itself. They hold the state
    // shared by the suite: created in SetUpTestSuite, released in TearDownTestSuite.
    static inline std::unique_ptr<QTemporaryDir> s_dir;
    static inline std::unique_ptr<DemoServerProcess> s_server;
    static inline bool s_started = false;
};

// One read of a screen: its name, and how many records the app's readers took from the answer.
struct Read {
    // Names the read in the failure report. It is a label for the reader of the report and is not
    // used to build a request.
    const char* name;
    // The ids are a by-value parameter, so the coroutine keeps its own copy in its frame and can
    // still read them after it has been suspended. The functions in the table capture nothing, so
    // no closure has to be kept alive for them either.
    std::function<QCoro::Task<qsizetype>(DemoIds)> run;
    // With this set, a count of zero passes, but an exception from the reader or a failure
    // recorded by the server is still reported. The teacher availabilities are the one row that
    // sets it.
    bool mayBeEmpty = false;  // nothing written yet is a sound answer (defaults stand in)
};

template <typename T>
qsizetype sizeOf(const T& list) {
    // The cast gives one signed type whatever the container: Qt lists count in qsizetype, while
    // standard containers use an unsigned size.
    return qsizetype(list.size());
}

// The table is built at the first call and then reused. Each row runs one data source method and
// turns its result into a number: the length of a list, or 1 and 0 for a single record that was or
// was not filled. Zero or less is reported by the test.
const std::vector<Read>& reads() {
    static const std::vector<Read> table{
        {"auth/me",
         [](DemoIds) -> QCoro::Task<qsizetype> {
             const UserModel user = co_await AuthRemoteDataSource().getCurrentUser();
             // A single record has no length, so one field that a signed-in user must have stands
             // for it. An absent email and an empty one both count as nothing read.
             co_return user.email.value_or(QString()).isEmpty() ? 0 : 1;
         }},
        {"schools/my-schools",
         [](DemoIds) -> QCoro::Task<qsizetype> { co_return sizeOf(co_await AuthRemoteDataSource().getMySchools()); }},
        {"schools/{id}/degrees",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await AuthRemoteDataSource().getSchoolDegrees(i.school, QStringLiteral("degree")));
         }},
        {"school-years/current",
         [](DemoIds) -> QCoro::Task<qsizetype> {
             const SchoolYearModel year = co_await CurrentSchoolYearRemoteDataSource().getCurrentSchoolYear();
             co_return year.title.isEmpty() ? 0 : 1;
         }},
        {"school-years",
         [](DemoIds) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await SchoolYearsRemoteDataSource().getSchoolYears());
         }},
        {"levels",
         [](DemoIds) -> QCoro::Task<qsizetype> { co_return sizeOf(co_await LevelsRemoteDataSource().getLevels()); }},
        {"options",
         [](DemoIds) -> QCoro::Task<qsizetype> { co_return sizeOf(co_await OptionsRemoteDataSource().getOptions()); }},
        {"terms/degree/{id}",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await TermsRemoteDataSource().getTermsByDegree(i.degree));
         }},
        {"periods/degree/{id}",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await PeriodsRemoteDataSource().getPeriodsByDegree(i.degree, QStringLiteral("term")));
         }},
        {"exams/degree/{id}",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await ExamsRemoteDataSource().getExamsByDegree(i.degree, QStringLiteral("term")));
         }},
        {"option-degree-schools/degree-school/{id}",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await OptionDegreeSchoolsRemoteDataSource().getByDegreeSchool(i.section));
         }},
        {"study-days/degree-school/{id}",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             const auto selection = co_await StudyDaysRemoteDataSource().getDegreeSchoolStudyDays(i.section);
             // The reader returns a selection object, not a list; what must not be empty is the
             // list of days inside it.
             co_return sizeOf(selection.studyDays);
         }},
        {"study-hours/degree-school/{id}",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await StudyHoursRemoteDataSource().getStudyHoursByDegreeSchool(i.section));
         }},
        {"degree-schools/{id}/timetable-rules",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             // The result is dropped on purpose of the count: rules are settings, not records.
             // Reaching the next statement means that the reader took the answer without throwing,
             // and that is what the 1 reports.
             co_await TimetableRulesRemoteDataSource().getRules(i.section);
             co_return 1;
         }},
        {"class-rooms/degree-school/{id}",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await ClassRoomsRemoteDataSource().getClassRoomsByDegreeSchool(i.section));
         }},
        {"class-rooms/{id}",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             const ClassRoomModel room =
                 co_await ClassRoomsRemoteDataSource().getClassRoomById(i.room, QStringLiteral("level,option"));
             co_return room.uuid.value_or(QString()).isEmpty() ? 0 : 1;
         }},
        {"academic-structure/dashboard-context",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             const DashboardContextModel counts =
                 co_await AcademicStructureRemoteDataSource().getDashboardContext(i.section, i.year);
             // The figure shown on the dashboard is itself the count, so a dashboard that says
             // zero students is reported just like an empty list.
             co_return counts.totalStudents;
         }},
        {"academic-structure/filters-context",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             const FiltersContextModel filters =
                 co_await AcademicStructureRemoteDataSource().getFiltersContext(i.section);
             co_return sizeOf(filters.levels);
         }},
        {"academic-structure/class-rooms-context",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             const ClassRoomsContextModel context =
                 co_await AcademicStructureRemoteDataSource().getClassRoomsContext(i.section);
             co_return sizeOf(context.classRooms);
         }},
        {"academic-structure/teachers-weekly-hours",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             const TeachersWeeklyHoursResponse hours =
                 co_await AcademicStructureRemoteDataSource().getTeachersWeeklyHours(i.section);
             co_return sizeOf(hours.teachers);
         }},
        {"academic-structure/courses-context",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             const CourseContextModel context = co_await CoursesRemoteDataSource().getCoursesContext(i.section);
             co_return sizeOf(context.levels);
         }},
        {"academic-structure/max-courses-context",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             // Section, level, option and year filter together. The level and the option were
             // taken from one and the same class in SetUp, so the combination has courses to show.
             const MaxCoursesContextModel context = co_await AcademicStructureRemoteDataSource().getMaxCoursesContext(
                 i.section, i.level, i.option, i.year);
             co_return sizeOf(context.courses);
         }},
        {"courses",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             CoursesQuery query;
             query.levelId = i.level;
             query.optionId = i.option;
             co_return sizeOf(co_await CoursesRemoteDataSource().getCourses(query));
         }},
        {"course-holders",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             CourseHolderFilters filters;
             filters.classRoomId = i.room;
             co_return sizeOf(co_await CourseHoldersRemoteDataSource().getCourseHolders(filters));
         }},
        {"user-degree-assignments/degree-school/{id}",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await UserDegreeAssignmentsRemoteDataSource().getUserDegreeAssignmentsByDegreeSchool(
                 i.section, QStringLiteral("user.person")));
         }},
        {"students",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             const StudentsResponseModel page =
                 co_await StudentsRemoteDataSource().getStudents(i.section, QStringLiteral("registrations"));
             co_return sizeOf(page.data);
         }},
        {"students/{id}",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             const StudentModel student =
                 co_await StudentsRemoteDataSource().getStudentDetail(i.student, QStringLiteral("registrations"));
             co_return student.uuid.value_or(QString()).isEmpty() ? 0 : 1;
         }},
        {"students/{id}/schooling",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             const StudentSchoolingResponseModel schooling =
                 co_await StudentsRemoteDataSource().getStudentSchooling(i.student);
             // Counts the enrolments, not the student: a student found but shown without an
             // enrolment counts as nothing read.
             co_return sizeOf(schooling.registrations);
         }},
        {"students/{id}/payments-context",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await StudentsRemoteDataSource().getStudentPaymentsContext(i.student));
         }},
        {"payments",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             const PaginatedResult<PaymentModel> page =
                 co_await PaymentsRemoteDataSource().getPayments(i.section, 20, i.year, QStringLiteral("student"));
             co_return sizeOf(page.data);
         }},
        {"payments/student/{id}",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await PaymentsRemoteDataSource().getPaymentsByStudent(i.student));
         }},
        {"fee-types",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             const PaginatedResult<FeeTypeModel> page =
                 co_await FeeTypesRemoteDataSource().getFeeTypesPaginated(i.section, 1, 20, i.year);
             co_return sizeOf(page.data);
         }},
        {"evaluations",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             // the class's evaluations under each period's maximum of the course
             qsizetype evaluations = 0;
             // Terms hold periods, periods hold maxima, and the evaluations hang under the maxima.
             // An absent list at a level is replaced by an empty one and adds nothing, so one term
             // with two periods, each with one maximum holding three evaluations, gives 6, and a
             // full tree of terms without evaluations gives 0.
             for (const TermModel& term :
                  co_await EvaluationsRemoteDataSource().getEvaluations(i.room, i.course, i.year))
                 for (const PeriodModel& period : term.periods.value_or(QList<PeriodModel>()))
                     for (const MaxPeriodModel& max : period.maxPeriods.value_or(QList<MaxPeriodModel>()))
                         evaluations += max.periodEvaluations.value_or(QList<JsonObject>()).size();
             co_return evaluations;
         }},
        {"period-evaluations",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(
                 co_await PeriodEvaluationsRemoteDataSource().getPeriodEvaluations(i.room, i.course, i.year));
         }},
        {"max-periods",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await MaxPeriodsRemoteDataSource().getMaxPeriods(i.course, i.year));
         }},
        {"proclamations",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             // The section and the year are the two filters given; the first and third arguments
             // are left unset.
             co_return sizeOf(co_await ProclamationsRemoteDataSource().listProclamations(std::nullopt, i.section,
                                                                                         std::nullopt, i.year));
         }},
        {"announcements",
         [](DemoIds) -> QCoro::Task<qsizetype> {
             const AnnouncementsListResult page =
                 co_await AnnouncementsRemoteDataSource().getAnnouncements(15, QStringLiteral("author"));
             co_return sizeOf(page.announcements);
         }},
        {"periods/term/{id}",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await PeriodsRemoteDataSource().getPeriodsByTerm(i.term));
         }},
        {"exams/term/{id}",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await ExamsRemoteDataSource().getExamsByTerm(i.term));
         }},
        {"regimes",
         [](DemoIds) -> QCoro::Task<qsizetype> { co_return sizeOf(co_await RegimesRemoteDataSource().getRegimes()); }},
        {"degrees",
         [](DemoIds) -> QCoro::Task<qsizetype> { co_return sizeOf(co_await DegreesRemoteDataSource().getDegrees()); }},
        {"study-days",
         [](DemoIds) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await StudyDaysRemoteDataSource().getStudyDays());
         }},
        {"option-degree-schools",
         [](DemoIds) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await OptionDegreeSchoolsRemoteDataSource().getAll());
         }},
        {"study-domains by level and option",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(
                 co_await StudyDomainsRemoteDataSource().getStudyDomainsByLevelAndOption(i.level, i.option));
         }},
        {"study-sub-domains by level and option",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await StudySubDomainsRemoteDataSource().getByLevelAndOption(i.level, i.option));
         }},
        {"academic-structure/class-combinations",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             // Asked for by degree, where the filters read above is asked for by section, though
             // both answers go into the same model.
             const FiltersContextModel combinations =
                 co_await AcademicStructureRemoteDataSource().getClassCombinations(i.degree);
             co_return sizeOf(combinations.levels);
         }},
        {"academic-structure/course-study-hours/config",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             // The reader returns an optional: no configuration held gives 0, which the test
             // reports.
             const auto config = co_await CourseStudyHoursRemoteDataSource().getConfig(i.degree);
             co_return config ? 1 : 0;
         }},
        {"courses/{id}",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             const CourseModel course = co_await CoursesRemoteDataSource().getCourseById(i.course);
             co_return course.title.isEmpty() ? 0 : 1;
         }},
        {"max-exams",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await MaxExamsRemoteDataSource().getMaxExams(i.course, i.year));
         }},
        {"exam-evaluations",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await ExamEvaluationsRemoteDataSource().getExamEvaluations(i.room, i.course, i.year));
         }},
        {"period-evaluation-scores",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await PeriodEvaluationScoresRemoteDataSource().getPeriodEvaluationScores(i.room));
         }},
        {"exam-evaluation-scores",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await ExamEvaluationScoresRemoteDataSource().getExamEvaluationScores(i.room));
         }},
        {"students/{id}/evaluations",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await StudentsRemoteDataSource().getStudentEvaluations(i.student));
         }},
        {"students/{id}/attendance-context",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             // The window is counted back from the day the test runs: on 31 March it goes from 1
             // March to 31 March. The demo's attendance has to fall inside those thirty days,
             // whatever the date, for this read to find records.
             const QDate today = QDate::currentDate();
             co_return sizeOf(
                 co_await StudentsRemoteDataSource().getStudentAttendanceContext(i.student, today.addDays(-30), today));
         }},
        {"students/{id}/schedules-context",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await StudentsRemoteDataSource().getStudentSchedulesContext(i.student));
         }},
        {"teacher-availabilities/degree-school/{id}",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await TeacherAvailabilitiesRemoteDataSource().getByDegreeSchool(i.section));
         },
         true},
        {"degree-schools/{id}/timetable-rule-courses",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             const TimetableCoursePage page =
                 co_await TimetableRulesRemoteDataSource().getCourses(i.room, i.section, 1, QString());
             co_return sizeOf(page.courses);
         }},
        {"payment-installments/fee-type/{id}",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(
                 co_await PaymentInstallmentsRemoteDataSource().getPaymentInstallmentsByFeeType(i.feeType));
         }},
        {"class-installments/payment-installment/{id}",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await ClassInstallmentsRemoteDataSource().getClassInstallmentsByPaymentInstallment(
                 i.paymentInstallment));
         }},
        {"payments/class-installment/{id}",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             // The end of the fee chain: it needs a payment made against the very class
             // installment that SetUp reached through the first fee type and its first payment
             // installment.
             co_return sizeOf(co_await PaymentsRemoteDataSource().getPaymentsByClassInstallment(i.classInstallment));
         }},
        {"customer-support",
         [](DemoIds) -> QCoro::Task<qsizetype> {
             const CustomerSupportSettingModel settings = co_await CustomerSupportRemoteDataSource().getSettings();
             // The three contacts are alternatives. One of them is enough for the settings to
             // count as read.
             co_return settings.phone || settings.email || settings.whatsapp ? 1 : 0;
         }},
        {"activities/degree-school/{id}",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await ActivitiesRemoteDataSource().getActivitiesByDegreeSchool(i.section, 30));
         }},
        {"announcements/class-room/{id}",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             const AnnouncementsListResult page =
                 co_await AnnouncementsRemoteDataSource().getAnnouncementsByClassRoom(i.room, 1);
             co_return sizeOf(page.announcements);
         }},
        {"cash-ins/degree-school/{id}",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await TreasuryRemoteDataSource().getCashInsByDegreeSchool(i.section));
         }},
        {"cash-outs/degree-school/{id}",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await TreasuryRemoteDataSource().getCashOutsByDegreeSchool(i.section));
         }},
        {"loans/degree-school/{id}",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await TreasuryRemoteDataSource().getLoansByDegreeSchool(i.section));
         }},
        {"treasury-transfers",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await TreasuryRemoteDataSource().getTreasuryTransfers(i.section));
         }},
        {"financial-dashboard",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             const FinancialDashboardModel d = co_await TreasuryRemoteDataSource().getFinancialDashboard(i.section);
             co_return d.cashBalance ? 1 : 0;
         }},
        {"payroll grades",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await PayrollRemoteDataSource().getGrades(i.section));
         }},
        {"payroll functions",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await PayrollRemoteDataSource().getFunctions(i.section));
         }},
        {"payroll components",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await PayrollRemoteDataSource().getComponents(i.section));
         }},
        {"payroll settings",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await PayrollRemoteDataSource().getPayrollSettings(i.section));
         }},
        {"payroll periods",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await PayrollRemoteDataSource().getPeriods(i.section));
         }},
        {"schedules",
         [](DemoIds) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await SchedulesRemoteDataSource().getSchedules());
         }},
        {"currencies/degree-school/{id}",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await CurrenciesRemoteDataSource().getCurrenciesByDegreeSchool(i.section));
         }},
        {"cash-registers",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await TreasuryRemoteDataSource().getCashRegisters(i.section));
         }},
        {"treasury-accounts",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await TreasuryRemoteDataSource().getTreasuryAccounts(i.section));
         }},
    };
    return table;
}

// Goes through the whole table and gathers what it finds instead of stopping at the first bad
// read, so one run shows the state of all the screens.
TEST_F(DemoReadersTest, EveryReadOfTheScreens_Answers2xx_AndTheAppsReadersTakeRecordsFromIt) {
    QStringList problems;
    for (const Read& read : reads()) {
        // Cleared before each read, so that a failure found after it can be put down to that read
        // and to no earlier one.
        s_server->clearFailures();
        std::optional<qsizetype> count;
        try {
            // Waits for the coroutine and rethrows what it threw. When that happens, count stays
            // unset and the handler below takes over.
            count = TestSupport::await(read.run(ids));
        } catch (const std::exception& e) {
            // The reader's own message becomes the report line. The continue then skips both
            // checks below, so a read that throws gives one line and not a second one about having
            // read no record.
            problems << QStringLiteral("%1 : %2").arg(QLatin1String(read.name), QString::fromUtf8(e.what()));
            continue;
        }
        // A count of 3 passes, while 0 is reported unless the row allows an empty answer.
        if (!read.mayBeEmpty && (!count || *count <= 0))
            problems << QStringLiteral("%1 : aucun enregistrement lu").arg(QLatin1String(read.name));
        // Checked even when records were read, because a data source may have made a request that
        // failed and still returned something. One read can thus give two lines: no record, and
        // the failure behind it.
        if (!s_server->failures().isEmpty())
            problems << QStringLiteral("%1 : %2").arg(QLatin1String(read.name),
                                                      s_server->failures().join(QStringLiteral(", ")));
    }
    // Comparing the list with an empty one, rather than testing for emptiness, makes googletest
    // print the lines that were gathered.
    EXPECT_EQ(problems, QStringList());
}

}  // namespace
