/*
 * Checks typed reads and writes of the preferences, then the exact text the JSON writer gives. The
 * preferences object is shared by the tests, so each one uses keys of its own.
 */
#include "core/utils/json.h"
#include "core/utils/preferences.h"

#include <gtest/gtest.h>

TEST(Preferences, TypedReads_WrongTypeReadsAsAbsent) {
    auto& p = Preferences::instance();
    p.setString(QStringLiteral("s"), QStringLiteral("12"));
    p.setInt(QStringLiteral("i"), 12);
    p.setBool(QStringLiteral("b"), true);
    // The stored text "12" looks like a number but is not converted, and the integer 12 is not
    // read as text either.
    EXPECT_EQ(p.getInt(QStringLiteral("s")), std::nullopt);
    EXPECT_EQ(p.getString(QStringLiteral("i")), std::nullopt);
    EXPECT_EQ(p.getInt(QStringLiteral("i")), 12);
    EXPECT_EQ(p.getBool(QStringLiteral("b")), true);
    EXPECT_EQ(p.getStringList(QStringLiteral("b")), std::nullopt);
    EXPECT_EQ(p.getString(QStringLiteral("absent")), std::nullopt);
}

TEST(Preferences, KeysFromOutsideText_DoNotCreateGroups) {
    auto& p = Preferences::instance();
    // Slashes, backslashes and percent signs have a meaning in some settings formats. The key must
    // come back from the prefix listing exactly as it was given.
    p.setString(QStringLiteral("cache_a/b\\c%d"), QStringLiteral("v"));
    EXPECT_EQ(p.getString(QStringLiteral("cache_a/b\\c%d")), QStringLiteral("v"));
    EXPECT_EQ(p.keysWithPrefix(QStringLiteral("cache_")), QStringList{QStringLiteral("cache_a/b\\c%d")});
}

TEST(Preferences, StringList_RoundTripsCommasAndEmpty) {
    auto& p = Preferences::instance();
    // A comma inside an item must not split it, and the empty item in the middle must keep its
    // place.
    p.setStringList(QStringLiteral("l"), {QStringLiteral("a,b"), QString(), QStringLiteral("é")});
    EXPECT_EQ(p.getStringList(QStringLiteral("l")), (QStringList{QStringLiteral("a,b"), QString(), QStringLiteral("é")}));
    p.setStringList(QStringLiteral("e"), {});
    // A stored empty list reads as an empty list, which differs from the std::nullopt of an absent
    // key.
    EXPECT_EQ(p.getStringList(QStringLiteral("e")), QStringList{});
}

TEST(JsonText, Serialize_DoublesShortestWithPointZero) {
    const auto v = JsonText::parse(QByteArray(R"({"b":2.5,"a":5.0,"i":5,"big":1e21,"s":"\"é\n"})"));
    ASSERT_TRUE(v);
    // The double 5.0 keeps its ".0" and so stays distinct from the integer 5. Keys keep their
    // order, "b" before "a", and accented letters are not escaped.
    EXPECT_EQ(JsonText::serialize(*v), R"({"b":2.5,"a":5.0,"i":5,"big":1e+21,"s":"\"é\n"})");
}

TEST(JsonText, Parse_Garbage_Nullopt) {
    EXPECT_FALSE(JsonText::parse(QByteArray("{")));
    EXPECT_FALSE(JsonText::parse(QByteArray("<html>")));
    // Empty input is a failed parse, not a null value.
    EXPECT_FALSE(JsonText::parse(QByteArray()));
}
