/*
 * Checks that Boxed<Record> acts as an optional value: copies are independent, a move empties the
 * source, and equality looks at the content. The second test takes one box from filled to empty
 * and back through assignment, emplace and nullopt.
 */
#include "core/utils/boxed.h"

#include <gtest/gtest.h>

#include <QString>

#include <optional>

namespace {

struct Record {
    QString title;
    int order = 0;
    bool operator==(const Record&) const = default;
};

TEST(Boxed, CopiesAreDeep_MovesEmptyTheSource) {
    Boxed<Record> a = Record{QStringLiteral("1ère"), 1};
    Boxed<Record> b = a;
    b->title = QStringLiteral("2ème");
    EXPECT_EQ(a->title, "1ère");  // the copy is its own value, as an optional's is
    a = b;
    EXPECT_EQ(a->title, "2ème");
    // b was assigned to a above, so this write shows that assignment copies the content too: a
    // keeps its order of 1.
    b->order = 5;
    EXPECT_EQ(a->order, 1);

    Boxed<Record> c = std::move(a);
    EXPECT_TRUE(c);
    EXPECT_FALSE(a);  // NOLINT(bugprone-use-after-move): a moved box is empty
}

TEST(Boxed, ReadsAndComparesAsAnOptional) {
    Boxed<Record> none;
    EXPECT_FALSE(none.has_value());
    EXPECT_EQ(none, std::nullopt);
    EXPECT_EQ(none.value_or(Record{QStringLiteral("x"), 2}).order, 2);
    EXPECT_THROW((void)none.value(), std::bad_optional_access);
    EXPECT_EQ(none.toOptional(), std::nullopt);

    const std::optional<Record> given = Record{QStringLiteral("A"), 3};
    Boxed<Record> boxed = given;
    EXPECT_EQ(boxed, Boxed<Record>(Record{QStringLiteral("A"), 3}));  // equal values, not the same box
    EXPECT_FALSE(boxed == none);
    const std::optional<Record> back = boxed;
    EXPECT_EQ(back, given);

    // Assigning an empty optional clears a filled box; it does not leave a default Record inside.
    boxed = std::optional<Record>();
    EXPECT_FALSE(boxed);
    boxed.emplace(Record{QStringLiteral("B"), 4});
    EXPECT_EQ(boxed.value().title, "B");
    boxed = std::nullopt;
    EXPECT_EQ(boxed, none);
}

}  // namespace
