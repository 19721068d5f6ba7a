// Where the school flow finds its schools and degree schools: each source is asked only while the
// earlier ones found nothing, and no failure escapes.
#include "support/fake_api_server.h"
#include "support/test_support.h"

#include "features/schools/presentation/flow/home_school_loader.h"

#include "core/network/api_base_url_service.h"
#include "core/storage/token_storage.h"
#include "core/utils/json.h"

#include <gtest/gtest.h>

namespace {

// Each test owns a fake API server, and SetUp points the URL service at it before the test body
// makes any request. Answers and request counts therefore start fresh for each test.
class HomeSchoolLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The URL service is a singleton that outlives a single test, so it is reset to this
        // test's server address before init() runs on it.
        ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
        ApiBaseUrlService::instance().init();
        TestSupport::await(TokenStorage::saveToken(QStringLiteral("jeton")));
    }
    FakeApiServer server;
};

// One non-empty answer ends the search. The zero counts show that the later sources were not
// requested at all, rather than requested and then ignored.
TEST_F(HomeSchoolLoaderTest, LoadSchools_MySchoolsAnswer_OtherSourcesNotAsked) {
    server.onJson("GET", "/schools/my-schools", R"({"success":true,"data":[{"id":1,"name":"A"}]})");

    const auto schools = TestSupport::await(HomeSchoolLoader::loadSchools(std::nullopt));

    ASSERT_EQ(schools.size(), 1);
    EXPECT_EQ(server.count("GET", "/user-degree-assignments"), 0);
    EXPECT_EQ(server.count("GET", "/auth/me"), 0);
}

// A successful answer with an empty list counts as nothing found, so the assignments are asked
// next. Their four entries carry school ids 1, 1, none and 2. The repeated 1 is dropped, so
// "Premier" stays, the entry without a school is skipped, and the result keeps the order of the
// answer.
TEST_F(HomeSchoolLoaderTest, LoadSchools_OnlyAssignments_OneSchoolPerIdFirstVersionWins) {
    server.onJson("GET", "/schools/my-schools", R"({"success":true,"data":[]})");
    server.onJson("GET", "/user-degree-assignments", R"({"success":true,"data":[
        {"degree_school":{"id":10,"school":{"id":1,"name":"Premier"}}},
        {"degree_school":{"id":11,"school":{"id":1,"name":"Doublon"}}},
        {"degree_school":{"id":12}},
        {"degree_school":{"id":13,"school":{"id":2,"name":"Second"}}}]})");

    const auto schools = TestSupport::await(HomeSchoolLoader::loadSchools(std::nullopt));

    ASSERT_EQ(schools.size(), 2);
    EXPECT_EQ(schools[0].name, "Premier");
    EXPECT_EQ(schools[1].name, "Second");
    EXPECT_EQ(server.count("GET", "/auth/me"), 0);
}

// A 500 from the first source counts the same as an empty answer, and the search goes on to the
// assignments and then to the profile. The caller's own list comes last, and without one the
// result is an empty list, not an exception.
TEST_F(HomeSchoolLoaderTest, LoadSchools_ProfileThenFallbacks_NeverFails) {
    server.onJson("GET", "/schools/my-schools", R"({"message":"Panne"})", 500);
    server.onJson("GET", "/user-degree-assignments", R"({"success":true,"data":[]})");
    server.onJson("GET", "/auth/me", R"({"success":true,"data":{"id":3,"primary_school":{"id":5,"name":"Profil"}}})");
    auto schools = TestSupport::await(HomeSchoolLoader::loadSchools(std::nullopt));
    ASSERT_EQ(schools.size(), 1);
    EXPECT_EQ(schools[0].name, "Profil");
    // The profile is the last source reached, so last() is its request. That request has to name
    // the school relation in its `with` parameter.
    EXPECT_TRUE(server.last()->query.value("with").contains("primary_school"));

    // Registering the same route again replaces its earlier answer. The two calls below rely on
    // this to see a failing profile.
    server.onJson("GET", "/auth/me", R"({"message":"Panne"})", 500);
    SchoolModel fallback;
    fallback.id = 9;
    fallback.name = QStringLiteral("Repli");
    schools = TestSupport::await(HomeSchoolLoader::loadSchools(QList<SchoolModel>{fallback}));
    ASSERT_EQ(schools.size(), 1);
    EXPECT_EQ(schools[0].name, "Repli");
    EXPECT_TRUE(TestSupport::await(HomeSchoolLoader::loadSchools(std::nullopt)).isEmpty());
}

// The wildcard route answers both calls below with no degrees, so both fall through to the
// assignments. For school 1, the entry of school 2 and the one nested under school 7 are filtered
// out. Id 10 occurs twice and the later "v2" wins, the opposite of the rule for schools, where the
// first version is kept.
TEST_F(HomeSchoolLoaderTest, LoadDegreeSchools_AssignmentsOfThatSchoolOnly_LaterReplacesInPlace) {
    server.onJson("GET", "/schools/*/degrees", R"({"success":true,"data":[]})");
    server.onJson("GET", "/user-degree-assignments", R"({"success":true,"data":[
        {"degree_school":{"id":10,"uuid":"11111111-1111-4111-8111-111111111111","title":"v1","school_id":1}},
        {"degree_school":{"id":20,"title":"autre école","school_id":2}},
        {"degree_school":{"id":30,"title":"par uuid","school":{"id":7,"uuid":"33333333-3333-4333-8333-333333333333"}}},
        {"degree_school":{"id":10,"uuid":"11111111-1111-4111-8111-111111111111","title":"v2","school_id":1}}]})");

    const auto list = TestSupport::await(HomeSchoolLoader::loadDegreeSchools(QStringLiteral("1"), std::nullopt));
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].title, "v2");
    // The whole `with` value is compared as one string, so the order of its names counts too.
    EXPECT_EQ(server.requests("GET", "/schools/1/degrees").first().query.value("with"), "degree,school,addresses");

    // This entry has no school_id of its own. It is found through the uuid of its nested school,
    // so a school may be named by uuid as well as by number.
    const auto byUuid = TestSupport::await(
        HomeSchoolLoader::loadDegreeSchools(QStringLiteral("33333333-3333-4333-8333-333333333333"), std::nullopt));
    ASSERT_EQ(byUuid.size(), 1);
    EXPECT_EQ(byUuid[0].title, "par uuid");
}

// The degree school in the profile is preferred, and the class is requested only when the profile
// has none. The second profile also lacks is_student, yet an enrollment is still found through the
// class.
TEST_F(HomeSchoolLoaderTest, StudentEnrollment_PrimaryDegreeSchoolElseMyClass) {
    server.onJson("GET", "/auth/me", R"({"success":true,"data":{"id":3,"is_student":true,
        "primary_school":{"id":5,"name":"Lycée"},"primary_degree_school":{"id":50,"title":"Secondaire"}}})");
    auto context = TestSupport::await(HomeSchoolLoader::loadStudentEnrollment());
    ASSERT_TRUE(context);
    EXPECT_EQ(context->school.id, 5);
    EXPECT_EQ(context->degreeSchool.id, 50);
    EXPECT_EQ(server.count("GET", "/students/my-class"), 0);

    server.onJson("GET", "/auth/me", R"({"success":true,"data":{"id":3,"primary_school":{"id":5,"name":"Lycée"}}})");
    server.onJson("GET", "/students/my-class",
                  R"({"success":true,"data":{"degree_school":{"id":51,"title":"Classe"}}})");
    context = TestSupport::await(HomeSchoolLoader::loadStudentEnrollment());
    ASSERT_TRUE(context);
    EXPECT_EQ(context->degreeSchool.id, 51);

    server.onJson("GET", "/students/my-class", R"({"message":"Panne"})", 500);
    EXPECT_FALSE(TestSupport::await(HomeSchoolLoader::loadStudentEnrollment()));

    // The class route still answers 500 from the step above, and the profile now holds an empty
    // school object, so the result is no enrollment.
    server.onJson("GET", "/auth/me", R"({"success":true,"data":{"id":3,"primary_school":{}}})");
    EXPECT_FALSE(TestSupport::await(HomeSchoolLoader::loadStudentEnrollment()));
}

// A null reference filters nothing and matches. Otherwise the text is compared with the numeric
// id, so "4" matches 4 and "5" does not, or with schoolRef, which matches here while schoolId is
// still 4.
TEST(HomeSchoolLoaderMatch, BelongsToSchool_ByAnyOfItsReferences) {
    DegreeSchoolModel ds;
    ds.schoolId = 4;
    EXPECT_TRUE(HomeSchoolLoader::degreeSchoolBelongsToSchool(ds, QString()));
    EXPECT_TRUE(HomeSchoolLoader::degreeSchoolBelongsToSchool(ds, QStringLiteral("4")));
    EXPECT_FALSE(HomeSchoolLoader::degreeSchoolBelongsToSchool(ds, QStringLiteral("5")));
    ds.schoolRef = QStringLiteral("ref-x");
    EXPECT_TRUE(HomeSchoolLoader::degreeSchoolBelongsToSchool(ds, QStringLiteral("ref-x")));
}

}  // namespace

// The prediction works on a user already in memory, so no server is needed. A saved id counts only
// if it is among the user's schools: 2 gives the uuid of school 2, while 9 gives nothing. Without
// a saved id, a single school is the answer and two schools give none.
TEST(HomeSchoolLoaderAhead, PredictedSchool_TheSavedOneAmongTheUsers_ElseTheOnlyOne) {
    const auto user = [](const char* schools) {
        return UserModel::fromJson(JsonText::parse(QByteArray(R"({"id":3,"degree_assignments":[)") + schools + "]}")
                                       ->as_object());
    };
    // The two adjacent literals join into one text. The comma that ends the first one makes them
    // two elements of the array built in `user`.
    const char* two =
        R"({"degree_school":{"id":10,"school":{"id":1,"uuid":"11111111-1111-4111-8111-111111111111"}}},)"
        R"({"degree_school":{"id":20,"school":{"id":2,"uuid":"22222222-2222-4222-8222-222222222222"}}})";
    const char* one = R"({"degree_school":{"id":10,"school":{"id":1,"uuid":"11111111-1111-4111-8111-111111111111"}}})";
    struct Case {
        const char* schools;
        // The saved school is a numeric id, while the expected reference is that school's uuid.
        std::optional<qint64> saved;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {two, 2, QStringLiteral("22222222-2222-4222-8222-222222222222")},
        {two, std::nullopt, std::nullopt},  // the flow will ask which one
        {two, 9, std::nullopt},             // not the user's: the flow takes its first listed school
        {one, std::nullopt, QStringLiteral("11111111-1111-4111-8111-111111111111")},
        {"", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HomeSchoolLoader::predictedSchoolRef(user(c.schools), c.saved), c.expected)
            << c.schools << " / " << c.saved.value_or(-1);
}
