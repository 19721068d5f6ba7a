#include "core/utils/json.h"
#include "core/utils/json_append.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <boost/json.hpp>

#include <optional>
#include <string>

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
