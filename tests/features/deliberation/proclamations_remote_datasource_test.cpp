// The proclamation endpoints against the HTTP fake: the exact query and bodies, the answers read
// from the envelope, and the French texts of refusals.
#include "support/fake_api_server.h"
#include "support/test_support.h"

#include "features/deliberation/data/datasources/proclamations_remote_datasource.h"

#include "core/network/api_base_url_service.h"
#include "core/network/api_exception.h"
#include "core/storage/token_storage.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>

namespace {

// A body that is not JSON, or not a JSON object, throws here and so fails the calling test.
JsonObject bodyOf(const RecordedRequest& request) {
    return boost::json::parse(request.body.toStdString()).as_object();
}

// Each test gets a new fake server and data source. SetUp prepares the base address and the token
// but no endpoint, so each test registers its answer before it awaits a call.
class ProclamationsRemoteDataSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The address service is a singleton that outlives the fixture, so it has to be pointed at
        // this test's own server each time.
        ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
        ApiBaseUrlService::instance().init();
        TestSupport::await(TokenStorage::saveToken(QStringLiteral("jeton")));
    }
    // Awaits the task and returns the message of its ApiException. A task that succeeds gives
    // "(pas d'erreur)", so a missing refusal shows up as a plain text difference. Exceptions of
    // other types are not caught here and fail the test.
    QString refusal(QCoro::Task<JsonObject> task) {
        try {
            TestSupport::await(std::move(task));
        } catch (const ApiException& e) {
            return e.message();
        }
        return QStringLiteral("(pas d'erreur)");
    }
    FakeApiServer server;
    ProclamationsRemoteDataSource source;
};

}  // namespace

TEST_F(ProclamationsRemoteDataSourceTest, List_QueryCarriesIsCurrentOnlyWhenAsked) {
    server.onJson("GET", "/proclamations", R"({"success":true,"data":[{"version":2},7,{"version":1}]})");
    const QList<JsonObject> items = TestSupport::await(
        source.listProclamations(QStringLiteral("c-1"), QStringLiteral("ds-1"), true, QStringLiteral("sy-1")));
    ASSERT_EQ(items.size(), 2);  // the member that is not an object is skipped
    auto query = server.last()->query;
    EXPECT_EQ(query.value("degree_school_id"), "ds-1");
    EXPECT_EQ(query.value("class_room_id"), "c-1");
    EXPECT_EQ(query.value("school_year_id"), "sy-1");
    EXPECT_EQ(query.value("is_current"), "true");

    // The two std::nullopt arguments must leave their parameters out of the query altogether, not
    // send them empty.
    TestSupport::await(source.listProclamations(std::nullopt, QStringLiteral("ds-1"), std::nullopt, QStringLiteral("sy-1")));
    query = server.last()->query;
    EXPECT_FALSE(query.contains("is_current"));
    EXPECT_FALSE(query.contains("class_room_id"));
}

TEST_F(ProclamationsRemoteDataSourceTest, List_DataNotAListIsEmptyAndRefusalsAreFrench) {
    // An object where a list is expected gives an empty list without an exception, while
    // "success": false below does throw.
    server.onJson("GET", "/proclamations", R"({"success":true,"data":{"version":1}})");
    EXPECT_TRUE(TestSupport::await(source.listProclamations(std::nullopt, "ds", true, "sy")).isEmpty());
    server.onJson("GET", "/proclamations", R"({"success":false})");
    try {
        TestSupport::await(source.listProclamations(std::nullopt, "ds", true, "sy"));
        // Without this line the test would pass when nothing is thrown. The try block is written
        // out because refusal() takes a task that yields a JsonObject, not a list.
        FAIL();
    } catch (const ApiException& e) {
        EXPECT_EQ(e.message(), "Erreur lors du chargement des proclamations");
    }
}

TEST_F(ProclamationsRemoteDataSourceTest, Check_BodyNamesOnlyTheGivenTarget) {
    server.onJson("POST", "/proclamations/check-deliberation", R"({"success":true,"data":{"ready":true}})");
    const JsonObject data = TestSupport::await(source.checkDeliberation(
        QStringLiteral("c-1"), QStringLiteral("e-1"), std::nullopt, QStringLiteral("sy-1"), QStringLiteral("exam")));
    EXPECT_TRUE(data.at("ready").as_bool());
    const JsonObject body = bodyOf(*server.last());
    // Comparing whole objects also catches an unexpected extra key; the order of the keys does not
    // matter.
    EXPECT_EQ(body, (JsonObject{{"class_room_id", "c-1"}, {"school_year_id", "sy-1"}, {"target_type", "exam"}, {"exam_id", "e-1"}}));
    EXPECT_FALSE(body.contains("period_id"));

    // The server's message is used when there is one; the same answer without it, below, falls
    // back to the fixed French text.
    server.onJson("POST", "/proclamations/check-deliberation", R"({"success":false,"message":"Période close"})");
    EXPECT_EQ(refusal(source.checkDeliberation("c", std::nullopt, "p", "sy", "period")), "Période close");
    server.onJson("POST", "/proclamations/check-deliberation", R"({"success":false})");
    EXPECT_EQ(refusal(source.checkDeliberation("c", std::nullopt, "p", "sy", "period")),
              "Erreur lors du contrôle de délibération");
}

TEST_F(ProclamationsRemoteDataSourceTest, Proclaim_RefusalsGiveTheServersReason) {
    server.onJson("POST", "/proclamations/proclaim", R"({"success":true,"data":{"version":3}})");
    // On success the caller receives the "data" object itself, here with version 3.
    EXPECT_EQ(TestSupport::await(source.proclaim("c", std::nullopt, "p", "sy", "period")).at("version").as_int64(), 3);
    EXPECT_EQ(bodyOf(*server.last()).at("period_id").as_string(), "p");

    struct Case {
        const char* answer;
        int status;
        const char* message;
    };
    // A refusal can come with status 200, so "success" counts as well as the status. Anomalies
    // choose the text about pupils not evaluated when there is no message; in the third case both
    // are present and the message wins. In the fourth, "success" is true but "data" is a list, not
    // an object, which gives the general error.
    const Case cases[] = {
        {R"({"success":false})", 200, "Erreur lors de la proclamation"},
        {R"({"success":false,"errors":{"anomalies":[{"student_id":"s"}]}})", 200,
         "Délibération impossible : des élèves ne sont pas évalués."},
        {R"({"success":false,"message":"Classe verrouillée","errors":{"anomalies":[{}]}})", 200, "Classe verrouillée"},
        {R"({"success":true,"data":[1]})", 200, "Erreur lors de la proclamation"},
        {R"({"success":false,"message":"Des cotes manquent en Français."})", 422, "Des cotes manquent en Français."},
    };
    for (const Case& c : cases) {
        // The same path is registered again for each case, so the new answer must be in place
        // before the call.
        server.onJson("POST", "/proclamations/proclaim", c.answer, c.status);
        EXPECT_EQ(refusal(source.proclaim("c", std::nullopt, "p", "sy", "period")), QString::fromUtf8(c.message))
            << c.answer;
    }
}
