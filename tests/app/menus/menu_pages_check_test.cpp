// Every page the home shell can route to is there for every kind of user, and every add button of
// the app bar has the create action it runs, with the features registered as the app registers
// them. A menu that opens a placeholder, or a "+" that does nothing, fails here.
#include "features/features.h"
#include "features/home/presentation/widgets/home_app_bar_actions.h"
#include "features/home/presentation/widgets/home_content_router.h"
#include "shell/home_shell_slots.h"
#include "shell/menu_id.h"
#include "shell/shell_registry.h"

#include <gtest/gtest.h>

namespace {

class MenuPagesCheck : public ::testing::Test {
protected:
    void SetUp() override {
        ShellRegistry::clear();
        HomeShellSlots::instance().reset();
        Features::registerAll();
    }
    void TearDown() override {
        ShellRegistry::clear();
        HomeShellSlots::instance().reset();
    }
};

struct UserKind {
    const char* name;
    HomeRouteContext context;
};

const UserKind kUserKinds[] = {
    {"agent", {}},
    {"super admin", {.isSuperAdmin = true}},
    {"élève", {.isStudent = true}},
    {"enseignant (accueil enseignant)", {.isTeacherHome = true}},
    {"élève et super admin", {.isSuperAdmin = true, .isStudent = true}},
};

TEST_F(MenuPagesCheck, EveryMenuIndex_EveryUserKind_HasThePageTheRouterAsksFor) {
    QStringList missing;
    for (const UserKind& kind : kUserKinds)
        for (int index = 0; index <= MenuIds::kLastIndex; ++index) {
            if (HomeContentRouter::isEmptyIndex(index)) continue;  // 16 and 17 show nothing
            if (!HomeContentRouter::hasPage(index, kind.context))
                missing << QStringLiteral("menu %1 (%2) pour %3")
                               .arg(index)
                               .arg(HomeContentRouter::pageName(index), QString::fromUtf8(kind.name));
        }
    EXPECT_TRUE(missing.isEmpty()) << "menus sans page (le routeur y montrerait une page vide) :\n"
                                   << missing.join(u'\n').toStdString();
}

TEST_F(MenuPagesCheck, EveryAddButtonOfTheAppBar_HasTheCreateActionItRuns) {
    QStringList missing;
    for (const HomeAppBarActions::AddAction& action : HomeAppBarActions::addActions()) {
        const auto id = MenuIds::fromIndex(action.menuIndex);
        if (!id || !ShellRegistry::hasCreateAction(*id, action.variant))
            missing << QStringLiteral("menu %1 « %2 »").arg(action.menuIndex).arg(action.tooltip);
    }
    EXPECT_TRUE(missing.isEmpty()) << "boutons « + » sans action de création (un clic ne ferait rien) :\n"
                                   << missing.join(u'\n').toStdString();
}

}  // namespace
