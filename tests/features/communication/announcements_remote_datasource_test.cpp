// The announcements routes against the fake back end: queries, bodies, list shapes and refusals.
#include "core/network/network_test_fixture.h"

#include "features/communication/data/datasources/announcements_remote_datasource.h"

#include "core/utils/json.h"
#include "core/utils/json_parse.h"

namespace {

// The data source is a member and so exists before SetUp sets the server address; the address must
// therefore be picked up when a call is made, not at construction.
class AnnouncementsRemoteDataSourceTest : public NetworkTest {
protected:
    void SetUp() override { useCloud(server.baseUrl()); }
    FakeApiServer server{QStringLiteral("127.0.0.2")};
    AnnouncementsRemoteDataSource remote;
};

TEST_F(AnnouncementsRemoteDataSourceTest, ListShapes_PlainWrappedOrEmpty) {
    server.onJson("GET", "/announcements", R"({"success":true,"data":[{"id":1},{"id":2}]})");
    // The first argument is the page size, sent as per_page. A plain array leaves meta and links
    // empty rather than failing.
    AnnouncementsListResult page =
        TestSupport::await(remote.getAnnouncements(3, AnnouncementsRemoteDataSource::kShortRelations));
    EXPECT_EQ(page.announcements.size(), 2);
    EXPECT_TRUE(page.meta.empty());
    EXPECT_TRUE(page.links.empty());

    // The wrapped form carries two meta blocks with different totals, 9 inside and 1 outside, so
    // the check can tell which one was read.
    server.onJson(
        "GET", "/announcements",
        R"({"success":true,"data":{"data":[{"id":4}],"meta":{"total":9}},"meta":{"total":1},"links":{"next":null}})");
    page = TestSupport::await(remote.getAnnouncements(3, ""));
    ASSERT_EQ(page.announcements.size(), 1);
    EXPECT_EQ(page.meta.at("total"), Json(1));  // only the top-level block counts
    EXPECT_TRUE(page.links.contains("next"));

    // An object without an inner "data" counts as an empty list, but an inner "data" of the wrong
    // type is an error, as the next answer shows.
    server.onJson("GET", "/announcements", R"({"success":true,"data":{"items":[{"id":4}]}})");
    EXPECT_TRUE(TestSupport::await(remote.getAnnouncements(3, "")).announcements.isEmpty());
    server.onJson("GET", "/announcements", R"({"success":true,"data":{"data":"x"}})");
    EXPECT_THROW(TestSupport::await(remote.getAnnouncements(3, "")), std::invalid_argument);
}

TEST_F(AnnouncementsRemoteDataSourceTest, Queries_AsEachCallerSendsThem) {
    server.onJson("GET", "/announcements", R"({"success":true,"data":[]})");
    AnnouncementsQuery filters;
    // The spaces must be trimmed before sending, giving "12", and the empty search must leave its
    // parameter out rather than send it blank.
    filters.degreeSchoolId = QStringLiteral(" 12 ");
    filters.search = QString();
    filters.paginate = true;
    filters.onlyMain = true;
    filters.page = 2;
    TestSupport::await(remote.getAnnouncements(15, AnnouncementsRemoteDataSource::kFullRelations, filters));
    RecordedRequest r = *server.last();
    EXPECT_EQ(r.query.value("with"), AnnouncementsRemoteDataSource::kFullRelations);
    EXPECT_TRUE(AnnouncementsRemoteDataSource::kFullRelations.endsWith(",replies"));
    EXPECT_EQ(r.query.value("degree_school_id"), "12");
    EXPECT_FALSE(r.query.contains("search"));
    EXPECT_EQ(r.query.value("paginate"), "false");
    EXPECT_EQ(r.query.value("only_main"), "true");
    EXPECT_EQ(r.query.value("per_page"), "15");
    EXPECT_EQ(r.query.value("page"), "2");

    server.onJson("GET", "/announcements/student/*", R"({"success":true,"data":[]})");
    TestSupport::await(remote.getAnnouncementsByStudent("s-1"));
    r = *server.last();
    EXPECT_EQ(r.relativePath, "/announcements/student/s-1");
    // The student route is unpaged and so sends no page size, whereas the class route below sends
    // 20 per page when the caller names only the page.
    EXPECT_FALSE(r.query.contains("per_page"));
    EXPECT_EQ(r.query.value("paginate"), "false");
    EXPECT_EQ(r.query.value("with"), AnnouncementsRemoteDataSource::kShortRelations);

    server.onJson("GET", "/announcements/class-room/*", R"({"success":true,"data":[]})");
    TestSupport::await(remote.getAnnouncementsByClassRoom("c-1", 1));
    r = *server.last();
    EXPECT_EQ(r.query.value("per_page"), "20");
    EXPECT_EQ(r.query.value("paginate"), "true");
}

TEST_F(AnnouncementsRemoteDataSourceTest, Writes_BodiesAndRecords) {
    server.onJson("POST", "/announcements", R"({"success":true,"data":{"id":5,"title":"T"}})");
    // An empty recipient list must leave the key out of the body, not send an empty array.
    EXPECT_EQ(TestSupport::await(remote.createAnnouncement("T", "[]", "ds", QList<JsonObject>{})).id, 5);
    JsonObject body = JsonText::parse(server.last()->body)->as_object();
    // The caller passes no uuid, so the data source makes one itself and it must be well formed.
    EXPECT_TRUE(JsonParse::isUuid(JsonParse::asText(body, "uuid")));
    EXPECT_FALSE(body.contains("recipients"));
    JsonObject entry;
    entry["recipient_type"] = "App\\Models\\Student";
    entry["recipient_id"] = "s-1";
    // Same call with one entry: now the key must be present and hold that entry.
    TestSupport::await(remote.createAnnouncement("T", "[]", "ds", QList<JsonObject>{entry}));
    body = JsonText::parse(server.last()->body)->as_object();
    EXPECT_EQ(body.at("recipients").as_array().size(), 1u);

    server.onJson("PUT", "/announcements/*", R"({"success":true,"data":{"id":5}})");
    // The section id is trimmed on updates too. With no recipients passed, the body must not
    // mention them at all.
    TestSupport::await(remote.updateAnnouncement("a-1", "T2", "[]", " ds "));
    body = JsonText::parse(server.last()->body)->as_object();
    EXPECT_EQ(body.at("degree_school_id"), Json("ds"));
    EXPECT_FALSE(body.contains("recipients"));

    // A single record must arrive as an object. An array, even with success set to true, is
    // refused as malformed rather than treated as not found.
    server.onJson("GET", "/announcements/*", R"({"success":true,"data":[]})");
    EXPECT_THROW(TestSupport::await(remote.getAnnouncementById("a-1")), std::invalid_argument);
}

TEST_F(AnnouncementsRemoteDataSourceTest, Refusals_ServerMessageElseFixedText) {
    // The answers in this test use the default status, so the refusal comes from the success field
    // alone. With no message in the body, each operation has its own fixed French text.
    server.onJson("DELETE", "/announcements/*", R"({"success":false})");
    EXPECT_EQ(failureOf(remote.deleteAnnouncement("a-1")).message(), "Erreur lors de la suppression de l'annonce");
    // The string "true" is not accepted as success, even though the list beside it is valid.
    server.onJson("GET", "/announcements", R"({"success":"true","data":[]})");
    EXPECT_EQ(failureOf(remote.getAnnouncements(3, "")).message(), "Erreur lors de la récupération des annonces");
    // When the server does give a message, it takes precedence over the fixed text.
    server.onJson("GET", "/announcements/*", R"({"success":false,"message":"Introuvable"})");
    EXPECT_EQ(failureOf(remote.getAnnouncementById("a-1")).message(), "Introuvable");
    server.onJson("POST", "/announcements", R"({"success":false})");
    EXPECT_EQ(failureOf(remote.createAnnouncement("T", "[]", "ds", std::nullopt)).message(),
              "Erreur lors de la création de l'annonce");
    server.onJson("PUT", "/announcements/*", R"({"success":false})");
    EXPECT_EQ(failureOf(remote.updateAnnouncement("a", "T", "[]", "ds")).message(),
              "Erreur lors de la mise à jour de l'annonce");
}

}  // namespace
