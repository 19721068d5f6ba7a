// The test back end itself: recorded answers and stateful collections, driven through the app's
// own client so that journeys can trust what they build on.
#include "support/fake_api_server.h"
#include "support/test_support.h"

#include "core/network/api_base_url_service.h"
#include "core/network/api_client.h"
#include "core/network/api_exception.h"
#include "core/utils/json.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

namespace {

// Text that does not parse to an object records a non-fatal failure showing that text and yields
// an empty object, so the test carries on to its own checks.
JsonObject obj(const char* text) {
    const auto parsed = JsonText::parse(QByteArray(text));
    if (!parsed || !parsed->is_object()) ADD_FAILURE() << text;
    return parsed && parsed->is_object() ? parsed->get_object() : JsonObject();
}

// GoogleTest builds a new fixture for each test, so each one starts with its own server and no
// collections. SetUp runs once both members exist and points the shared ApiBaseUrlService at this
// server; without it the client's requests would not be aimed here.
class FakeApiServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
        ApiBaseUrlService::instance().init();
    }

    // Returns just the decoded body. A refused request surfaces as an ApiException thrown out of
    // await, which the EXPECT_THROW checks rely on.
    Json get(const QString& path, ApiQuery query = {}) {
        return TestSupport::await(api.get(path, std::move(query))).data;
    }
    // Unlike get and put, this keeps the whole response, because tests tell a new record (201)
    // from a resent one (200) by its status code.
    ApiResponse post(const QString& path, const char* body) {
        const std::optional<Json> json(Json(obj(body)));
        return TestSupport::await(api.post(path, json));
    }
    Json put(const QString& path, const char* body) {
        const Json json(obj(body));
        return TestSupport::await(api.put(path, json)).data;
    }
    // The outer "data" is the page object and the inner one its row array. The result refers into
    // the answer passed in, so with a temporary, as in rows(get(...)), it is valid only within
    // that same expression.
    static const JsonArray& rows(const Json& answer) { return answer.at("data").at("data").as_array(); }

    FakeApiServer server;
    ApiClient api;
};

}  // namespace

TEST_F(FakeApiServerTest, Collection_CreateThenList_TheNewRecordIsListedWithItsIds) {
    server.addCollection("/classrooms", {obj(R"({"id":4,"uuid":"u-4","name":"6e A"})")});

    const ApiResponse created = post("/classrooms", R"({"name":"6e B","level_id":2})");

    EXPECT_EQ(created.statusCode, 201);
    const JsonObject& record = created.data.at("data").as_object();
    EXPECT_EQ(record.at("id").as_int64(), 5);  // after the highest seeded id
    // A UUID in text form is 32 hex digits plus 4 hyphens.
    EXPECT_EQ(record.at("uuid").as_string().size(), 36u);
    EXPECT_EQ(record.at("level_id").as_int64(), 2);
    const Json list = get("/classrooms");
    EXPECT_EQ(list.at("success"), Json(true));
    ASSERT_EQ(rows(list).size(), 2u);
    // The whole record is compared, so the generated id and uuid must be stored and not merely
    // echoed in the create answer.
    EXPECT_EQ(rows(list)[1], Json(record));
    EXPECT_EQ(list.at("data").at("total").as_int64(), 2);
}

// Five rows at two per page give three pages. Page 3 starts at position (3 - 1) * 2 + 1 = 5 and
// holds one row, so from and to are both 5. Page 4 lies past the end: no rows and null bounds,
// while last_page stays 3 and total stays 5.
TEST_F(FakeApiServerTest, Collection_ListPages_MetaFollowsPageAndPerPage) {
    QList<JsonObject> seed;
    for (int i = 1; i <= 5; ++i) {
        JsonObject row;
        // Ids run from 1 in seed order, so a row's id equals its position and the from and to
        // values can be read straight off the expected ids.
        row["id"] = i;
        seed << row;
    }
    server.addCollection("/levels", seed);

    struct Case {
        int page, perPage;
        QList<int> ids;
        int lastPage;
        Json from, to;
    };
    const QList<Case> cases{
        {1, 2, {1, 2}, 3, Json(1), Json(2)},
        {3, 2, {5}, 3, Json(5), Json(5)},
        {4, 2, {}, 3, Json(nullptr), Json(nullptr)},
        {1, 15, {1, 2, 3, 4, 5}, 1, Json(1), Json(5)},
    };
    for (const Case& c : cases) {
        ApiQuery query;
        query.add("page", c.page);
        query.add("per_page", c.perPage);
        const Json answer = get("/levels", query);
        QList<int> ids;
        for (const Json& row : rows(answer)) ids << int(row.at("id").as_int64());
        const JsonObject& page = answer.at("data").as_object();
        EXPECT_EQ(ids, c.ids) << c.page << "/" << c.perPage;
        EXPECT_EQ(page.at("current_page").as_int64(), c.page);
        EXPECT_EQ(page.at("last_page").as_int64(), c.lastPage);
        EXPECT_EQ(page.at("per_page").as_int64(), c.perPage);
        EXPECT_EQ(page.at("total").as_int64(), 5);
        EXPECT_EQ(page.at("from"), c.from);
        EXPECT_EQ(page.at("to"), c.to);
    }
}

TEST_F(FakeApiServerTest, Collection_UpdateShowDelete_StateFollowsEachWrite) {
    server.addCollection("/options", {obj(R"({"id":1,"uuid":"0b6e5f2c-8d7a-4c1e-9f3b-2a4d6c8e0f11","name":"Latin"})")});

    // an update by uuid changes the fields given and keeps the identity
    const Json updated = put("/options/0b6e5f2c-8d7a-4c1e-9f3b-2a4d6c8e0f11", R"({"name":"Latin-Philo","id":99})");
    EXPECT_EQ(updated.at("data").at("name"), Json("Latin-Philo"));
    // The 99 sent in the body is ignored.
    EXPECT_EQ(updated.at("data").at("id").as_int64(), 1);
    // the record is shown by its numeric id too
    EXPECT_EQ(get("/options/1").at("data").at("name"), Json("Latin-Philo"));

    TestSupport::await(api.del("/options/1"));
    EXPECT_TRUE(rows(get("/options")).empty());
    // Reads the server's store directly, so the deletion is confirmed without going through the
    // list route.
    EXPECT_TRUE(server.collectionRows("/options").isEmpty());
    // and every request was logged
    EXPECT_EQ(server.count("PUT", "/options/0b6e5f2c-8d7a-4c1e-9f3b-2a4d6c8e0f11"), 1);
    EXPECT_EQ(server.count("DELETE", "/options/1"), 1);
}

TEST_F(FakeApiServerTest, Collection_UnknownKeyOrBadBody_RefusedAndNothingChanges) {
    server.addCollection("/courses", {obj(R"({"id":1,"name":"Maths"})")});

    EXPECT_THROW(get("/courses/2"), ApiException);
    EXPECT_THROW(put("/courses/2", R"({"name":"x"})"), ApiException);
    EXPECT_THROW(TestSupport::await(api.del("/courses/2")), ApiException);
    // Valid JSON of the wrong kind. It goes through api.post directly because the post helper
    // accepts only text that holds an object.
    const std::optional<Json> notAnObject(Json(JsonArray{1, 2}));
    EXPECT_THROW(TestSupport::await(api.post("/courses", notAnObject)), ApiException);
    // Must be an ASSERT: the next line indexes row 0.
    ASSERT_EQ(server.collectionRows("/courses").size(), 1);
    EXPECT_EQ(server.collectionRows("/courses")[0].at("name"), Json("Maths"));
}

// Registering the same path again replaces both rows and numbering. The first create gets a row in
// beside id 1; after the second call the list is empty and the next id is 1 again, even for an
// empty body.
TEST_F(FakeApiServerTest, Collection_AddedAgain_StartsFromTheNewSeed) {
    server.addCollection("/courses", {obj(R"({"id":1})")});
    post("/courses", R"({"name":"Physique"})");

    server.addCollection("/courses");

    EXPECT_TRUE(rows(get("/courses")).empty());
    EXPECT_EQ(post("/courses", R"({})").data.at("data").at("id").as_int64(), 1);
}

TEST_F(FakeApiServerTest, RouteFixture_ServesTheFileAsRecorded) {
    server.routeFixture("GET", "/classrooms", "classes/classrooms_page1.json");

    const Json answer = get("/classrooms");

    // Parsed values are compared, so whitespace and key order in the file do not matter.
    EXPECT_EQ(answer, FakeApiServer::fixtureJson("classes/classrooms_page1.json"));
    EXPECT_EQ(answer.at("success"), Json(true));
}

TEST_F(FakeApiServerTest, Collection_WriteRefusedBeforehand_LeavesTheStoreAsItWas) {
    FakeApiServer::CollectionOptions options;
    // Returning nullopt lets the write go ahead; returning a response answers with it instead and
    // leaves the store alone. The match is on the raw body text, so the word counts wherever it
    // appears.
    options.beforeWrite = [](const RecordedRequest& req) -> std::optional<FakeResponse> {
        if (!req.body.contains("refuse")) return std::nullopt;
        return FakeApiServer::json(R"({"success":false,"message":"Valeur refusée"})", 422);
    };
    server.addCollection("/max-periods", {obj(R"({"id":1,"max":10})")}, options);

    EXPECT_THROW(post("/max-periods", R"({"max":20,"note":"refuse"})"), ApiException);
    EXPECT_THROW(put("/max-periods/1", R"({"max":30,"note":"refuse"})"), ApiException);
    put("/max-periods/1", R"({"max":40})");
    post("/max-periods", R"({"max":50})");

    // This local hides the fixture's rows helper for the rest of the test. One seeded row plus the
    // single accepted create makes two, and 40 shows that the refused 30 was never stored.
    const QList<JsonObject> rows = server.collectionRows("/max-periods");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].at("max").as_int64(), 40);
    EXPECT_EQ(rows[1].at("max").as_int64(), 50);
    EXPECT_EQ(server.count("POST", "/max-periods"), 2);  // refused writes are logged too
}

TEST_F(FakeApiServerTest, Collection_ResentCreateWithItsUuid_LostAnswerKeepsTheWrite) {
    int posts = 0;
    // The method test comes first, so only POSTs advance the counter. The first POST is stored but
    // its answer dropped, while the client's follow-up GET and the second POST are answered
    // normally.
    server.addCollection("/days", {}, {.uuidIsIdentity = true, .loseAnswer = [&posts](const RecordedRequest& r) {
                                           return r.method == "POST" && ++posts == 1;
                                       }});
    const char* body = R"({"uuid":"0b6e5f2c-8d7a-4c1e-9f3b-2a4d6c8e0f11","title":"Lundi"})";

    // No answer: the client looks the record up by its uuid, and the collection has it.
    const ApiResponse first = post("/days", body);
    EXPECT_EQ(first.data.at("data").at("id").as_int64(), 1);
    // Exactly one lookup by uuid shows where the first answer came from.
    EXPECT_EQ(server.count("GET", "/days/0b6e5f2c-8d7a-4c1e-9f3b-2a4d6c8e0f11"), 1);
    ASSERT_EQ(server.collectionRows("/days").size(), 1);
    const ApiResponse again = post("/days", body);

    // With uuidIsIdentity set, a create whose uuid is already stored returns the existing record
    // with 200 instead of 201, so id 1 comes back and no second row is added.
    EXPECT_EQ(again.statusCode, 200);
    EXPECT_EQ(again.data.at("data").at("id").as_int64(), 1);
    EXPECT_EQ(server.collectionRows("/days").size(), 1);
}
