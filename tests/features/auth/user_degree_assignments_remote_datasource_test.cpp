// The staff listings of a degree school as the fake back end answers them: both answer shapes,
// the refusals, one teacher per user across the two role names, and the removal's result.
#include "support/fake_api_server.h"
#include "support/test_support.h"

#include "features/auth/data/datasources/user_degree_assignments_remote_datasource.h"

#include "core/network/api_base_url_service.h"
#include "core/network/api_exception.h"
#include "core/storage/token_storage.h"
#include "core/utils/json_parse.h"

#include <gtest/gtest.h>

namespace {

// Runs the data source against a fake server and checks both the requests it sends and what it
// makes of each answer. SetUp points the shared base URL service at that server and stores a
// token, so it has to run before the first request. Each test then registers an answer for a
// route, awaits a call, and looks at the returned rows or at the recorded query and path. Refusals
// arrive as ApiException, which failureOf turns into text for comparison.
class UserDegreeAssignmentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
        ApiBaseUrlService::instance().init();
        TestSupport::await(TokenStorage::saveToken(QStringLiteral("jeton")));
    }
    // Takes the task by value and moves it into the await, so a test can pass the call itself.
    // Only ApiException is caught; another exception type escapes and fails the test. The text
    // returned after a normal end must differ from the expected messages, or a call that succeeds
    // would pass for a refusal.
    QString failureOf(QCoro::Task<QList<JsonObject>> task) {
        try {
            TestSupport::await(std::move(task));
        } catch (const ApiException& e) {
            return e.message();
        }
        return QStringLiteral("(pas d'erreur)");
    }
    FakeApiServer server;
    UserDegreeAssignmentsRemoteDataSource source;
    const QString path = QStringLiteral("/user-degree-assignments/degree-school/ds-1");
};

TEST_F(UserDegreeAssignmentsTest, Listing_ListWithANumber_KeepsAnEmptyEntryAndNestedValues) {
    server.onJson("GET", path, R"({"success":true,"data":[
        {"id":1,"user":{"person":{"birth":{"place":"Goma"}},"tags":[{"a":1},"texte"]}},{"id":2},{"id":3},7]})");

    // The route is registered for "ds-1" without spaces, so the padded id only reaches it if it is
    // trimmed first.
    const auto rows = TestSupport::await(
        source.getUserDegreeAssignmentsByDegreeSchool(QStringLiteral(" ds-1 "), QStringLiteral("user,role"),
                                                      QString()));

    // The bare 7 is not an object, yet it keeps its place as an empty row: four entries give four
    // rows, and the positions still match the answer.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_TRUE(rows[3].empty());
    const JsonObject& user = rows[0].at("user").as_object();
    EXPECT_EQ(user.at("person").at("birth").at("place").as_string(), "Goma");
    EXPECT_EQ(user.at("tags").as_array()[1].as_string(), "texte");
    // An empty role name sends no "role".
    EXPECT_EQ(server.last()->query.value("with"), "user,role");
    EXPECT_FALSE(server.last()->query.contains("role"));
}

TEST_F(UserDegreeAssignmentsTest, Listing_PagedObject_GivesTheInnerList) {
    // Here "data" is itself an object holding the list. The rows come from the inner list alone,
    // so the result has 2 entries although the total says 9.
    server.onJson("GET", path, R"({"success":true,"data":{"data":[{"id":1},{"id":2}],"meta":{"total":9}}})");
    const auto rows = TestSupport::await(source.getUserDegreeAssignmentsByDegreeSchool(
        QStringLiteral("ds-1"), QStringLiteral("user"), QStringLiteral("comptable")));
    EXPECT_EQ(rows.size(), 2);
    EXPECT_EQ(server.last()->query.value("role"), "comptable");
}

TEST_F(UserDegreeAssignmentsTest, Listing_Refusals_CarryTheFrenchText) {
    // A refusal without a message gets the default text, while one with a message keeps the
    // server's own. A null "data" counts as a refusal even with success true, and a "data" of the
    // wrong kind gets the format message.
    const struct {
        const char* body;
        const char* message;
    } cases[] = {
        {R"({"success":false})", "Erreur lors de la récupération des agents"},
        {R"({"success":false,"message":"Accès refusé"})", "Accès refusé"},
        {R"({"success":true,"data":null})", "Erreur lors de la récupération des agents"},
        {R"({"success":true,"data":"liste"})", "Format de réponse inattendu"},
    };
    for (const auto& c : cases) {
        // Registering the same route again replaces the earlier answer, so each round sees its own
        // body.
        server.onJson("GET", path, c.body);
        EXPECT_EQ(failureOf(source.getUserDegreeAssignmentsByDegreeSchool(QStringLiteral("ds-1"), QStringLiteral("user"))),
                  QString::fromUtf8(c.message))
            << c.body;
    }
}

TEST_F(UserDegreeAssignmentsTest, Paged_EmptySearchSendsNoSearch_ReadsMeta) {
    // The paging numbers sit beside the inner list, not in a "meta" object, and must still fill
    // page.meta.
    server.onJson("GET", path, R"({"success":true,"data":{"current_page":2,"last_page":3,"total":31,"data":[{"id":1}]}})");
    const auto page = TestSupport::await(source.getUserDegreeAssignmentsByDegreeSchoolPaginated(
        QStringLiteral("ds-1"), 2, 15, QStringLiteral("user.person,role"), QString()));
    ASSERT_TRUE(page.meta);
    EXPECT_EQ(page.meta->total, 31);
    EXPECT_EQ(page.data.size(), 1);
    const auto query = server.last()->query;
    EXPECT_EQ(query.value("page"), "2");
    EXPECT_EQ(query.value("per_page"), "15");
    EXPECT_EQ(query.value("paginate"), "true");
    EXPECT_FALSE(query.contains("search"));
}

TEST_F(UserDegreeAssignmentsTest, Teachers_OnePerUser_EnseignantFirst) {
    server.on("GET", path, [](const RecordedRequest& request) {
        // The first role's rows: 1 is kept under "u-a"; 2 has an empty uuid and falls back to its
        // id, 12; 3 repeats "u-a" and is dropped; 4 names no user and is dropped too.
        if (request.query.value("role") == "enseignant")
            return FakeApiServer::json(R"({"success":true,"data":[
                {"id":1,"user":{"uuid":"u-a","name":"A"}},
                {"id":2,"user":{"uuid":"","id":12,"name":"B"}},
                {"id":3,"user":{"uuid":"u-a","name":"A second rôle"}},
                {"id":4}]})");
        // The other role's rows are matched against those already kept: 5 repeats "u-a" and 7
        // repeats 12, while 6 has only a user_id, 40, which is new. That leaves 1, 2 and 6.
        return FakeApiServer::json(R"({"success":true,"data":[
            {"id":5,"user":{"uuid":"u-a","name":"A ancien"}},
            {"id":6,"user_id":40},
            {"id":7,"user":{"id":12}}]})");
    });

    const auto teachers = TestSupport::await(source.getTeacherAssignmentsByDegreeSchool(QStringLiteral("ds-1")));

    QStringList ids;
    for (const JsonObject& row : teachers) ids << JsonParse::asText(row, "id").value_or(QString());
    EXPECT_EQ(ids, (QStringList{"1", "2", "6"}));
    EXPECT_EQ(UserDegreeAssignmentsRemoteDataSource::userKey(teachers[1]), "12");
    // One request goes out for each role name.
    EXPECT_EQ(server.count("GET", path), 2);
    EXPECT_EQ(server.requests("GET", path)[0].query.value("with"), "user.person,role");
}

TEST_F(UserDegreeAssignmentsTest, Teachers_OneListingFails_TheWholeCallFails) {
    server.on("GET", path, [](const RecordedRequest& request) {
        // Only one of the two listings fails. The other succeeds with no rows, so swallowing the
        // error would look like a school without teachers.
        if (request.query.value("role") == "teacher") return FakeApiServer::json(R"({"message":"Panne"})", 500);
        return FakeApiServer::json(R"({"success":true,"data":[]})");
    });
    EXPECT_NE(failureOf(source.getTeacherAssignmentsByDegreeSchool(QStringLiteral("ds-1"))), "(pas d'erreur)");
}

TEST_F(UserDegreeAssignmentsTest, Remove_MessageOnly_OrDataOnly_OrRefused) {
    const QString removePath = QStringLiteral("/user-degree-assignments/user/u-1/degree-school/ds-1");
    // The wildcards accept whatever ids are sent, so the exact path needs its own check below.
    server.onJson("DELETE", "/user-degree-assignments/user/*/degree-school/*",
                  R"({"success":true,"data":null,"message":"Agent retiré"})");
    JsonObject result = TestSupport::await(source.removeAgentFromDegreeSchool(QStringLiteral("ds-1"), QStringLiteral(" u-1 ")));
    // With null data, the result is an object built from the message alone.
    EXPECT_EQ(result, (JsonObject{{"message", "Agent retiré"}}));
    // Recorded paths carry the "/api/v1" prefix that registered routes leave out. The user id was
    // passed as " u-1 ", so this also proves it is trimmed.
    EXPECT_EQ(server.last()->path, QStringLiteral("/api/v1") + removePath);

    server.onJson("DELETE", "/user-degree-assignments/user/*/degree-school/*", R"({"success":true,"data":{"deleted":true}})");
    result = TestSupport::await(source.removeAgentFromDegreeSchool(QStringLiteral("ds-1"), QStringLiteral("7")));
    EXPECT_EQ(result, (JsonObject{{"deleted", true}}));

    server.onJson("DELETE", "/user-degree-assignments/user/*/degree-school/*", R"({"success":false})");
    try {
        TestSupport::await(source.removeAgentFromDegreeSchool(QStringLiteral("ds-1"), QStringLiteral("7")));
        // Reached only if the call did not throw. ADD_FAILURE records the failure without
        // throwing, so the catch below cannot hide it.
        ADD_FAILURE() << "refus attendu";
    } catch (const ApiException& e) {
        EXPECT_EQ(e.message(), "Erreur lors de la suppression de l'agent");
    }
}

}  // namespace
