// The reference reads of AuthRemoteDataSource (schools, degree schools, degrees, current school
// year) against the fake back end: paths and queries, the records read, and every refusal's text.
#include "core/network/network_test_fixture.h"

#include "core/storage/token_storage.h"
#include "features/auth/data/datasources/auth_remote_datasource.h"

#include <functional>

namespace {

// Used in two ways: planted under "degree_school_uuid" in a list item that has no "uuid" key, and
// passed as the identifier in the path of the detail read.
const char* kUuid = "5e1b7c2a-3d4e-4f50-8a9b-0c1d2e3f4a5b";

// Pairs one fake back end with one data source for each test. The source takes no address here; it
// reaches the fake server through the cloud address set in SetUp, so that step has to come before
// any call.
class SchoolReadsTest : public NetworkTest {
protected:
    void SetUp() override {
        useCloud(server.baseUrl());
        // Saving is asynchronous, so it is awaited: the token is stored before a test sends its
        // first request.
        TestSupport::await(TokenStorage::saveToken(QStringLiteral("jeton")));
    }
    FakeApiServer server;
    AuthRemoteDataSource source;
};

// The first school has an owner and the second has none, so a missing relation must not stop the
// list from being read. The query check at the end holds the call to asking for the relations
// itself, as the caller passes no argument.
TEST_F(SchoolReadsTest, GetMySchools_SuccessList_ReadsSchoolsAndAsksAddressesAndOwner) {
    server.onJson(
        "GET", "/schools/my-schools",
        R"({"success":true,"data":[{"id":3,"name":"Lycée Umoja","owner":{"id":9,"email":"o@x.cd"}},{"id":4,"name":"EP Amani"}]})");

    const QList<SchoolModel> schools = TestSupport::await(source.getMySchools());

    ASSERT_EQ(schools.size(), 2);
    EXPECT_EQ(schools[0].name, "Lycée Umoja");
    // Fatal on purpose: the next line dereferences the optional owner.
    ASSERT_TRUE(schools[0].owner);
    EXPECT_EQ(schools[0].owner->id, 9);
    EXPECT_EQ(server.last()->query.value("with"), "addresses,owner");
}

// The list holds an object, the number 7 and another object. The 7 is dropped without an error,
// which leaves two records and puts "Secondaire" at index 1 instead of 2.
TEST_F(SchoolReadsTest, GetSchoolDegrees_MixedItems_SkipsNonObjectsAndRescuesUuid) {
    // The wildcard accepts whatever identifier is sent, so the route alone proves nothing about
    // it. The relativePath check below is what shows that "sch-1" reached the path.
    server.onJson("GET", "/schools/*/degrees",
                  QByteArray(R"({"success":true,"data":[{"id":1,"title":"Primaire","degree_school_uuid":")") + kUuid +
                      R"("},7,{"id":2,"uuid":"22222222-2222-4222-8222-222222222222","title":"Secondaire"}]})");

    const auto list = TestSupport::await(source.getSchoolDegrees(QStringLiteral("sch-1"), QStringLiteral("degree")));

    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].apiUuid(), QString::fromLatin1(kUuid));  // found in the raw object
    EXPECT_EQ(list[1].title, "Secondaire");
    EXPECT_EQ(server.last()->relativePath, "/schools/sch-1/degrees");
    EXPECT_EQ(server.last()->query.value("with"), "degree");
}

TEST_F(SchoolReadsTest, GetDegreeSchoolDetail_WithRelations_SendsThemAndReadsRecord) {
    server.routeFixture("GET", "/degree-schools/*", "schools/degree_school_detail.json");

    // The relations go in as one comma-separated text and must come out unchanged in the "with"
    // query value.
    const DegreeSchoolModel ds =
        TestSupport::await(source.getDegreeSchoolDetail(QString::fromLatin1(kUuid), QStringLiteral("degree,school")));

    EXPECT_EQ(ds.id, 3);
    EXPECT_EQ(ds.motto, "Savoir et servir");
    ASSERT_TRUE(ds.school);
    EXPECT_EQ(ds.school->name, "Complexe scolaire Umoja");
    EXPECT_EQ(server.last()->query.value("with"), "degree,school");
}

// The degrees may arrive as a bare list in "data" or as a page object whose own "data" holds the
// list. The call must unwrap the second form and give the same two records.
TEST_F(SchoolReadsTest, GetAllDegrees_PagedOrPlain_GiveSameDegrees) {
    for (const QByteArray& data :
         {QByteArray(R"([{"id":1,"title":"Primaire"},{"id":2,"title":"Secondaire"}])"),
          QByteArray(R"({"data":[{"id":1,"title":"Primaire"},{"id":2,"title":"Secondaire"}],"meta":{}})")}) {
        // Clears the route of the previous pass, so each pass is answered with its own body.
        server.clearRoutes();
        server.onJson("GET", "/degrees", R"({"success":true,"data":)" + data + "}");
        const QList<DegreeModel> degrees = TestSupport::await(source.getAllDegrees());
        // Prints the body on failure, since both passes share the same assertions.
        ASSERT_EQ(degrees.size(), 2) << data.constData();
        EXPECT_EQ(degrees[1].title, "Secondaire");
        // The call asks for an unpaged list in both passes, even though it can also read a paged
        // answer.
        EXPECT_EQ(server.last()->query.value("paginate"), "false");
    }
}

TEST_F(SchoolReadsTest, GetCurrentSchoolYear_Success_ReadsYear) {
    server.routeFixture("GET", "/school-years/current", "academic/current_school_year.json");

    const SchoolYearModel year = TestSupport::await(source.getCurrentSchoolYear());

    EXPECT_EQ(year.title, "2025-2026");
}

// Here the HTTP status itself is a failure, so the client's exception must come through with its
// 404 intact. A caller can then tell "no current year" from other failures through isNotFound(),
// which a generic text would not allow.
TEST_F(SchoolReadsTest, GetCurrentSchoolYear_NoCurrentYear_KeepsTheClients404) {
    server.onJson("GET", "/school-years/current", R"({"success":false,"message":"Aucune année en cours"})", 404);

    const ApiException e = failureOf(source.getCurrentSchoolYear());

    EXPECT_EQ(e.statusCode(), 404);
    EXPECT_TRUE(e.isNotFound());
}

// Answers that arrive but do not report success, or whose data has the wrong shape.
struct RefusalCase {
    // Becomes the last part of the test's name, so it must be unique in the suite and hold only
    // letters, digits and underscores, as GoogleTest requires.
    const char* name;
    const char* path;
    QByteArray body;
    // The reads return different types, so they can't share one signature. Wrapping them in a task
    // without a result lets a single test body run them all.
    std::function<QCoro::Task<>(AuthRemoteDataSource&)> call;
    QString expected;
};

// The first base brings the server, the token and the source; the second brings GetParam(). Tests
// declared on SchoolReadsTest itself are not repeated for the cases.
class SchoolReadsRefusalTest : public SchoolReadsTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(SchoolReadsRefusalTest, Refusal_GivesTheCallsFrenchText) {
    const RefusalCase& c = GetParam();
    server.onJson("GET", QString::fromLatin1(c.path), c.body);

    auto call = c.call;
    // The task works on a reference to source, which is a fixture member and so outlives the
    // awaited call.
    const ApiException e = failureOf(call(source));

    // The text must be the call's own, even where the body carries a message: for the case
    // "mySchools" the server says "non" and the expected text is still the French sentence.
    EXPECT_EQ(e.message(), c.expected);
    EXPECT_TRUE(e.errors().isEmpty());
}

// These coroutines await one read and drop its result. An exception from the read passes through
// co_await into the outer task, where the test picks it up.
QCoro::Task<> mySchools(AuthRemoteDataSource& s) { co_await s.getMySchools(); }
QCoro::Task<> schoolDegrees(AuthRemoteDataSource& s) {
    // The identifier "1" has to match the path "/schools/1/degrees" given in the cases, or the
    // fake server would have no answer for the request.
    co_await s.getSchoolDegrees(QStringLiteral("1"), QStringLiteral("degree"));
}
// Leaves out the relations argument, so this also covers the call in its short form.
QCoro::Task<> detail(AuthRemoteDataSource& s) { co_await s.getDegreeSchoolDetail(QStringLiteral("1")); }
QCoro::Task<> degrees(AuthRemoteDataSource& s) { co_await s.getAllDegrees(); }
QCoro::Task<> year(AuthRemoteDataSource& s) { co_await s.getCurrentSchoolYear(); }

// Each read is refused through "success", and all but the school year also through missing or
// misshapen data. Most reads give one text for both, but the detail read has two: "not found" when
// success is false, "cannot read" when data is a list. The case "degrees" sends a valid empty list
// with "success":"yes", which shows that a text is not taken for the boolean true.
INSTANTIATE_TEST_SUITE_P(
    Cases, SchoolReadsRefusalTest,
    ::testing::Values(RefusalCase{"mySchools", "/schools/my-schools", R"({"success":false,"message":"non"})", mySchools,
                                  QStringLiteral("Impossible de récupérer les écoles")},
                      RefusalCase{"mySchoolsNoData", "/schools/my-schools", R"({"success":true})", mySchools,
                                  QStringLiteral("Impossible de récupérer les écoles")},
                      RefusalCase{"schoolDegrees", "/schools/1/degrees", R"({"success":false})", schoolDegrees,
                                  QStringLiteral("Impossible de récupérer les Sections Organisées de l'école")},
                      RefusalCase{"schoolDegreesNotList", "/schools/1/degrees", R"({"success":true,"data":{"id":1}})",
                                  schoolDegrees,
                                  QStringLiteral("Impossible de récupérer les Sections Organisées de l'école")},
                      RefusalCase{"detail", "/degree-schools/1", R"({"success":false,"message":"x"})", detail,
                                  QStringLiteral("Section Organisée non trouvée")},
                      RefusalCase{"detailNotObject", "/degree-schools/1", R"({"success":true,"data":[1,2]})", detail,
                                  QStringLiteral("Impossible de lire les informations de la section.")},
                      RefusalCase{"degrees", "/degrees", R"({"success":"yes","data":[]})", degrees,
                                  QStringLiteral("Impossible de récupérer les diplômes")},
                      RefusalCase{"degreesNoList", "/degrees", R"({"success":true,"data":"x"})", degrees,
                                  QStringLiteral("Impossible de récupérer les diplômes")},
                      RefusalCase{"year", "/school-years/current", R"({"success":false})", year,
                                  QStringLiteral("Impossible de récupérer l'année scolaire en cours")}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// An HTTP error is not rewritten: the server's message and the 503 reach the caller, unlike a
// refusal that arrives as a normal answer and gets the call's own text.
TEST_F(SchoolReadsTest, GetMySchools_ServerError_PassesTheClientsMessage) {
    server.onJson("GET", "/schools/my-schools", R"({"message":"Service indisponible"})", 503);

    const ApiException e = failureOf(source.getMySchools());

    EXPECT_EQ(e.message(), "Service indisponible");
    EXPECT_EQ(e.statusCode(), 503);
}

// One bad item fails the whole list here, whereas getSchoolDegrees skips such items. Keep the
// difference in mind before sharing list code between the two.
TEST_F(SchoolReadsTest, GetMySchools_ItemNotAnObject_FailsWithItsDescription) {
    server.onJson("GET", "/schools/my-schools", R"({"success":true,"data":[{"id":1,"name":"A"},"x"]})");

    const ApiException e = failureOf(source.getMySchools());

    EXPECT_FALSE(e.message().isEmpty());
    // The exact wording is left open; what matters is that the parsing error is not replaced by
    // the generic refusal text.
    EXPECT_NE(e.message(), "Impossible de récupérer les écoles");
}

}  // namespace
