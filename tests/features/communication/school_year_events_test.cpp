// School-year events: dates as the calendar reads them (date-only local, "Z" and offsets in UTC,
// one-day events without an end), the sections rule, and the REST bodies, queries and refusals.
#include "core/network/network_test_fixture.h"

#include "features/communication/data/datasources/school_year_events_remote_datasource.h"

#include "core/utils/json.h"
#include "core/utils/json_parse.h"

#include <boost/json.hpp>

namespace {

// Goes through fromJson, so the tests exercise the real field reading. The parse result is
// dereferenced unchecked, so callers must pass well-formed JSON; what fromJson itself refuses
// comes out as an exception, which the Dates test relies on.
SchoolYearEventModel event(const QByteArray& json) { return SchoolYearEventModel::fromJson(*JsonText::parse(json)); }

TEST(SchoolYearEventModelTest, Dates_DayFieldsAsTheCalendarReadsThem) {
    const struct {
        const char* text;
        const char* day;
        int hour;
    } cases[] = {
        {"2026-03-05", "2026-03-05", 0},
        {"2026-03-05T23:30:00", "2026-03-05", 23},
        {"2026-03-05 08:00:00", "2026-03-05", 8},
        {"2026-03-05T23:30:00Z", "2026-03-05", 23},       // UTC fields, never local
        {"2026-03-05T23:30:00+02:00", "2026-03-05", 21},  // the instant in UTC
        {"2026-03-05T01:00:00.000000+03:00", "2026-03-04", 22},
    };
    for (const auto& c : cases) {
        const auto parsed = SchoolYearEventModel::parseDate(QString::fromUtf8(c.text));
        // ASSERT rather than EXPECT, because the next two lines dereference the optional.
        ASSERT_TRUE(parsed) << c.text;
        // Day and hour are both compared because a zone offset can move both: 01:00 at +03:00 is
        // 22:00 UTC on the day before, so 5 March becomes 4 March.
        EXPECT_EQ(parsed->date(), QDate::fromString(c.day, Qt::ISODate)) << c.text;
        EXPECT_EQ(parsed->time().hour(), c.hour) << c.text;
    }
    // Bad text gives an empty optional, not an exception. "2026-13-01" has the right shape and
    // fails on its month, and the empty string counts as unreadable, not as a default date.
    for (const char* bad : {"05/03/2026", "2026-13-01", "demain", ""})
        EXPECT_FALSE(SchoolYearEventModel::parseDate(QString::fromUtf8(bad))) << bad;
    // Inside fromJson the same unreadable date throws instead, so a wrong day cannot pass as a
    // missing one. A degree_schools element that is not an object throws too, although a
    // degree_schools that is not a list at all is tolerated by the sections rule below.
    EXPECT_THROW(event(R"({"start_date":"05/03/2026"})"), std::invalid_argument);
    EXPECT_THROW(event(R"({"degree_schools":[3]})"), std::invalid_argument);
}

TEST(SchoolYearEventModelTest, FormatDate_PaddedFieldsWithoutZoneChange) {
    EXPECT_EQ(SchoolYearEventModel::formatDate(QDateTime(QDate(2026, 3, 5), QTime(0, 0))), "2026-03-05");
    // The year is padded to four digits as well, so 987 is written 0987.
    EXPECT_EQ(SchoolYearEventModel::formatDate(QDateTime(QDate(987, 11, 20), QTime(0, 0))), "0987-11-20");
    // Parsing then formatting must keep the day. Turning 23:30 UTC into local time first would
    // give 6 March in a zone two hours east.
    EXPECT_EQ(SchoolYearEventModel::formatDate(*SchoolYearEventModel::parseDate("2026-03-05T23:30:00Z")), "2026-03-05");
}

TEST(SchoolYearEventModelTest, OccursOnAndDuration_BothEndsIncluded) {
    const SchoolYearEventModel span = event(R"({"id":1,"start_date":"2026-03-10","end_date":"2026-03-12T23:59:00"})");
    // Calendar days are counted, not spans of 24 hours: the 10th, 11th and 12th make 3, whatever
    // the 23:59 on the end date.
    EXPECT_EQ(span.durationInDays(), 3);
    EXPECT_FALSE(span.occursOn(QDate(2026, 3, 9)));
    EXPECT_TRUE(span.occursOn(QDate(2026, 3, 10)));
    EXPECT_TRUE(span.occursOn(QDate(2026, 3, 12)));
    EXPECT_FALSE(span.occursOn(QDate(2026, 3, 13)));

    const SchoolYearEventModel oneDay = event(R"({"id":2,"start_date":"2026-03-10T08:00:00"})");
    EXPECT_EQ(oneDay.durationInDays(), 1);
    // A missing end takes the whole start value, its 08:00 included, so the event covers one day.
    EXPECT_EQ(oneDay.endDate, oneDay.startDate);
    // Reversed dates are accepted by the parser and show up as a duration of zero or less, which
    // callers can test for.
    EXPECT_LE(event(R"({"start_date":"2026-03-12","end_date":"2026-03-10"})").durationInDays(), 0);
}

TEST(SchoolYearEventModelTest, Identity_AndSectionsRule) {
    const SchoolYearEventModel withUuid = event(R"({"uuid":"4f3c2b1a-0000-4000-8000-00000000000a","title":"Pâques"})");
    EXPECT_EQ(withUuid.routeId(), "4f3c2b1a-0000-4000-8000-00000000000a");
    // Without a numeric id, one is derived from the uuid, while the route keeps the uuid itself.
    // With a number alone, the route is that number as text.
    EXPECT_EQ(withUuid.id, JsonParse::derivedId(u"4f3c2b1a-0000-4000-8000-00000000000a"));
    EXPECT_EQ(event(R"({"id":12})").routeId(), "12");
    EXPECT_FALSE(event(R"({"id":12})").description.has_value());

    // A flag that is present and not null decides alone, and nothing but a real true counts: 1 and
    // "true" give false even with no section listed. An absent or null flag falls back on the
    // list, where missing, empty or not a list means all sections.
    const struct {
        const char* json;
        bool all;
    } cases[] = {
        {R"({})", true},
        {R"({"degree_schools":[]})", true},
        {R"({"degree_schools":[{"id":3,"title":"Primaire"}]})", false},
        {R"({"applies_to_all_sections":true,"degree_schools":[{"id":3}]})", true},
        {R"({"applies_to_all_sections":1})", false},
        {R"({"applies_to_all_sections":"true"})", false},
        {R"({"applies_to_all_sections":null,"degree_schools":"x"})", true},
    };
    for (const auto& c : cases) EXPECT_EQ(event(c.json).appliesToAllSections, c.all) << c.json;
}

class SchoolYearEventsRemoteTest : public NetworkTest {
protected:
    // The data source is built without an address, so this is what sends its requests to the fake
    // server.
    void SetUp() override { useCloud(server.baseUrl()); }
    FakeApiServer server;
    SchoolYearEventsRemoteDataSource remote;
    // Midnight values, so the bodies below must show the day alone, without a time.
    const QDateTime start{QDate(2026, 3, 10), QTime(0, 0)};
    const QDateTime end{QDate(2026, 3, 12), QTime(0, 0)};
};

TEST_F(SchoolYearEventsRemoteTest, WriteBodies_OptionalKeysAsEachCallSendsThem) {
    server.onJson("POST", "/school-year-events", R"({"success":true,"data":{"id":5,"start_date":"2026-03-10"}})");
    server.onJson("PUT", "/school-year-events/*", R"({"success":true,"data":{"id":5,"start_date":"2026-03-10"}})");
    // With the uuid passed in, the body is fully predictable and can be compared as text, key
    // order included. The empty description and the nullopt sections must leave their keys out.
    TestSupport::await(
        remote.createEvent("Congé", "", start, end, "y-1", std::nullopt, "11111111-2222-4333-8444-555555555555"));
    EXPECT_EQ(server.last()->body,
              R"({"uuid":"11111111-2222-4333-8444-555555555555","school_year_id":"y-1","title":"Congé",)"
              R"("start_date":"2026-03-10","end_date":"2026-03-12"})");
    TestSupport::await(remote.createEvent("Congé", "Repos", start, end, "y-1", QStringList{"a", "b"}));
    const JsonObject second = JsonText::parse(server.last()->body)->as_object();
    // No uuid was given here, so a generated one is checked by its form and the rest of the body
    // by key.
    EXPECT_TRUE(JsonParse::isUuid(JsonParse::asText(second, "uuid")));
    EXPECT_EQ(JsonParse::asText(second, "description"), QString("Repos"));
    EXPECT_EQ(JsonText::toString(second.at("degree_school_ids")), R"(["a","b"])");

    // An update differs from a creation: the empty description and the empty section list are sent
    // as they are, so both can be cleared, and neither uuid nor school year is repeated.
    TestSupport::await(remote.updateEvent("ev-1", "Congé", "", start, end, {}));
    EXPECT_EQ(server.last()->relativePath, "/school-year-events/ev-1");
    EXPECT_EQ(
        server.last()->body,
        R"({"title":"Congé","description":"","start_date":"2026-03-10","end_date":"2026-03-12","degree_school_ids":[]})");
}

TEST_F(SchoolYearEventsRemoteTest, ListAndRefusals_ServerMessageElseFixedText) {
    server.onJson("GET", "/school-year-events",
                  R"({"success":true,"data":[{"id":1,"start_date":"2026-03-10"},{"id":2}]})");
    // The second row has no start_date and still counts; a missing date is accepted where an
    // unreadable one is not.
    EXPECT_EQ(TestSupport::await(remote.getEvents("y-1")).size(), 2);
    EXPECT_EQ(server.last()->query.value("school_year_id"), "y-1");

    // Success needs a real true and data of the expected shape: an object where the list belongs,
    // a POST without data and the text "true" are all refusals. The server's message wins when
    // there is one, otherwise the fixed text of that operation is used.
    const struct {
        const char* method;
        const char* answer;
        const char* message;
    } cases[] = {
        {"GET", R"({"success":true,"data":{"items":[]}})", "Erreur lors de la récupération des événements"},
        {"GET", R"({"success":true,"data":{},"message":"Format"})", "Format"},
        {"POST", R"({"success":true})", "Erreur lors de la création de l'événement"},
        {"PUT", R"({"success":false,"message":"Titre requis"})", "Titre requis"},
        {"DELETE", R"({"success":"true"})", "Erreur lors de la suppression de l'événement"},
    };
    for (const auto& c : cases) {
        // Registering a route again replaces its earlier answer, which the GET cases depend on.
        // PUT and DELETE carry the event id in the path, hence the wildcard.
        server.onJson(c.method,
                      QString::fromLatin1(c.method) == "GET" || QString::fromLatin1(c.method) == "POST"
                          ? "/school-year-events"
                          : "/school-year-events/*",
                      c.answer);
        // Starts with an empty message, which matches no expected text, so a case that reached
        // none of the calls below would fail.
        ApiException e(QString{});
        const QString method = QString::fromLatin1(c.method);
        if (method == "GET") e = failureOf(remote.getEvents("y"));
        if (method == "POST") e = failureOf(remote.createEvent("t", "", start, end, "y", std::nullopt));
        if (method == "PUT") e = failureOf(remote.updateEvent("1", "t", "", start, end, {}));
        if (method == "DELETE") e = failureOf(remote.deleteEvent("1"));
        EXPECT_EQ(e.message(), QString::fromUtf8(c.message)) << c.answer;
    }
    // One unreadable date fails the whole list, good first row included, and it surfaces as the
    // parser's own exception rather than an ApiException.
    server.onJson("GET", "/school-year-events", R"({"success":true,"data":[{"id":1},{"start_date":"hier"}]})");
    EXPECT_THROW(TestSupport::await(remote.getEvents("y")), std::invalid_argument);
}

}  // namespace
