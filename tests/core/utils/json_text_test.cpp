#include "core/utils/json.h"
#include "core/utils/json_append.h"
#include "core/utils/json_parse.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <boost/json.hpp>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

struct WriteCase {
    const char* in;   // JSON text as read
    const char* out;  // as the app writes it back
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.in; }

}  // namespace

class JsonWriteTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(JsonWriteTest, Serialize_ReadValue_WrittenInTheAppsFormat) {
    const auto& c = GetParam();
    const auto value = JsonText::parse(QByteArray(c.in));
    ASSERT_TRUE(value) << c.in;
    EXPECT_EQ(JsonText::serialize(*value), c.out);
    std::string appended = "x";
    JsonText::serializeTo(*value, appended);
    EXPECT_EQ(appended, std::string("x") + c.out);
    // a record handed over as the object itself is written the same way
    if (const JsonObject* object = value->if_object()) {
        std::string fromObject = "x";
        JsonText::serializeTo(*object, fromObject);
        EXPECT_EQ(fromObject, std::string("x") + c.out);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Values, JsonWriteTest,
    ::testing::Values(WriteCase{R"("plain text, é and 😀 kept as UTF-8 / no slash escape")",
                                R"("plain text, é and 😀 kept as UTF-8 / no slash escape")"},
                      WriteCase{R"("q\"b\\n\nt\tr\rb\bf\f")", R"("q\"b\\n\nt\tr\rb\bf\f")"},
                      WriteCase{R"("\u0000\u0001\u001f\u007f end")", "\"\\u0000\\u0001\\u001f\x7f end\""},
                      WriteCase{R"("\u00e9")", "\"é\""}, WriteCase{R"("")", R"("")"},
                      WriteCase{R"([-9223372036854775808,18446744073709551615,0])",
                                R"([-9223372036854775808,18446744073709551615,0])"},
                      WriteCase{R"([2.5,5.0,-0.0,100.0,1e21,1e-7,0.1])", R"([2.5,5.0,-0.0,100.0,1e+21,1e-07,0.1])"},
                      WriteCase{R"({"b":{"a":[]},"a":{},"n":null,"t":true,"f":false})",
                                R"({"b":{"a":[]},"a":{},"n":null,"t":true,"f":false})"}));

TEST(JsonText, Parse_InvalidTexts_NoneAndTheNextParseStillWorks) {
    const QByteArray tooDeep = QByteArray(40, '[') + "1" + QByteArray(40, ']');
    for (const QByteArray& bad : {QByteArray("{"), QByteArray("{} x"), QByteArray("[1,]"), QByteArray("nul"),
                                  QByteArray("\"\\x\""), QByteArray("{\"a\":1}}"), QByteArray("\xff"), tooDeep}) {
        EXPECT_FALSE(JsonText::parse(bad)) << bad.constData();
        const auto good = JsonText::parse(QByteArray(R"({"a":[1,"x"]})"));
        ASSERT_TRUE(good) << "after " << bad.constData();
        EXPECT_EQ(JsonText::serialize(*good), R"({"a":[1,"x"]})");
    }
}

TEST(JsonText, Parse_PartKeptAfterTheWhole_StaysReadableAndWritable) {
    // a copy made from a parsed value shares its memory (Boost.JSON copies keep their source's)
    std::optional<JsonObject> part;
    {
        auto whole =
            JsonText::parse(QByteArray(R"({"keep":{"name":"a long enough text to need memory","n":[1,2,3]},"x":1})"));
        ASSERT_TRUE(whole);
        part.emplace(whole->at("keep").as_object());
    }
    // given the parsed whole gone, the kept part still reads, and takes new values
    (*part)["more"] = "another text that needs its own memory to be kept";
    EXPECT_EQ(JsonText::serialize(*part), R"({"name":"a long enough text to need memory","n":[1,2,3],)"
                                          R"("more":"another text that needs its own memory to be kept"})");
}

namespace {

QString readText(const std::string& bytes) { return JsonValue::toQString(boost::json::string_view(bytes)); }

}  // namespace

// Inside a list's scope the texts read from JSON that repeat are one QString; every text reads as
// it does alone, also those the table keeps in one place (same length, same ends, other middle).
TEST(SharedTexts, InsideAScope_RepeatedTextsAreOneStringAndEachReadsAsItself) {
    const std::vector<std::string> texts = {"active",
                                            "Kinshasa",
                                            "",
                                            "a",
                                            "é à ç",
                                            "2026-08-25T08:00:00.000000Z",
                                            "Nom12 Postnom Prenom12",
                                            "Nom12 Postnox Prenom12",
                                            "abcdefgh",
                                            "abcdefghabcdefgh",
                                            "abcdefgXabcdefgh",
                                            std::string(31, 'x'),
                                            std::string(32, 'x'),
                                            std::string("a\0b", 3),
                                            std::string("a\0c", 3)};
    JsonText::SharedTexts scope;
    for (int round = 0; round < 3; ++round)
        for (const std::string& t : texts)
            EXPECT_EQ(readText(t), QString::fromUtf8(t.data(), qsizetype(t.size()))) << t << " round " << round;
    EXPECT_EQ(readText("active").constData(), readText("active").constData());
    EXPECT_EQ(readText(std::string(31, 'x')).constData(), readText(std::string(31, 'x')).constData());
    // a longer text is mostly a name or a UUID, met once: not kept
    EXPECT_NE(readText(std::string(32, 'x')).constData(), readText(std::string(32, 'x')).constData());
}

TEST(SharedTexts, NumbersReadAsText_InsideAScope_ShareTheirDecimalText) {
    JsonText::SharedTexts scope;
    const QString three = *JsonParse::asText(Json(3));
    EXPECT_EQ(three, "3");
    EXPECT_EQ(JsonParse::asText(Json(3))->constData(), three.constData());
    EXPECT_EQ(readText("3").constData(), three.constData());  // the same text sent as a string
    EXPECT_EQ(*JsonParse::asText(Json(std::int64_t(-42))), "-42");
    EXPECT_EQ(*JsonParse::asText(Json(std::numeric_limits<std::uint64_t>::max())), "18446744073709551615");
    EXPECT_EQ(*JsonParse::asText(Json(std::numeric_limits<std::int64_t>::min())), "-9223372036854775808");
}

TEST(SharedTexts, OutsideAScope_EachTextIsItsOwn_AndAnInnerScopeJoinsTheOuter) {
    EXPECT_NE(readText("active").constData(), readText("active").constData());
    std::optional<JsonText::SharedTexts> outer(std::in_place);
    const QString first = readText("active");
    {
        JsonText::SharedTexts inner;
        EXPECT_EQ(readText("active").constData(), first.constData());
    }
    // the inner one's end leaves the outer's texts in place; the outer's end lets them go
    EXPECT_EQ(readText("active").constData(), first.constData());
    outer.reset();
    EXPECT_NE(readText("active").constData(), first.constData());
    EXPECT_EQ(first, "active");
}

// A value that starts with byte order marks keeps them (QString::fromUtf8 drops the first), short
// or long, shared or not; one elsewhere in the text was always kept.
TEST(JsonValue, TextStartingWithByteOrderMarks_KeepsThemAll) {
    const std::string mark = "\xEF\xBB\xBF";
    const struct {
        std::string utf8;
        QString expected;
    } cases[] = {
        {mark + "Awa", QString(QChar(0xFEFF)) + QStringLiteral("Awa")},
        {mark + mark + "Awa", QString(2, QChar(0xFEFF)) + QStringLiteral("Awa")},
        {mark, QString(QChar(0xFEFF))},
        {"A" + mark, QStringLiteral("A") + QChar(0xFEFF)},
        {"\xEF\xBB", QString::fromUtf8("\xEF\xBB")},
        {mark + std::string(40, 'x'), QString(QChar(0xFEFF)) + QString(40, u'x')},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(readText(c.utf8), c.expected) << c.utf8;
        JsonText::SharedTexts scope;
        EXPECT_EQ(readText(c.utf8), c.expected) << c.utf8 << " (shared)";
    }
}
