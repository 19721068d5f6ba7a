/*
 * Checks how the degree, option and school year records read loosely shaped JSON and write it
 * back. Small inline objects go through fromJson, and the tests compare the ids, references and
 * dates that result, including numbers derived from a UUID when no numeric id was sent. Reads that
 * must fail go through failureText, which turns the exception into the French message to compare.
 */
#include "schools_test_support.h"

#include "features/academic/data/models/school_year_model.h"
#include "features/academic/data/models/degree_model.h"
#include "features/schools/data/models/option_degree_school_model.h"

#include "core/utils/json_parse.h"

#include <boost/json.hpp>

#include <stdexcept>

namespace {
QString q(const char* s) { return QString::fromUtf8(s); }

// The French message of a read that must fail.
template <typename F>
QString failureText(F&& read) {
    // Only invalid_argument counts as the expected refusal; an exception of another type leaves
    // this helper and fails the test.
    try {
        read();
    } catch (const std::invalid_argument& e) {
        return QString::fromUtf8(e.what());
    }
    // Records the failure without stopping the test, so the empty text returned next cannot pass
    // unnoticed.
    ADD_FAILURE() << "the read succeeded";
    return {};
}
}  // namespace

TEST(DegreeModel, UuidSourcesAndTypes) {
    struct Case {
        const char* json;
        const char* uuid;  // nullptr: none
    };
    // A UUID is found under "uuid", in "id" itself or under a key that names the degree; the same
    // value under "other" is ignored.
    const Case cases[] = {
        {R"({"id":4,"uuid":"11111111-1111-4111-8111-111111111111"})", kUuidA},
        {R"({"id":"11111111-1111-4111-8111-111111111111"})", kUuidA},
        {R"({"id":4,"degree_uuid":"abc"})", "abc"},                                  // taken untested
        {R"({"id":4,"degreeRef":"22222222-2222-4222-8222-222222222222"})", kUuidB},  // the key scan
        {R"({"id":4,"other":"22222222-2222-4222-8222-222222222222"})", nullptr},
    };
    for (const Case& c : cases) {
        const DegreeModel d = DegreeModel::fromJson(obj(c.json));
        EXPECT_EQ(d.uuid, c.uuid ? std::optional<QString>(q(c.uuid)) : std::nullopt) << c.json;
    }
    // Fallback keys: "name" fills the title, "slug" the code, and the text "6" becomes the number
    // 6.
    const DegreeModel named = DegreeModel::fromJson(obj(R"({"name":"Primaire","slug":"PRI","periods_count":"6"})"));
    EXPECT_EQ(named.title, q("Primaire"));
    EXPECT_EQ(named.code, q("PRI"));
    EXPECT_EQ(named.periodsCount, 6);
    // An unset order is written as an explicit null, so the key is still there.
    EXPECT_EQ(named.toJson().at("order"), Json());

    EXPECT_EQ(failureText([] { DegreeModel::fromJson(obj(R"({"title":12})")); }),
              q("Donnée invalide pour « title » : texte attendu, nombre reçu."));
    EXPECT_FALSE(failureText([] { DegreeModel::fromJson(obj(R"({"term":["T1"]})")); }).isEmpty());
}

TEST(DegreeModel, OrderingAndSuggestedOrder) {
    auto degree = [](std::optional<qint64> order, const char* title) {
        DegreeModel d;
        d.order = order;
        d.title = q(title);
        return d;
    };
    // A degree without an order sorts first, even with the title "Z" against "A".
    EXPECT_TRUE(DegreeModel::compareByOrder(degree(std::nullopt, "Z"), degree(1, "A")));
    // With equal orders the titles decide, and case matters: "B" comes before "a", so "Beta"
    // precedes "alpha".
    EXPECT_TRUE(DegreeModel::compareByOrder(degree(1, "Beta"), degree(1, "alpha")));
    EXPECT_EQ(DegreeModel::suggestedOrderFrom({}), 1);
    EXPECT_EQ(DegreeModel::suggestedOrderFrom({degree(1, "a"), degree(3, "b"), degree(std::nullopt, "c")}), 4);
    // Degrees without an order still count: two of them give 2 + 1 = 3, while an empty list gives
    // 1.
    EXPECT_EQ(DegreeModel::suggestedOrderFrom({degree(std::nullopt, "a"), degree(std::nullopt, "b")}), 3);
}

TEST(OptionDegreeSchoolModel, RelationsAsIdsObjectsOrUuids) {
    const auto ods = OptionDegreeSchoolModel::fromJson(obj(R"({
        "id": 2, "option_id": {"id": 12, "title": "Latin"},
        "degree_school_id": "11111111-1111-4111-8111-111111111111", "school_year_id": 4,
        "school_year": {"id": 4, "title": "2024-2025", "start_date": "2024-09-02", "end_date": "2025-07-02T00:00:00.000000Z"}})"));
    EXPECT_EQ(ods.optionId, 12);
    EXPECT_EQ(ods.optionRef, q("12"));
    // A UUID in place of the id yields a derived number, and the reference keeps the UUID itself.
    EXPECT_EQ(ods.degreeSchoolId, JsonParse::derivedId(q(kUuidA)));
    EXPECT_EQ(ods.degreeSchoolRef, q(kUuidA));
    ASSERT_TRUE(ods.schoolYear);
    const JsonObject out = ods.toJson();
    // Writing uses the UUID and not the derived number, which exists only on this side.
    EXPECT_EQ(out.at("degree_school_id").as_string(), kUuidA);
    EXPECT_EQ(out.at("school_year").as_object().at("end_date").as_string(), "2025-07-02");

    EXPECT_EQ(failureText([] { OptionDegreeSchoolModel::fromJson(obj(R"({"option":"Latin"})")); }),
              q("Donnée invalide pour « option » : objet attendu, texte reçu."));
    EXPECT_EQ(failureText([] { OptionDegreeSchoolModel::fromJson(obj(R"({"school_year":{"start_date":"demain"}})")); }),
              q("Date invalide pour « start_date » : demain"));
}

TEST(SchoolYearModel, UuidKeysAndDates) {
    const auto abc = SchoolYearModel::fromJson(obj(R"({"school_year_uuid":"abc","start_date":"2024-09-02 08:00:00"})"));
    EXPECT_EQ(abc.uuid, q("abc"));
    EXPECT_EQ(abc.id, JsonParse::derivedId(q("abc")));
    // The camel-case key is not read as a UUID, while the snake-case key with the same value is.
    EXPECT_FALSE(SchoolYearModel::fromJson(obj(R"({"schoolYearId":"11111111-1111-4111-8111-111111111111"})")).uuid);
    EXPECT_EQ(SchoolYearModel::fromJson(obj(R"({"school_year_id":"11111111-1111-4111-8111-111111111111"})")).uuid,
              q(kUuidA));
    const auto today = SchoolYearModel::fromJson(obj("{}"));
    // Shown as today, but never written back as a stored date.
    EXPECT_EQ(today.startDate.date(), QDate::currentDate());
    EXPECT_TRUE(today.toJson().at("start_date").is_null());
    // Neither the text "abc", which is no UUID, nor the number "12" is accepted as a route id.
    EXPECT_EQ(SchoolYearModel::resolveApiRouteId(std::nullopt, abc, q("12")), std::nullopt);
}
