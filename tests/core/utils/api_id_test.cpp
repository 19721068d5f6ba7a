/*
 * Checks how ids of mixed types become text or are refused, how the relation keys of a request
 * body are rewritten, and what the UUID helper generates. JSON literals are parsed into values,
 * run through the code under test and mostly compared as serialized text, so a number and a string
 * with the same digits count as different. Generated UUIDs are held against a pattern, Qt's own
 * parser and JsonParse.
 */
#include "core/utils/api_id.h"
#include "core/utils/json_parse.h"
#include "core/utils/uuid_helper.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>
#include <QUuid>

#include <boost/json.hpp>

namespace {
// The text has to be valid JSON: the parse result is dereferenced without a look at whether it
// holds a value.
Json json(const char* text) { return *JsonText::parse(QByteArray(text)); }
const QString kUuid = QStringLiteral("3f2c1a9e-8b7d-4c6e-9a1b-2d3e4f5a6b7c");
}  // namespace

TEST(ApiId, Normalize_AnyValue_TrimmedText) {
    EXPECT_EQ(ApiId::normalize(json("4")), QStringLiteral("4"));
    EXPECT_EQ(ApiId::normalize(json("\" 4 \"")), QStringLiteral("4"));
    // QString's == treats a null and an empty string as equal, so this accepts either.
    EXPECT_EQ(ApiId::normalize(json("null")), QString());
    EXPECT_EQ(ApiId::normalize(QStringLiteral("  ") + kUuid), kUuid);
    EXPECT_EQ(ApiId::normalize(qint64(12)), QStringLiteral("12"));
}

TEST(ApiId, NormalizeUuidOnly_OnlyUuidsPass) {
    EXPECT_EQ(ApiId::normalizeUuidOnly(QStringLiteral(" ") + kUuid + QStringLiteral(" ")), kUuid);
    EXPECT_EQ(ApiId::normalizeUuidOnly(QStringLiteral("12")), std::nullopt);
    EXPECT_EQ(ApiId::normalizeUuidOnly(QStringLiteral("   ")), std::nullopt);
    EXPECT_EQ(ApiId::normalizeUuidOnly(std::optional<QString>()), std::nullopt);
    EXPECT_EQ(ApiId::normalizeUuidOnly(json("12")), std::nullopt);
}

TEST(ApiId, NormalizePayload_RelationKeys_BecomeTrimmedText) {
    // given a body with a numeric relation, a padded title and a null relation
    const JsonObject body =
        json(R"({"degree_id":4,"title":"  Maths  ","level_id":null,"course_id":" c-1 "})").as_object();
    // when it is normalised
    const JsonObject out = ApiId::normalizePayload(body);
    // then relations are texts, everything else is untouched, and the key order is the body's
    EXPECT_EQ(JsonText::serialize(out), R"({"degree_id":"4","title":"  Maths  ","level_id":null,"course_id":"c-1"})");
}

TEST(ApiId, NormalizePayload_EveryRelationKey_NormalisedOthersAndNestedLeft) {
    JsonObject body;
    for (std::string_view key : ApiId::relationKeys()) body[key] = 7;
    // Ends in _id yet stays a number: keys are picked from the relation list, not by their suffix.
    body["other_id"] = 7;
    body["nested"] = json(R"({"degree_id":7})");
    body["list"] = json(R"([{"degree_id":7}])");
    const JsonObject out = ApiId::normalizePayload(body);
    for (std::string_view key : ApiId::relationKeys()) EXPECT_EQ(JsonText::serialize(out.at(key)), "\"7\"") << key;
    // Pins the size of the list, so adding or removing a relation key means changing this number
    // too.
    EXPECT_EQ(ApiId::relationKeys().size(), 31u);
    EXPECT_EQ(out.at("other_id").as_int64(), 7);
    EXPECT_EQ(JsonText::serialize(out.at("nested")), R"({"degree_id":7})");
    EXPECT_EQ(JsonText::serialize(out.at("list")), R"([{"degree_id":7}])");
}

TEST(UuidHelper, V4_IsAStandardRandomUuid) {
    // The 4 that opens the third group is the version; 8, 9, a or b at the start of the fourth is
    // the variant. The anchors also refuse braces around the id.
    static const QRegularExpression kForm(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    QSet<QString> seen;
    for (int i = 0; i < 1000; ++i) {
        const QString u = UuidHelper::v4();
        ASSERT_TRUE(kForm.match(u).hasMatch()) << u.toStdString();
        const QUuid parsed(u);
        EXPECT_EQ(parsed.version(), QUuid::Random);
        EXPECT_EQ(parsed.variant(), QUuid::DCE);
        EXPECT_TRUE(JsonParse::isUuid(u));
        seen.insert(u);
    }
    EXPECT_EQ(seen.size(), 1000);
}

TEST(UuidHelper, ForApiCreate_KeepsAGivenIdElseMakesOne) {
    EXPECT_EQ(UuidHelper::forApiCreate(QStringLiteral("abc")), QStringLiteral("abc"));
    EXPECT_TRUE(JsonParse::isUuid(UuidHelper::forApiCreate(QString())));
    EXPECT_TRUE(JsonParse::isUuid(UuidHelper::forApiCreate(std::nullopt)));
    // Two calls without an id must not share one.
    EXPECT_NE(UuidHelper::forApiCreate(std::nullopt), UuidHelper::forApiCreate(std::nullopt));
}
