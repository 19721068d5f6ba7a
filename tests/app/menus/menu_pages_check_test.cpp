// Every page the home shell can route to is there for every kind of user, every add button of the
// app bar has the create action it runs, with the features registered as the app registers them,
// and every entry of every role's menus titles its page with the page's own name. A menu that
// opens a placeholder, a "+" that does nothing, or a page titled "Accueil", fails here.
#include "features/features.h"
#include "features/home/presentation/widgets/home_agent_navigation.h"
#include "features/home/presentation/widgets/home_app_bar_actions.h"
#include "features/home/presentation/widgets/home_content_router.h"
#include "shell/agent_permissions.h"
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

// The menus of every kind of user: each role the permissions know, the school's owner, the super
// administrator (with the section's terms label) and the student.
QList<std::pair<QString, HomeMenuItems>> everyRolesMenus() {
    QList<std::pair<QString, HomeMenuItems>> out;
    out.append({QStringLiteral("propriétaire"),
                HomeAgentNavigation::buildSections(AgentPermissions::schoolOwnerAdmin({QStringLiteral("admin")}))});
    for (const char* role : {"admin", "caissier", "accountant", "assistantfinancier", "directionfinance", "enseignant",
                             "titulaire", "dd", "directeur", "proviseur", "directionetude", "directiondiscipline",
                             "rh", "charge_rh", "charge_inscription_eleve", "charge_recouvrement_paiement_eleve",
                             "secretary", "secretaire_receptioniste", "cotation", "bulletins", "proclamation",
                             "sorties"})
        out.append({QString::fromLatin1(role),
                    HomeAgentNavigation::buildSections(AgentPermissions::fromRoleNames({QString::fromLatin1(role)}))});
    out.append({QStringLiteral("super admin"), HomeAgentNavigation::superAdminMenu(QStringLiteral("Termes"))});
    out.append({QStringLiteral("élève"), HomeAgentNavigation::studentMenu()});
    return out;
}

TEST_F(MenuPagesCheck, EveryEntryOfEveryRolesMenus_TitlesItsPageWithItsOwnName_InEveryLayout) {
    QStringList wrong;
    for (const auto& [role, menus] : everyRolesMenus())
        for (const HomeMenuItem& item : menus) {
            if (item.kind != HomeMenuItem::Kind::entry || item.menuIndex == 0 || item.menuIndex == 23) continue;
            for (const bool tablet : {false, true}) {
                const QString title = HomeContentRouter::pageTitle(item.menuIndex, std::nullopt, tablet);
                if (title != item.label)
                    wrong << QStringLiteral("%1 : menu %2 « %3 » titré « %4 »%5")
                                 .arg(role)
                                 .arg(item.menuIndex)
                                 .arg(item.label, title, tablet ? QStringLiteral(" (tablette)") : QString());
            }
        }
    wrong.removeDuplicates();
    EXPECT_TRUE(wrong.isEmpty()) << "pages dont la barre d'application ne dit pas le nom :\n"
                                 << wrong.join(u'\n').toStdString();
}

}  // namespace
