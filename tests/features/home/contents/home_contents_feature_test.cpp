// The home contents hand their pages, hooks and counts holder to the shell at start-up.
#include "home_test_support.h"
#include "shell/shell_registry.h"

#include "features/home/presentation/pages/dashboard_page.h"
#include "features/home/presentation/pages/student_home_content.h"
#include "features/home/presentation/pages/teacher_home_content.h"
#include "features/home/presentation/state/dashboard_stats_cubit.h"
#include "shell/home_shell_slots.h"
#include "features/home/presentation/widgets/home_content_router.h"

#include <QWidget>

#include <memory>

namespace {

class HomeContentsFeatureTest : public HomeContentTest {
protected:
    void TearDown() override {
        ShellRegistry::clear();
        HomeShellSlots::instance().reset();
        HomeContentTest::TearDown();
    }
};

}  // namespace

TEST_F(HomeContentsFeatureTest, RegisterAll_MenuZeroPerRole_HooksAndCountsHolder) {
    // Given: nothing registered. When: the feature registers.
    ShellRegistry::clear();
    HomeShellSlots::instance().reset();
    HomeContentsFeature::registerAll();

    // Then: menu 0 has the dashboard, the student home and the teacher home.
    EXPECT_TRUE(ShellRegistry::isRegistered(MenuId::home, HomePageVariant::standard));
    EXPECT_TRUE(ShellRegistry::isRegistered(MenuId::home, HomePageVariant::student));
    EXPECT_TRUE(ShellRegistry::isRegistered(MenuId::home, HomePageVariant::teacher));
    // The rights come from the shell.
    EXPECT_TRUE(static_cast<bool>(HomeContentHooks::instance().loadRoleFlags));
    // The home page gets one counts holder for the pages below it.
    ASSERT_EQ(HomeShellSlots::instance().pageHolders.size(), 1);
    QWidget home;
    HomeShellSlots::instance().pageHolders.first()(&home);
    QWidget page(&home);
    EXPECT_NE(Scope::of<DashboardStatsCubit>(&page), nullptr);
}
