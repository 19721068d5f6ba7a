// The pages and create actions features plug into the shell, by MenuId and user variant.
#include "shell/menu_id.h"
#include "shell/shell_registry.h"

#include <gtest/gtest.h>

#include <QLabel>

#include <memory>

namespace {

// Checks the index-to-MenuId mapping and the static ShellRegistry, which keeps page builders and
// create actions under a menu id plus a variant. What a test registers outlives its body, so the
// fixture empties the registry in TearDown; the mapping test registers nothing and does without
// the fixture.
class ShellRegistryTest : public ::testing::Test {
protected:
    void TearDown() override { ShellRegistry::clear(); }
};

QWidget* labelled(const char* name) {
    auto* label = new QLabel;
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

}  // namespace

TEST(MenuIds, FromIndex_CoversZeroToFortyThreeOnly) {
    // Both sides of each end are tried: -1 and 44 give no id, 0 and 43 give one. An id that is
    // found must also turn back into its index, so 22 gives allStudyDays and allStudyDays gives
    // 22.
    const std::pair<int, std::optional<MenuId>> cases[] = {
        {-1, std::nullopt},          {0, MenuId::home},
        {22, MenuId::allStudyDays},  {40, MenuId::studyDays},
        {43, MenuId::treasurySettings}, {44, std::nullopt},
    };
    for (const auto& [index, expected] : cases) {
        EXPECT_EQ(MenuIds::fromIndex(index), expected) << index;
        if (expected) EXPECT_EQ(MenuIds::index(*expected), index);
    }
}

TEST_F(ShellRegistryTest, Page_BuiltOnlyForTheVariantItWasRegisteredFor) {
    ShellRegistry::registerPage(MenuId::levels, [](const HomeRouteContext&) { return labelled("levels"); });
    // Same id, other variant: this must sit beside the first builder, not replace it. The label
    // reads "wrongContext" if the context given to createPage does not reach the builder.
    ShellRegistry::registerPage(
        MenuId::levels,
        [](const HomeRouteContext& c) { return labelled(c.isSuperAdmin ? "allLevels" : "wrongContext"); },
        HomePageVariant::superAdmin);

    HomeRouteContext superAdmin;
    superAdmin.isSuperAdmin = true;
    // The labels are built without a parent, so the unique_ptr is what deletes them.
    std::unique_ptr<QWidget> catalogue(ShellRegistry::createPage(MenuId::levels, HomePageVariant::superAdmin, superAdmin));
    std::unique_ptr<QWidget> school(ShellRegistry::createPage(MenuId::levels, HomePageVariant::standard, {}));
    ASSERT_TRUE(catalogue && school);
    EXPECT_EQ(catalogue->objectName(), QStringLiteral("allLevels"));
    EXPECT_EQ(school->objectName(), QStringLiteral("levels"));
    // nothing registered: no page, and the other variants stay unregistered
    EXPECT_FALSE(ShellRegistry::createPage(MenuId::options, HomePageVariant::standard, {}));
    EXPECT_FALSE(ShellRegistry::isRegistered(MenuId::levels, HomePageVariant::student));
    EXPECT_FALSE(ShellRegistry::isRegistered(MenuId::options));
}

TEST_F(ShellRegistryTest, CreateAction_RunsTheLastRegisteredOneAndNothingAfterClear) {
    int first = 0;
    int second = 0;
    EXPECT_FALSE(ShellRegistry::runCreateAction(MenuId::students));
    ShellRegistry::registerCreateAction(MenuId::students, [&] { ++first; });
    ShellRegistry::registerCreateAction(MenuId::students, [&] { ++second; });
    EXPECT_TRUE(ShellRegistry::runCreateAction(MenuId::students));
    // Registered without a variant, the action must not answer for superAdmin; `second` staying at
    // 1 shows that it did not run.
    EXPECT_FALSE(ShellRegistry::runCreateAction(MenuId::students, HomePageVariant::superAdmin));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    // A page is added so that clear() is seen to empty both kinds of registration.
    ShellRegistry::registerPage(MenuId::students, [](const HomeRouteContext&) { return labelled("students"); });
    ShellRegistry::clear();
    EXPECT_FALSE(ShellRegistry::runCreateAction(MenuId::students));
    EXPECT_FALSE(ShellRegistry::isRegistered(MenuId::students));
    EXPECT_EQ(second, 1);
}
