// The study-day catalogue and the study hours of a degree school against the fake back end: paged
// lists in both shapes, and the bodies of the writes.
#include "core/network/network_test_fixture.h"

#include "features/timetable_rules/data/datasources/study_days_remote_datasource.h"
#include "features/timetable_rules/data/datasources/study_hours_remote_datasource.h"

#include "core/network/api_exception.h"
#include "core/utils/json.h"
#include "core/utils/json_parse.h"

namespace {

// Checks how the study-day and study-hour data sources read lists and write entries, using a
// loopback server that the client is pointed at before each test. A scripted answer drives the
// decoding, and the last recorded request shows what was sent. The list calls accept a page object
// or a bare list, and the paging data is present only for the first.
class StudyDaysHoursTest : public NetworkTest {
protected:
    void SetUp() override { useCloud(server.baseUrl()); }
    FakeApiServer server{QStringLiteral("127.0.0.2")};
};

JsonObject bodyOf(const RecordedRequest& request) { return JsonText::parse(request.body)->as_object(); }

TEST_F(StudyDaysHoursTest, StudyDays_PagedSearchAndWrites) {
    // Page shape: the list sits one level deeper, beside the counters that fill meta.
    server.onJson("GET", "/study-days", R"({"success":true,"data":{"current_page":2,"last_page":3,"per_page":1,
        "total":3,"data":[{"id":2,"uuid":"d1000000-0000-4000-8000-000000000002","title":"Mardi","order":2}]}})");
    const StudyDaysRemoteDataSource days;
    const PaginatedResult<StudyDayModel> page = TestSupport::await(days.getStudyDaysPaginated(2, 1, QString()));
    ASSERT_EQ(page.data.size(), 1);
    EXPECT_EQ(page.data[0].title, "Mardi");
    ASSERT_TRUE(page.meta);
    EXPECT_EQ(page.meta->lastPage, 3);
    EXPECT_FALSE(server.requests().last().query.contains("search"));  // an empty search is not sent

    server.onJson("POST", "/study-days", R"({"success":true,"data":{"id":7,"title":"Samedi","order":6}})", 201);
    EXPECT_EQ(TestSupport::await(days.createStudyDay("Samedi", "SAM", 6)).title, "Samedi");
    const JsonObject created = bodyOf(server.requests().last());
    // The caller passes no uuid, so the data source makes one: 32 hex digits and 4 hyphens give 36
    // characters.
    EXPECT_EQ(JsonParse::asText(created, "uuid")->size(), 36);
    EXPECT_EQ(created.at("order").as_int64(), 6);

    server.onJson("DELETE", "/study-days/*", R"({"success":false,"message":"Jour utilisé"})");
    try {
        TestSupport::await(days.deleteStudyDay("7"));
        // Without this line, a removal that wrongly succeeded would pass the test unnoticed.
        ADD_FAILURE() << "a refused removal must throw";
    } catch (const ApiException& e) {
        // The server's own reason, "Jour utilisé", gives way to the fixed text.
        EXPECT_EQ(e.message(), "Impossible de supprimer le jour d'étude");
    }
}

TEST_F(StudyDaysHoursTest, StudyHours_BareListHasNoPagingAndUpdateKeepsUuidAndSchool) {
    server.onJson("GET", "/study-hours", R"({"success":true,"data":[{"id":11,"title":"H1","start_time":"07:30"}]})");
    const StudyHoursRemoteDataSource hours;
    const PaginatedResult<StudyHourModel> bare =
        TestSupport::await(hours.getStudyHoursPaginated(QStringLiteral("ds-1"), 1, 20, QStringLiteral("H")));
    EXPECT_EQ(bare.data.size(), 1);
    // A bare list has no counters, so meta stays empty; callers must test it before reading a page
    // number.
    EXPECT_FALSE(bare.meta);
    EXPECT_EQ(server.requests().last().query.value("degree_school_id"), "ds-1");
    EXPECT_EQ(server.requests().last().query.value("search"), "H");

    // Data that is neither a list nor a page raises a failure even with success true; it is not
    // read as an empty list.
    server.onJson("GET", "/study-hours", R"({"success":true,"data":"rien"})");
    EXPECT_THROW(TestSupport::await(hours.getStudyHoursPaginated(std::nullopt, 1, 20)), ApiException);

    server.onJson("PUT", "/study-hours/*", R"({"success":true,"data":{"id":11,"title":"Pause","slot_kind":"break"}})");
    const StudyHourModel updated = TestSupport::await(
        hours.updateStudyHour("11", "Pause", "10:00", "10:15", QStringLiteral("break"), std::nullopt));
    EXPECT_EQ(updated.slotKind, "break");
    const JsonObject body = bodyOf(server.requests().last());
    // An update leaves out the uuid and the school, so it cannot rename or move the entry. The
    // abbreviation, passed as nullopt, is omitted instead of sent empty.
    EXPECT_FALSE(body.contains("uuid"));
    EXPECT_FALSE(body.contains("degree_school_id"));
    EXPECT_FALSE(body.contains("abreviation"));
    EXPECT_EQ(JsonParse::asText(body, "slot_kind"), "break");
    // The start time is written under start_datetime, whereas the list answer above carries it as
    // start_time.
    EXPECT_EQ(JsonParse::asText(body, "start_datetime"), "10:00");
}

}  // namespace
