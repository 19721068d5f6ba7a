// Every demo role signs in to the whole app against the demo back end (the real veltra-demo-server
// as its own process) and opens, as the user clicks them, every entry of its sidebar (1280 px), its
// icon rail (800 px), its drawer and bottom bar (390 px) and their "Service client" footer. Each
// menu shows the entries the role is given and no other, and each entry opens a page that asks the
// server for its data and shows it: a placeholder, a spinner that never ends, an error, an empty
// list, a page that asks nothing or an answer of 400 and above is a failure of the journey.
#include "support/app_run.h"
#include "support/demo_menu_walk.h"
#include "support/demo_server_process.h"
#include "support/test_support.h"

#include "app/app_main.h"
#include "core/network/session_answers.h"
#include "core/widgets/custom_text_field.h"
#include "features/academic_pages/presentation/pages/level_class_options_page.h"
#include "shell/menu_id.h"
#include "features/home/presentation/pages/home_page.h"
#include "core/widgets/tailwind_data_table.h"
#include "features/home/presentation/widgets/home_content_router.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QRegularExpression>
#include <QSet>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

using Role = DemoAccount::Role;

// What each role's menus hold (shared with the walks that are held to them).
const QList<RoleMenus>& kRoles = DemoAccounts::allMenus();

// A page that, for one role, shows a fixed text of its own in place of data and asks nothing: the
// timetable rules belong to a degree school, and the super admin works on a section, never in a
// degree school.
struct FixedText {
    Role role;
    int menuIndex;
    const char* text;
};
const FixedText kFixedTexts[] = {
    {Role::superAdministrator, 41, "Aucune section scolaire sélectionnée"},
};
std::optional<QString> fixedTextOf(Role role, int menuIndex) {
    for (const FixedText& f : kFixedTexts)
        if (f.role == role && f.menuIndex == menuIndex) return QString::fromUtf8(f.text);
    return std::nullopt;
}


// An answer the app meets on a sound demo school: a section without a logo.
bool expectedFailure(const QString& line) {
    static const QRegularExpression expected(QStringLiteral("^404 GET /api/v1/degree-schools/[^/]+/logo$"));
    return expected.match(line).hasMatch();
}

QString joined(const QList<int>& indices) {
    QStringList out;
    for (int i : indices) out << QString::number(i);
    return out.join(u' ');
}

class DemoRoleJourney : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start()) << server.output().toStdString();
        AppRun::begin(server.baseUrl());
        window.resize(DemoMenuWalk::widthOf(MenuSurface::sidebar), 900);
        window.show();
        TestSupport::await(AppMain::startUp(&window));
    }
    void TearDown() override { AppRun::end(window); }

    // Before the click that opens `menuIndex`: the server's log starts afresh and, the first time
    // the page is opened, the answers kept for the session (the degrees, the current year) are
    // forgotten, so that the page has to ask the server for what it shows.
    void beforeOpening(int menuIndex) {
        server.clearFailures();
        server.clearReads();
        if (!openedIndices.contains(menuIndex)) SessionAnswers::clear();
    }
    void check(const QString& name, int menuIndex, QWidget* page) {
        const bool firstOpening = !openedIndices.contains(menuIndex);
        openedIndices << menuIndex;
        const OpenedPageReport report =
            checkOpenedPage(name, page, server, window,
                            {.firstOpening = firstOpening,
                             .fixedText = fixedTextOf(role, menuIndex),
                             .expectedFailure = expectedFailure});
        problems << report.problems;
        if (!report.repeats.isEmpty()) askedTwice << name + QStringLiteral(" : ") + report.repeats.join(QStringLiteral(", "));
        ++opened;
    }

    // Opens every entry of `surface` and checks that the menu holds `expected`.
    void walkSurface(MenuSurface surface, const QList<int>& expected) {
        const QList<MenuEntry> entries = walk.entries(surface);
        QList<int> indices;
        for (const MenuEntry& e : entries) indices << e.menuIndex;
        if (indices != expected)
            problems << surfaceName(surface) + QStringLiteral(" : menus ") + joined(indices) +
                            QStringLiteral(", attendus ") + joined(expected);
        for (const MenuEntry& entry : entries) {
            beforeOpening(entry.menuIndex);
            check(entry.describe(), entry.menuIndex, walk.open(entry));
        }
    }

    // The student's home: each figure opens the page behind it.
    void walkStudentHome() {
        const struct {
            const char* card;
            int menuIndex;
        } cards[] = {{"studentCard_today", 18}, {"studentCard_remaining", 12}, {"studentCard_average", 19},
                     {"studentCard_attendance", 30}};
        for (const auto& c : cards) {
            const QString name = QStringLiteral("accueil de l'élève : %1 → menu %2").arg(c.card).arg(c.menuIndex);
            const QList<MenuEntry> sidebar = walk.entries(MenuSurface::sidebar);
            if (sidebar.isEmpty() || !walk.open(sidebar.first()) ||
                !ScreenState::waitFor(QStringLiteral("studentHomeContent"))) {
                problems << name + QStringLiteral(" : pas d'accueil");
                continue;
            }
            // The home content's own reads end before the card's page is opened.
            QWidget* home = ScreenState::shown(QStringLiteral("studentHomeContent"));
            TestSupport::waitUntil([&] { return !home || !ScreenState::busy(home); }, 30'000);
            waitUntilQuiet(server);
            beforeOpening(c.menuIndex);
            QWidget* card = ScreenState::waitFor(QString::fromLatin1(c.card));
            check(name, c.menuIndex, walk.clickToPage(card, c.menuIndex));
        }
    }

    // The student's footer: the compact sign-out in the rail, the full one in the sidebar, which
    // signs out once confirmed.
    void signOutFromStudentFooter() {
        walk.entries(MenuSurface::rail);
        if (!ScreenState::waitFor(QStringLiteral("homeLogoutIconButton")))
            problems << QStringLiteral("rail : pas de bouton de déconnexion de l'élève");
        walk.entries(MenuSurface::sidebar);
        QWidget* tile = ScreenState::waitFor(QStringLiteral("homeLogoutTile"));
        if (!tile) {
            problems << QStringLiteral("barre latérale : pas de déconnexion de l'élève");
            return;
        }
        QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
        QWidget* confirm = ScreenState::waitFor(QStringLiteral("logoutConfirmButton"));
        if (!confirm) {
            problems << QStringLiteral("barre latérale : la déconnexion ne demande pas de confirmation");
            return;
        }
        QTest::mouseClick(confirm, Qt::LeftButton, {}, confirm->rect().center());
        if (!ScreenState::waitFor(QStringLiteral("emailField")))
            problems << QStringLiteral("barre latérale : pas de retour à la connexion après la déconnexion");
    }

    ::testing::AssertionResult signIn(Role who) {
        role = who;
        ::testing::AssertionResult signedIn = walk.signIn(DemoAccounts::of(who));
        openedIndices << walk.selectedIndex();  // the home content asked its data on the way in
        return signedIn;
    }

    Role role = Role::administrator;
    QTemporaryDir dataDir;
    DemoServerProcess server{QStringLiteral(VELTRA_DEMO_SERVER_BINARY), dataDir.path()};
    QMainWindow window;
    DemoMenuWalk walk{window};
    QStringList problems;
    QStringList askedTwice;
    QSet<int> openedIndices;  // the menus opened once in the session
    int opened = 0;
};

class DemoRoleMenusTest : public DemoRoleJourney, public ::testing::WithParamInterface<RoleMenus> {};

TEST_P(DemoRoleMenusTest, SignedIn_EveryEntryOfEveryMenu_OpensItsPageWithItsData) {
    const RoleMenus& menus = GetParam();
    ASSERT_TRUE(signIn(menus.role));

    walkSurface(MenuSurface::sidebar, menus.sidebar);
    walkSurface(MenuSurface::rail, menus.rail);
    walkSurface(MenuSurface::drawer, menus.drawer);
    walkSurface(MenuSurface::bottomBar, menus.bottomBar);
    if (menus.role == Role::student) {
        walkStudentHome();
        signOutFromStudentFooter();
    }

    std::printf("%s : %d pages ouvertes ; pages qui lisent deux fois la même chose : %s\n",
                qPrintable(DemoAccounts::of(menus.role).name), opened,
                askedTwice.isEmpty() ? "aucune" : qPrintable(askedTwice.join(QStringLiteral(" ; "))));
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryDemoRole, DemoRoleMenusTest, ::testing::ValuesIn(kRoles),
                         [](const ::testing::TestParamInfo<RoleMenus>& info) {
                             switch (info.param.role) {
                                 case Role::administrator:
                                     return std::string("Administrator");
                                 case Role::teacher:
                                     return std::string("Teacher");
                                 case Role::cashier:
                                     return std::string("Cashier");
                                 case Role::student:
                                     return std::string("Student");
                                 case Role::superAdministrator:
                                     break;
                             }
                             return std::string("SuperAdministrator");
                         });

// The sections have no menu entry: they are the page of index 21 of the router, which the
// navigator opens; their "+" opens the section form and "Voir les cours" a section's read-only
// maximum points.
TEST_F(DemoRoleJourney, SuperAdministrator_SectionsOfIndex21_AddFormAndCourseDetail) {
    ASSERT_TRUE(signIn(Role::superAdministrator));
    walk.entries(MenuSurface::sidebar);
    beforeOpening(MenuIds::index(MenuId::sections));
    walk.home()->goToMenu(MenuIds::index(MenuId::sections));
    QWidget* page = ScreenState::waitFor(QStringLiteral("sectionsPage"));
    check(QStringLiteral("menu 21 (Sections)"), MenuIds::index(MenuId::sections), page);
    ASSERT_TRUE(page) << ScreenState::describe().toStdString();
    auto* table = page->findChild<TailwindDataTable*>(QStringLiteral("sectionsTable"));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->model()->rowCount(), 2);  // the demo's primary and secondary sections

    QWidget* add = ScreenState::waitFor(QStringLiteral("homeAddAction_21"));
    ASSERT_TRUE(add);
    QTest::mouseClick(add, Qt::LeftButton, {}, add->rect().center());
    QWidget* form = ScreenState::waitFor(QStringLiteral("createSectionPage"));
    ASSERT_TRUE(form) << ScreenState::describe().toStdString();
    auto* order = form->findChild<CustomTextField*>(QStringLiteral("sectionOrderField"));
    ASSERT_TRUE(order);
    EXPECT_EQ(order->lineEdit()->text(), QStringLiteral("3"));  // after the two sections
    QWidget* cancel = form->findChild<QWidget*>(QStringLiteral("sectionCancelButton"));
    ASSERT_TRUE(cancel);
    QTest::mouseClick(cancel, Qt::LeftButton, {}, cancel->rect().center());
    ASSERT_TRUE(ScreenState::waitFor(QStringLiteral("sectionsPage")));

    const QRect courses = table->actionRect(0, QStringLiteral("sectionViewCoursesButton"));
    ASSERT_FALSE(courses.isEmpty());
    QTest::mouseClick(table->view()->viewport(), Qt::LeftButton, {}, courses.center());
    QWidget* detail = ScreenState::waitFor(QStringLiteral("degreeDetailPage"));
    ASSERT_TRUE(detail) << ScreenState::describe().toStdString();
    // The section's levels come from the server, for the user to choose one.
    auto* levels = detail->findChild<QComboBox*>(QStringLiteral("maxCoursesLevelFilter"));
    ASSERT_TRUE(levels);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return levels->count() > 1; }, 20'000)) << levels->count();
    EXPECT_TRUE(ScreenState::errorsOnScreen().isEmpty()) << ScreenState::errorsOnScreen().join(u',').toStdString();
    QWidget* back = detail->findChild<QWidget*>(QStringLiteral("appBarBackButton"));
    ASSERT_TRUE(back);
    QTest::mouseClick(back, Qt::LeftButton, {}, back->rect().center());
    EXPECT_TRUE(ScreenState::waitFor(QStringLiteral("sectionsPage")));
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    QStringList failed = server.failures();
    failed.removeIf(expectedFailure);
    EXPECT_TRUE(failed.isEmpty()) << failed.join(u'\n').toStdString();
}

// The level-option pairs of the section are those the server holds: each level of the demo's
// primary section forms classes with its option, so each row shows its option selected.
TEST_F(DemoRoleJourney, SuperAdministrator_LevelOptionClasses_ShowThePairsTheServerHolds) {
    ASSERT_TRUE(signIn(Role::superAdministrator));
    const QList<MenuEntry> sidebar = walk.entries(MenuSurface::sidebar);
    const auto entry = std::find_if(sidebar.begin(), sidebar.end(), [](const MenuEntry& e) {
        return e.menuIndex == MenuIds::index(MenuId::levelClassOptions);
    });
    ASSERT_NE(entry, sidebar.end());
    auto* page = dynamic_cast<LevelClassOptionsPage*>(walk.open(*entry));
    ASSERT_TRUE(page) << ScreenState::describe().toStdString();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->isLoading() && !page->levels().isEmpty(); }, 20'000));
    // A chip shows selected when its option's key is in the level's selection.
    QStringList withoutOption;
    for (const LevelModel& level : page->levels()) {
        const QSet<QString> selected = page->selectedForLevel(level);
        const bool chipOn = std::any_of(page->options().begin(), page->options().end(), [&](const OptionModel& o) {
            return selected.contains(LevelClassOptionsPage::optionKey(o));
        });
        if (!chipOn) withoutOption << LevelClassOptionsPage::levelLabel(level);
    }
    EXPECT_TRUE(withoutOption.isEmpty()) << "niveaux sans option cochée : " << withoutOption.join(u", ").toStdString();
}

}  // namespace
