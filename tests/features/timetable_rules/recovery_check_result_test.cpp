// The availability check's answer: which suggestions and errors survive, the verdict read only
// from a real boolean, tolerant numbers and ids, and fingerprints that ignore change order.
#include "features/timetable_rules/data/models/recovery_check_result.h"

#include "core/utils/json.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Uses EXPECT because gtest's ASSERT macros can't be used in a function that returns a value. A
// text that doesn't parse is reported, and the test goes on with a default Json.
Json parse(const QString& text) {
    const auto parsed = JsonText::parse(text);
    EXPECT_TRUE(parsed.has_value()) << text.toStdString();
    return parsed.value_or(Json());
}

RecoveryCheckResult read(const QString& text) { return RecoveryCheckResult::fromJson(parse(text)); }

// The rank also goes into the teacher id, so no two ranks give the same change. That id is filled
// in before the outer text is built, so its %1 can't be mistaken for the outer one.
QString suggestion(int rank, bool tested = true, bool withChange = true) {
    const QString changes = withChange ? QStringLiteral(R"([{"action":"ADD_AVAILABILITY","teacher_id":"t%1"}])").arg(rank)
                                       : QStringLiteral("[]");
    return QStringLiteral(R"({"rank":%1,"tested":%2,"changes":%3})")
        .arg(rank)
        .arg(tested ? QStringLiteral("true") : QStringLiteral("false"))
        .arg(changes);
}

}  // namespace

TEST(RecoveryCheckResult, Feasible_OnlyTheBooleanTrue) {
    EXPECT_TRUE(read(R"({"feasible":true})").feasible);
    for (const char* value : {"\"true\"", "1", "null", "false"})
        EXPECT_FALSE(read(QStringLiteral(R"({"feasible":%1})").arg(QLatin1String(value))).feasible) << value;
}

TEST(RecoveryCheckResult, Suggestions_UntestedAndEmptyDroppedBeforeTheTenAreCounted) {
    // Given: three untested, one without changes, then eleven tested ones with changes.
    QStringList items{suggestion(90, false), suggestion(91, false), suggestion(92, false), suggestion(93, true, false)};
    for (int rank = 1; rank <= 11; ++rank) items << suggestion(rank);
    // The text and the number at the end are not objects and must be skipped without an error. If
    // the cap came before the filter, the first ten entries would leave only ranks 1 to 6.
    const auto result = read(QStringLiteral(R"({"suggestions":[%1, "x", 3]})").arg(items.join(',')));

    // Then: the first ten tested ones, in server order.
    ASSERT_EQ(result.suggestions.size(), 10);
    EXPECT_EQ(result.suggestions.front().rank, 1);
    EXPECT_EQ(result.suggestions.back().rank, 10);
    EXPECT_FALSE(result.isPending);
}

TEST(RecoveryCheckResult, Tested_OnlyFalseAndZeroMarkUntested) {
    // Values are raw JSON again. The string "no" and null leave a suggestion tested, as does a
    // missing key, checked after the loop; so a server that doesn't send the field loses no
    // suggestion.
    const struct {
        const char* value;
        bool tested;
    } cases[] = {{"false", false}, {"0", false}, {"0.0", false}, {"\"no\"", true},
                 {"null", true},   {"true", true}, {"1", true}};
    for (const auto& c : cases) {
        const auto view = RecoverySuggestionView::fromJson(
            parse(QStringLiteral(R"({"tested":%1})").arg(QLatin1String(c.value))).as_object());
        EXPECT_EQ(view.tested, c.tested) << c.value;
    }
    EXPECT_TRUE(RecoverySuggestionView::fromJson(JsonObject{}).tested);
}

TEST(RecoveryCheckResult, Errors_TrimmedCappedAndFallBackOnDiagnostics) {
    // An entry that is blank once trimmed is dropped, and the one left is enough to keep the
    // diagnostics out.
    EXPECT_EQ(read(R"({"errors":[" ","Conflit"]})").errors, QStringList{"Conflit"});
    // An empty list falls back on the diagnostics, where only an object with a text message
    // counts: the code, the bare "b" and the null message add nothing.
    EXPECT_EQ(read(R"({"errors":[],"diagnostics":[{"message":"a"},{"code":1},"b",{"message":null}]})").errors,
              QStringList{"a"});
    // A single text is not a list: the diagnostics speak.
    EXPECT_EQ(read(R"({"errors":"Tout","diagnostics":[{"message":" d "}]})").errors, QStringList{"d"});
    // At most eight errors are kept, the first ones in order.
    const auto nine = read(R"({"errors":["1","2","3","4","5","6","7","8","9"]})").errors;
    EXPECT_EQ(nine, (QStringList{"1", "2", "3", "4", "5", "6", "7", "8"}));
}

TEST(RecoveryCheckResult, Numbers_AndIds_ReadTolerantly) {
    // Numeric ids become text, a rank sent as text becomes a number, and a cost of 2.7 is cut to
    // 2, not rounded to 3.
    const auto result = read(R"({"generation_id":42,"message":null,
        "suggestions":[{"rank":"3","cost":2.7,"changes":[{"action":"CHANGE_DAY","teacher_id":7,"day_id":5}]}]})");
    EXPECT_EQ(result.generationId, QString("42"));
    // Qt holds a null QString equal to an empty one, so this accepts either.
    EXPECT_EQ(result.message, QString());
    ASSERT_EQ(result.suggestions.size(), 1);
    EXPECT_EQ(result.suggestions[0].rank, 3);
    EXPECT_EQ(result.suggestions[0].cost, 2);
    const RecoveryChangeView& change = result.suggestions[0].changes[0];
    EXPECT_EQ(change.teacherId, "7");
    EXPECT_EQ(change.dayId, QString("5"));
    // An id that was not sent stays an empty optional, distinct from an empty text.
    EXPECT_FALSE(change.periodId.has_value());

    // Text that is not a number gives rank 0 rather than an exception.
    EXPECT_EQ(RecoverySuggestionView::fromJson(parse(R"({"rank":"x"})").as_object()).rank, 0);
    EXPECT_FALSE(read("{}").generationId.has_value());
}

TEST(RecoveryCheckResult, NotAnObject_Throws) {
    // "[1]" is valid JSON, so parse() succeeds and the exception can only come from fromJson.
    EXPECT_THROW(RecoveryCheckResult::fromJson(parse("[1]")), std::invalid_argument);
}

TEST(RecoverySuggestionView, Fingerprint_IndependentOfOrderAbsentIdsEmpty) {
    const auto a = RecoverySuggestionView::fromJson(parse(R"({"changes":[
        {"action":"MOVE_AVAILABILITY","teacher_id":"t1","day_id":"d2","period_id":"p1","from_day_id":"d1","from_period_id":"p1"},
        {"action":"CHANGE_PERIOD","teacher_id":"t2","period_id":"p3"}]})").as_object());
    // The same two changes in reverse order, one with a reason and a cost: neither field may enter
    // the fingerprint.
    const auto b = RecoverySuggestionView::fromJson(parse(R"({"changes":[
        {"action":"CHANGE_PERIOD","teacher_id":"t2","period_id":"p3","reason":"x","cost":4},
        {"action":"MOVE_AVAILABILITY","teacher_id":"t1","day_id":"d2","period_id":"p1","from_day_id":"d1","from_period_id":"p1"}]})")
                                                           .as_object());
    EXPECT_EQ(a.fingerprint(), b.fingerprint());
    // Fields are action, teacher, day, period, former day, former period. An absent id leaves its
    // place empty, so a period can't pass for a day, and the changes are sorted before being
    // joined.
    EXPECT_EQ(a.fingerprint(), "CHANGE_PERIOD|t2||p3||;MOVE_AVAILABILITY|t1|d2|p1|d1|p1");
}

TEST(RecoveryCheckResult, FromGeneration_ReadsTheDiagnostics) {
    // The verdict "yes" is text, so it reads as false. The suggestion has no "tested" key and is
    // kept all the same.
    const JsonObject diagnostics = parse(R"({"feasible":"yes","suggestions":[{"changes":[{"action":"RELAX_SEVENTH_HOUR"}]}],
        "errors":["Trop de cours"]})")
                                       .as_object();
    const auto result = RecoveryCheckResult::fromGeneration("g1", diagnostics, QString("Échec du solveur"));
    EXPECT_FALSE(result.feasible);
    EXPECT_EQ(result.message, "Échec du solveur");  // no message of its own: the job's error
    EXPECT_EQ(result.errors, QStringList{"Trop de cours"});
    ASSERT_EQ(result.suggestions.size(), 1);
    EXPECT_EQ(result.generationId, QString("g1"));
    EXPECT_FALSE(result.isPending);

    // With a message of its own and no job error, the diagnostics' text is used; with neither, as
    // in the last check, the message is empty.
    const auto feasible = RecoveryCheckResult::fromGeneration(
        "g2", parse(R"({"feasible":true,"message":"OK"})").as_object(), std::nullopt);
    EXPECT_TRUE(feasible.feasible);
    EXPECT_EQ(feasible.message, "OK");
    EXPECT_TRUE(feasible.suggestions.isEmpty());
    EXPECT_EQ(RecoveryCheckResult::fromGeneration("g3", JsonObject{}, std::nullopt).message, QString());
}

TEST(RecoveryCheckResult, Pending_CarriesTheJobOnly) {
    const auto result = RecoveryCheckResult::pending("77", "Calcul en cours");
    EXPECT_TRUE(result.isPending);
    // A job still running must not pass for a positive verdict, so feasible stays false next to
    // isPending.
    EXPECT_FALSE(result.feasible);
    EXPECT_EQ(result.generationId, QString("77"));
    EXPECT_EQ(result.message, "Calcul en cours");
    EXPECT_TRUE(result.suggestions.isEmpty());
    EXPECT_TRUE(result.errors.isEmpty());
}
