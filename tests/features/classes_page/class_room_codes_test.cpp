// Class codes and bulk drafts: the code rule on names and abbreviations, numbering against codes
// already taken (every class of the degree school and earlier lines), repeated lines, and the
// choices offered with and without class combinations.
#include "features/classes_page/presentation/utils/class_form_choices.h"
#include "features/classes_page/presentation/utils/class_room_codes.h"

#include <gtest/gtest.h>

namespace {

// Order and uuid are optional because the code tests need neither; the choices test passes them to
// check sorting and matching by uuid.
LevelModel level(qint64 id, const QString& title, std::optional<QString> abbreviation, std::optional<qint64> order = {},
                 std::optional<QString> uuid = {}) {
    LevelModel l;
    l.id = id;
    l.title = title;
    l.abbreviation = std::move(abbreviation);
    l.order = order;
    l.uuid = std::move(uuid);
    return l;
}

OptionModel option(qint64 id, const QString& title, std::optional<QString> abbreviation,
                   std::optional<QString> uuid = {}) {
    OptionModel o;
    o.id = id;
    o.title = title;
    o.abbreviation = std::move(abbreviation);
    o.uuid = std::move(uuid);
    return o;
}

// The aggregate is filled by position: level, option, an empty third value, then the name.
ClassRoomFormRowValues row(std::optional<qint64> levelId, std::optional<qint64> optionId, const QString& name) {
    return {levelId, optionId, std::nullopt, name};
}

QStringList codesOf(const QList<ClassRoomDraft>& drafts) {
    QStringList out;
    for (const auto& d : drafts) out << d.code;
    return out;
}

}  // namespace

// The expected results show trimming, uppercasing and the removal of every character outside plain
// letters and digits. An accented letter is dropped, not replaced by its base letter: " 1ère "
// loses its è and gives 1RE.
TEST(ClassRoomCodes, SanitizeCodePart_Table) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{" 1ère ", "1RE"}, {"1e-sc-a", "1ESCA"}, {"A-", "A"}, {"?!", ""}, {"Sc. Co", "SCCO"}};
    for (const auto& c : cases)
        EXPECT_EQ(ClassRoomCodes::sanitizeCodePart(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// An abbreviation that is present but empty gives an empty part. Only a missing one falls back to
// the title, where Première becomes PREMIRE because the è is dropped.
TEST(ClassRoomCodes, CodePart_EmptyAbbreviationCountsAsGiven) {
    EXPECT_EQ(ClassRoomCodes::codePartFromLevel(level(1, QStringLiteral("Première"), QString())), "");
    EXPECT_EQ(ClassRoomCodes::codePartFromLevel(level(1, QStringLiteral("Première"), std::nullopt)), "PREMIRE");
}

// Both names reduce to A, so both lines start from 1E + SC + A = 1ESCA. That code is taken, so the
// first line gets 1ESCA2; the second finds that one used by the line before it and gets 1ESCA3.
TEST(ClassRoomDrafts, TakenCodesAndLaterLines_NumberTheCodes) {
    const QList<LevelModel> levels{level(1, QStringLiteral("Première"), QStringLiteral("1E"))};
    const QList<OptionModel> options{option(2, QStringLiteral("Scientifique"), QStringLiteral("SC"))};
    // A class coded 1e-sc-a exists elsewhere in the degree school.
    const QSet<QString> taken{ClassRoomCodes::sanitizeCodePart(QStringLiteral("1e-sc-a"))};

    const auto drafts = ClassRoomDrafts::collect({row(1, 2, QStringLiteral("a")), row(1, 2, QStringLiteral("A-"))},
                                                 levels, options, taken);

    EXPECT_EQ(codesOf(drafts), (QStringList{"1ESCA2", "1ESCA3"}));
    // The title keeps what was typed; the cleaning applies to the code alone.
    EXPECT_EQ(drafts[0].title, "a");
}

// Shows what makes a line disappear: no option, no name, a repeat of an earlier line, or a code
// that ends up empty. A name made of punctuation isn't enough, since 1E + SC still gives 1ESC.
TEST(ClassRoomDrafts, IncompleteRepeatedAndEmptyCodeLines_AreLeftOut) {
    const QList<LevelModel> levels{level(1, QStringLiteral("Première"), QStringLiteral("1E")),
                                   level(3, QStringLiteral("?"), QString())};
    const QList<OptionModel> options{option(2, QStringLiteral("Scientifique"), QStringLiteral("SC")),
                                     option(4, QStringLiteral("!"), QString())};

    const auto drafts = ClassRoomDrafts::collect(
        {
            row(1, std::nullopt, QStringLiteral("A")),  // no option
            row(1, 2, QStringLiteral(" b ")),
            row(1, 2, QStringLiteral("B")),             // same line up to case
            row(1, 2, QStringLiteral("...")),           // punctuation: the level and option still give a code
            row(3, 4, QStringLiteral("-")),             // every part empty
            row(1, 2, QString()),                       // no name
        },
        levels, options, {});

    EXPECT_EQ(codesOf(drafts), (QStringList{"1ESCB", "1ESC"}));
    EXPECT_EQ(drafts[0].rowIndex, 1);
    EXPECT_EQ(drafts[0].title, "b");
}

// Level 3 is in no combination and must vanish, while levels 1 and 2 are listed against their
// received sequence, because level 2 has order 1. A combination's level can match by uuid or by
// the number written as text.
TEST(ClassFormChoices, WithCombinations_OnlyCombinedLevelsAndOptions) {
    const QString uuidL2 = QStringLiteral("22222222-2222-4222-8222-222222222222");
    const QList<LevelModel> levels{level(1, QStringLiteral("Deuxième"), {}, 2), level(2, QStringLiteral("Première"), {}, 1, uuidL2),
                                   level(3, QStringLiteral("Troisième"), {}, 3)};
    const QList<OptionModel> options{option(10, QStringLiteral("Sciences"), {}), option(11, QStringLiteral("Latin"), {}),
                                     option(12, QStringLiteral("Commerciale"), {})};
    // One combination names its level by UUID, the others by number.
    const QList<ClassCombinationModel> combinations{{uuidL2, QStringLiteral("10")},
                                                    {QStringLiteral("1"), QStringLiteral("12")},
                                                    {QStringLiteral("1"), QStringLiteral("11")}};

    const auto offered = ClassFormChoices::offeredLevels(combinations, levels);
    ASSERT_EQ(offered.size(), 2);
    EXPECT_EQ(offered[0].title, "Première");  // by order
    EXPECT_EQ(offered[1].title, "Deuxième");
    // Level 1 is combined with options 12 and 11 only; option 10 belongs to level 2 and is left
    // out.
    const auto forLevel1 = ClassFormChoices::offeredOptions(combinations, levels, options, 1);
    ASSERT_EQ(forLevel1.size(), 2);
    EXPECT_EQ(forLevel1[0].title, "Commerciale");  // by title
    EXPECT_EQ(forLevel1[1].title, "Latin");
    // With combinations in force, no level chosen means no option can be offered yet.
    EXPECT_TRUE(ClassFormChoices::offeredOptions(combinations, levels, options, std::nullopt).isEmpty());

    // Without combinations: every level as received, every option for any level.
    EXPECT_EQ(ClassFormChoices::offeredLevels({}, levels).size(), 3);
    // Level 3 gets all three options here, although the combinations above would have given it
    // none.
    EXPECT_EQ(ClassFormChoices::offeredOptions({}, levels, options, 3).size(), 3);
}
