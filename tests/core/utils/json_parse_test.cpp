/*
 * Pins how loosely typed JSON values become integers, reals, texts, UUIDs and record ids, and
 * which inputs are refused. Literals go through json() or object(), so each case also passes
 * through JsonText::parse before a reader sees it. The readers build on one another: a UUID found
 * by JsonParse gives a derived number, which RecordIdentity and RelationRef then use as the id
 * when the record's own cannot serve. The last tests cover numbers at the edge of the double range
 * and the key lookup in JsonParse::field.
 */
#include "core/utils/json_parse.h"
#include "core/utils/json_fields.h"
#include "core/utils/record_identity.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <limits>
#include <stdexcept>

namespace {

// Throws when the literal does not parse, so that a typo in a test fails with its text in the
// message and the empty result is never dereferenced.
Json json(const char* text) {
    auto v = JsonText::parse(QByteArray(text));
    if (!v) throw std::runtime_error(std::string("bad test JSON: ") + text);
    return *v;
}

// Returns the object by value, as the parsed document it comes from is a temporary that ends with
// this statement.
JsonObject object(const char* text) { return json(text).as_object(); }

const QString kUuid = QStringLiteral("3f2c1a9e-8b7d-4c6e-9a1b-2d3e4f5a6b7c");

struct IntCase {
    const char* json;
    std::optional<qint64> expected;
};

struct DoubleCase {
    const char* json;
    std::optional<double> expected;
};

struct UuidCase {
    const char* text;
    bool expected;
};

// Readable parameters (and no padding bytes printed by the default printer).
void PrintTo(const IntCase& c, std::ostream* os) { *os << c.json; }
void PrintTo(const DoubleCase& c, std::ostream* os) { *os << c.json; }
void PrintTo(const UuidCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

}  // namespace

class AsIntTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(AsIntTest, AsInt_Value_GivesIntegerOrNone) {
    const auto& c = GetParam();
    EXPECT_EQ(JsonParse::asInt(json(c.json)), c.expected) << c.json;
}

// A real number is cut towards zero (-12.9 gives -12), while the same kind of value sent as text
// is refused ("12.5" gives none). Text may have blanks around it and one sign.
// 18446744073709551615 is 2^64 - 1, beyond qint64, and must give none instead of wrapping to -1.
INSTANTIATE_TEST_SUITE_P(Values, AsIntTest,
                         ::testing::Values(IntCase{"12", 12}, IntCase{"12.9", 12}, IntCase{"-12.9", -12},
                                           IntCase{"\"12\"", 12}, IntCase{"\" 12 \"", 12}, IntCase{"\"+7\"", 7},
                                           IntCase{"\"-7\"", -7}, IntCase{"\"12.5\"", std::nullopt},
                                           IntCase{"\"abc\"", std::nullopt}, IntCase{"\"\"", std::nullopt},
                                           IntCase{"\"1 2\"", std::nullopt}, IntCase{"\"+-1\"", std::nullopt},
                                           IntCase{"null", std::nullopt}, IntCase{"true", std::nullopt},
                                           IntCase{"[1]", std::nullopt}, IntCase{"{\"id\":1}", std::nullopt},
                                           IntCase{"9223372036854775807", std::numeric_limits<qint64>::max()},
                                           IntCase{"18446744073709551615", std::nullopt},
                                           IntCase{"1e300", std::nullopt},
                                           IntCase{"\"99999999999999999999\"", std::nullopt}));

class AsDoubleTest : public ::testing::TestWithParam<DoubleCase> {};

TEST_P(AsDoubleTest, AsDouble_Value_GivesRealOrNone) {
    const auto& c = GetParam();
    EXPECT_EQ(JsonParse::asDouble(json(c.json)), c.expected) << c.json;
}

INSTANTIATE_TEST_SUITE_P(
    Values, AsDoubleTest,
    ::testing::Values(
        DoubleCase{"12.5", 12.5}, DoubleCase{"12", 12.0}, DoubleCase{"\"12.5\"", 12.5}, DoubleCase{"\" -3.5 \"", -3.5},
        DoubleCase{"\".5\"", 0.5}, DoubleCase{"\"1e3\"", 1000.0}, DoubleCase{"\"+2\"", 2.0},
        DoubleCase{"\"+-2\"", std::nullopt}, DoubleCase{"\"12,5\"", std::nullopt}, DoubleCase{"\"nan\"", std::nullopt},
        DoubleCase{"\"inf\"", std::nullopt}, DoubleCase{"\"0x10\"", std::nullopt},
        DoubleCase{"\"1e999\"", std::nullopt}, DoubleCase{"\"\"", std::nullopt}, DoubleCase{"\"abc\"", std::nullopt},
        DoubleCase{"null", std::nullopt}, DoubleCase{"false", std::nullopt}, DoubleCase{"[]", std::nullopt},
        // text-only spellings at the edge of the double range
        DoubleCase{"\" +0e400 \"", std::nullopt}, DoubleCase{"\".0e400\"", std::nullopt},
        DoubleCase{"\"0.e309\"", std::nullopt}, DoubleCase{"\"000.00e310\"", 0.0},
        DoubleCase{"\"0e99999999999999999999\"", std::nullopt}, DoubleCase{"\"1e99999999999999999999\"", std::nullopt},
        DoubleCase{"\"1e-99999999999999999999\"", 0.0}, DoubleCase{"\"-.5e-999\"", -0.0},
        DoubleCase{"\"0.001e312\"", std::nullopt}, DoubleCase{"\"0.001e310\"", 1e307}));

// Every number the server sends as a count, a level or a size goes through one checked cast.
TEST(JsonParse, NumberAsInt_BeyondIntOrNotANumber_GivesNone) {
    // Unlike asInt, this reader takes no text: "\"3\"" gives none. The range must be tested before
    // the cast, because converting a double outside the range of int is undefined behaviour. The
    // lowest int is written as a subtraction since 2147483648 alone does not fit an int.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"3", 3},
        {"-3.9", -3},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", {}},
        {"1e300", {}},
        {"-1e30", {}},
        {"1e999", {}},
        {"\"3\"", {}},
        {"18446744073709551615", {}},
        {"null", {}},
        {"true", {}},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(JsonParse::numberAsInt(json(text)), expected) << text;
}

TEST(JsonParse, Truncate_RealsBeyondTheIntegerRangeGiveNothing) {
    // 9007199254740993 is 2^53 + 1, which no double holds, so the literal is already 2^53 when
    // truncate receives it. -2^63 is exact and the lowest qint64, while 2^63 is the first value
    // too large. The highest qint64 rounds up to 2^63 as a double, so a test of the form "value <=
    // max" would let 2^63 through.
    const QList<std::pair<double, std::optional<qint64>>> cases{
        {2.9, 2},
        {-2.9, -2},
        {-0.0, 0},
        {9007199254740993.0, 9007199254740992},
        {-9223372036854775808.0, std::numeric_limits<qint64>::min()},
        {9223372036854775808.0, std::nullopt},  // 2^63
        {1e300, std::nullopt},
        {-1e30, std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(JsonParse::truncate(value), expected) << value;
}

TEST(JsonParse, Fallbacks_AbsentOrBadValue_GiveFallback) {
    const JsonObject map = object(R"({"n":"x","d":"1,5","ok":"4"})");
    EXPECT_EQ(JsonParse::asIntOr(JsonParse::field(map, "missing"), 9), 9);
    // A key that is present but unreadable gives the fallback just as a missing one does.
    EXPECT_EQ(JsonParse::asIntOr(JsonParse::field(map, "n"), -1), -1);
    EXPECT_EQ(JsonParse::asIntOr(JsonParse::field(map, "ok"), -1), 4);
    // "1,5" has a decimal comma and is not read as a number; with no fallback passed the result is
    // 0.0.
    EXPECT_EQ(JsonParse::asDoubleOr(JsonParse::field(map, "d")), 0.0);
    EXPECT_EQ(JsonParse::asDoubleOr(JsonParse::field(map, "missing"), 2.5), 2.5);
    // A missing key reads as JSON null, so the result can go straight to the other readers without
    // a test for presence.
    EXPECT_TRUE(JsonParse::field(map, "missing").is_null());
}

TEST(JsonParse, AsText_EachKind_GivesItsText) {
    EXPECT_EQ(JsonParse::asText(json("\"é\"")), QStringLiteral("é"));
    EXPECT_EQ(JsonParse::asText(json("12")), QStringLiteral("12"));
    // The decimal part stays, so a real of 12 can be told from the integer 12 above.
    EXPECT_EQ(JsonParse::asText(json("12.0")), QStringLiteral("12.0"));
    EXPECT_EQ(JsonParse::asText(json("2.5")), QStringLiteral("2.5"));
    EXPECT_EQ(JsonParse::asText(json("true")), QStringLiteral("true"));
    // Nested values come back as compact JSON with the keys in the order they were sent, here b
    // before a.
    EXPECT_EQ(JsonParse::asText(json(R"({"b":1,"a":[2]})")), QStringLiteral(R"({"b":1,"a":[2]})"));
    // Null gives no text at all, not the word "null".
    EXPECT_EQ(JsonParse::asText(json("null")), std::nullopt);
}

TEST(JsonParse, Maps_WrongKinds_GiveNoneOrArgumentError) {
    EXPECT_NE(JsonParse::asObjectMapOrNull(json(R"({"a":1})")), nullptr);
    // The second value is a string that contains the JSON of an object; it is not parsed a second
    // time and counts as text.
    for (const char* other : {"null", "\"{\\\"a\\\":1}\"", "3", "[{}]"})
        EXPECT_EQ(JsonParse::asObjectMapOrNull(json(other)), nullptr) << other;
    EXPECT_EQ(JsonParse::asListOrNull(json(R"({"a":1})")), nullptr);
    EXPECT_EQ(JsonParse::asListOrNull(json("[1,2]"))->size(), 2u);
    // Caught by hand because the message is checked as well as the type. FAIL() makes a call that
    // returns normally an error, and it leaves the test at once.
    try {
        JsonParse::asObjectMap(json("5"));
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Expected JSON object map, got int");
    }
    EXPECT_THROW(JsonParse::asObjectMap(json("[]")), std::invalid_argument);
}

// Entries of another kind are skipped without an error, so a position in the result is not the
// position in the source: {"a":2} moves from index 3 to index 1. A value that is no list gives
// none instead of an empty list.
TEST(JsonParse, AsObjectMapListOrNull_MixedList_KeepsOnlyMapsInOrder) {
    const Json list = json(R"([{"a":1}, 3, null, {"a":2}, "x"])");
    const auto maps = JsonParse::asObjectMapListOrNull(list);
    // These two assertions stop the test, since the lines after them dereference the result and
    // read both of its entries.
    ASSERT_TRUE(maps);
    ASSERT_EQ(maps->size(), 2);
    EXPECT_EQ(maps->at(0)->at("a").as_int64(), 1);
    EXPECT_EQ(maps->at(1)->at("a").as_int64(), 2);
    EXPECT_FALSE(JsonParse::asObjectMapListOrNull(json(R"({"a":1})")));
    EXPECT_FALSE(JsonParse::asObjectMapListOrNull(json("null")));
}

class IsUuidTest : public ::testing::TestWithParam<UuidCase> {};

TEST_P(IsUuidTest, IsUuid_Text_MatchesTheLooseTest) {
    const auto& c = GetParam();
    EXPECT_EQ(JsonParse::isUuid(QString::fromUtf8(c.text)), c.expected) << c.text;
}

// With hyphens the test is on length and not on digits: the 36 characters
// "abcdefghijklmnopqrstuvwxyzabcdefgh-i" pass, 35 do not. Without hyphens 32 hexadecimal digits
// are needed, in either case, so a final "g" or a missing digit fails.
INSTANTIATE_TEST_SUITE_P(Texts, IsUuidTest,
                         ::testing::Values(UuidCase{"3f2c1a9e-8b7d-4c6e-9a1b-2d3e4f5a6b7c", true},
                                           UuidCase{"3f2c1a9e8b7d4c6e9a1b2d3e4f5a6b7c", true},
                                           UuidCase{"3F2C1A9E8B7D4C6E9A1B2D3E4F5A6B7C", true},
                                           UuidCase{"3f2c1a9e8b7d4c6e9a1b2d3e4f5a6b7g", false},
                                           UuidCase{"3f2c1a9e8b7d4c6e9a1b2d3e4f5a6b7", false}, UuidCase{"12345", false},
                                           UuidCase{"ab-cd", false},
                                           UuidCase{"abcdefghijklmnopqrstuvwxyzabcdefgh-i", true},
                                           UuidCase{"3f2c1a9e-8b7d-4c6e-9a1b-2d3e4f5a6b7", false},
                                           UuidCase{"", false}));

TEST(JsonParse, IsUuid_None_Fails) { EXPECT_FALSE(JsonParse::isUuid(std::optional<QString>())); }

// A blank "uuid" does not hide the "id" behind it, and the value found is trimmed before it is
// returned.
TEST(JsonParse, Uuid_BlankUuidAndUuidId_GivesTrimmedId) {
    const JsonObject map = object(R"({"uuid":"  ","id":" 3f2c1a9e-8b7d-4c6e-9a1b-2d3e4f5a6b7c "})");
    EXPECT_EQ(JsonParse::uuid(map), kUuid);
    EXPECT_EQ(JsonParse::routeId(map), kUuid);
}

// A number is never a UUID, so uuid() gives none, while routeId() falls back to the number as
// text. A "uuid" whose text is not one is passed over in the same way, and with neither key the
// route id is empty.
TEST(JsonParse, Uuid_NumericIdOnly_NoneAndRouteIdIsTheNumber) {
    EXPECT_EQ(JsonParse::uuid(object(R"({"id":15})")), std::nullopt);
    EXPECT_EQ(JsonParse::routeId(object(R"({"id":15})")), QStringLiteral("15"));
    EXPECT_EQ(JsonParse::routeId(object(R"({"id":"15"})")), QStringLiteral("15"));
    EXPECT_EQ(JsonParse::routeId(object(R"({"uuid":"not-a-uuid","id":7})")), QStringLiteral("7"));
    EXPECT_EQ(JsonParse::routeId(object(R"({"name":"x"})")), QString());
}

// Zero stands for "no id", so null, blank or unreadable values all end there. Text that is neither
// a number nor a UUID, such as "abc", is not hashed into an id.
TEST(JsonParse, ModelId_Values_GiveIdOrZero) {
    EXPECT_EQ(JsonParse::modelId(json("null")), 0);
    EXPECT_EQ(JsonParse::modelId(json("\"\"")), 0);
    EXPECT_EQ(JsonParse::modelId(json("\"abc\"")), 0);
    EXPECT_EQ(JsonParse::modelId(json("\"12.5\"")), 0);
    EXPECT_EQ(JsonParse::modelId(json("\"7\"")), 7);
    EXPECT_EQ(JsonParse::modelId(json("7.9")), 7);
    EXPECT_EQ(JsonParse::modelId(json("false")), 0);
}

TEST(JsonParse, ModelId_Uuid_SameNumberInEveryRunAndOnEveryMachine) {
    // The derived id is stored (local records, caches): its value is part of the data format.
    const qint64 id = JsonParse::modelId(Json(JsonValue::fromQString(kUuid)));
    EXPECT_EQ(id, 6961850858919454LL);  // FNV-1a 64 of the UTF-8 text, top 53 bits
    EXPECT_EQ(JsonParse::derivedId(kUuid), id);
    // Blanks are trimmed before hashing, otherwise the same UUID with spaces around it would
    // become another record.
    EXPECT_EQ(JsonParse::derivedId(QStringLiteral("  ") + kUuid + QStringLiteral(" ")), id);
    EXPECT_GT(id, 0);
    // Keeping 53 of the 64 bits makes the id positive and lets a double hold it exactly, so
    // passing through a JSON reader that uses doubles does not change it.
    EXPECT_LT(id, qint64(1) << 53);
    EXPECT_NE(JsonParse::derivedId(QStringLiteral("3f2c1a9e-8b7d-4c6e-9a1b-2d3e4f5a6b7d")), id);
    // Empty text is a case of its own: FNV-1a of no bytes is its non-zero starting value, which
    // would look like a real id.
    EXPECT_EQ(JsonParse::derivedId(QString()), 0);
}

TEST(RecordIdentity, FromJson_IdAndUuid_DerivedRouteIds) {
    const auto both = RecordIdentity::fromJson(object(R"({"id":5,"uuid":"3f2c1a9e-8b7d-4c6e-9a1b-2d3e4f5a6b7c"})"));
    // A numeric id is kept when a UUID comes with it, yet the route prefers the UUID. Only without
    // a number, as in the next record, is the id derived from the UUID.
    EXPECT_EQ(both.id, 5);
    EXPECT_EQ(both.uuid, kUuid);
    EXPECT_EQ(both.apiRouteId(), kUuid);

    const auto uuidOnly = RecordIdentity::fromJson(object(R"({"uuid":"3f2c1a9e-8b7d-4c6e-9a1b-2d3e4f5a6b7c"})"));
    EXPECT_EQ(uuidOnly.id, JsonParse::derivedId(kUuid));

    const auto numberOnly = RecordIdentity::fromJson(object(R"({"id":"12"})"));
    EXPECT_EQ(numberOnly.id, 12);
    EXPECT_EQ(numberOnly.uuid, std::nullopt);
    EXPECT_EQ(numberOnly.routeId(), QStringLiteral("12"));
    EXPECT_EQ(numberOnly.apiRouteId(), QStringLiteral("12"));

    const auto none = RecordIdentity::fromJson(object(R"({"name":"x"})"));
    EXPECT_EQ(none, RecordIdentity{});
    // An identity with nothing in it still gives the route "0", unlike JsonParse::routeId, which
    // gives an empty text for the same object.
    EXPECT_EQ(none.routeId(), QStringLiteral("0"));
}

TEST(RecordIdentity, FromJson_OwnKeyAndScan_FindTheUuid) {
    // the model's own key is taken as read, even when it is no UUID
    const auto own = RecordIdentity::fromJson(object(R"({"id":3,"degree_uuid":"D-1"})"), "degree_uuid");
    EXPECT_EQ(own.uuid, QStringLiteral("D-1"));
    // "D-1" is kept as the uuid but has not the form of one, so apiUuid() withholds it; both route
    // ids use it all the same and not the number 3.
    EXPECT_EQ(own.apiUuid(), std::nullopt);
    EXPECT_EQ(own.routeId(), QStringLiteral("D-1"));
    EXPECT_EQ(own.apiRouteId(), QStringLiteral("D-1"));
    // else the first entry whose key names a UUID or the model and whose text is one
    const auto scanned = RecordIdentity::fromJson(
        object(R"({"name":"x","degreeRef":"3f2c1a9e-8b7d-4c6e-9a1b-2d3e4f5a6b7c","otherUuid":"no"})"), {}, "degree");
    // "degreeRef" is found through the model name "degree" and holds a UUID. "otherUuid" has a
    // fitting key but its text "no" is none, and "name" matches neither.
    EXPECT_EQ(scanned.uuid, kUuid);
    EXPECT_EQ(scanned.id, JsonParse::derivedId(kUuid));
}

TEST(RelationRef, FromJson_NumberTextObjectOrNested_GivesIdAndReference) {
    const auto number = RelationRef::fromJson(object(R"({"level_id":4})"), "level_id");
    EXPECT_EQ(number, (RelationRef{4, QStringLiteral("4")}));
    // The reference is written back in preference to the id, hence the text "4" although a number
    // was read.
    EXPECT_EQ(JsonText::serialize(number.toJson()), "\"4\"");

    const auto uuid =
        RelationRef::fromJson(object(R"({"level_id":"3f2c1a9e-8b7d-4c6e-9a1b-2d3e4f5a6b7c"})"), "level_id");
    EXPECT_EQ(uuid, (RelationRef{JsonParse::derivedId(kUuid), kUuid}));

    const auto nested = RelationRef::fromJson(
        object(R"({"level_id":null,"level":{"id":9,"uuid":"3f2c1a9e-8b7d-4c6e-9a1b-2d3e4f5a6b7c"}})"), "level_id",
        "level");
    EXPECT_EQ(nested.ref, kUuid);
    // The nested id 9 is dropped for the number derived from the UUID. RecordIdentity differs
    // here: it keeps a numeric id that comes with a UUID.
    EXPECT_EQ(nested.id, JsonParse::derivedId(kUuid));

    // A blank "level_id" counts as absent, as null does above, so the nested object is read.
    const auto nestedNumber =
        RelationRef::fromJson(object(R"({"level_id":" ","level":{"id":9}})"), "level_id", "level");
    EXPECT_EQ(nestedNumber, (RelationRef{9, QStringLiteral("9")}));

    const auto asObject = RelationRef::fromJson(object(R"({"level_id":{"id":"6"}})"), "level_id");
    EXPECT_EQ(asObject, (RelationRef{6, QStringLiteral("6")}));

    // The nested object exists but carries neither id nor uuid, so the result equals an empty
    // relation, written as the number 0.
    const auto absent = RelationRef::fromJson(object(R"({"level":{"name":"x"}})"), "level_id", "level");
    EXPECT_EQ(absent, RelationRef{});
    EXPECT_EQ(JsonText::serialize(absent.toJson()), "0");

    // With the last argument true only a UUID may become the reference. The 4 stays as id alone
    // and is written back as a number, without quotes.
    const auto uuidOnly = RelationRef::fromJson(object(R"({"level_id":4})"), "level_id", {}, true);
    EXPECT_EQ(uuidOnly, (RelationRef{4, std::nullopt}));
    EXPECT_EQ(JsonText::serialize(uuidOnly.toJson()), "4");
}

namespace {

// A number as the parser reads it, and what each reader makes of it.
struct RangeCase {
    // Inserted without quotes and then within them, so it must be a valid JSON number that needs
    // no escaping.
    const char* json;
    std::optional<double> asDouble;
    std::optional<qint64> asInt;
    std::optional<QString> asText;
};

void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.json; }

}  // namespace

class NumberRangeTest : public ::testing::TestWithParam<RangeCase> {};

// Beyond the double range the parser gives an infinity or NaN; the readers take it as invalid,
// as they take the same number sent as text, and a record never carries it on to be written as null.
TEST_P(NumberRangeTest, Readers_NumberAtTheRangeEdge_InvalidOutsideItKeptInside) {
    const auto& c = GetParam();
    const Json value = json(c.json);
    EXPECT_EQ(JsonParse::asDouble(value), c.asDouble) << c.json;
    EXPECT_EQ(JsonParse::asInt(value), c.asInt) << c.json;
    EXPECT_EQ(JsonParse::asText(value), c.asText) << c.json;
    // The fallbacks follow from the same expected values: where asDouble or asInt has none,
    // asDoubleOr gives -1.0 and modelId gives 0.
    EXPECT_EQ(JsonParse::asDoubleOr(value, -1.0), c.asDouble.value_or(-1.0)) << c.json;
    EXPECT_EQ(JsonParse::modelId(value), c.asInt.value_or(0)) << c.json;

    // the same digits sent as text read as the number does, and a strict decimal field takes or refuses both
    const Json asString = Json(boost::json::string(c.json));
    EXPECT_EQ(JsonParse::asDouble(asString), c.asDouble) << '"' << c.json << '"';
    // The digits are pasted into the source text, not set as a double, so that the parser itself
    // meets the number at the edge of the range.
    const JsonObject number = object((std::string(R"({"x":)") + c.json + "}").c_str());
    const JsonObject text = object((std::string(R"({"x":")") + c.json + "\"}").c_str());
    if (c.asDouble) {
        EXPECT_EQ(JsonFields::strictDecimal(number, "x"), c.asDouble) << c.json;
        EXPECT_EQ(JsonFields::strictDecimal(text, "x"), c.asDouble) << c.json;
    } else {
        EXPECT_THROW(JsonFields::strictDecimal(number, "x"), std::invalid_argument) << c.json;
        EXPECT_THROW(JsonFields::strictDecimal(text, "x"), std::invalid_argument) << c.json;
    }
}

// "-2e-324" is less than half the smallest double, so it becomes -0.0; only the expected text
// "-0.0" checks the sign, since -0.0 equals 0.0 as a number. "4.9e-324" is that smallest double
// and prints in its shortest form, "5e-324". The largest double is a valid real and text but gives
// no integer, being far beyond qint64.
INSTANTIATE_TEST_SUITE_P(Numbers, NumberRangeTest,
                         ::testing::Values(RangeCase{"1e999", std::nullopt, std::nullopt, std::nullopt},
                                           RangeCase{"-1e999", std::nullopt, std::nullopt, std::nullopt},
                                           RangeCase{"0e400", std::nullopt, std::nullopt, std::nullopt},
                                           RangeCase{"-0e999", std::nullopt, std::nullopt, std::nullopt},
                                           RangeCase{"0.000e500", std::nullopt, std::nullopt, std::nullopt},
                                           RangeCase{"1.8e308", std::nullopt, std::nullopt, std::nullopt},
                                           RangeCase{"0.0e309", 0.0, 0, QStringLiteral("0.0")},
                                           RangeCase{"0e-400", 0.0, 0, QStringLiteral("0.0")},
                                           RangeCase{"1e-999", 0.0, 0, QStringLiteral("0.0")},
                                           RangeCase{"-2e-324", -0.0, 0, QStringLiteral("-0.0")},
                                           RangeCase{"4.9e-324", 4.9e-324, 0, QStringLiteral("5e-324")},
                                           RangeCase{"1.7976931348623157e308", 1.7976931348623157e308, std::nullopt,
                                                     QStringLiteral("1.7976931348623157e+308")},
                                           RangeCase{"-2.5e3", -2500.0, -2500, QStringLiteral("-2500.0")}));

// A record's object of a few keys and a wide one (looked up through its index) give every present
// key's value and null for the others: a key that another begins with, the empty key, a key of
// the same length.
TEST(JsonParse, Field_SmallAndWideObjects_FindEveryKeyAndNothingElse) {
    // Each object holds width - 2 numbered keys, then "id" and the empty key. Width 3 has only
    // "key_0", while from 16 on "key_1" is also the beginning of "key_10".
    for (const int width : {3, 16, 17, 40}) {
        JsonObject map;
        for (int i = 0; i < width - 2; ++i) map["key_" + std::to_string(i)] = i;
        map["id"] = "the id";
        map[""] = "empty key";
        // A repeated key would overwrite an entry and leave the object narrower than the width
        // under test.
        ASSERT_EQ(int(map.size()), width);
        for (int i = 0; i < width - 2; ++i)
            EXPECT_EQ(JsonParse::field(map, "key_" + std::to_string(i)), Json(i)) << width << " " << i;
        EXPECT_EQ(JsonParse::field(map, "id"), Json("the id")) << width;
        EXPECT_EQ(JsonParse::field(map, ""), Json("empty key")) << width;
        // Near misses of keys that exist: a beginning of one, one with a letter more, the same
        // letters swapped, another last character, and another case.
        for (const char* absent : {"i", "ids", "di", "key_", "key_x", "KEY_0"})
            EXPECT_TRUE(JsonParse::field(map, absent).is_null()) << width << " " << absent;
    }
    EXPECT_TRUE(JsonParse::field(JsonObject(), "id").is_null());
    EXPECT_TRUE(JsonParse::field(JsonObject(), "").is_null());
}

// Keys are compared a word at a time: a key of every length from 1 to 40 is found, and a key of the
// same length that differs from it in any one byte (first, last, inside a word, across words) is not.
TEST(JsonParse, Field_KeyOfEveryLength_OneByteDifferenceAnywhereIsAnotherKey) {
    for (size_t length = 1; length <= 40; ++length) {
        std::string key;
        // The letters run from a to z and start again, so '_' never occurs in the key and
        // replacing any byte by it always gives a different one.
        for (size_t i = 0; i < length; ++i) key.push_back(char('a' + i % 26));
        JsonObject map;
        // A second entry with another value, so that returning whichever entry comes first would
        // be noticed. It cannot clash with the key, which is "a" at length 1 and longer
        // afterwards.
        map["x"] = 0;
        map[key] = 1;
        ASSERT_EQ(JsonParse::field(map, key), Json(1)) << length;
        for (size_t at = 0; at < length; ++at) {
            std::string other = key;
            other[at] = '_';
            EXPECT_TRUE(JsonParse::field(map, other).is_null()) << length << " " << at;
            // The same text under the other key is found there, not under the asked one.
            JsonObject both = map;
            // The copy now holds two keys of equal length that differ at one position, and each
            // must give its own value, 2 or 1, wherever that position lies.
            both[other] = 2;
            EXPECT_EQ(JsonParse::field(both, other), Json(2)) << length << " " << at;
            EXPECT_EQ(JsonParse::field(both, key), Json(1)) << length << " " << at;
        }
    }
}
