/*
 * Checks how the home router turns a menu index and the current user into a title, a page variant
 * and a page widget. The title and variant tests call static functions and need no user state,
 * while the router tests set a user where it matters, register page factories in `ShellRegistry`
 * and then select an index. Registered pages are plain labels whose object name tells which
 * factory ran. The last test also goes through the shared back dispatcher, which the router uses
 * to leave its all-activities mode.
 */
#include "features/home/presentation/home_test_support.h"
#include "shell/shell_registry.h"

#include "core/navigation/app_back_dispatcher.h"
#include "core/navigation/page_factory.h"
#include "core/widgets/responsive_page_wrapper.h"
#include "features/home/presentation/widgets/home_content_router.h"

#include <gtest/gtest.h>

#include <QLabel>

namespace {

using HomeTest::Fixture;

// Every page is titled by its own name in every layout; "Accueil" is the home content's alone (and
// the indices that show nothing).
TEST(HomeContentRouterTitles, PageTitle_EveryIndex_ThePagesOwnName_InEveryLayout) {
    // The position in this list is the menu index, so `expected[12]` is "Paiements". Order
    // matters: inserting or removing an entry shifts all that follow. Some names repeat on
    // purpose, such as "Profil" at 1 and 15.
    const QStringList expected = {"Accueil",
                                  "Profil",
                                  "Niveaux",
                                  "Options",
                                  "Classes",
                                  "Cours",
                                  "Heures d'étude",
                                  "Horaire",
                                  "Calendrier",
                                  "Élèves",
                                  "Agents",
                                  "Devises",
                                  "Paiements",
                                  "Frais Scolaire",
                                  "Communiqués",
                                  "Profil",
                                  "Accueil",
                                  "Accueil",
                                  "Mon Horaire",
                                  "Ma fiche de Cotation",
                                  "Année",
                                  "Sections",
                                  "Jours d'étude",
                                  "Termes",
                                  "Périodes",
                                  "Examens",
                                  "Max Cours",
                                  "Écoles",
                                  "Villes",
                                  "Domaines d'étude",
                                  "Ma situation",
                                  "Caisse & Finances",
                                  "Classes (niveau-option)",
                                  "Régimes",
                                  "Événements",
                                  "Service client",
                                  "Service client & alertes",
                                  "Délibération",
                                  "Proclamations",
                                  "Mises à jour app",
                                  "Jours d'étude",
                                  "Règles d'horaire",
                                  "RH",
                                  "Config. caisses & comptes"};
    // Guards the loop below against reading past the end when the list and the number of menus
    // drift apart.
    ASSERT_EQ(expected.size(), 44);
    for (int i = 0; i < 44; ++i) {
        if (i == 23) continue;  // named after the section, below
        EXPECT_EQ(HomeContentRouter::pageTitle(i, std::nullopt), expected[i]) << i;
        // Passing true for the last argument must not change the title.
        EXPECT_EQ(HomeContentRouter::pageTitle(i, std::nullopt, true), expected[i]) << i;
        EXPECT_EQ(HomeContentRouter::pageName(i), expected[i]) << i;
    }
    // 44 is the first index past the end; it falls back to the home title, as do negative and far
    // larger values.
    for (int i : {-1, 44, 100}) EXPECT_EQ(HomeContentRouter::pageTitle(i, std::nullopt), QStringLiteral("Accueil"));
}

// A positive number is read as a count, so "3" becomes "3 termes", while other text is used as it
// is. "0" is not treated as a count and stays "0", and an empty term falls back to the page's own
// name.
TEST(HomeContentRouterTitles, PageTitle_TermsIndex_FollowsSection) {
    DegreeModel section;
    section.term = QStringLiteral("3");
    EXPECT_EQ(HomeContentRouter::pageTitle(23, section), QStringLiteral("3 termes"));
    section.term = QStringLiteral("Trimestres");
    EXPECT_EQ(HomeContentRouter::pageTitle(23, section), QStringLiteral("Trimestres"));
    section.term = QStringLiteral("0");
    EXPECT_EQ(HomeContentRouter::pageTitle(23, section), QStringLiteral("0"));
    section.term.clear();
    EXPECT_EQ(HomeContentRouter::pageTitle(23, section), QStringLiteral("Termes"));
}

TEST(HomeContentRouterTitles, VariantFor_UserKinds_PickPage) {
    using V = HomePageVariant;
    // The flags are given by position: super admin, student, teacher. The two combined contexts
    // exist to test which flag wins.
    const HomeRouteContext staff{}, superAdmin{true, false, false}, student{false, true, false},
        teacher{false, false, true}, studentSuperAdmin{true, true, false}, teacherSuperAdmin{true, false, true};
    EXPECT_EQ(HomeContentRouter::variantFor(0, staff), V::standard);
    EXPECT_EQ(HomeContentRouter::variantFor(0, student), V::student);
    EXPECT_EQ(HomeContentRouter::variantFor(0, teacher), V::teacher);
    // The super admin flag takes precedence over student and teacher on the home page, which gives
    // the standard variant.
    EXPECT_EQ(HomeContentRouter::variantFor(0, studentSuperAdmin), V::standard);
    EXPECT_EQ(HomeContentRouter::variantFor(0, teacherSuperAdmin), V::standard);
    // Only certain menus have a super admin variant: 2, 3 and 5 do, while 4, checked at the end,
    // stays standard for the same user.
    for (int i : {2, 3, 5}) {
        EXPECT_EQ(HomeContentRouter::variantFor(i, superAdmin), V::superAdmin) << i;
        EXPECT_EQ(HomeContentRouter::variantFor(i, staff), V::standard) << i;
    }
    EXPECT_EQ(HomeContentRouter::variantFor(12, student), V::student);
    EXPECT_EQ(HomeContentRouter::variantFor(12, staff), V::standard);
    EXPECT_EQ(HomeContentRouter::variantFor(4, superAdmin), V::standard);
}

// Builds a page without a parent and uses its name as the object name, so a test can tell from
// `currentPage()` which factory was called.
QWidget* labelled(const QString& name) {
    auto* page = new QLabel(name);
    page->setObjectName(name);
    return page;
}

TEST_F(Fixture, Router_RegisteredPages_ShownByIndexAndUser) {
    HomeTest::setStudent();
    // Home and payments are registered in both variants, so showing the student page is a real
    // choice. The profile has only the standard one, which the student gets too.
    ShellRegistry::registerPage(MenuId::home, [](const HomeRouteContext&) { return labelled("dashboard"); });
    ShellRegistry::registerPage(MenuId::home, [](const HomeRouteContext&) { return labelled("studentHome"); }, HomePageVariant::student);
    ShellRegistry::registerPage(MenuId::payments, [](const HomeRouteContext&) { return labelled("payments"); });
    ShellRegistry::registerPage(MenuId::payments, [](const HomeRouteContext&) { return labelled("studentPayments"); }, HomePageVariant::student);
    ShellRegistry::registerPage(MenuId::profile, [](const HomeRouteContext&) { return labelled("profile"); });
    HomeContentRouter router;

    router.setSelectedIndex(0);
    EXPECT_EQ(router.currentPage()->objectName(), QStringLiteral("studentHome"));
    // The home page is placed directly in the router, while the payments page further down is
    // framed by a `ResponsivePageWrapper`.
    EXPECT_FALSE(qobject_cast<ResponsivePageWrapper*>(router.currentPage()->parentWidget()));

    router.setSelectedIndex(12);
    EXPECT_EQ(router.currentPage()->objectName(), QStringLiteral("studentPayments"));
    EXPECT_TRUE(qobject_cast<ResponsivePageWrapper*>(router.currentPage()->parentWidget()));

    router.setSelectedIndex(15);
    EXPECT_EQ(router.currentPage()->objectName(), QStringLiteral("profile"));
}

TEST_F(Fixture, Router_UnregisteredAndEmptyIndices_PlaceholderOrNothing) {
    HomeTest::setRoles({QStringLiteral("prefet")});
    HomeContentRouter router;
    // These indices have no page, so `currentPage()` is null and callers must check it; the router
    // shows an empty widget instead.
    for (int i : {-1, 16, 17, 44}) {
        router.setSelectedIndex(i);
        EXPECT_EQ(router.currentPage(), nullptr) << i;
        EXPECT_TRUE(router.findChild<QWidget*>(QStringLiteral("homeEmptyContent"))) << i;
    }
    // No factory is registered for these, so each gets a placeholder titled with its page name.
    // "Villes" must stay last, because the check after the loop looks at whichever page was
    // selected last.
    const std::pair<int, const char*> names[] = {{37, "Délibération"}, {4, "Classes"}, {28, "Villes"}};
    for (const auto& [index, name] : names) {
        router.setSelectedIndex(index);
        auto* placeholder = dynamic_cast<PlaceholderPage*>(router.currentPage());
        ASSERT_TRUE(placeholder) << index;
        // The names contain accented letters, so they are decoded as UTF-8.
        EXPECT_EQ(placeholder->title(), QString::fromUtf8(name));
    }
    // The cities page frames itself.
    EXPECT_FALSE(qobject_cast<ResponsivePageWrapper*>(router.currentPage()->parentWidget()));
}

// Selecting the same index again must keep the page, and with it any state the user has built up
// there. The counter backs up the pointer comparison, since a rebuilt widget could land at the
// same address.
TEST_F(Fixture, Router_SameIndex_KeepsPageInstance) {
    int built = 0;
    ShellRegistry::registerPage(MenuId::classes, [&](const HomeRouteContext&) {
        ++built;
        return labelled("classes");
    });
    HomeContentRouter router;
    router.setSelectedIndex(4);
    QWidget* first = router.currentPage();

    router.setSelectedIndex(4);

    EXPECT_EQ(router.currentPage(), first);
    EXPECT_EQ(built, 1);
}

TEST_F(Fixture, Router_SuperAdmin_FactoryGetsContextAndVariant) {
    HomeTest::setSuperAdmin();
    // Stays empty until the factory runs, so the assertion below proves the call took place before
    // the context is read.
    std::optional<HomeRouteContext> seen;
    ShellRegistry::registerPage(MenuId::home, [&](const HomeRouteContext& c) {
        seen = c;
        return labelled("dashboard");
    });
    // Only the super admin variant is registered for levels, so seeing this page means the router
    // asked for that variant and not the standard one.
    ShellRegistry::registerPage(MenuId::levels, [](const HomeRouteContext&) { return labelled("allLevels"); }, HomePageVariant::superAdmin);
    HomeContentRouter router;

    router.setSelectedIndex(0);
    ASSERT_TRUE(seen);
    EXPECT_TRUE(seen->isSuperAdmin);
    router.setSelectedIndex(2);
    EXPECT_EQ(router.currentPage()->objectName(), QStringLiteral("allLevels"));
}

TEST_F(Fixture, Router_AllActivitiesMode_BackTurnsItOff) {
    // The slot receives a callback that this page ignores; the test leaves the mode through the
    // back dispatcher instead.
    HomeShellSlots::instance().allActivitiesPage = [](std::function<void()>) { return labelled("activities"); };
    ShellRegistry::registerPage(MenuId::home, [](const HomeRouteContext&) { return labelled("dashboard"); });
    HomeContentRouter router;
    router.setSelectedIndex(0);

    router.setShowAllActivities(true);
    EXPECT_EQ(router.currentPage()->objectName(), QStringLiteral("activities"));

    // True means the back request was consumed. The router then shows the dashboard again, with
    // the selected index still 0.
    EXPECT_TRUE(AppBackDispatcher::instance().handle());
    EXPECT_FALSE(router.showAllActivities());
    EXPECT_EQ(router.currentPage()->objectName(), QStringLiteral("dashboard"));
    // The router's handler must be gone once the mode is off, or the next back request would be
    // swallowed by a mode that is no longer active.
    EXPECT_EQ(AppBackDispatcher::instance().size(), 0);
}

}  // namespace
