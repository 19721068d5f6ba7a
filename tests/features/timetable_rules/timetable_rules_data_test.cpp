// The section's timetable rules and course timings: tolerant settings with their defaults and
// older keys, the bodies of the saves, the course pages and the bulk apply, against the fake back end.
#include "core/network/network_test_fixture.h"

#include "features/timetable_rules/data/datasources/timetable_rules_remote_datasource.h"
#include "features/timetable_rules/domain/course_timing_presets.h"

#include "core/network/api_exception.h"
#include "core/utils/json.h"
#include "core/utils/json_parse.h"

#include <stdexcept>

namespace {

// Uses EXPECT because the ASSERT macros return without a value and so cannot stand in a function
// that returns one. On bad text the failure is recorded and an empty object is returned, so the
// caller can go on.
JsonObject obj(const QString& text) {
    const auto parsed = JsonText::parse(text);
    EXPECT_TRUE(parsed && parsed->is_object()) << text.toStdString();
    return parsed && parsed->is_object() ? parsed->get_object() : JsonObject{};
}

// The expected strings in these tests are compared whole, so a change in the order of the keys
// written fails them too.
QString jsonText(const JsonObject& object) { return JsonText::toString(Json(object)); }

// Each test gets its own server and data source, so recorded requests and canned answers do not
// carry over from one test to the next.
class TimetableRulesDataTest : public NetworkTest {
protected:
    // Must run before the first call on the data source, so that its requests go to the fake
    // server.
    void SetUp() override { useCloud(server.baseUrl()); }
    FakeApiServer server{QStringLiteral("127.0.0.2")};
    const TimetableRulesRemoteDataSource remote;
};

// For requests that carry a JSON object, such as the saves; a GET without a body cannot be read
// this way.
JsonObject bodyOf(const RecordedRequest& request) { return JsonText::parse(request.body)->as_object(); }

}  // namespace

TEST(TimetableSettingsModel, EmptyObject_GivesDefaultsAndEveryRuleOn) {
    const TimetableRulesModel rules = TimetableRulesModel::fromJson(JsonObject{});
    EXPECT_EQ(rules.settings.maxCoursePeriodsPerDay, 3);
    EXPECT_EQ(rules.settings.maxTeacherPeriodsPerClassPerDay, 2);
    EXPECT_EQ(rules.settings.teacherHebdoDays, 1);
    EXPECT_TRUE(rules.settings.hardRules.isEmpty());
    // The rule map is empty, yet the rule is on: a rule without an entry counts as enabled.
    EXPECT_TRUE(rules.settings.ruleEnabled("no_holes"));
    // No list is a state of its own, distinct from an empty list.
    EXPECT_FALSE(rules.settings.seventhHourDayIds.has_value());
    EXPECT_TRUE(rules.studyHours.isEmpty() && rules.studyDays.isEmpty() && rules.classes.isEmpty());
}

TEST(TimetableSettingsModel, OlderKeysRuleValuesAndCatalogueFallback) {
    const auto s = TimetableSettingsModel::fromJson(obj(R"({"max_teacher_periods_per_day":"4",
        "hard_rules":{"no_holes":0,"tronc_atomic":false,"exact_hours":null},
        "forbid_successive_different_subjects":false,
        "hard_rules_catalog":[],
        "hard_rule_texts":{"exact_hours":{"label":"Volume"},"":{"label":"x"},"no_holes":"texte"}})"));
    // The limit comes from the older key max_teacher_periods_per_day, and its text "4" is read as
    // a number.
    EXPECT_EQ(s.maxCoursePeriodsPerDay, 4);
    EXPECT_TRUE(s.ruleEnabled("no_holes"));  // only the boolean false turns a rule off
    EXPECT_FALSE(s.ruleEnabled("tronc_atomic"));
    EXPECT_TRUE(s.ruleEnabled("exact_hours"));
    // The rule map has no entry for this rule, so the value of the top-level key is used.
    EXPECT_FALSE(s.ruleEnabled("forbid_successive_different_subjects"));
    // The catalogue list is empty, so the items are built from hard_rule_texts. Of its three
    // entries the one with an empty key is dropped, which leaves two.
    ASSERT_EQ(s.catalog.size(), 2);
    EXPECT_EQ(s.catalog[0], (HardRuleCatalogItem{"exact_hours", "Volume", ""}));
    // The value "texte" is not an object, so the key is kept with an empty label and description.
    EXPECT_EQ(s.catalog[1], (HardRuleCatalogItem{"no_holes", "", ""}));

    // The map wins over the top-level key.
    const auto inMap = TimetableSettingsModel::fromJson(
        obj(R"({"hard_rules":{"forbid_successive_different_subjects":true},"forbid_successive_different_subjects":false})"));
    EXPECT_TRUE(inMap.ruleEnabled("forbid_successive_different_subjects"));
}

TEST(TimetableSettingsModel, SeventhHourDayIds_NoneEmptyOrTrimmed) {
    const struct {
        const char* json;
        std::optional<QStringList> ids;
    } cases[] = {{"{}", std::nullopt},
                 {R"({"seventh_hour_day_ids":null})", std::nullopt},
                 {R"({"seventh_hour_day_ids":"d1"})", std::nullopt},
                 {R"({"seventh_hour_day_ids":[]})", QStringList{}},
                 {R"({"seventh_hour_day_ids":[" d1 ","",12]})", QStringList{"d1", "12"}}};
    // Missing, null and non-list values all give no list, while [] stays an empty list. In the
    // last row " d1 " is trimmed, "" is dropped and the number 12 becomes "12". Merging the first
    // two states would turn "no choice made" into "no day chosen".
    for (const auto& c : cases)
        EXPECT_EQ(TimetableSettingsModel::fromJson(obj(c.json)).seventhHourDayIds, c.ids) << c.json;
}

TEST(TimetableSettingsModel, ToJson_TextsOnlyWhenAskedAndNeverForAnEmptyKey) {
    TimetableSettingsModel s;
    s.hardRules = {{"no_holes", false}};
    s.catalog = {{"exact_hours", "Volume", "d"}, {"", "vide", ""}};
    // Without the argument the catalogue is left out although it has entries. The missing day list
    // is written as null, not as [], so the two states stay distinct in the body too.
    EXPECT_EQ(jsonText(s.toJson()),
              R"({"max_course_periods_per_day":3,"max_teacher_periods_per_class_per_day":2,"teacher_hebdo_days":1,)"
              R"("hard_rules":{"no_holes":false},"seventh_hour_day_ids":null})");
    const JsonObject withTexts = s.toJson(true);
    // The item with the empty key has a label, "vide", but without a key there is nothing to file
    // it under, so it is not written.
    EXPECT_EQ(jsonText(withTexts.at("hard_rule_texts").as_object()),
              R"({"exact_hours":{"label":"Volume","description":"d"}})");

    // Fields not named in the argument keep their value, as the rule map does here.
    const auto copy = s.copyWith({.seventhHourDayIds = QStringList{"d2"}});
    EXPECT_EQ(copy.seventhHourDayIds, QStringList{"d2"});
    EXPECT_EQ(copy.hardRules, s.hardRules);
}

TEST(TimetableRulesModel, ListsTolerantExceptTheStrictOnes) {
    const auto rules = TimetableRulesModel::fromJson(obj(R"({"study_days":"x",
        "study_hours":[{"id":1,"title":"H1"},3],"detected_breaks":[{"after_title":"H3","gap_minutes":"15"}],
        "classes":[{"title":"sans id"},{"id":7,"title":"8e A"}]})"));
    // A text in place of the study days gives an empty list, whereas the same kind of mistake in
    // study_hours throws further down.
    EXPECT_TRUE(rules.studyDays.isEmpty());
    // Inside a proper list the entries are tolerant: the number 3 is skipped and the hour beside
    // it is kept.
    EXPECT_EQ(rules.studyHours.size(), 1);
    ASSERT_EQ(rules.detectedBreaks.size(), 1);
    EXPECT_EQ(rules.detectedBreaks[0].gapMinutes, 15);
    EXPECT_FALSE(rules.detectedBreaks[0].endTime.has_value());
    // A class without an id is dropped, and the numeric id 7 becomes the text "7".
    ASSERT_EQ(rules.classes.size(), 1);
    EXPECT_EQ(rules.classes[0], (TimetableFilterItem{"7", "8e A"}));

    // Here the container itself has the wrong kind: a list for the settings, an object or a text
    // for a list. These cases throw std::invalid_argument instead of falling back to defaults,
    // which would look like real rules.
    for (const char* bad : {R"({"settings":[1]})", R"({"study_hours":{}})", R"({"detected_breaks":"x"})",
                            R"({"settings":{"hard_rules_catalog":{}}})"})
        EXPECT_THROW(TimetableRulesModel::fromJson(obj(bad)), std::invalid_argument) << bad;
}

TEST(CourseTimetableTimingModel, ReadWriteCopyAndPairKey) {
    const auto row = CourseTimetableTimingModel::fromJson(
        obj(R"({"course_id":5,"level_title":"8e","option_title":"  ","inherited":"true","last_n":"2"})"));
    EXPECT_EQ(row.courseId, "5");
    // There is no class_label, so the label is built from the level title. The blank option title
    // adds nothing, not even a trailing space.
    EXPECT_EQ(row.classLabel, "8e");
    // The text "true" is not the boolean true, so the flag stays off. The text "2" of last_n is
    // nevertheless read as a number, as the full body below shows.
    EXPECT_FALSE(row.inherited);
    EXPECT_EQ(row.preset, "all");
    // The key is the class id, a bar and the course id. Without a class the first part is empty
    // but the bar remains.
    EXPECT_EQ(row.pairKey(), "|5");
    // An absent class and a cleared last_n are left out of the body, while an absent daily limit
    // is written as null.
    EXPECT_EQ(jsonText(row.copyWith({.clearLastN = true}).toJson()),
              R"({"preset":"all","study_hour_ids":[],"max_periods_per_day":null})");
    // When a value and its clear flag are both given, the flag wins.
    EXPECT_FALSE(row.copyWith({.maxPeriodsPerDay = 4, .clearMaxPeriodsPerDay = true}).maxPeriodsPerDay.has_value());

    const auto full = row.copyWith({.classRoomId = std::optional<QString>("c1"), .maxPeriodsPerDay = 2});
    EXPECT_EQ(full.pairKey(), "c1|5");
    // The copy was made from the original row, where last_n is still 2, so that key is back along
    // with the class.
    EXPECT_EQ(jsonText(full.toJson()),
              R"({"class_room_id":"c1","preset":"all","last_n":2,"study_hour_ids":[],"max_periods_per_day":2})");
    // The hour ids are strict: a text instead of a list throws.
    EXPECT_THROW(CourseTimetableTimingModel::fromJson(obj(R"({"course_id":"1","study_hour_ids":"h1"})")),
                 std::invalid_argument);
}

TEST(CourseTimingPresets, ValuesLabelsAndChoices) {
    // An unknown preset falls back to "all", and its label follows.
    EXPECT_EQ(CourseTimingPresets::value("inconnu"), "all");
    EXPECT_EQ(CourseTimingPresets::label("inconnu"), "Toutes les heures");
    EXPECT_EQ(CourseTimingPresets::choices("all").size(), 6);
    const auto lastN = CourseTimingPresets::choices("last_n");
    // The choices depend on the preset passed in: "last_n" gets one more entry, at the end, than
    // the six offered for "all".
    ASSERT_EQ(lastN.size(), 7);
    EXPECT_EQ(lastN.last().label, "Dernières N");
    EXPECT_TRUE(CourseTimingPresets::usesLastN("last_after_break"));
    EXPECT_FALSE(CourseTimingPresets::usesLastN("last"));
}

TEST_F(TimetableRulesDataTest, GetAndSaveRules_PathBodyAndRefusal) {
    server.onJson("GET", "/degree-schools/*/timetable-rules",
                  R"({"success":true,"data":{"settings":{"teacher_hebdo_days":2},"study_days":[{"id":1,"title":"Lundi"}]}})");
    // The spaces around the section id must be gone before the path is built, as the next check
    // shows.
    const auto rules = TestSupport::await(remote.getRules(QStringLiteral(" ds-1 ")));
    EXPECT_EQ(server.requests().last().path, "/api/v1/degree-schools/ds-1/timetable-rules");
    EXPECT_EQ(rules.settings.teacherHebdoDays, 2);
    EXPECT_EQ(rules.studyDays.size(), 1);

    // The save answers with the settings directly under "data", not inside a "settings" object as
    // the GET does.
    server.onJson("PUT", "/degree-schools/*/timetable-rules",
                  R"({"success":true,"data":{"max_course_periods_per_day":4,"seventh_hour_day_ids":["d1"]}})");
    TimetableSettingsModel settings;
    // The catalogue needs an entry here: with an empty one, the absence of hard_rule_texts below
    // would prove nothing about the flag.
    settings.catalog = {{"exact_hours", "Volume", ""}};
    const auto saved = TestSupport::await(remote.saveSettings("ds-1", settings));
    EXPECT_EQ(saved.maxCoursePeriodsPerDay, 4);
    EXPECT_FALSE(bodyOf(server.requests().last()).contains("hard_rule_texts"));
    TestSupport::await(remote.saveSettings("ds-1", settings, true));
    EXPECT_TRUE(bodyOf(server.requests().last()).contains("hard_rule_texts"));

    // Takes the place of the first GET answer: the request succeeds but its "data" is a list, so
    // the refusal comes from reading the record.
    server.onJson("GET", "/degree-schools/*/timetable-rules", R"({"success":true,"data":[]})");
    // A try block rather than EXPECT_THROW, because the message has to be checked as well as the
    // type. ADD_FAILURE catches the case where nothing is thrown.
    try {
        TestSupport::await(remote.getRules("ds-1"));
        ADD_FAILURE() << "a list is no rules record";
    } catch (const ApiException& e) {
        EXPECT_EQ(e.message(), "Impossible de charger les règles");
    }
}

TEST_F(TimetableRulesDataTest, Courses_QueryPageAndRowSave) {
    server.onJson("GET", "/degree-schools/*/timetable-rules/courses", R"({"success":true,"data":{
        "data":[{"course_id":"c1","class_room_id":"k1","title":"Maths","class_label":"8e A"},{"title":"sans cours"},2],
        "current_page":2,"last_page":3,"total":31}})");
    const auto page = TestSupport::await(remote.getCourses(QString("k1"), "ds-1", 2, "  ma "));
    const RecordedRequest get = server.requests().last();
    EXPECT_EQ(get.path, "/api/v1/degree-schools/ds-1/timetable-rules/courses");
    EXPECT_EQ(get.query.value("class_room_id"), "k1");
    EXPECT_EQ(get.query.value("per_page"), "15");
    EXPECT_EQ(get.query.value("search"), "ma");
    // Of the three entries, the one without a course id and the bare number 2 are skipped. The
    // total stays at the server's 31 and is not recounted from the rows kept.
    ASSERT_EQ(page.courses.size(), 1);
    EXPECT_EQ(page.total, 31);
    EXPECT_EQ(page.currentPage, 2);

    // A blank search and a missing class leave their keys out of the query altogether, rather than
    // sending them empty.
    TestSupport::await(remote.getCourses(std::nullopt, "ds-1", 1, "   "));
    EXPECT_FALSE(server.requests().last().query.contains("search"));
    EXPECT_FALSE(server.requests().last().query.contains("class_room_id"));

    server.onJson("PUT", "/degree-schools/*/timetable-rules/courses/*",
                  R"({"success":true,"data":{"preset":"specific","study_hour_ids":[3,"h4"],"max_periods_per_day":null}})");
    // The row is changed to a limit of 2 and inherited on, both of which the result must not keep.
    CourseTimetableTimingModel row = page.courses[0];
    row.maxPeriodsPerDay = 2;
    row.inherited = true;
    // The result combines two sources. Preset, hours and limit come from the answer, even when the
    // value is null; title and class, which the answer lacks, come from the row passed in. The
    // number 3 among the hour ids becomes "3".
    const auto stored = TestSupport::await(remote.saveCourseTiming("c1", "ds-1", row));
    EXPECT_EQ(server.requests().last().path, "/api/v1/degree-schools/ds-1/timetable-rules/courses/c1");
    EXPECT_EQ(stored.preset, "specific");
    EXPECT_EQ(stored.studyHourIds, (QStringList{"3", "h4"}));
    EXPECT_FALSE(stored.maxPeriodsPerDay.has_value());  // the server dropped the limit
    EXPECT_EQ(stored.title, "Maths");
    EXPECT_EQ(stored.classRoomId, QString("k1"));
    // A row that has just been saved has a timing of its own, so the flag is off although the row
    // passed in had it on.
    EXPECT_FALSE(stored.inherited);
}

TEST_F(TimetableRulesDataTest, Bulk_BodyShapesAndUpdatedCount) {
    CourseTimetableTimingModel timing;
    timing.preset = "last_n";
    timing.lastN = 1;
    // With no filter and no items the body has an empty course_ids list. The blank search is left
    // out.
    EXPECT_EQ(jsonText(TimetableRulesRemoteDataSource::bulkBody(false, std::nullopt, {}, " ", timing)),
              R"({"apply_to_filtered":false,"course_ids":[],"preset":"last_n","last_n":1,"study_hour_ids":[],)"
              R"("max_periods_per_day":null})");
    timing.classRoomId = "k1";
    // When the filter is applied, the listed pair k2/c2 is ignored and the class and search stand
    // in its place. The class is written once, although the timing carries k1 too.
    EXPECT_EQ(jsonText(TimetableRulesRemoteDataSource::bulkBody(true, QString("k1"), {{"k2", "c2"}}, "ma", timing)),
              R"({"apply_to_filtered":true,"class_room_id":"k1","search":"ma","preset":"last_n","last_n":1,)"
              R"("study_hour_ids":[],"max_periods_per_day":null})");

    server.onJson("PUT", "/degree-schools/*/timetable-rules/courses/bulk", R"({"success":true,"data":{"updated":"2"}})");
    // The count comes as the text "2" and is returned as a number.
    EXPECT_EQ(TestSupport::await(remote.saveCourseTimingsBulk(false, std::nullopt, "ds-1",
                                                              {{"k1", "c1"}, {"k2", "c2"}}, "", timing)),
              2);
    // Each pair is given as class then course, and becomes an object in "items"; the second one is
    // read back here.
    EXPECT_EQ(jsonText(bodyOf(server.requests().last()).at("items").as_array().at(1).as_object()),
              R"({"course_id":"c2","class_room_id":"k2"})");
    server.onJson("PUT", "/degree-schools/*/timetable-rules/courses/bulk", R"({"success":true})");
    // A success without "data" counts as no row updated, not as an error.
    EXPECT_EQ(TestSupport::await(remote.saveCourseTimingsBulk(true, std::nullopt, "ds-1", {}, "", timing)), 0);
}
