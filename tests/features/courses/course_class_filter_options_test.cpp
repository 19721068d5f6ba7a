// The classes a class filter offers, from levels, options and the allowed pairs, and their labels.
#include "features/courses/data/models/course_model.h"
#include "features/courses/domain/course_class_filter_options.h"
#include "features/courses/domain/course_class_label.h"

#include <gtest/gtest.h>

namespace {

// A null uuid or abbreviation leaves the model's default in place, which is how the tests describe
// a level known by its numeric id only.
LevelModel level(qint64 id, const char* uuid, const char* title, std::optional<qint64> order,
                 const char* abbreviation = nullptr) {
    LevelModel l;
    l.id = id;
    if (uuid) l.uuid = QString::fromUtf8(uuid);
    l.title = QString::fromUtf8(title);
    l.order = order;
    if (abbreviation) l.abbreviation = QString::fromUtf8(abbreviation);
    return l;
}

OptionModel option(qint64 id, const char* uuid, const char* title, const char* abbreviation = nullptr) {
    OptionModel o;
    o.id = id;
    if (uuid) o.uuid = QString::fromUtf8(uuid);
    o.title = QString::fromUtf8(title);
    if (abbreviation) o.abbreviation = QString::fromUtf8(abbreviation);
    return o;
}

// Either side may be a numeric id or a uuid, both as text; the code under test has to resolve the
// two forms to the same record.
ClassCombinationModel combo(const char* levelId, const char* optionId) {
    return {QString::fromUtf8(levelId), QString::fromUtf8(optionId)};
}

// Packs label and key into one string, such as "1re Sc [1|12]", so a single list comparison checks
// the text, the key and the order.
QStringList labels(const QList<CourseClassFilterOption>& options) {
    QStringList out;
    for (const auto& o : options) out << o.label() + QStringLiteral(" [") + o.comboKey() + u']';
    return out;
}

// Macros rather than constants, because QStringLiteral accepts only a literal and the same text is
// also passed as const char*.
#define LU "aaaaaaaa-0000-4000-8000-000000000001"
#define OU "bbbbbbbb-0000-4000-8000-000000000002"

// Listed with order 2 before order 1, so a result that merely kept the input order would fail.
// Tests refer to these by position: kLevels[1] is level 1, the one with a uuid.
const QList<LevelModel> kLevels{level(2, nullptr, "2e année", 2, "2e"), level(1, LU, "1ère année", 1, "1re")};
// Option 11 has a blank abbreviation, so its label falls back to the title, "Littéraire". Position
// matters here as well: kOptions[0] is option 12.
const QList<OptionModel> kOptions{option(12, OU, "Scientifique", "Sc"), option(11, nullptr, "Littéraire", " "),
                                  option(13, nullptr, "Commerciale", "Co")};

// No value means no restriction, so 2 levels times 3 options give 6 classes, while an empty list
// allows none. Results go by level order, then by option label. In the second case the first pair,
// 2|12, ends up last, and LU with OU collapses with "1" and "12" into one 1|12.
TEST(CourseClassFilterOptions, Build_FromCombinationsOrEveryPair) {
    const QList<std::pair<std::optional<QList<ClassCombinationModel>>, QStringList>> cases{
        {std::nullopt,
         {"1re Co [1|13]", "1re Littéraire [1|11]", "1re Sc [1|12]", "2e Co [2|13]", "2e Littéraire [2|11]",
          "2e Sc [2|12]"}},
        // The same pair named by UUID and by numeric id once; an unknown level skipped.
        {QList<ClassCombinationModel>{combo("2", "12"), combo(LU, OU), combo("1", "12"), combo("9", "12")},
         {"1re Sc [1|12]", "2e Sc [2|12]"}},
        {QList<ClassCombinationModel>{}, {}},
    };
    for (const auto& [combinations, expected] : cases)
        EXPECT_EQ(labels(CourseClassFilterOptions::build(combinations, kLevels, kOptions)), expected);
}

TEST(CourseClassFilterOptions, LevelsAndOptionsThatGoTogether) {
    const QList<ClassCombinationModel> combinations{combo(LU, "11"), combo("2", OU)};
    const auto titles = [](const auto& list) {
        QStringList out;
        for (const auto& r : list) out << r.title;
        return out;
    };
    EXPECT_EQ(titles(CourseClassFilterOptions::levelsWithCombinations(combinations, kLevels)),
              (QStringList{"1ère année", "2e année"}));
    // The pair names level 1 by uuid and option 11 by number, so one pair can mix both forms and
    // still match.
    EXPECT_EQ(titles(CourseClassFilterOptions::optionsForLevel(combinations, kLevels[1], kOptions)),
              (QStringList{"Littéraire"}));
    // Without combinations every option is offered, sorted by title instead of in the order 12,
    // 11, 13 of the list.
    EXPECT_EQ(titles(CourseClassFilterOptions::optionsForLevel(std::nullopt, kLevels[1], kOptions)),
              (QStringList{"Commerciale", "Littéraire", "Scientifique"}));
    // An empty list means nothing goes with this level; only a missing list opens all options.
    // levelsForOption() below treats an empty list differently.
    EXPECT_TRUE(CourseClassFilterOptions::optionsForLevel(QList<ClassCombinationModel>{}, kLevels[1], kOptions).isEmpty());
    EXPECT_EQ(titles(CourseClassFilterOptions::levelsForOption(combinations, kLevels, kOptions[0])),
              (QStringList{"2e année"}));

    // No combinations: the levels that declare the option, else every level.
    LevelModel declaring = level(3, nullptr, "3e année", 3);
    // The level declares the option by uuid, and option 12 is found through its own uuid, not its
    // number.
    declaring.optionIds = {QStringLiteral(OU)};
    const QList<LevelModel> withDeclaring{kLevels[0], declaring};
    EXPECT_EQ(titles(CourseClassFilterOptions::levelsForOption(QList<ClassCombinationModel>{}, withDeclaring, kOptions[0])),
              (QStringList{"3e année"}));
    // No level declares option 13, so the filter falls back to all levels instead of offering
    // none.
    EXPECT_EQ(titles(CourseClassFilterOptions::levelsForOption(std::nullopt, withDeclaring, kOptions[2])),
              (QStringList{"2e année", "3e année"}));

    // A key needs both halves; with the option missing there is no key at all, not a partial "3|".
    EXPECT_EQ(CourseClassFilterOptions::comboKeyFrom(3, std::nullopt), std::nullopt);
    EXPECT_EQ(CourseClassFilterOptions::comboKeyFrom(3, 12), "3|12");
    const auto built = CourseClassFilterOptions::build(std::nullopt, kLevels, kOptions);
    // ASSERT stops the test here if the key isn't found, since the next line dereferences the
    // result.
    ASSERT_TRUE(CourseClassFilterOptions::findByKey(QStringLiteral("2|11"), built));
    EXPECT_EQ(CourseClassFilterOptions::findByKey(QStringLiteral("2|11"), built)->option.title, "Littéraire");
    EXPECT_FALSE(CourseClassFilterOptions::findByKey(std::nullopt, built));
}

TEST(CourseClassLabel, LevelAndOptionParts) {
    // Titles are trimmed, and a missing part leaves no stray space. With neither part the label is
    // a dash.
    EXPECT_EQ(CourseClassLabel::fromLevelOption(level(1, nullptr, " 1ère ", 1), std::nullopt), "1ère");
    EXPECT_EQ(CourseClassLabel::fromLevelOption(std::nullopt, std::nullopt), "—");
    // An abbreviation made of spaces counts as absent, so the level shows its title while the
    // option still uses "Sc".
    EXPECT_EQ(CourseClassLabel::fromLevelOption(level(1, nullptr, "1ère", 1, "  "), option(2, nullptr, "Sciences", "Sc")),
              "1ère Sc");
    EXPECT_EQ(CourseClassLabel::fromLevelOption(std::nullopt, option(2, nullptr, "Sciences")), "Sciences");

    CourseModel course;
    // A level id of 0 matches nothing, so the level is found through levelRef, while the option is
    // found by its number. Option 11's blank abbreviation then gives "1re Littéraire".
    course.levelId = 0;
    course.levelRef = QStringLiteral(LU);
    course.optionId = 11;
    EXPECT_EQ(CourseClassLabel::fromCourse(course, kLevels, kOptions), "1re Littéraire");
}

}  // namespace
