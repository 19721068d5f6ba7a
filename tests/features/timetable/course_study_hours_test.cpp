// Weekly study hours: the scale and the hand-set hours against the fake back end, and the texts
// every screen uses to show and read hours.
#include "core/network/network_test_fixture.h"

#include "features/timetable_rules/data/datasources/course_study_hours_remote_datasource.h"
#include "features/timetable_rules/domain/course_study_hours_helper.h"

#include "core/utils/json.h"
#include "core/utils/json_parse.h"

namespace {

// Checks study hours from the text a user types or sees, through the JSON records, up to the
// requests sent by the remote data source. The plain tests call the helper and the models
// directly, while the tests on this fixture register an answer on the fake server, await a call,
// and inspect both the result and the last recorded request. A 404 counts as "nothing stored",
// whereas a refusal or an answer of the wrong shape must end in an ApiException.
class CourseStudyHoursRemoteDataSourceTest : public NetworkTest {
protected:
    // Members are constructed before SetUp runs, so the server's address is already known here.
    void SetUp() override { useCloud(server.baseUrl()); }
    FakeApiServer server{QStringLiteral("127.0.0.2")};
    CourseStudyHoursRemoteDataSource remote;
};

// Meant for requests that carry a JSON object; any other body has no object to return.
JsonObject bodyOf(const RecordedRequest& request) { return JsonText::parse(request.body)->as_object(); }

TEST(CourseStudyHoursHelperTest, FormatHours) {
    // Zero and negative hours show as a dash. A value within a hair of a whole number loses its
    // decimal (0.999 gives "1", 0.004 gives "0"), but 0.04 away is too far, so 1.04 gives "1.0"
    // and 12.96 gives "13.0". Otherwise one decimal is kept: 1.25 is an exact tie and goes up to
    // 1.3, while 1.45 is stored slightly below the tie and gives 1.4.
    const std::pair<double, const char*> cases[] = {
        {0, "-"},      {-2, "-"},     {3, "3"},     {2.5, "2.5"}, {1.04, "1.0"}, {1.25, "1.3"},
        {1.75, "1.8"}, {1.45, "1.4"}, {0.999, "1"}, {0.004, "0"}, {1.5, "1.5"},  {12.96, "13.0"},
    };
    for (const auto& [hours, expected] : cases)
        EXPECT_EQ(CourseStudyHoursHelper::formatHours(hours), QString::fromLatin1(expected)) << hours;
}

TEST(CourseStudyHoursHelperTest, ParseHoursInput) {
    // The comma is read as a decimal separator and outer spaces are ignored.
    EXPECT_EQ(CourseStudyHoursHelper::parseHoursInput(QStringLiteral("  1,5 ")), 1.5);
    // Empty input means zero hours and is not an error, unlike the texts below, which give no
    // value at all.
    EXPECT_EQ(CourseStudyHoursHelper::parseHoursInput(QString()), 0.0);
    for (const char* bad : {"1,5,0", "-", "abc", "inf"})
        EXPECT_FALSE(CourseStudyHoursHelper::parseHoursInput(QString::fromLatin1(bad))) << bad;
}

TEST(CourseStudyHoursModelsTest, ReadAndWrite) {
    const auto config = CourseStudyHoursConfigModel::fromJson(
        JsonText::parse(QByteArrayLiteral(R"({"degree_id":"7f3c0e8e-6a8b-4c1e-9d43-2b6f1a9e0c11","confirmed":"true"})"))
            ->as_object());
    // The scale is absent from the JSON and falls back to 1.
    EXPECT_EQ(config.hoursPerMaxTen, 1.0);
    // Only a real boolean confirms; the text "true" does not.
    EXPECT_FALSE(config.confirmed);
    // A UUID gives no numeric degree id here, yet the text is kept and written back below.
    EXPECT_EQ(config.degreeId, 0);
    const JsonObject written = config.toJson();
    // Ids that were never received are left out of the JSON, not written as null.
    EXPECT_FALSE(written.contains("id"));
    EXPECT_FALSE(written.contains("uuid"));
    EXPECT_EQ(JsonParse::asText(written, "degree_id"), QStringLiteral("7f3c0e8e-6a8b-4c1e-9d43-2b6f1a9e0c11"));

    const auto hours = CourseStudyHoursModel::fromJson(
        JsonText::parse(
            QByteArrayLiteral(
                R"({"course_id":"a1b2c3d4-0000-4000-8000-000000000001","study_hours":"2.5","is_override":1})"))
            ->as_object());
    EXPECT_EQ(hours.courseRef, QStringLiteral("a1b2c3d4-0000-4000-8000-000000000001"));
    // Unlike the degree above, a course known by UUID still gets a non-zero local number.
    EXPECT_NE(hours.courseId, 0);
    EXPECT_EQ(hours.studyHours, 2.5);
    // The number 1 is not a flag, although the hours themselves may come as text.
    EXPECT_FALSE(hours.isOverride);
    // The key is written only for an override: absent here, true for the hand-made record on the
    // next line.
    EXPECT_FALSE(hours.toJson().contains("is_override"));
    EXPECT_TRUE(CourseStudyHoursModel::forCourse(4, std::nullopt, 3).toJson().at("is_override").as_bool());
}

TEST_F(CourseStudyHoursRemoteDataSourceTest, Config_NotFoundIsNone_SaveConfirms) {
    server.onJson("GET", "/academic-structure/course-study-hours/config", R"({"message":"introuvable"})", 404);
    // A 404 gives an empty result and no exception. The padded id is trimmed before it reaches the
    // query.
    EXPECT_FALSE(TestSupport::await(remote.getConfig(QStringLiteral(" 12 "))));
    EXPECT_EQ(server.requests().last().query.value(QStringLiteral("degree_id")), QStringLiteral("12"));

    server.onJson("PUT", "/academic-structure/course-study-hours/config",
                  R"({"success":true,"data":{"id":3,"degree_id":12,"hours_per_max_ten":1.5,"confirmed":true}})");
    const CourseStudyHoursConfigModel saved = TestSupport::await(remote.saveConfig(QStringLiteral("12"), 1.5));
    EXPECT_EQ(saved.hoursPerMaxTen, 1.5);
    EXPECT_TRUE(saved.confirmed);
    const JsonObject body = bodyOf(server.requests().last());
    EXPECT_EQ(JsonParse::asText(body, "degree_id"), QStringLiteral("12"));
    // Boost.JSON's as_double throws on a number stored as an integer, so this also proves that the
    // scale was sent as a real.
    EXPECT_EQ(body.at("hours_per_max_ten").as_double(), 1.5);
    EXPECT_TRUE(body.at("confirmed").as_bool());

    // The answer claims success, but its data is a list where a record is expected, so the save
    // must fail.
    server.onJson("PUT", "/academic-structure/course-study-hours/config", R"({"success":true,"data":[]})");
    EXPECT_THROW(TestSupport::await(remote.saveConfig(QStringLiteral("12"), 1)), ApiException);
}

TEST_F(CourseStudyHoursRemoteDataSourceTest, Overrides_ShapesAndRefusals) {
    const QString path = QStringLiteral("/academic-structure/course-study-hours/overrides");
    // The list sits two "data" levels deep and must still be found.
    server.onJson("GET", path,
                  R"({"success":true,"data":{"data":[{"course_id":5,"study_hours":2,"is_override":true}]}})");
    const auto items = TestSupport::await(
        remote.getOverrides(QStringLiteral("ds"), QStringLiteral(" l1 "), QStringLiteral("o1"), QStringLiteral("y1")));
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].courseId, 5);
    EXPECT_TRUE(items[0].isOverride);
    EXPECT_EQ(server.requests().last().query.value(QStringLiteral("level_id")), QStringLiteral("l1"));

    // For overrides, a 404 reads as an empty list.
    server.onJson("GET", path, R"({})", 404);
    EXPECT_TRUE(TestSupport::await(remote.getOverrides(QStringLiteral("ds"), QStringLiteral("l1"), QStringLiteral("o1"),
                                                       QStringLiteral("y1")))
                    .isEmpty());

    // A refusal must not be mistaken for an empty list: it throws, and with no message from the
    // server the default text is used.
    server.onJson("GET", path, R"({"success":false})");
    try {
        TestSupport::await(remote.getOverrides(QStringLiteral("ds"), QStringLiteral("l1"), QStringLiteral("o1"),
                                               QStringLiteral("y1")));
        // Reached only if nothing was thrown; without it the test would pass silently.
        ADD_FAILURE() << "refusal expected";
    } catch (const ApiException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Erreur lors de la récupération des heures d'étude"));
    }

    server.onJson("PUT", path, R"({"success":true})");
    // The course has both the number 5 and the reference "c-5"; the body must carry the reference.
    TestSupport::await(remote.saveOverrides(QStringLiteral("ds"),
                                            {CourseStudyHoursModel::forCourse(5, QStringLiteral("c-5"), 3)},
                                            QStringLiteral("l1"), QStringLiteral("o1"), QStringLiteral("y1")));
    const JsonObject body = bodyOf(server.requests().last());
    EXPECT_EQ(JsonParse::asText(body, "school_year_id"), QStringLiteral("y1"));
    const JsonObject item = body.at("items").as_array().at(0).as_object();
    EXPECT_EQ(JsonParse::asText(item, "course_id"), QStringLiteral("c-5"));
    EXPECT_TRUE(item.at("is_override").as_bool());
}

}  // namespace
