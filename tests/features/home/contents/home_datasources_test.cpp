// The requests of the home contents against the fake back end: paths, queries, and the French
// texts of refused answers.
#include "home_test_support.h"

#include "features/teacher_loads/data/datasources/academic_structure_remote_datasource.h"
#include "features/communication/data/datasources/announcements_remote_datasource.h"
#include "features/courses/data/datasources/course_holders_remote_datasource.h"
#include "features/home/data/datasources/dashboard_remote_datasource.h"
#include "features/home/data/datasources/student_home_remote_datasource.h"

#include "core/network/api_exception.h"
#include "core/network/session_answers.h"

using HomeSample::envelope;
using HomeSample::refusal;

namespace {

// Awaits the task and turns its outcome into one string, so a test can compare a failure's text in
// a single EXPECT_EQ. The task comes in as an rvalue because each caller passes the fresh result
// of a data source call. Something thrown that is not a std::exception passes straight through.
template <typename T>
QString failureText(QCoro::Task<T>&& task) {
    try {
        TestSupport::await(std::move(task));
    } catch (const std::exception& e) {
        // The catch is on the base class, so the cast picks out an ApiException and reads its
        // message() before the plain what() is used for other exceptions.
        if (const auto* api = dynamic_cast<const ApiException*>(&e)) return api->message();
        return QString::fromUtf8(e.what());
    }
    // A task that ends without throwing gives this marker, so a test that expected a refusal fails
    // with a readable difference instead of passing unnoticed.
    return QStringLiteral("(succès)");
}

}  // namespace

using HomeDataSourcesTest = HomeContentTest;

TEST_F(HomeDataSourcesTest, DashboardContext_QueryAndTotals) {
    server.onJson(QStringLiteral("GET"), QStringLiteral("/academic-structure/dashboard-context"),
                  envelope(R"({"total_students":1234,"total_teachers":56})"));
    const AcademicStructureRemoteDataSource remote;

    // The school id is sent with two spaces before it and one after; the query check below expects
    // the bare id, so the data source has to trim it.
    const DashboardContextModel withYear = TestSupport::await(remote.getDashboardContext(
        QStringLiteral("  ") + HomeSample::kDegreeSchoolUuid + QStringLiteral(" "), HomeSample::kSchoolYearUuid));
    EXPECT_EQ(withYear.totalStudents, 1234);
    // A copy, so the checks on this request do not depend on what last() points to after the next
    // one is sent.
    const RecordedRequest first = *server.last();
    EXPECT_EQ(first.query.value(QStringLiteral("degree_school_id")), HomeSample::kDegreeSchoolUuid);
    EXPECT_EQ(first.query.value(QStringLiteral("school_year_id")), HomeSample::kSchoolYearUuid);

    // With no year the key must be missing from the query altogether; an empty school_year_id
    // would fail the check.
    TestSupport::await(remote.getDashboardContext(HomeSample::kDegreeSchoolUuid, std::nullopt));
    EXPECT_FALSE(server.last()->query.contains(QStringLiteral("school_year_id")));
}

// Each row pairs a canned answer with a counting call. The loop reduces the outcome, a count or an
// error message, to one string, so successes and refusals share the same comparison.
TEST_F(HomeDataSourcesTest, Counters_ShapesAndRefusals) {
    struct Case {
        const char* path;
        QByteArray body;
        int status;
        // The data source is a parameter rather than a capture, so the rows can be built before
        // the remote object below exists.
        std::function<QCoro::Task<int>(const DashboardRemoteDataSource&)> call;
        QString expected;  // a count, or the failure's text
    };
    auto schools = [](const DashboardRemoteDataSource& r) { return r.countSchools(); };
    auto sections = [](const DashboardRemoteDataSource& r) { return r.countSections(); };
    auto levels = [](const DashboardRemoteDataSource& r) { return r.countLevels(); };
    auto classes = [](const DashboardRemoteDataSource& r) { return r.countClassRooms(); };
    // The rows cover a bare list, a list under "data", and shapes that hold neither. With two
    // items and "total":80 the expected count is 2: the items received are counted, not the
    // announced total. A refusal without a message gives the call's own French text, while a
    // message sent by the server wins, with status 200 as with 503.
    const QList<Case> cases = {
        {"/schools", envelope("[{},{},{}]"), 200, schools, QStringLiteral("3")},
        {"/schools", envelope(R"({"data":[{},{}],"total":80})"), 200, schools, QStringLiteral("2")},
        {"/schools", envelope(R"({"rows":[]})"), 200, schools,
         QStringLiteral("Format de réponse inattendu pour les écoles")},
        {"/schools", R"({"success":false})", 200, schools, QStringLiteral("Erreur lors du chargement des écoles")},
        {"/degrees", envelope("[{}]"), 200, sections, QStringLiteral("1")},
        {"/degrees", envelope("12"), 200, sections, QStringLiteral("Format de réponse inattendu")},
        {"/degrees", refusal("Accès refusé"), 200, sections, QStringLiteral("Accès refusé")},
        {"/levels", envelope(R"({"data":[{},{},{},{}]})"), 200, levels, QStringLiteral("4")},
        {"/levels", R"({"success":false})", 200, levels, QStringLiteral("Erreur lors de la récupération des niveaux")},
        {"/class-rooms", envelope("[]"), 200, classes, QStringLiteral("0")},
        {"/class-rooms", R"({"success":false})", 200, classes,
         QStringLiteral("Erreur lors de la récupération des classes")},
        {"/class-rooms", refusal("Serveur en maintenance"), 503, classes, QStringLiteral("Serveur en maintenance")},
    };
    const DashboardRemoteDataSource remote;
    for (const Case& c : cases) {
        // Paths repeat from row to row with other bodies, so the previous row's route is dropped
        // first. The log of requests has to outlive this call, because the checks after the loop
        // read it.
        server.clearRoutes();
        // The degrees are kept for the session: each case is a session of its own.
        SessionAnswers::clear();
        server.onJson(QStringLiteral("GET"), QString::fromLatin1(c.path), c.body, c.status);
        QString got;
        // Only ApiException becomes text here; another exception leaves the loop and fails the
        // test.
        try {
            got = QString::number(TestSupport::await(c.call(remote)));
        } catch (const ApiException& e) {
            got = e.message();
        }
        // All rows fail on this same line, so the path and body are printed to tell which one it
        // was.
        EXPECT_EQ(got, c.expected) << c.path << " " << c.body.toStdString();
    }
    EXPECT_EQ(server.requests(QStringLiteral("GET"), QStringLiteral("/schools"))
                  .first()
                  .query.value(QStringLiteral("paginate")),
              QStringLiteral("false"));
    EXPECT_TRUE(server.requests(QStringLiteral("GET"), QStringLiteral("/levels")).first().query.isEmpty());
}

TEST_F(HomeDataSourcesTest, StudentRequests_PathsQueriesAndTexts) {
    const StudentHomeRemoteDataSource remote;
    // The record carries both an id and a uuid, and the uuid is the one expected as route id. The
    // later answer with only "id":5 falls back to the number, as the text "5".
    server.onJson(QStringLiteral("GET"), QStringLiteral("/students/me"),
                  envelope(R"({"id":5,"uuid":")" + HomeSample::kStudentUuid.toUtf8() + R"("})"));
    EXPECT_EQ(TestSupport::await(remote.getCurrentStudentRouteId()), HomeSample::kStudentUuid);
    // The student's record is kept for the session: asked again, it is not sent again.
    EXPECT_EQ(TestSupport::await(remote.getCurrentStudentRouteId()), HomeSample::kStudentUuid);
    EXPECT_EQ(server.count(QStringLiteral("GET"), QStringLiteral("/students/me")), 1);
    // Each case below is a session of its own.
    SessionAnswers::clear();
    server.onJson(QStringLiteral("GET"), QStringLiteral("/students/me"), envelope(R"({"id":5})"));
    EXPECT_EQ(TestSupport::await(remote.getCurrentStudentRouteId()), QStringLiteral("5"));
    SessionAnswers::clear();
    // An accepted answer whose data is null counts as no student, so the call fails instead of
    // returning an empty id.
    server.onJson(QStringLiteral("GET"), QStringLiteral("/students/me"), envelope("null"));
    EXPECT_EQ(failureText(remote.getCurrentStudentRouteId()), QStringLiteral("Étudiant non trouvé"));
    // An answer without a record is not kept: the next ask goes to the server again.
    EXPECT_EQ(failureText(remote.getCurrentStudentRouteId()), QStringLiteral("Étudiant non trouvé"));
    // Clearing the session answers leaves the server's count running: one request for the uuid
    // record, one for the id record and two for the null answers make 4.
    EXPECT_EQ(server.count(QStringLiteral("GET"), QStringLiteral("/students/me")), 4);

    server.onJson(QStringLiteral("GET"), QStringLiteral("/students/*/attendance-context"),
                  envelope(R"({"summary":{"total_records":4,"present_count":3,"absent_count":1}})"));
    const StudentAttendanceSummaryModel summary =
        TestSupport::await(remote.getAttendanceSummary(QStringLiteral("5"), QDate(2025, 3, 3), QDate(2025, 3, 8)));
    // The body has no fourth figure, and the model is expected to hold 0 for it. The outer
    // parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(summary, (StudentAttendanceSummaryModel{4, 3, 1, 0}));
    EXPECT_EQ(server.last()->relativePath, QStringLiteral("/students/5/attendance-context"));
    EXPECT_EQ(server.last()->query.value(QStringLiteral("from_date")), QStringLiteral("2025-03-03"));
    EXPECT_EQ(server.last()->query.value(QStringLiteral("to_date")), QStringLiteral("2025-03-08"));

    // The refusal carries no message, so the text checked is the data source's own.
    server.onJson(QStringLiteral("GET"), QStringLiteral("/students/*/evaluations"), R"({"success":false})");
    EXPECT_EQ(failureText(remote.getEvaluations(QStringLiteral("5"))),
              QStringLiteral("Impossible de récupérer les évaluations de l'étudiant"));

    server.onJson(QStringLiteral("GET"), QStringLiteral("/announcements/student/*"),
                  envelope(R"({"data":[{"title":"Réunion","created_at":"2025-03-01"}]})"));
    const QList<AnnouncementModel> list =
        TestSupport::await(remote.getAnnouncementsByStudent(HomeSample::kStudentUuid, 3));
    // Stops the test here if the list is empty, since first() needs at least one element.
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.first().title, QStringLiteral("Réunion"));
    const RecordedRequest request = *server.last();
    EXPECT_EQ(request.relativePath, QStringLiteral("/announcements/student/") + HomeSample::kStudentUuid);
    EXPECT_EQ(request.query.value(QStringLiteral("per_page")), QStringLiteral("3"));
    EXPECT_EQ(request.query.value(QStringLiteral("paginate")), QStringLiteral("false"));
    EXPECT_EQ(request.query.value(QStringLiteral("with")), AnnouncementsRemoteDataSource::kShortRelations);
}

TEST_F(HomeDataSourcesTest, MyClass_TopLevelRelationsLaidOver_RefusalGivesNone) {
    const StudentHomeRemoteDataSource remote;
    // The level stands beside class_room in this answer, not inside it; the title must still come
    // from the nested class_room object.
    server.onJson(QStringLiteral("GET"), QStringLiteral("/students/my-class"),
                  envelope(R"({"class_room":{"id":3,"title":"6e A"},"level":{"id":1}})"));
    const auto room = TestSupport::await(remote.getMyClass());
    ASSERT_TRUE(room);
    EXPECT_EQ(room->title, QStringLiteral("6e A"));

    // Unlike the evaluations above, a refusal here must not throw: the result is simply empty. An
    // accepted answer with a null class_room ends the same way.
    server.onJson(QStringLiteral("GET"), QStringLiteral("/students/my-class"), R"({"success":false,"data":{}})");
    EXPECT_FALSE(TestSupport::await(remote.getMyClass()));
    server.onJson(QStringLiteral("GET"), QStringLiteral("/students/my-class"), envelope(R"({"class_room":null})"));
    EXPECT_FALSE(TestSupport::await(remote.getMyClass()));
}

TEST_F(HomeDataSourcesTest, CourseHolders_FollowsPagesWithTheSameFilters) {
    // The handler answers with the page number as course_id, so each holder shows which page it
    // came from. A request without a page counts as page 1, and every answer announces last_page
    // 3.
    server.on(QStringLiteral("GET"), QStringLiteral("/course-holders"), [](const RecordedRequest& r) {
        const QString page = r.query.value(QStringLiteral("page"), QStringLiteral("1"));
        return FakeApiServer::json(envelope(R"({"data":[{"course_id":)" + page.toUtf8() + R"(}],"last_page":3})"));
    });
    // The teacher home's filters, without a year and without a page size.
    const CourseHoldersRemoteDataSource remote;
    // The user id has a space on each side, and each request must carry plain "42". Filters not
    // named here keep their defaults, which is why school_year_id is expected to be absent.
    const CourseHolderFilters query{.userId = QStringLiteral(" 42 "),
                                    .degreeSchoolId = HomeSample::kDegreeSchoolUuid,
                                    .status = QStringLiteral("active"),
                                    .withRelations = QStringLiteral("course,classRoom,teacher")};
    const QList<CourseHolderModel> holders = TestSupport::await(remote.getCourseHolders(query));

    ASSERT_EQ(holders.size(), 3);
    // The third holder has course 3, which shows that the pages are joined in order.
    EXPECT_EQ(holders[2].courseId, 3);
    const QList<RecordedRequest> requests = server.requests(QStringLiteral("GET"), QStringLiteral("/course-holders"));
    // Exactly three requests: the walk stops at last_page and asks for no fourth page. The
    // assertion also guards the indexing below.
    ASSERT_EQ(requests.size(), 3);
    // One page size on every page, the first included.
    EXPECT_EQ(requests[0].query.value(QStringLiteral("per_page")), QStringLiteral("100"));
    EXPECT_FALSE(requests[0].query.contains(QStringLiteral("school_year_id")));
    EXPECT_EQ(requests[1].query.value(QStringLiteral("per_page")), QStringLiteral("100"));
    EXPECT_EQ(requests[2].query.value(QStringLiteral("page")), QStringLiteral("3"));
    // The filters must be repeated on every page; a later page sent without them could bring in
    // holders of other users or schools.
    for (const RecordedRequest& r : requests) {
        EXPECT_EQ(r.query.value(QStringLiteral("user_id")), QStringLiteral("42"));
        EXPECT_EQ(r.query.value(QStringLiteral("status")), QStringLiteral("active"));
        EXPECT_EQ(r.query.value(QStringLiteral("degree_school_id")), HomeSample::kDegreeSchoolUuid);
    }

    // Success without any data still counts as a failure, with the data source's own text. This
    // answer takes the place of the paging handler on the same path.
    server.onJson(QStringLiteral("GET"), QStringLiteral("/course-holders"), R"({"success":true})");
    EXPECT_EQ(failureText(remote.getCourseHolders(query)),
              QStringLiteral("Impossible de récupérer les titulaires de cours"));
}
