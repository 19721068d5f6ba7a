/*
 * Checks the widgets around the home page: app bar, action buttons, sidebar footers and shortcut
 * strips, for different kinds of user. Most tests first set the current user through `HomeTest`,
 * then fill `HomeShellSlots` or `ShellRegistry` where the widget needs them, and only then build
 * the widget, because what it offers depends on that state. Clicks are followed through callbacks
 * that append to local lists or bump counters, so a test can compare both the target and the
 * number of calls. Widgets are shown before `isVisible()` is checked, since Qt reports false for
 * any child of an unshown window.
 */
#include "features/home/presentation/home_test_support.h"
#include "shell/shell_registry.h"

#include "features/auth/presentation/widgets/home_logout_action.h"
#include "features/home/presentation/widgets/home_app_bar.h"
#include "features/home/presentation/widgets/home_app_bar_actions.h"
#include "features/home/presentation/widgets/home_customer_support_sidebar_footer.h"
#include "shell/home_menu_navigator.h"
#include "features/home/presentation/widgets/home_quick_shortcuts.h"
#include "features/home/presentation/widgets/home_student_sidebar_footer.h"
#include "features/home/presentation/widgets/home_tablet_nav_item.h"
#include "features/home/presentation/widgets/permission_gated_create_action.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QTest>
#include <QToolButton>

namespace {

using HomeTest::Fixture;

// The add buttons the user would see among the views.
QStringList visibleTooltips(const QList<QWidget*>& views) {
    QStringList out;
    for (QWidget* v : views) {
        // A view is either the button itself or a wrapper around one; a view with no button at
        // all, such as a plain label, adds nothing to the result.
        auto* button = qobject_cast<QToolButton*>(v);
        if (!button) button = v->findChild<QToolButton*>();
        // The parent is not shown in the test that uses this, so `isVisible()` would be false for
        // every view. `isHidden()` reports only an explicit hide, and the maximum width check
        // drops views that were collapsed to zero width.
        if (button && !v->isHidden() && !button->isHidden() && v->width() >= 0 && v->maximumWidth() > 0)
            out << button->toolTip();
    }
    return out;
}

// The admin role is used so that an empty result comes from the index and not from a missing
// right. -1 and 44 sit just outside the menu range 0 to 43 and must give an empty list too.
TEST_F(Fixture, Actions_IndicesWithoutAction_None) {
    HomeTest::setRoles({QStringLiteral("admin")});
    QWidget parent;
    for (int i : {1, 7, 8, 15, 19, 22, 30, 32, 35, 40, 41, 42, 43, -1, 44})
        EXPECT_TRUE(HomeAppBarActions::build(i, {}, &parent).isEmpty()) << i;
}

TEST_F(Fixture, Actions_Home_SetupAlertThenSupport) {
    HomeTest::setRoles({QStringLiteral("prefet")});
    // The slot has to be filled before `build` runs, because the alert is expected in the list
    // that `build` returns.
    HomeShellSlots::instance().essentialSetupAlert = [] {
        auto* alert = new QLabel(QStringLiteral("!"));
        alert->setObjectName(QStringLiteral("setupAlert"));
        return alert;
    };
    QWidget parent;
    QList<int> selected;
    const QList<QWidget*> views = HomeAppBarActions::build(
        0, [&](int i) { selected << i; }, &parent);

    // Stops the test on a wrong count, since the next lines index into the list directly.
    ASSERT_EQ(views.size(), 2);
    EXPECT_EQ(views[0]->objectName(), QStringLiteral("setupAlert"));
    auto* support = qobject_cast<QToolButton*>(views[1]);
    ASSERT_TRUE(support);
    EXPECT_EQ(support->toolTip(), QStringLiteral("Service client"));
    support->click();
    // One click gives exactly one entry, 35, the index of the "Service client" page: the button
    // navigates through the callback handed to `build`.
    EXPECT_EQ(selected, (QList<int>{35}));
}

// One row of the table below: the user, the menu index and the tooltips that user should see. An
// empty list means the user gets no button there.
struct ActionCase {
    const char* who;
    int index;
    QStringList tooltips;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// `ActionCase`. It makes a failing row print as "prefet 3" instead of raw bytes.
void PrintTo(const ActionCase& c, std::ostream* os) { *os << c.who << " " << c.index; }
class ActionsByUser : public Fixture, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(ActionsByUser, Build_Index_VisibleButtons) {
    const ActionCase& c = GetParam();
    const QString who = QString::fromLatin1(c.who);
    // The super admin is not a role name; it has its own setter, so this one label is handled
    // apart and all other labels are passed on as roles.
    if (who == "super admin")
        HomeTest::setSuperAdmin();
    else
        HomeTest::setRoles({who});
    QWidget parent;
    const QList<QWidget*> views = HomeAppBarActions::build(c.index, {}, &parent);
    // `build` returns one view for each row, even when the user may not add anything. For "prefet"
    // at index 3 the size is still 1 while the visible tooltips are empty, so callers can't read
    // permission from the list size.
    EXPECT_EQ(views.size(), 1);
    EXPECT_EQ(visibleTooltips(views), c.tooltips);
}

// Rows sharing an index show how the user changes the result: at index 3 the super admin adds an
// option, the admin selects options and the prefet sees nothing. A new row needs the exact tooltip
// text, accents included.
INSTANTIATE_TEST_SUITE_P(
    Table, ActionsByUser,
    ::testing::Values(ActionCase{"super admin", 3, {"Ajouter une option"}},
                      ActionCase{"admin", 3, {"Sélectionner des options"}}, ActionCase{"prefet", 3, {}},
                      ActionCase{"super admin", 2, {"Ajouter un niveau"}}, ActionCase{"admin", 2, {}},
                      ActionCase{"super admin", 5, {"Ajouter un cours"}}, ActionCase{"prefet", 5, {}},
                      ActionCase{"prefet", 4, {"Ajouter une classe"}}, ActionCase{"promoteur", 4, {}},
                      ActionCase{"caissier", 12, {"Nouveau paiement"}}, ActionCase{"caissier", 9, {}},
                      ActionCase{"caissier", 31, {"Nouveau mouvement caisse"}},
                      ActionCase{"enseignant", 20, {"Ajouter une année scolaire"}},
                      ActionCase{"enseignant", 34, {"Ajouter un événement"}},
                      ActionCase{"dd", 14, {"Nouveau communiqué"}}, ActionCase{"charge_rh", 10, {"Ajouter un agent"}}));

TEST_F(Fixture, GatedAction_ReadOnlyUser_NothingAtAll) {
    HomeTest::setRoles({QStringLiteral("visiteur")});
    QWidget parent;
    auto* action = new PermissionGatedCreateAction(4, QStringLiteral("add"), QStringLiteral("Ajouter"), {}, &parent);
    // Without this call the visibility check below would pass for any widget, because a child of
    // an unshown parent is not visible.
    parent.show();
    EXPECT_FALSE(action->button());
    EXPECT_FALSE(action->isVisible());
}

TEST_F(Fixture, GatedAction_Owner_ButtonRunsRegisteredOperation) {
    HomeTest::setRoles({QStringLiteral("admin")});
    int opened = 0;
    // `opened` is captured by reference, so the count read at the end is the one the click
    // changed.
    ShellRegistry::registerCreateAction(MenuId::students, [&] { ++opened; });
    QWidget parent;
    const QList<QWidget*> views = HomeAppBarActions::build(9, {}, &parent);
    parent.show();
    // `value(0)` yields a null pointer on an empty list, and `qobject_cast` passes null through,
    // so an empty result fails at the assertion instead of crashing.
    auto* gated = qobject_cast<PermissionGatedCreateAction*>(views.value(0));
    ASSERT_TRUE(gated && gated->button());
    EXPECT_TRUE(gated->isVisible());
    QTest::mouseClick(gated->button(), Qt::LeftButton);
    EXPECT_EQ(opened, 1);
}

// The add button of a menu runs the action its page registered: the super admin's catalogue for
// him, the school's page for everyone else.
TEST_F(Fixture, AddAction_RunsTheActionOfTheUsersPage) {
    // The regimes row is the exception: even the super admin runs the standard action there,
    // because the separate catalogue applies only to some menus.
    struct Case {
        bool superAdmin;
        MenuId id;
        HomePageVariant expected;
    };
    const Case cases[] = {
        {true, MenuId::options, HomePageVariant::superAdmin},
        {false, MenuId::options, HomePageVariant::standard},
        {true, MenuId::levels, HomePageVariant::superAdmin},
        {true, MenuId::courses, HomePageVariant::superAdmin},
        {true, MenuId::regimes, HomePageVariant::standard},
    };
    for (const Case& c : cases) {
        // Adds the menu index to failure messages, as every row runs through the same assertions.
        SCOPED_TRACE(MenuIds::index(c.id));
        if (c.superAdmin)
            HomeTest::setSuperAdmin();
        else
            HomeTest::setRoles({QStringLiteral("admin")});
        QList<HomePageVariant> ran;
        // Both variants are registered for each row, so the one that runs was chosen by the button
        // and not simply the only one available.
        for (HomePageVariant v : {HomePageVariant::standard, HomePageVariant::superAdmin})
            ShellRegistry::registerCreateAction(c.id, [&ran, v] { ran << v; }, v);
        QWidget parent;
        const QList<QWidget*> views = HomeAppBarActions::build(MenuIds::index(c.id), {}, &parent);
        parent.show();
        // The object name ends in the menu index, so the levels button, for example, is
        // `homeAddAction_2`.
        auto* button = parent.findChild<QToolButton*>(QStringLiteral("homeAddAction_%1").arg(MenuIds::index(c.id)));
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(ran, QList<HomePageVariant>({c.expected}));
        // Clearing happens while `ran` is still alive, because the registered lambdas hold a
        // reference to this pass's list and the next pass creates its own.
        ShellRegistry::clear();
    }
}

TEST_F(Fixture, AppBar_ProfileButton_DesktopStaffOnly) {
    HomeTest::setRoles({QStringLiteral("prefet")});
    int profile = 0;
    HomeAppBar desktop(QStringLiteral("Classes"), {}, [&] { ++profile; }, false, {});
    desktop.show();
    ASSERT_TRUE(desktop.profileButton());
    EXPECT_TRUE(desktop.profileButton()->isVisible());
    EXPECT_EQ(desktop.profileButton()->toolTip(), QStringLiteral("Profil"));
    QTest::mouseClick(desktop.profileButton(), Qt::LeftButton);
    EXPECT_EQ(profile, 1);
    EXPECT_FALSE(desktop.menuButton());

    HomeTest::setStudent();
    // The bar does not follow a change of user by itself in this test; the refresh hides the
    // button but keeps the object, so `profileButton()` can still be dereferenced afterwards.
    desktop.refreshProfileButton();
    EXPECT_FALSE(desktop.profileButton()->isVisible());

    // With the mobile flag set the profile button is not created at all, so the accessor gives
    // null, unlike the desktop case above where it exists but is hidden.
    HomeAppBar mobile(QStringLiteral("Accueil"), [] {}, {}, true, {});
    EXPECT_FALSE(mobile.profileButton());
    EXPECT_TRUE(mobile.menuButton());
    EXPECT_EQ(desktop.height(), HomeAppBar::kHeight);
}

TEST_F(Fixture, AppBar_Slots_JobButtonAndBellBeforeActions) {
    HomeShellSlots::instance().timetableGenerationButton = [] {
        auto* w = new QLabel(QStringLiteral("job"));
        w->setObjectName(QStringLiteral("jobButton"));
        return w;
    };
    HomeShellSlots::instance().notificationButton = [] {
        auto* w = new QLabel(QStringLiteral("bell"));
        w->setObjectName(QStringLiteral("bell"));
        return w;
    };
    HomeTest::setRoles({QStringLiteral("prefet")});
    auto* add = new QToolButton;
    add->setObjectName(QStringLiteral("pageAction"));
    HomeAppBar bar(QStringLiteral("Classes"), {}, [] {}, false, {add});
    bar.resize(900, 56);
    bar.show();
    // Lets the pending layout work finish, so the positions read next are final.
    QApplication::processEvents();
    // `x()` is relative to each widget's own parent, so these comparisons hold only while the four
    // widgets are siblings in the bar. The order from the left is job, bell, profile, page action.
    const int job = bar.findChild<QWidget*>(QStringLiteral("jobButton"))->x();
    const int bell = bar.findChild<QWidget*>(QStringLiteral("bell"))->x();
    const int profile = bar.profileButton()->x();
    const int action = add->x();
    EXPECT_LT(job, bell);
    EXPECT_LT(bell, profile);
    EXPECT_LT(profile, action);
}

// The selected state is visible in the tile when full and in the icon name when compact, which
// switches between the outlined and the filled icon.
TEST_F(Fixture, SupportFooter_SelectedExactlyOnSupportPage) {
    QList<int> selected;
    HomeCustomerSupportSidebarFooter full(
        35, [&](int i) { selected << i; }, false);
    HomeCustomerSupportSidebarFooter compact(
        0, [&](int i) { selected << i; }, true);
    EXPECT_TRUE(full.isSelected());
    EXPECT_TRUE(full.tile()->isSelected());
    EXPECT_FALSE(compact.isSelected());
    EXPECT_EQ(compact.button()->property("iconName").toString(), QStringLiteral("support_agent_outlined"));
    compact.setSelectedIndex(35);
    EXPECT_EQ(compact.button()->property("iconName").toString(), QStringLiteral("support_agent"));
    // 34 is the direct neighbour of 35, which shows that selection needs an exact match.
    full.setSelectedIndex(34);
    EXPECT_FALSE(full.tile()->isSelected());
    compact.button()->click();
    // A single entry also proves that `setSelectedIndex` does not call the callback; only the
    // click does, and it does so even when the page is already selected.
    EXPECT_EQ(selected, (QList<int>{35}));
}

TEST_F(Fixture, StudentFooter_NameAndLogout_UsesSectionThenSchool) {
    SchoolModel school;
    school.id = 3;
    school.name = QStringLiteral("  Institut Mwinda ");
    // The school must be selected before the footer is built, and the wait makes sure that has
    // finished.
    TestSupport::await(Scope::of<SchoolCubit>(nullptr)->selectSchool(school));
    HomeStudentSidebarFooter footer(false);
    auto* logo = footer.findChild<StudentSchoolLogo*>();
    ASSERT_TRUE(logo);
    footer.show();
    // The spaces around the stored name are trimmed before it is shown.
    EXPECT_EQ(logo->name(), QStringLiteral("Institut Mwinda"));
    EXPECT_FALSE(logo->showsLogo());

    // The sign-out controls of the account area, which ask for confirmation before signing out.
    const auto asksToSignOut = [](QAbstractButton* control) {
        QTest::mouseClick(control, Qt::LeftButton);
        QDialog* dialog = nullptr;
        // The dialog is looked up again on each poll under the control's top-level window, so two
        // open footers don't find each other's dialog.
        TestSupport::waitUntil([&] { return (dialog = control->window()->findChild<QDialog*>(QStringLiteral("logoutDialog"))) &&
                                            dialog->isVisible(); });
        // Checked again because the wait may run out with the dialog missing or found but not
        // visible.
        const bool asked = dialog && dialog->isVisible();
        // Rejecting closes the dialog without confirming, so the test goes on signed in.
        if (dialog) dialog->reject();
        return asked;
    };
    auto* tile = footer.findChild<HomeLogoutTile*>(QStringLiteral("homeLogoutTile"));
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->text(), QStringLiteral("Déconnexion"));
    EXPECT_TRUE(asksToSignOut(tile));

    HomeStudentSidebarFooter compact(true);
    compact.show();
    auto* icon = compact.findChild<HomeLogoutIconButton*>(QStringLiteral("homeLogoutIconButton"));
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->toolTip(), QStringLiteral("Déconnexion"));
    EXPECT_TRUE(asksToSignOut(icon));
    EXPECT_EQ(compact.findChild<StudentSchoolLogo*>()->name(), QString());
}

// A strip inside a navigator that records where it was sent.
struct Shell {
    QList<std::pair<int, HomeNavAction>> calls;
    // Must stay declared before `navigator`: members are initialised in declaration order, and the
    // navigator's constructor receives this pointer.
    QWidget* content = new QWidget;
    HomeMenuNavigator navigator{[this](MenuId i, HomeNavAction a) { calls.append({MenuIds::index(i), a}); }, content};
};

QStringList chipLabels(const HomeQuickShortcuts& strip) {
    QStringList out;
    for (const HomeShortcutItem& i : strip.allowedItems()) out << i.label;
    return out;
}

// The same `dashboard` strip gives one chip to the cashier and two others to `charge_rh`, so the
// items are filtered by the current user. Each strip is built after its role is set.
TEST_F(Fixture, Shortcuts_VisibleMenus_FilterChips) {
    Shell shell;
    HomeTest::setRoles({QStringLiteral("caissier")});
    auto* cashier = HomeQuickShortcuts::dashboard(shell.content);
    EXPECT_EQ(chipLabels(*cashier), (QStringList{"Paiements"}));

    HomeTest::setRoles({QStringLiteral("charge_rh")});
    auto* hr = HomeQuickShortcuts::dashboard(shell.content);
    EXPECT_EQ(chipLabels(*hr), (QStringList{"Agents", "RH / Paie"}));

    HomeTest::setRoles({QStringLiteral("enseignant")});
    auto* teacher = HomeQuickShortcuts::teacherHome(shell.content);
    EXPECT_EQ(chipLabels(*teacher), (QStringList{"Cours", "Horaires", "Classes", "Charge horaire"}));
}

// The strip sits on the schedules page, index 7, and its chip also targets 7. It stays because it
// carries an action for that page, which a plain link to the same page would not.
TEST_F(Fixture, Shortcuts_ChargeHoraire_CarriesRequestEvenOnItsPage) {
    Shell shell;
    HomeTest::setRoles({QStringLiteral("admin")});
    auto* strip = HomeQuickShortcuts::schedules(shell.content);
    shell.navigator.resize(900, 400);
    shell.navigator.show();
    EXPECT_TRUE(strip->isShown());
    EXPECT_FALSE(strip->isExpanded());
    EXPECT_FALSE(strip->chips().first()->isVisible());

    QTest::mouseClick(strip->header(), Qt::LeftButton);
    ASSERT_TRUE(strip->isExpanded());
    QToolButton* chip = strip->chips().first();
    EXPECT_EQ(chip->text(), QStringLiteral("Charge horaire"));
    // Waits for the chip to appear after the header click, since a click on a hidden chip would
    // not be a real test of the user's path.
    EXPECT_TRUE(TestSupport::waitUntil([&] { return chip->isVisible(); }));
    QTest::mouseClick(chip, Qt::LeftButton);
    ASSERT_EQ(shell.calls.size(), 1);
    EXPECT_EQ(shell.calls[0].first, 7);
    EXPECT_EQ(shell.calls[0].second, HomeNavAction::openTeacherWeeklyHours);
}

TEST_F(Fixture, Shortcuts_OutsideShell_ShowNothing) {
    HomeTest::setRoles({QStringLiteral("admin")});
    QWidget page;
    auto* strip = HomeQuickShortcuts::classes(&page);
    page.show();
    // Even an admin sees nothing here: without a navigator above the strip, its chips would have
    // nowhere to send the user.
    EXPECT_FALSE(strip->isShown());
    EXPECT_FALSE(strip->header()->isVisible());
    HomeMenuNavigator::go(&page, MenuId::classes);  // nothing above: nothing happens
}

TEST(HomeQuickShortcutsItems, WithoutCurrent_DropsOnlyPlainItemsOfCurrentPage) {
    // With 7 as the current page, A goes because it only leads there, B stays for its action and C
    // stays for its other index, leaving two in their old order. Without a current page all three
    // remain.
    const QList<HomeShortcutItem> items{
        {"A", "x", 7}, {"B", "x", 7, HomeNavAction::openTeacherWeeklyHours}, {"C", "x", 4}};
    const auto kept = HomeQuickShortcuts::withoutCurrent(items, 7);
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(kept[0].label, QStringLiteral("B"));
    EXPECT_EQ(HomeQuickShortcuts::withoutCurrent(items, std::nullopt).size(), 3);
}

}  // namespace
