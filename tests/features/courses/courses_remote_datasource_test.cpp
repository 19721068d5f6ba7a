// The course catalogue and course holder clients against the fake back end: every page followed
// with one page size, the exact bodies of the writes and the French failures.
#include "features/courses/data/datasources/course_holders_remote_datasource.h"
#include "features/courses/data/datasources/courses_remote_datasource.h"

#include "support/fake_api_server.h"
#include "support/test_support.h"

#include "core/network/api_base_url_service.h"
#include "core/network/api_exception.h"
#include "core/utils/json_parse.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

#include <QSet>

namespace {

// Plain characters, because the value is pasted into a raw byte answer as well as compared as a
// QString.
const char* kDomainUuid = "5a6b7c8d-9e0f-4a1b-8c2d-3e4f5a6b7c81";

// Each test gets its own fixture and with it a fresh fake server, so routes and recorded requests
// do not carry over from one test to the next.
class CoursesRemoteTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The address service is shared by the whole process. It must be reset to this fixture's
        // server before a data source sends a request, or the calls would go to the address left
        // by an earlier test.
        ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
        ApiBaseUrlService::instance().init();
    }

    // Runs a task to its end and gives back the message of its ApiException, so that a test can
    // compare failures as text. Other exception types pass through and fail the test.
    template <class T>
    static QString failureOf(QCoro::Task<T> task) {
        try {
            TestSupport::await(std::move(task));
        } catch (const ApiException& e) {
            return e.message();
        }
        // A text that no expected failure uses: a call that wrongly succeeds shows up as a
        // mismatch instead of passing unnoticed.
        return QStringLiteral("(pas d'erreur)");
    }

    static Json body(const RecordedRequest& r) { return boost::json::parse(r.body.toStdString()); }

    // Rows are numbered from 1 to n, and the given key holds "Ligne 1", "Ligne 2" and so on. Under
    // "course_id" that is text and not an id, so tests using it should count rows rather than
    // compare course ids.
    static QList<JsonObject> rows(int n, const char* key) {
        QList<JsonObject> out;
        for (int i = 1; i <= n; ++i) {
            JsonObject row;
            row["id"] = i;
            row[key] = QStringLiteral("Ligne %1").arg(i).toStdString();
            out << row;
        }
        return out;
    }

    // A server that pages by 15 whatever the request asks, and says so.
    void serveFixedPages(const QString& path, int total) {
        // The total is captured by value because the handler runs long after this function has
        // returned.
        server.on(QStringLiteral("GET"), path, [total](const RecordedRequest& r) {
            // The first request may carry no page, which counts as page 1.
            const int page = r.query.value(QStringLiteral("page"), QStringLiteral("1")).toInt();
            // Rounds up: 40 rows give (40 + 14) / 15 = 3 pages, whereas a plain division would
            // give 2 and lose the last ten.
            const int last = (total + 14) / 15;
            JsonArray items;
            // Page 2 holds rows 16 to 30, and page 3 stops at 40 instead of 45. A page past the
            // end gives an empty list.
            for (int i = (page - 1) * 15 + 1; i <= std::min(total, page * 15); ++i) {
                JsonObject row;
                row["id"] = i;
                row["title"] = QStringLiteral("Cours %1").arg(i).toStdString();
                // With a title and a course_id in each row, the same pages can be read as courses
                // or as holders.
                row["course_id"] = i;
                items.emplace_back(std::move(row));
            }
            JsonObject paged;
            // These fields tell the client how many pages exist and which size was really applied;
            // the follow-up requests depend on them.
            paged["current_page"] = page;
            paged["data"] = std::move(items);
            paged["last_page"] = last;
            paged["per_page"] = 15;
            paged["total"] = total;
            JsonObject envelope;
            envelope["success"] = true;
            envelope["data"] = std::move(paged);
            return FakeApiServer::json(QByteArray::fromStdString(boost::json::serialize(envelope)));
        });
    }

    FakeApiServer server;
};

}  // namespace

// 40 courses at 15 a page take three requests. The test checks both the joined list and what each
// request carried.
TEST_F(CoursesRemoteTest, GetCourses_PagedServer_EveryPageOnceSameFilters) {
    serveFixedPages(QStringLiteral("/courses"), 40);
    const CoursesRemoteDataSource remote;

    const auto courses = TestSupport::await(remote.getCourses(CoursesQuery{.levelId = QStringLiteral(" 6 "),
                                                                           .optionId = QStringLiteral("opt"),
                                                                           .withRelations = QStringLiteral("studyDomain")}));

    ASSERT_EQ(courses.size(), 40);
    // The size alone would not show a page read twice in place of another; 40 distinct ids rule
    // that out.
    QSet<qint64> ids;
    for (const CourseModel& c : courses) ids.insert(c.id);
    EXPECT_EQ(ids.size(), 40);
    EXPECT_EQ(courses.last().title, QStringLiteral("Cours 40"));
    const auto requests = server.requests(QStringLiteral("GET"), QStringLiteral("/courses"));
    ASSERT_EQ(requests.size(), 3);
    // The whole query is compared, so an unexpected parameter would fail too. The level is trimmed
    // from " 6 " to "6", and no page or size is sent the first time.
    EXPECT_EQ(requests[0].query,
              (QMap<QString, QString>{{"with", "studyDomain"}, {"level_id", "6"}, {"option_id", "opt"}}));
    // The follow-ups name the page and the size the server announced, and keep the filters.
    // Without the filters, pages 2 and 3 would come from a different list.
    EXPECT_EQ(requests[2].query.value("page"), QStringLiteral("3"));
    EXPECT_EQ(requests[2].query.value("per_page"), QStringLiteral("15"));
    EXPECT_EQ(requests[2].query.value("level_id"), QStringLiteral("6"));
}

TEST_F(CoursesRemoteTest, GetCourses_MixedDomainForms_EveryCourseRead) {
    // One list where the domain comes as a nested object, a UUID and a number.
    server.onJson(QStringLiteral("GET"), QStringLiteral("/courses"),
                  QByteArray(R"({"success":true,"data":[
        {"id":1,"title":"Maths","study_domain":{"id":9,"title":"Sciences"}},
        {"id":2,"title":"Physique","study_domain_id":")") + kDomainUuid + R"("},
        {"id":3,"title":"Français","study_domain_id":9}]})");

    const auto courses = TestSupport::await(CoursesRemoteDataSource().getCourses({}));

    ASSERT_EQ(courses.size(), 3);
    ASSERT_TRUE(courses[0].studyDomain);
    EXPECT_EQ(courses[0].studyDomain->title, QStringLiteral("Sciences"));
    // A UUID reference is kept as text, and its number comes from derivedId(), the same function
    // used for the ids of records. That is how the two can be matched.
    EXPECT_EQ(courses[1].studyDomainRef, QString::fromLatin1(kDomainUuid));
    EXPECT_EQ(courses[1].studyDomainId, JsonParse::derivedId(QString::fromLatin1(kDomainUuid)));
    EXPECT_EQ(courses[2].studyDomainId, 9);
    // Even an empty query sends the "with" parameter, as an empty text.
    EXPECT_EQ(server.last()->query, (QMap<QString, QString>{{"with", ""}}));
}

// One refused or misshapen answer and the message the user should then read. Both are UTF-8 text,
// hence the conversion before they are compared.
struct RefusalCase {
    const char* name;
    const char* answer;
    const char* failure;
};
// GoogleTest finds this by argument type and prints the case name; otherwise it would print the
// bytes of the struct.
inline void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

// The fixture brings the server and its set-up, the interface brings GetParam(); the parameterised
// test needs both.
class CoursesListRefusal : public CoursesRemoteTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(CoursesListRefusal, GetCourses_BadAnswer_FrenchFailure) {
    server.onJson(QStringLiteral("GET"), QStringLiteral("/courses"), GetParam().answer);
    EXPECT_EQ(failureOf(CoursesRemoteDataSource().getCourses({})), QString::fromUtf8(GetParam().failure));
}

// Three sources for the message: data of the wrong type gives the format error, a refusal without
// a message gives the default of this call, and a message from the back end is passed on as it is.
// The last argument names each test after its case, so names must be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, CoursesListRefusal,
    ::testing::Values(RefusalCase{"DataText", R"({"success":true,"data":"cours"})", "Format de réponse inattendu"},
                      RefusalCase{"NoMessage", R"({"success":false})", "Erreur lors de la récupération des cours"},
                      RefusalCase{"Message", R"({"success":false,"message":"Accès refusé"})", "Accès refusé"}),
    [](const auto& info) { return std::string(info.param.name); });

// The first draft sets both a domain and a sub-domain, a maximum of 0 and a padded degree school.
// The second leaves most of that out, to show which keys are optional.
TEST_F(CoursesRemoteTest, CreateCourse_SubDomainWinsZeroMaxLeftOut) {
    // The server echoes the request body as the created course, so the returned record shows what
    // was sent.
    server.on(QStringLiteral("POST"), QStringLiteral("/courses"), [](const RecordedRequest& r) {
        return FakeApiServer::json("{\"success\":true,\"data\":" + r.body + "}");
    });
    const CoursesRemoteDataSource remote;
    const QString uuid = QStringLiteral("0b5c7e52-4f7e-4c3e-9c1d-2a6f8e9b1c55");

    const auto created = TestSupport::await(remote.createCourse(CourseDraft{.degreeSchoolId = QStringLiteral(" ds "),
                                                                            .levelId = Json(6),
                                                                            .optionId = Json("opt"),
                                                                            .periodMax = 0,
                                                                            .studyDomainId = Json(9),
                                                                            .studySubDomainId = Json(19),
                                                                            .title = QStringLiteral("Maths"),
                                                                            .uuid = uuid}));

    // The body is compared as text, so key order and value types count. Level 6 is sent as the
    // text "6" but sub-domain 19 as a number; domain 9 is absent because the sub-domain takes its
    // place, and the maximum of 0 is left out.
    EXPECT_EQ(QString::fromUtf8(server.last()->body), QString::fromUtf8(R"({"uuid":"0b5c7e52-4f7e-4c3e-9c1d-2a6f8e9b1c55","title":"Maths",)"
                                              R"("level_id":"6","option_id":"opt","degree_school_id":"ds",)"
                                              R"("study_sub_domain_id":19})"));
    EXPECT_EQ(created.uuid, uuid);
    // No uuid is given this time, so the client has to make one itself. It differs from run to
    // run, which is why the test checks its form and not its value.
    TestSupport::await(remote.createCourse(CourseDraft{.levelId = Json(6), .optionId = Json(2), .periodMax = 12,
                                                       .title = QStringLiteral("Physique")}));
    const Json second = body(*server.last());
    EXPECT_EQ(second.at("period_max"), Json(12));
    EXPECT_FALSE(second.as_object().contains("degree_school_id"));
    EXPECT_TRUE(JsonParse::isUuid(JsonParse::asText(second.at("uuid"))));
}

// The answer holds two courses with the number 3 between them. The number is skipped, so the
// second course of the result is Physique and the creation does not fail.
TEST_F(CoursesRemoteTest, CreateCoursesBulk_ExactBodyNonObjectsSkipped) {
    server.onJson(QStringLiteral("POST"), QStringLiteral("/courses/bulk"),
                  R"({"success":true,"data":[{"id":1,"title":"Maths"},3,{"id":2,"title":"Physique"}]})");

    const auto created = TestSupport::await(CoursesRemoteDataSource().createCoursesBulk(
        CoursesBulkDraft{.courses = {{QStringLiteral("Maths"), 20}, {QStringLiteral("Physique"), std::nullopt}},
                         .levelId = Json("lvl"),
                         .optionId = Json("opt"),
                         .studyDomainId = Json("dom")}));

    ASSERT_EQ(created.size(), 2);
    EXPECT_EQ(created[1].title, QStringLiteral("Physique"));
    // A course without a maximum has no period_max key at all, rather than a null or a 0.
    EXPECT_EQ(server.last()->body,
              QByteArray(R"({"courses":[{"title":"Maths","period_max":20},{"title":"Physique"}],)"
                         R"("level_id":"lvl","option_id":"opt","study_domain_id":"dom"})"));
    // Registering the path again replaces the earlier answer. An object where a list is expected
    // counts as a failed creation, even though the answer says success.
    server.onJson(QStringLiteral("POST"), QStringLiteral("/courses/bulk"), R"({"success":true,"data":{}})");
    EXPECT_EQ(failureOf(CoursesRemoteDataSource().createCoursesBulk({})), QStringLiteral("Erreur lors de la création"));
}

// One way of asking for a change to the course's domain link. An empty optional means that the
// caller did not name that id, which differs from asking to clear it.
struct UpdateCase {
    const char* name;
    bool clear;
    std::optional<Json> domain;
    std::optional<Json> subDomain;
    const char* linkKeys;  // what follows "option_id" in the body
};
// Prints the case name in failure messages, as for the refusals above.
inline void PrintTo(const UpdateCase& c, std::ostream* os) { *os << c.name; }

class CourseUpdateLink : public CoursesRemoteTest, public ::testing::WithParamInterface<UpdateCase> {};

TEST_P(CourseUpdateLink, UpdateCourse_DomainLink_SentAsAsked) {
    // The wildcard accepts any id, so a badly built path still gets an answer and is then caught
    // by the path comparison below.
    server.on(QStringLiteral("PUT"), QStringLiteral("/courses/*"), [](const RecordedRequest&) {
        return FakeApiServer::json(R"({"success":true,"data":{"id":5,"title":"Algèbre"}})");
    });

    // The course id is padded on purpose: it becomes part of the path and has to be trimmed to
    // "/courses/5".
    TestSupport::await(CoursesRemoteDataSource().updateCourse(CourseUpdate{.clearDomainLink = GetParam().clear,
                                                                           .courseId = QStringLiteral(" 5 "),
                                                                           .levelId = Json(6),
                                                                           .optionId = Json(2),
                                                                           .studyDomainId = GetParam().domain,
                                                                           .studySubDomainId = GetParam().subDomain,
                                                                           .title = QStringLiteral("Algèbre"),
                                                                           .courseUuid = QStringLiteral("u-5")}));

    EXPECT_EQ(server.last()->relativePath, QStringLiteral("/courses/5"));
    // The case supplies the middle of the body, from its leading comma on; an empty text joins
    // option_id directly to uuid. Since the text is compared whole, a null key and an absent key
    // are told apart.
    EXPECT_EQ(QString::fromUtf8(server.last()->body), QString::fromUtf8(R"({"title":"Algèbre","level_id":"6","option_id":"2")") +
                                       GetParam().linkKeys + R"(,"uuid":"u-5"})");
}

// Clearing prevails over both ids, and a sub-domain prevails over a domain. Whichever of the two
// is set, the other is sent as null, so that the course does not keep an old link beside the new
// one.
INSTANTIATE_TEST_SUITE_P(
    Cases, CourseUpdateLink,
    ::testing::Values(UpdateCase{"Clear", true, Json(9), Json(19), R"(,"study_domain_id":null,"study_sub_domain_id":null)"},
                      UpdateCase{"SubDomain", false, Json(9), Json(19), R"(,"study_sub_domain_id":19,"study_domain_id":null)"},
                      UpdateCase{"Domain", false, Json(9), std::nullopt, R"(,"study_domain_id":9,"study_sub_domain_id":null)"},
                      // Neither key: the server keeps the course's link (a rename never detaches it).
                      UpdateCase{"KeepLink", false, std::nullopt, std::nullopt, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The blank course_uuid is passed over and the UUID found under course_id is used, although the
// record also has the numeric id 5.
TEST_F(CoursesRemoteTest, GetCourseById_UuidFoundByScanAndDeleteRefusal) {
    server.onJson(QStringLiteral("GET"), QStringLiteral("/courses/*"),
                  R"({"success":true,"data":{"id":5,"course_uuid":"","course_id":"0b5c7e52-4f7e-4c3e-9c1d-2a6f8e9b1c77",)"
                  R"("title":"Algèbre","study_sub_domain_id":19,"degree_school_id":"ds-1"}})");
    // The refusal carries no message, so the deletion has to fall back to its own default text.
    server.onJson(QStringLiteral("DELETE"), QStringLiteral("/courses/*"), R"({"success":false})");
    const CoursesRemoteDataSource remote;

    const CourseModel course = TestSupport::await(remote.getCourseById(QStringLiteral("5"), QStringLiteral("level")));

    EXPECT_EQ(course.uuid, QStringLiteral("0b5c7e52-4f7e-4c3e-9c1d-2a6f8e9b1c77"));
    EXPECT_EQ(course.title, QStringLiteral("Algèbre"));
    EXPECT_EQ(course.studySubDomainId, 19);
    EXPECT_EQ(course.degreeSchoolId, QStringLiteral("ds-1"));
    // The second argument of getCourseById() goes out as the "with" parameter. It is read before
    // the deletion below, which becomes the last request.
    EXPECT_EQ(server.last()->query.value("with"), QStringLiteral("level"));
    EXPECT_EQ(failureOf(remote.deleteCourse(QStringLiteral("5"))), QStringLiteral("Erreur lors de la suppression"));
}

// Options are null in the answer and the degree schools of the options are not there at all. Both
// must read as empty lists, so that callers can loop over them without a check.
TEST_F(CoursesRemoteTest, GetCoursesContext_ListsNeverAbsent) {
    server.onJson(QStringLiteral("GET"), QStringLiteral("/academic-structure/courses-context"),
                  R"({"success":true,"data":{"levels":[{"id":1,"title":"6e"}],"options":null,)"
                  R"("courses":[{"id":3,"title":"Maths"}]}})");

    const CourseContextModel context = TestSupport::await(CoursesRemoteDataSource().getCoursesContext("ds-1"));

    EXPECT_EQ(context.levels.size(), 1);
    EXPECT_TRUE(context.options.isEmpty());
    EXPECT_TRUE(context.optionDegreeSchools.isEmpty());
    ASSERT_EQ(context.courses.size(), 1);
    // The caller passes only the degree school; valid_only is added by the client.
    EXPECT_EQ(server.last()->query, (QMap<QString, QString>{{"degree_school_id", "ds-1"}, {"valid_only", "1"}}));
    // Written back, the null list has become an empty array, so the normalised form is what gets
    // stored or passed on.
    EXPECT_EQ(context.toJson().at("options"), Json(JsonArray{}));
}

// A list of the wrong shape raises std::invalid_argument and not ApiException, so failureOf()
// would not catch it and the test has its own handler.
TEST_F(CoursesRemoteTest, GetCoursesContext_MisshapenList_FailsWithTheFieldNamedInFrench) {
    // The first case has text in place of the list, the second a number inside an otherwise good
    // list. Here one bad entry fails the whole read, whereas the bulk creation above skips it.
    const struct {
        const char* data;
        const char* error;
    } cases[] = {
        {R"({"levels":"6e"})", "Donnée invalide pour « levels » : liste attendu, texte reçu."},
        {R"({"courses":[{"id":3,"title":"Maths"},5]})",
         "Donnée invalide pour « courses » : objet attendu, nombre reçu."},
    };
    for (const auto& c : cases) {
        server.onJson(QStringLiteral("GET"), QStringLiteral("/academic-structure/courses-context"),
                      QStringLiteral(R"({"success":true,"data":%1})").arg(QString::fromUtf8(c.data)).toUtf8());
        try {
            TestSupport::await(CoursesRemoteDataSource().getCoursesContext("ds-1"));
            // Reached only when nothing was thrown. It records a failure without stopping, so the
            // remaining case still runs.
            ADD_FAILURE() << "no error for " << c.data;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(c.error)) << c.data;
        }
    }
}

// The holders client asks for 100 a page from the start, but this server applies 15. Had the
// client trusted its own number, it would have taken the 15 rows of the first answer for the end
// of the list.
TEST_F(CoursesRemoteTest, Holders_ServerPagingBy15_EveryHolderOnceOnePageSize) {
    serveFixedPages(QStringLiteral("/course-holders"), 40);

    const auto holders = TestSupport::await(CourseHoldersRemoteDataSource().getCourseHolders(
        CourseHolderFilters{.userId = QStringLiteral("42"), .status = QStringLiteral("active")}));

    ASSERT_EQ(holders.size(), 40);
    QSet<qint64> ids;
    // The distinct values are course ids, which serveFixedPages() sets equal to the row number, so
    // 40 of them mean that no row is missing or doubled.
    for (const CourseHolderModel& h : holders) ids.insert(h.courseId);
    EXPECT_EQ(ids.size(), 40);
    const auto requests = server.requests(QStringLiteral("GET"), QStringLiteral("/course-holders"));
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[0].query.value("per_page"), QStringLiteral("100"));
    // The follow-ups ask the size the server applied, so no holder falls between two pages.
    EXPECT_EQ(requests[1].query.value("per_page"), QStringLiteral("15"));
    EXPECT_EQ(requests[2].query.value("page"), QStringLiteral("3"));
}

// The counterpart of the test above: all 40 rows fit in the 100 asked for, so a second request
// would be wasted.
TEST_F(CoursesRemoteTest, Holders_ServerHonouringPageSize_OneRequest) {
    server.addCollection(QStringLiteral("/course-holders"), rows(40, "course_id"));

    const auto holders = TestSupport::await(CourseHoldersRemoteDataSource().getCourseHolders());

    EXPECT_EQ(holders.size(), 40);
    EXPECT_EQ(server.count(QStringLiteral("GET"), QStringLiteral("/course-holders")), 1);
}

// Covers a read shared while it is under way, a different read that must not join it, and a new
// read once the first is over.
TEST_F(CoursesRemoteTest, ClassHolders_AskedTwiceWhileOnTheirWay_OneRequestBothAnswered_NextAskAsksAgain) {
    server.on(QStringLiteral("GET"), QStringLiteral("/course-holders"), [](const RecordedRequest&) {
        FakeResponse answer = FakeApiServer::json(
            R"({"success":true,"data":[{"id":1,"course_id":"a1000000-0000-4000-8000-000000000001","status":"active"}]})");
        // The delay keeps the first request open while the other calls are made. With an immediate
        // answer there might be nothing left to share.
        answer.delayMs = 150;
        return answer;
    });
    const QString classId = QStringLiteral("c1000000-0000-4000-8000-000000000001");
    const QString yearId = QStringLiteral("e1000000-0000-4000-8000-000000000001");
    // Two tabs of one screen: the same class and year, their own relations and page sizes.
    const CourseHolderFilters courses{.schoolYearId = yearId,
                                      .degreeSchoolId = QStringLiteral("d1000000-0000-4000-8000-000000000001"),
                                      .classRoomId = classId,
                                      .status = QStringLiteral("active"),
                                      .withRelations = QStringLiteral("course,teacher,classRoom")};
    // This differs from the first set in the order of its relations, its page size and the lack of
    // a degree school, yet it has to join the same read.
    const CourseHolderFilters timetable{.schoolYearId = yearId,
                                        .classRoomId = classId,
                                        .status = QStringLiteral("active"),
                                        .withRelations = QStringLiteral("course,classRoom,teacher"),
                                        .perPage = 200};
    // One source serves all the calls and stays alive until the tasks are done.
    const CourseHoldersRemoteDataSource source;
    // A QCoro task starts when it is called, not when it is awaited. Both asks are therefore under
    // way before the first await, which is what makes sharing possible.
    QCoro::Task<QList<CourseHolderModel>> first = source.getActiveClassHolders(courses);
    QCoro::Task<QList<CourseHolderModel>> second = source.getActiveClassHolders(timetable);
    // Another year is another read.
    CourseHolderFilters otherYear = timetable;
    // The year belongs to what identifies a read: joining on the class alone would hand this
    // caller the holders of the wrong year.
    otherYear.schoolYearId = QStringLiteral("e2000000-0000-4000-8000-000000000002");
    QCoro::Task<QList<CourseHolderModel>> third = source.getActiveClassHolders(otherYear);

    EXPECT_EQ(TestSupport::await(std::move(first)).size(), 1);
    // The second caller gets the full list as well, not an empty or moved-out one.
    EXPECT_EQ(TestSupport::await(std::move(second)).size(), 1);
    EXPECT_EQ(TestSupport::await(std::move(third)).size(), 1);
    const auto asked = server.requests(QStringLiteral("GET"), QStringLiteral("/course-holders"));
    // Three asks but two requests. This must hold before the two entries are indexed below.
    ASSERT_EQ(asked.size(), 2);
    // The two reads travel side by side: the server may take either first.
    const bool sharedFirst = asked[0].query.value("school_year_id") == yearId;
    // If the first request is not for the shared year, the second is taken to be, and the checks
    // that follow confirm it.
    const auto& shared = asked[sharedFirst ? 0 : 1];
    const auto& other = asked[sharedFirst ? 1 : 0];
    EXPECT_EQ(shared.query.value("school_year_id"), yearId);
    // The degree school appears only in the first caller's filters, so the shared request is the
    // one the first caller started.
    EXPECT_EQ(shared.query.value("degree_school_id"), "d1000000-0000-4000-8000-000000000001");
    EXPECT_EQ(other.query.value("school_year_id"), "e2000000-0000-4000-8000-000000000002");

    // Nothing is kept once answered: a later ask (a reload) reads the server again.
    EXPECT_EQ(TestSupport::await(source.getActiveClassHolders(timetable)).size(), 1);
    // Two requests from before and one for the later ask. Results kept after the answer would
    // leave the count at 2 and show stale holders on a reload.
    EXPECT_EQ(server.count(QStringLiteral("GET"), QStringLiteral("/course-holders")), 3);
}

// A failed read must reach both callers. If only the one who started it were told, the other would
// wait without end or take a failure for an empty list.
TEST_F(CoursesRemoteTest, ClassHolders_SharedReadFails_EveryWaiterGetsTheFailure) {
    server.on(QStringLiteral("GET"), QStringLiteral("/course-holders"), [](const RecordedRequest&) {
        FakeResponse answer = FakeApiServer::json(R"({"success":false,"message":"Serveur indisponible"})", 503);
        // Long enough for the second ask to join before the failure arrives.
        answer.delayMs = 100;
        return answer;
    });
    const CourseHolderFilters filters{.schoolYearId = QStringLiteral("e1000000-0000-4000-8000-000000000001"),
                                      .classRoomId = QStringLiteral("c1000000-0000-4000-8000-000000000001"),
                                      .status = QStringLiteral("active")};
    const CourseHoldersRemoteDataSource source;
    QCoro::Task<QList<CourseHolderModel>> first = source.getActiveClassHolders(filters);
    QCoro::Task<QList<CourseHolderModel>> second = source.getActiveClassHolders(filters);
    // Pointers are used because a task can be moved but not copied, and the elements of a braced
    // list are constant, so tasks held there directly could not be moved out.
    for (QCoro::Task<QList<CourseHolderModel>>* task : {&first, &second})
        EXPECT_THROW(TestSupport::await(std::move(*task)), ApiException);
    // The second caller does not answer the failure with a request of its own.
    EXPECT_EQ(server.count(QStringLiteral("GET"), QStringLiteral("/course-holders")), 1);
}
