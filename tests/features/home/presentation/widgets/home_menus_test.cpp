/*
 * Checks the home navigation at two levels: the menu and rail lists built from permissions and
 * user kind, and the widgets that draw them. The list tests flatten their results into plain
 * strings or menu indices, so one comparison covers both content and order. The rail tests that
 * run on the fixture store a cached user before constructing the rail, because the widget is given
 * just a menu index and a callback, not a user. Two numbers must be kept apart throughout: a menu
 * index names a page, while a position counts places on the rail.
 */
#include "features/home/presentation/home_test_support.h"

#include "core/theme/app_icons.h"
#include "core/widgets/eliding_label.h"
#include "features/home/presentation/widgets/home_agent_navigation.h"
#include "features/home/presentation/widgets/home_expandable_sidebar.h"
#include "features/home/presentation/widgets/home_tablet_collapsed_content.h"
#include "features/home/presentation/widgets/home_tablet_nav_destinations.h"
#include "features/home/presentation/widgets/home_tablet_nav_item.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

using HomeTest::Fixture;

// The menu as a readable list: labels, "#" for a heading, "--" for a separator.
QStringList outline(const HomeMenuItems& items) {
    QStringList out;
    for (const HomeMenuItem& i : items) {
        switch (i.kind) {
            case HomeMenuItem::Kind::entry:
                out << i.label;
                break;
            case HomeMenuItem::Kind::heading:
                out << "# " + i.label;
                break;
            case HomeMenuItem::Kind::separator:
                out << QStringLiteral("--");
                break;
        }
    }
    return out;
}

// Sets visibleMenus and leaves the other permissions at their defaults. The set is taken by value
// so that it can be moved into the result.
AgentPermissions withMenus(QSet<int> menus) {
    AgentPermissions p;
    p.visibleMenus = std::move(menus);
    return p;
}

TEST(HomeAgentNavigation, BuildSections_VisibleMenus_SectionsKeptInOrder) {
    // Each section ends with its own separator, including the last one, and the first section has
    // no heading.
    EXPECT_EQ(outline(HomeAgentNavigation::buildSections(withMenus({0, 1}))), (QStringList{"Accueil", "Profil", "--"}));
    // A QSet has no order of its own, so the order expected here comes from buildSections and not
    // from the order of the numbers passed in. Sections without a visible menu leave no heading or
    // separator behind.
    EXPECT_EQ(outline(HomeAgentNavigation::buildSections(withMenus({9, 42, 14}))),
              (QStringList{"# Gestion des Personnes", "Élèves", "RH", "--", "# Communication", "Communiqués", "--"}));
    EXPECT_EQ(outline(HomeAgentNavigation::buildSections(withMenus({0, 1, 11, 12, 13, 31, 43}))),
              (QStringList{"Accueil", "Profil", "--", "# Financier", "Devises", "Paiements", "Frais Scolaire",
                           "Caisse & Finances", "Config. caisses & comptes", "--"}));
    const AgentPermissions owner = AgentPermissions::schoolOwnerAdmin({QStringLiteral("admin")});
    // The owner's list shows the full order of the sections: an untitled group, then school,
    // people, finance and communication. Adding or moving an entry in any of them changes this
    // expectation.
    EXPECT_EQ(outline(HomeAgentNavigation::buildSections(owner)), (QStringList{"Accueil",
                                                                               "Profil",
                                                                               "--",
                                                                               "# Gestion Scolaire",
                                                                               "Niveaux",
                                                                               "Options",
                                                                               "Classes",
                                                                               "Cours",
                                                                               "Heures d'étude",
                                                                               "Jours d'étude",
                                                                               "Horaire",
                                                                               "Calendrier",
                                                                               "Délibération",
                                                                               "Proclamations",
                                                                               "--",
                                                                               "# Gestion des Personnes",
                                                                               "Élèves",
                                                                               "Agents",
                                                                               "RH",
                                                                               "--",
                                                                               "# Financier",
                                                                               "Devises",
                                                                               "Paiements",
                                                                               "Frais Scolaire",
                                                                               "Caisse & Finances",
                                                                               "Config. caisses & comptes",
                                                                               "--",
                                                                               "# Communication",
                                                                               "Communiqués",
                                                                               "--"}));
}

TEST(HomeAgentNavigation, SuperAdminMenu_DrawerForm_LeavesOutHomeAndProfile) {
    const QStringList full = outline(HomeAgentNavigation::superAdminMenu(QStringLiteral("Termes")));
    EXPECT_EQ(full.mid(0, 4), (QStringList{"Accueil", "Profil", "--", "# Configuration générale"}));
    // Headings and separators count as rows here, so the 25 is not the number of entries that can
    // be chosen.
    EXPECT_EQ(full.size(), 25);
    // With false as second argument the first three rows go: the two entries and the separator
    // that closes them. The list then starts at the heading, which is row 3 of the full form, and
    // has 22 rows.
    EXPECT_EQ(outline(HomeAgentNavigation::superAdminMenu(QStringLiteral("Termes"), false)), full.mid(3));
    EXPECT_TRUE(full.contains(QStringLiteral("Termes")));
    // The label passed in is used as it stands, which lets the menu show the number of terms of a
    // section.
    EXPECT_TRUE(outline(HomeAgentNavigation::superAdminMenu(QStringLiteral("3 termes"))).contains("3 termes"));
}

TEST(HomeAgentNavigation, Icons_EveryMenuAndRailGlyph_IsBundled) {
    QList<HomeMenuItem> all = HomeAgentNavigation::superAdminMenu(QStringLiteral("Termes")) +
                              HomeAgentNavigation::studentMenu() +
                              HomeAgentNavigation::buildSections(AgentPermissions::superAdmin());
    for (const HomeMenuItem& i : all) {
        // Headings and separators are skipped, since the icon is checked just for entries that can
        // be chosen.
        if (i.kind == HomeMenuItem::Kind::entry) {
            EXPECT_TRUE(AppIcons::exists(i.icon)) << i.icon.toStdString();
        }
    }
    // The first flag stands for a student and the second for a super admin; with neither flag and
    // no permissions the general rail is built. The three calls together reach the icons of all
    // three lists.
    for (const HomeRail& rail : {HomeTabletNavDestinations::build(false, true, std::nullopt, "Termes"),
                                 HomeTabletNavDestinations::build(false, false, std::nullopt, "Termes"),
                                 HomeTabletNavDestinations::build(true, false, std::nullopt, "Termes")}) {
        for (const HomeRailDestination& d : rail.destinations) {
            EXPECT_TRUE(AppIcons::exists(d.icon)) << d.icon.toStdString();
            // A destination has a second icon for its selected state. If it were absent from the
            // bundle, the gap would show up just after a tap, so both names are checked.
            EXPECT_TRUE(AppIcons::exists(d.selectedIcon)) << d.selectedIcon.toStdString();
        }
    }
    for (const char* name : {"support_agent",
                             "support_agent_outlined",
                             "person_outline",
                             "logout",
                             "school_rounded",
                             "chevron_left",
                             "menu",
                             "add",
                             "bolt",
                             "keyboard_arrow_down",
                             "keyboard_arrow_up",
                             "home_outlined",
                             "badge_outlined",
                             "schedule_outlined",
                             "bar_chart_rounded",
                             "class_outlined",
                             "campaign_outlined",
                             "calendar_month_outlined",
                             "groups_outlined",
                             "school_outlined",
                             "menu_book_outlined",
                             "layers_outlined",
                             "list_alt_outlined",
                             "payments_outlined",
                             "access_time"})
        EXPECT_TRUE(AppIcons::exists(QString::fromLatin1(name))) << name;
}

// Reduces a rail to its menu indices. The place of a number in the result is its position on the
// rail, which is what the position checks below rely on.
QList<int> railIndices(const HomeRail& rail) {
    QList<int> out;
    for (const HomeRailDestination& d : rail.destinations) out << d.menuIndex;
    return out;
}

TEST(HomeTabletNavDestinations, Build_UserKinds_RailAndPositions) {
    const HomeRail fallback = HomeTabletNavDestinations::build(false, false, std::nullopt, "Termes");
    // The order is by subject and not by number: 40 stands between 6 and 7, and 31 and 43 come
    // before 14. Code must therefore not use a menu index as a position.
    EXPECT_EQ(railIndices(fallback), (QList<int>{0, 1, 2, 3, 4, 5, 6, 40, 7, 8, 9, 10, 11, 12, 13, 31, 43, 14}));

    // Both flags are set, and the super admin list wins over the student one.
    const HomeRail superAdmin = HomeTabletNavDestinations::build(true, true, std::nullopt, "Termes");
    EXPECT_EQ(railIndices(superAdmin), (QList<int>{0, 1, 20, 27, 28, 3, 2, 32, 29, 22, 23, 24, 25, 5, 26}));
    // A menu that is not on the rail gives an empty result instead of some default position.
    EXPECT_FALSE(superAdmin.positionOf(33));

    const HomeRail student = HomeTabletNavDestinations::build(true, false, std::nullopt, "Termes");
    EXPECT_EQ(railIndices(student), (QList<int>{0, 30}));

    const HomeRail agent = HomeTabletNavDestinations::build(false, false, withMenus({0, 1, 9, 42}), "Termes");
    EXPECT_EQ(railIndices(agent), (QList<int>{0, 1, 9, 42}));
    // The conversion works in both directions: position 3 holds menu 42, and menu 9 sits at
    // position 2. With four destinations the last valid position is 3, so asking for 4 gives no
    // value.
    EXPECT_EQ(agent.menuIndexAt(3), 42);
    EXPECT_EQ(agent.positionOf(9), 2);
    EXPECT_FALSE(agent.menuIndexAt(4));
}

TEST_F(Fixture, CollapsedRail_AgentTapsPosition_SelectsMenu) {
    HomeTest::setCachedUser(R"({"id":"1","roles":[],"role_names":["charge_rh","secretary"]})");
    // Declared before the rail, so it outlives the callback that holds it by reference.
    QList<int> selected;
    HomeTabletCollapsedContent rail(35, [&](int i) { selected << i; });
    rail.resize(72, 900);
    rail.show();

    // An assertion that stops the test, because the button lookups below need at least ten
    // buttons.
    ASSERT_EQ(railIndices(rail.rail()), (QList<int>{0, 1, 3, 4, 6, 40, 7, 9, 10, 42, 14}));
    // Menu 35 is not among the eleven indices above, so no button is marked as selected.
    EXPECT_FALSE(rail.selectedPosition()) << "the support page is not on the rail";
    // The button is found by position 9, yet the callback must receive the menu index stored
    // there, 42.
    QTest::mouseClick(rail.buttons().at(9), Qt::LeftButton);
    EXPECT_EQ(selected, (QList<int>{42}));

    // This setter takes a menu index: 10 is the ninth number in the list above, hence position 8.
    rail.setSelectedIndex(10);
    EXPECT_EQ(rail.selectedPosition(), 8);
    EXPECT_TRUE(rail.buttons().at(8)->isChecked());
    EXPECT_FALSE(rail.studentFooter());
}

// The two roles act on different parts: super admin decides the 15 destinations, and being a
// student still adds the footer.
TEST_F(Fixture, CollapsedRail_StudentSuperAdmin_SuperAdminRailAndStudentFooter) {
    HomeTest::setCachedUser(HomeTest::userJson({QStringLiteral("super_admin")}, R"("is_student":true)"));
    HomeTabletCollapsedContent rail(0, [](int) {});

    EXPECT_EQ(rail.rail().destinations.size(), 15);
    EXPECT_TRUE(rail.studentFooter());
}

TEST_F(Fixture, CollapsedRail_SectionChanges_TermsLabelFollows) {
    HomeTest::setSuperAdmin();
    HomeTabletCollapsedContent rail(0, [](int) {});
    // Position 10 of the super admin rail is menu 23, whose label depends on the chosen section.
    // With no section chosen it is the plain word.
    EXPECT_EQ(rail.rail().destinations.at(10).label, QStringLiteral("Termes"));

    DegreeModel section;
    section.id = 4;
    section.title = QStringLiteral("Secondaire");
    section.term = QStringLiteral("3");
    // Selecting a section is asynchronous. Without waiting for it, the checks below could still
    // read the old label.
    TestSupport::await(Scope::of<SectionCubit>(nullptr)->selectSection(section));

    EXPECT_EQ(rail.rail().destinations.at(10).label, QStringLiteral("3 termes"));
    // The button is looked up again after the change, and its accessible name must follow the
    // model, since that is what a screen reader reads out.
    EXPECT_EQ(rail.buttons().at(10)->accessibleName(), QStringLiteral("3 termes"));
}

TEST(HomeExpandableSidebar, Widths_Thresholds_ChildAndHeader) {
    auto* full = new QLabel(QStringLiteral("full"));
    auto* rail = new QLabel(QStringLiteral("rail"));
    int toggles = 0;
    HomeExpandableSidebar sidebar(
        true, [&] { ++toggles; }, full, rail);
    sidebar.show();
    EXPECT_EQ(sidebar.width(), 280);
    EXPECT_TRUE(sidebar.showsExpandedChild());
    EXPECT_FALSE(sidebar.header()->isCompact());
    EXPECT_EQ(sidebar.header()->title()->fullText(), QStringLiteral("Veltra SCHOOL"));

    // The width decides which child is shown, not the expanded flag, which is still true here. The
    // switch lies at 180: 179 shows the rail and 180 the full child.
    sidebar.setCurrentWidth(179);  // an animation frame on the way out
    EXPECT_FALSE(sidebar.showsExpandedChild());
    sidebar.setCurrentWidth(180);
    EXPECT_TRUE(sidebar.showsExpandedChild());

    // The header has its own limit of 140, below that of the child. Between 140 and 179 the narrow
    // rail therefore appears under a header that is not yet compact.
    sidebar.setCurrentWidth(139);
    EXPECT_TRUE(sidebar.header()->isCompact());
    sidebar.setCurrentWidth(140);
    EXPECT_FALSE(sidebar.header()->isCompact());
    // The tooltip changes later still: 77 offers to reduce the menu and 76 to extend it, a little
    // above the final width of 72.
    sidebar.setCurrentWidth(77);
    EXPECT_EQ(sidebar.header()->toggleButton()->toolTip(), QStringLiteral("Réduire le menu"));
    sidebar.setCurrentWidth(76);
    EXPECT_EQ(sidebar.header()->toggleButton()->toolTip(), QStringLiteral("Étendre le menu"));

    sidebar.setExpanded(false);
    EXPECT_EQ(sidebar.width(), 72);
    EXPECT_FALSE(sidebar.showsExpandedChild());
    QTest::mouseClick(sidebar.header()->toggleButton(), Qt::LeftButton);
    EXPECT_EQ(toggles, 1);
}

TEST(HomeTabletNavItem, LabelSlightlyTooLong_DrawnSmaller_NotCut) {
    // The longest entry of the expanded sidebar, in its tile at every width of the sidebar.
    HomeTabletNavItem item(QStringLiteral("settings_applications"), QStringLiteral("Config. caisses & comptes"), 43,
                           true, [](int) {});
    // The tile gets a fixed width of 249, and the label must fit by being drawn smaller. The size
    // hint must not ask for more than that width either, or a layout could push the sidebar wider.
    item.resize(249, item.sizeHint().height());
    item.show();

    EXPECT_EQ(item.displayedLabel(), QStringLiteral("Config. caisses & comptes"));
    EXPECT_LE(item.sizeHint().width(), 249);
}

TEST(HomeTabletNavItem, LongLabel_CutOnOneLine_HeightFixed) {
    QList<int> taps;
    HomeTabletNavItem item(QStringLiteral("savings"), QStringLiteral("Config. caisses & comptes et encore plus long"),
                           43, false, [&](int i) { taps << i; });
    item.resize(160, item.sizeHint().height());
    item.show();

    // U+2026 is the ellipsis character, the sign that the label was cut. At 160 pixels this longer
    // text no longer fits, even when drawn smaller.
    EXPECT_TRUE(item.displayedLabel().endsWith(QChar(0x2026)));
    // The height is one tile plus the gap below it, so a long label cannot wrap and move the tiles
    // under it.
    EXPECT_EQ(item.sizeHint().height(), HomeTabletNavItem::kTileHeight + HomeTabletNavItem::kGapBelow);
    QTest::mouseClick(&item, Qt::LeftButton);
    // The callback receives the menu index given to the constructor, whatever part of the label is
    // visible.
    EXPECT_EQ(taps, (QList<int>{43}));
}

}  // namespace
