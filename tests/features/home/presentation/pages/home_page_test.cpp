#include "features/home/presentation/home_test_support.h"
#include "shell/shell_registry.h"
#include "support/layout_check.h"

#include "core/navigation/app_back_dispatcher.h"
#include "core/navigation/home_navigation_storage.h"
#include "core/navigation/leave_guard.h"
#include "core/navigation/navigator.h"
#include "core/navigation/snack_bar.h"
#include "core/navigation/write_in_flight.h"
#include "core/storage/onboarding_storage.h"
#include "core/widgets/auth_wrapper.h"
#include "core/widgets/tablet_sidebar_provider.h"
#include "features/home/presentation/pages/home_page.h"
#include "features/home/presentation/widgets/home_app_bar.h"
#include "features/home/presentation/widgets/home_content_router.h"
#include "features/home/presentation/widgets/home_desktop_layout.h"
#include "features/home/presentation/widgets/home_desktop_sidebar.h"
#include "features/home/presentation/widgets/home_drawer.h"
#include "features/home/presentation/widgets/home_expandable_sidebar.h"
#include "features/home/presentation/widgets/home_menu_list.h"
#include "features/home/presentation/widgets/home_mobile_layout.h"
#include "features/home/presentation/widgets/home_tablet_collapsed_content.h"
#include "features/home/presentation/widgets/home_tablet_expanded_content.h"
#include "features/home/presentation/widgets/home_tablet_layout.h"
#include "features/home/presentation/widgets/home_tablet_nav_item.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A page that counts how often it was built, to tell a kept instance from a new one.
class CountedPage : public QLabel {
public:
    // The counting is done by the factory in SetUp(), through built. The object name carries the
    // menu index, so a test can tell which page the router shows.
    explicit CountedPage(int index) : QLabel(QStringLiteral("page %1").arg(index)) {
        setObjectName(QStringLiteral("testPage_%1").arg(index));
    }
};

// The name serves as visible text and as object name; topRoute() compares the latter.
QWidget* namedPage(const char* name) {
    auto* page = new QLabel(QString::fromLatin1(name));
    page->setObjectName(QString::fromLatin1(name));
    return page;
}

class HomePageTest : public HomeTest::Fixture {
protected:
    // The base SetUp() comes first because it clears the registry and the slots; pages registered
    // before it would be lost.
    void SetUp() override {
        HomeTest::Fixture::SetUp();
        AuthWrapper::signInPage().set([] { return namedPage("testSignIn"); });
        AuthWrapper::onboardingPage().set([] { return namedPage("testOnboarding"); });
        // Confirming the quit question would end the test run, so the hook counts instead. It
        // captures this, which is why TearDown() has to put the real quit back.
        HomePage::quitApplication() = [this] { ++quits; };
        // One factory per menu index, each counting its runs in built. A test can register an
        // index again before start() to put its own page there.
        for (int i = 0; i <= 43; ++i) {
            ShellRegistry::registerPage(static_cast<MenuId>(i), [this, i](const HomeRouteContext&) {
                ++built[i];
                return new CountedPage(i);
            });
        }
        // An ordinary staff role as the default; tests about other menus overwrite the cached user
        // before building a page.
        HomeTest::setRoles({QStringLiteral("prefet")});
        window.setObjectName(QStringLiteral("testWindow"));
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        stack = new QStackedWidget(&window);
        layout->addWidget(stack);
        navigator = std::make_unique<Navigator>(stack);
    }
    void TearDown() override {
        AuthWrapper::signInPage().set({});
        AuthWrapper::onboardingPage().set({});
        HomePage::quitApplication() = [] { QCoreApplication::quit(); };
        // The navigator goes before the base clears the slots and the registry, and before the
        // window that owns its stack is destroyed with the fixture.
        navigator.reset();
        HomeTest::Fixture::TearDown();
    }

    // The home page as the sign-in page leaves it: signed in, the root route, shown at `width`.
    HomePage* start(int width = 1280) {
        // The session must be authenticated before the page is built, as the shell is hidden in
        // any other state tested here.
        auth()->signIn();
        auto* page = new HomePage;
        home = page;
        navigator->push(page);
        window.resize(width, 800);
        window.show();
        settle();
        return page;
    }
    // Handling one event can post others, hence several rounds. processEvents() leaves
    // deleteLater() requests pending when no event loop is running, so these are delivered by
    // hand; without that, a QPointer to a removed page would still look alive.
    static void settle() {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void resize(int width) {
        window.resize(width, 800);
        settle();
    }
    // An empty navigator gives an empty name, so a comparison fails instead of crashing.
    QString topRoute() const { return navigator->top() ? navigator->top()->objectName() : QString(); }
    // Looks among the top-level windows because the dialog is not searched for inside the page.
    // Hidden dialogs are skipped, so a null result also serves as proof that no question is on
    // screen.
    QPushButton* dialogButton(const char* name) const {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("confirmDialog") && w->isVisible())
                return w->findChild<QPushButton*>(QString::fromLatin1(name));
        }
        return nullptr;
    }
    static QStringList tileLabels(const HomeMenuList* menu) {
        QStringList out;
        for (const HomeTabletNavItem* t : menu->tiles()) out << t->label();
        return out;
    }

    QWidget window;
    QStackedWidget* stack = nullptr;
    std::unique_ptr<Navigator> navigator;
    // Becomes null when the page is deleted, which is how the sign-out test sees that the home
    // page is really gone.
    QPointer<HomePage> home;
    // Menu index to number of factory runs; value() gives 0 for a page never built.
    QHash<int, int> built;
    int quits = 0;
};

// --- Navigation history ------------------------------------------------------------------------

TEST_F(HomePageTest, Start_SavedNavigation_RestoredWithoutBadEntries) {
    Preferences::instance().setInt(QStringLiteral("home_selected_menu_index"), 5);
    // Of the five entries "-2" is negative, "x" is not a number and "5" is the page being
    // restored, which would make a back step that goes nowhere. That leaves 3 and 7.
    Preferences::instance().setStringList(QStringLiteral("home_menu_history"), {"3", "5", "-2", "x", "7"});

    HomePage* page = start();

    EXPECT_EQ(page->selectedIndex(), 5);
    EXPECT_EQ(page->menuHistory(), (QList<int>{3, 7}));
    EXPECT_EQ(page->router()->currentPage()->objectName(), QStringLiteral("testPage_5"));
    EXPECT_EQ(page->layoutShown()->appBar()->title(), QStringLiteral("Cours"));
}

TEST_F(HomePageTest, Start_NothingSaved_DashboardAndEmptyHistory) {
    HomePage* page = start();
    EXPECT_EQ(page->selectedIndex(), 0);
    EXPECT_TRUE(page->menuHistory().isEmpty());
    EXPECT_EQ(page->layoutShown()->appBar()->title(), QStringLiteral("Accueil"));
}

// Under the app's style sheet a built page polishes all its widgets again each time it moves to
// another parent: the first page is built once the shell stands in its window, not moved with it.
TEST_F(HomePageTest, Start_FirstPage_BuiltWhereItStays) {
    class StyleCountingPage : public QLabel {
    public:
        // The count lives outside the page, so it can be read without reaching into the widget and
        // covers any further instance the factory might build.
        explicit StyleCountingPage(int* styleChanges) : QLabel(QStringLiteral("accueil")), m_count(styleChanges) {}

    protected:
        void changeEvent(QEvent* event) override {
            if (event->type() == QEvent::StyleChange) ++*m_count;
            QLabel::changeEvent(event);
        }

    private:
        int* m_count;
    };
    // The style sheet has to be in force before start(), otherwise moving the page to another
    // parent would cause no style change to count.
    TestSupport::AppThemeForTest theme;
    int styleChanges = 0;
    ShellRegistry::registerPage(MenuId::home, [&](const HomeRouteContext&) { return new StyleCountingPage(&styleChanges); });

    HomePage* page = start();

    ASSERT_TRUE(page->router()->currentPage());
    EXPECT_TRUE(page->router()->currentPage()->isVisible());
    // Its one move: from the registry's factory into the router.
    EXPECT_LE(styleChanges, 1);
}

TEST_F(HomePageTest, SelectPage_SameIndex_ChangesAndSavesNothing) {
    HomePage* page = start();
    page->selectPage(0);
    EXPECT_TRUE(page->menuHistory().isEmpty());
    // An empty optional, not 0: selecting the page already on view must not even write the index.
    // The one build of page 0 is the one from start().
    EXPECT_FALSE(HomeNavigationStorage::readSelectedIndex());
    EXPECT_EQ(built.value(0), 1);
}

TEST_F(HomePageTest, SelectPage_45Changes_HistoryKeepsNewest40AndIsSaved) {
    HomePage* page = start();
    QList<int> visited{0};
    for (int step = 1; step <= 45; ++step) {
        // Odd steps go to 9 and even steps to 4, so each step is a real change. Selecting the page
        // on view would add nothing to the history and upset the count.
        const int index = step % 2 == 0 ? 4 : 9;
        page->selectPage(index == page->selectedIndex() ? 5 : index);
        visited << page->selectedIndex();
    }
    // visited holds 46 entries: the start page and 45 steps. The last is the page on view and not
    // history, so the newest 40 before it begin at 46 - 41 = 5, and the oldest five (0, 9, 4, 9,
    // 4) are dropped.
    const QList<int> expected = visited.mid(visited.size() - 41, 40);

    EXPECT_EQ(page->menuHistory(), expected);
    EXPECT_EQ(HomeNavigationStorage::readHistory(), expected);
    EXPECT_EQ(HomeNavigationStorage::readSelectedIndex(), page->selectedIndex());
}

TEST_F(HomePageTest, GoToMenu_RequestOnPageOnView_StillPerformed) {
    int weekly = 0;
    QStringList tabs;
    HomeShellSlots::instance().requestOpenTeacherWeeklyHours = [&] { ++weekly; };
    HomeShellSlots::instance().setStudentSituationInitialTab = [&](QString tab) { tabs << tab; };
    HomePage* page = start();
    page->selectPage(7);

    // Page 7 is already on view, so the move itself is a no-op: history stays at the one step from
    // 0 and the page is not built again. The action must run all the same.
    page->goToMenu(7, HomeNavAction::openTeacherWeeklyHours);
    EXPECT_EQ(weekly, 1);
    EXPECT_EQ(page->menuHistory(), (QList<int>{0}));
    EXPECT_EQ(built.value(7), 1);

    // Here both parts happen: the page changes to 30 and the slot receives the tab name.
    page->goToMenu(30, HomeNavAction::openStudentAttendanceTab);
    EXPECT_EQ(tabs, (QStringList{"attendance"}));
    EXPECT_EQ(page->selectedIndex(), 30);
}

TEST_F(HomePageTest, Navigator_PagesBelow_NavigateThroughTheShell) {
    HomePage* page = start();
    QWidget* inside = page->router()->currentPage();
    // The call starts from a widget inside the router, as a real page would make it, and has to
    // find the shell above it. Payments is menu index 12.
    HomeMenuNavigator::go(inside, MenuId::payments);
    EXPECT_EQ(page->selectedIndex(), 12);
    EXPECT_EQ(page->menuHistory(), (QList<int>{0}));
}

TEST_F(HomePageTest, DegreeSchoolSwitch_OnOtherPage_BackToDashboardWithHistory) {
    std::function<void()> scopeChanged;
    // The slot keeps the callback the shell hands over and returns the content unwrapped, so the
    // test can play the part of the school switch.
    HomeShellSlots::instance().degreeSchoolScope = [&](QWidget* content, std::function<void()> onScopeChanged) {
        scopeChanged = std::move(onScopeChanged);
        return content;
    };
    HomePage* page = start();
    page->selectPage(4);
    ASSERT_TRUE(scopeChanged);

    scopeChanged();

    EXPECT_EQ(page->selectedIndex(), 0);
    // The switch counts as an ordinary move: page 4 joins the history, so back returns to it.
    EXPECT_EQ(page->menuHistory(), (QList<int>{0, 4}));
}

TEST_F(HomePageTest, Wrappers_ByUserKind_AroundTheShell) {
    QStringList wrapped;
    auto& shellSlots = HomeShellSlots::instance();
    shellSlots.schoolFlow = [&](QWidget* content) {
        wrapped << QStringLiteral("school");
        return content;
    };
    shellSlots.superAdminSectionFlow = [&](QWidget* content) {
        wrapped << QStringLiteral("section");
        return content;
    };
    start();
    EXPECT_EQ(wrapped, (QStringList{"school"}));

    // The list keeps the "school" of the first page, so the second page adds "section" alone: a
    // super admin's shell is not wrapped in the school flow. Building the page is enough, it need
    // not be shown.
    HomeTest::setSuperAdmin();
    HomePage other;
    EXPECT_EQ(wrapped, (QStringList{"school", "section"}));
}

// --- Back -----------------------------------------------------------------------------------

TEST_F(HomePageTest, Back_Order_RouteThenInnerViewThenHistoryThenQuestion) {
    HomePage* page = start();
    // Leaves page 9 on view with the history 0, 4, so that each later stage has something to step
    // back to and a wrong order would show.
    page->selectPage(4);
    page->selectPage(9);

    // 1. a pushed route is popped
    navigator->push(namedPage("detailRoute"));
    EXPECT_TRUE(page->handleSystemBack());
    // Depth 1 is the home page alone. Index 9 shows that the press was spent on the route and did
    // not touch the history.
    EXPECT_EQ(navigator->depth(), 1);
    EXPECT_EQ(page->selectedIndex(), 9);

    // 2. an inner view of the page closes itself
    int inner = 0;
    // Returning true means the press was used up. The entry is removed afterwards, or it would
    // swallow the presses meant for the history.
    auto entry = AppBackDispatcher::instance().push([&] {
        ++inner;
        return true;
    });
    EXPECT_TRUE(page->handleSystemBack());
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(page->selectedIndex(), 9);
    AppBackDispatcher::instance().remove(entry);

    // 3. the history, newest first, saved at each step
    EXPECT_TRUE(page->handleSystemBack());
    EXPECT_EQ(page->selectedIndex(), 4);
    EXPECT_EQ(HomeNavigationStorage::readSelectedIndex(), 4);
    EXPECT_TRUE(page->handleSystemBack());
    EXPECT_EQ(page->selectedIndex(), 0);
    EXPECT_TRUE(page->menuHistory().isEmpty());

    // 4. the question before quitting, asked once however often back is pressed
    EXPECT_FALSE(page->handleSystemBack());
    // The press returned false because nothing was stepped back; the question is open instead. The
    // second press must neither answer it nor open another.
    EXPECT_TRUE(page->isExitDialogOpen());
    EXPECT_FALSE(page->handleSystemBack());
    int dialogs = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        dialogs += w->objectName() == QLatin1String("confirmDialog") && w->isVisible();
    EXPECT_EQ(dialogs, 1);
    QPushButton* quit = dialogButton("confirmButton");
    ASSERT_TRUE(quit);
    EXPECT_EQ(quit->text(), QStringLiteral("Quitter"));
    EXPECT_EQ(dialogButton("cancelButton")->text(), QStringLiteral("Annuler"));
}

// Alt+Left (or the mouse's back button) while the user's write runs: the form that sent it
// stays (no route popped, no page left), the user is told why; once the answer is in, back works.
TEST_F(HomePageTest, BackKey_WhileAWriteRuns_HeldWithItsMessage_ThenBackAsBefore) {
    HomePage* page = start();
    page->selectPage(4);
    navigator->push(namedPage("classFormRoute"));
    {
        // The write counts as running for as long as this object lives, so the inner block decides
        // when it ends.
        const WriteInFlight::Running write;
        QTest::keyClick(page, Qt::Key_Left, Qt::AltModifier);
        EXPECT_EQ(navigator->depth(), 2);
        EXPECT_EQ(page->selectedIndex(), 4);
        QLabel* snack = SnackBar::current(page);
        ASSERT_TRUE(snack);
        EXPECT_EQ(snack->text(), WriteInFlight::kBackText);
    }
    // The same key now pops the form's route, which shows that the hold ended with the write.
    QTest::keyClick(page, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(navigator->depth(), 1);
}

TEST_F(HomePageTest, Back_InnerViewDeclines_HistoryStepFollows) {
    HomePage* page = start();
    page->selectPage(4);
    // Returning false passes the press on, so the history step is taken although a handler is
    // registered.
    AppBackDispatcher::instance().push([] { return false; });

    EXPECT_TRUE(page->handleSystemBack());

    EXPECT_EQ(page->selectedIndex(), 0);
}

TEST_F(HomePageTest, QuitQuestion_Cancel_KeepsRunningAndSavedNavigation) {
    HomePage* page = start();
    page->selectPage(4);
    page->handleSystemBack();  // back to 0, saved
    page->handleSystemBack();  // the question
    ASSERT_TRUE(dialogButton("cancelButton"));

    QTest::mouseClick(dialogButton("cancelButton"), Qt::LeftButton);
    settle();

    EXPECT_FALSE(page->isExitDialogOpen());
    EXPECT_EQ(quits, 0);
    // The value 0 was saved by the back step from page 4. Cancelling must leave it there, unlike
    // confirming, which clears it.
    EXPECT_EQ(HomeNavigationStorage::readSelectedIndex(), 0);
}

TEST_F(HomePageTest, QuitQuestion_Confirm_ForgetsNavigationAndQuits) {
    HomePage* page = start();
    page->selectPage(4);
    page->handleSystemBack();
    page->handleSystemBack();
    ASSERT_TRUE(dialogButton("confirmButton"));

    QTest::mouseClick(dialogButton("confirmButton"), Qt::LeftButton);
    settle();

    // The hook ran once, and the saved navigation is gone, so the next start opens on the
    // dashboard.
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(HomeNavigationStorage::readSelectedIndex());
    EXPECT_TRUE(HomeNavigationStorage::readHistory().isEmpty());
}

TEST_F(HomePageTest, BackKey_AltLeft_StepsBackInHistory) {
    HomePage* page = start();
    page->selectPage(4);
    // The key goes to the page inside the router and not to the shell, since that is where the
    // focus usually is; the shell has to pick it up from there.
    QTest::keyClick(page->router()->currentPage(), Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(page->selectedIndex(), 0);
}

TEST_F(HomePageTest, BackKey_BackspaceInAField_ErasesAndStaysOnThePage) {
    HomePage* page = start();
    page->selectPage(4);
    // The field is a child of the page on view, so a shell that took Backspace for a back key
    // would leave page 4 and fail the last check.
    auto* field = new QLineEdit(page->router()->currentPage());
    field->setText(QStringLiteral("Kin"));
    field->show();
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), QStringLiteral("Ki"));
    EXPECT_EQ(page->selectedIndex(), 4);
}

// --- Layouts ------------------------------------------------------------------------------------

TEST_F(HomePageTest, Resize_AcrossBreakpoints_SameRouterAndPage) {
    HomePage* page = start(1280);
    page->selectPage(4);
    HomeContentRouter* router = page->router();
    // If a layout change deleted the page, this would turn null and no longer match the router's
    // current page.
    QPointer<QWidget> shown = router->currentPage();
    ASSERT_TRUE(qobject_cast<HomeDesktopLayout*>(page->layoutShown()));

    // The widths sit on both sides of each limit: desktop from 900, tablet from 600 to 899, mobile
    // below 600. The last steps widen and narrow again, so the shared router is moved in both
    // directions.
    const std::pair<int, DeviceType> steps[] = {{899, DeviceType::tablet},  {600, DeviceType::tablet},
                                                {599, DeviceType::mobile},  {390, DeviceType::mobile},
                                                {900, DeviceType::desktop}, {800, DeviceType::tablet}};
    for (const auto& [width, type] : steps) {
        resize(width);
        ASSERT_TRUE(page->layoutShown()) << width;
        EXPECT_EQ(page->layoutShown()->deviceType(), type) << width;
        EXPECT_EQ(page->router(), router) << width;
        EXPECT_EQ(router->currentPage(), shown.data()) << width;
        EXPECT_TRUE(router->isVisible()) << width;
        EXPECT_TRUE(page->layoutShown()->isAncestorOf(router)) << width;
        EXPECT_EQ(page->layoutShown()->appBar()->title(), QStringLiteral("Classes")) << width;
    }
    // Six layout changes, one build: the page was moved along with the router and never made anew.
    EXPECT_EQ(built.value(4), 1);
}

TEST_F(HomePageTest, Sidebar_DefaultsThenUserChoice_KeptAcrossLayouts) {
    HomePage* page = start(1280);
    auto* desktop = qobject_cast<HomeDesktopLayout*>(page->layoutShown());
    ASSERT_TRUE(desktop);
    // Until the user chooses, the width decides: expanded on desktop, collapsed on tablet.
    EXPECT_TRUE(desktop->sidebar()->isExpanded());

    resize(800);
    auto* tablet = qobject_cast<HomeTabletLayout*>(page->layoutShown());
    ASSERT_TRUE(tablet);
    EXPECT_FALSE(tablet->navigationRail()->isExpanded());
    EXPECT_EQ(TabletSidebarProvider::maybeOf(page->router()), false);

    // From this click on there is a stored choice, which replaces the default in both layouts.
    QTest::mouseClick(tablet->navigationRail()->header()->toggleButton(), Qt::LeftButton);
    EXPECT_EQ(page->sidebarExpanded(), true);
    EXPECT_TRUE(tablet->navigationRail()->isExpanded());
    EXPECT_TRUE(tablet->navigationRail()->showsExpandedChild());
    EXPECT_EQ(TabletSidebarProvider::maybeOf(page->router()), true);

    resize(1280);
    // The layout is fetched again after each change of device type, since the pointer from before
    // may belong to one that has been replaced.
    desktop = qobject_cast<HomeDesktopLayout*>(page->layoutShown());
    EXPECT_TRUE(desktop->sidebar()->isExpanded());
    EXPECT_EQ(TabletSidebarProvider::maybeOf(page->router()), false) << "desktop pages never get the flag";
    QTest::mouseClick(desktop->sidebar()->header()->toggleButton(), Qt::LeftButton);
    EXPECT_FALSE(desktop->sidebar()->isExpanded());

    resize(800);
    // Collapsed on desktop, then still collapsed on tablet, so the choice travels in this
    // direction as well.
    EXPECT_FALSE(qobject_cast<HomeTabletLayout*>(page->layoutShown())->navigationRail()->isExpanded());
}

TEST_F(HomePageTest, Title_TreasuryAndItsSetUp_NamedInEveryLayout) {
    HomePage* page = start(1280);
    for (const auto& [index, name] : {std::pair{31, QStringLiteral("Caisse & Finances")},
                                      std::pair{43, QStringLiteral("Config. caisses & comptes")}}) {
        // The round before ended at 390, so the width is set back first to select the page from
        // the desktop layout.
        resize(1280);
        page->selectPage(index);
        EXPECT_EQ(page->layoutShown()->appBar()->title(), name);
        resize(800);
        EXPECT_EQ(page->layoutShown()->appBar()->title(), name);
        resize(390);
        EXPECT_EQ(page->layoutShown()->appBar()->title(), name);
    }
}

TEST_F(HomePageTest, SidebarTile_Tap_SelectsPageAndMovesHighlight) {
    HomePage* page = start(1280);
    auto* desktop = qobject_cast<HomeDesktopLayout*>(page->layoutShown());
    HomeTabletNavItem* classes = desktop->fullSidebar()->menu()->tileFor(4);
    ASSERT_TRUE(classes);

    QTest::mouseClick(classes, Qt::LeftButton);

    EXPECT_EQ(page->selectedIndex(), 4);
    EXPECT_TRUE(classes->isSelected());
    // The highlight has to leave the old tile as well as reach the new one. The tile is the same
    // object before and after, so the menu is not rebuilt by a selection.
    EXPECT_FALSE(desktop->fullSidebar()->menu()->tileFor(0)->isSelected());
    EXPECT_EQ(desktop->appBar()->title(), QStringLiteral("Classes"));
}

TEST_F(HomePageTest, UnsavedWork_LeavingAsksFirst_StayKeepsThePageLeaveMovesOn) {
    bool unsaved = false;
    ShellRegistry::registerPage(MenuId(4), [&unsaved](const HomeRouteContext&) {
        auto* page = new CountedPage(4);
        // The guard asks this function when the page is about to be left, so changing the captured
        // flag later in the test takes effect without building the page again.
        LeaveGuard::install(page, [&unsaved] { return unsaved; });
        return page;
    });
    HomePage* page = start(1280);
    auto* desktop = qobject_cast<HomeDesktopLayout*>(page->layoutShown());
    ASSERT_TRUE(desktop);
    QTest::mouseClick(desktop->fullSidebar()->menu()->tileFor(4), Qt::LeftButton);
    settle();
    ASSERT_EQ(page->selectedIndex(), 4);
    // Watches this very page: it must survive Stay and be deleted after Leave.
    QPointer<QWidget> guarded = page->findChild<QWidget*>(QStringLiteral("testPage_4"));
    ASSERT_TRUE(guarded);
    unsaved = true;

    // A tile: the question, and the page stays (highlight included) until it is answered.
    QTest::mouseClick(desktop->fullSidebar()->menu()->tileFor(5), Qt::LeftButton);
    settle();
    ASSERT_TRUE(dialogButton("cancelButton"));
    // The selection waits for the answer: a highlight moved at once would point to a page not on
    // view.
    EXPECT_EQ(page->selectedIndex(), 4);
    EXPECT_TRUE(desktop->fullSidebar()->menu()->tileFor(4)->isSelected());
    EXPECT_FALSE(desktop->fullSidebar()->menu()->tileFor(5)->isSelected());
    QTest::mouseClick(dialogButton("cancelButton"), Qt::LeftButton);
    settle();
    EXPECT_EQ(page->selectedIndex(), 4);
    EXPECT_TRUE(guarded);

    // Covered by an inner view (hidden), the page still goes with its menu: the back action asks
    // the same question; leaving goes back in the history.
    guarded->hide();
    // True although the page has not been left yet: opening the question used up the press.
    EXPECT_TRUE(page->handleSystemBack());
    settle();
    ASSERT_TRUE(dialogButton("confirmButton"));
    EXPECT_EQ(page->selectedIndex(), 4);
    QTest::mouseClick(dialogButton("confirmButton"), Qt::LeftButton);
    settle();
    EXPECT_EQ(page->selectedIndex(), 0);
    // Leaving destroys the guarded page, so returning to menu 4 below builds a new one with a
    // guard of its own.
    EXPECT_FALSE(guarded);

    // Nothing unsaved: no question.
    unsaved = false;
    page->selectPage(4);
    settle();
    page->selectPage(6);
    settle();
    EXPECT_FALSE(dialogButton("cancelButton"));
    EXPECT_EQ(page->selectedIndex(), 6);
}

TEST_F(HomePageTest, ProfileButton_Desktop_OpensProfile) {
    HomePage* page = start(1280);
    QTest::mouseClick(page->layoutShown()->appBar()->profileButton(), Qt::LeftButton);
    EXPECT_EQ(page->selectedIndex(), 1);
}

TEST_F(HomePageTest, Mobile_DrawerEntry_ClosesDrawerThenSelects) {
    HomePage* page = start(390);
    auto* mobile = qobject_cast<HomeMobileLayout*>(page->layoutShown());
    ASSERT_TRUE(mobile);
    // On mobile the profile is reached through the bottom bar, so the app bar has no button for
    // it.
    EXPECT_FALSE(mobile->appBar()->profileButton());

    QTest::mouseClick(mobile->appBar()->menuButton(), Qt::LeftButton);
    ASSERT_TRUE(mobile->drawer()->isOpen());
    HomeTabletNavItem* students = mobile->drawer()->menu()->tileFor(9);
    ASSERT_TRUE(students);
    QTest::mouseClick(students, Qt::LeftButton);

    EXPECT_FALSE(mobile->drawer()->isOpen());
    EXPECT_EQ(page->selectedIndex(), 9);
    EXPECT_EQ(mobile->bottomSelectedPosition(), 0) << "other pages mark Accueil";

    // the entry of the page on view closes the drawer and changes nothing else
    mobile->openDrawer();
    QTest::mouseClick(mobile->drawer()->menu()->tileFor(9), Qt::LeftButton);
    EXPECT_FALSE(mobile->drawer()->isOpen());
    // Still the single step from page 0: choosing the page on view adds no entry.
    EXPECT_EQ(page->menuHistory(), (QList<int>{0}));

    // Destination 1 is the profile, which has its own mark; destination 0 is the dashboard.
    QTest::mouseClick(mobile->bottomDestinations().at(1), Qt::LeftButton);
    EXPECT_EQ(page->selectedIndex(), 1);
    EXPECT_EQ(mobile->bottomSelectedPosition(), 1);
    QTest::mouseClick(mobile->bottomDestinations().at(0), Qt::LeftButton);
    EXPECT_EQ(page->selectedIndex(), 0);
}

struct MenuCase {
    // Doubles as the name printed for the case and as the key for seed().
    const char* who;
    QStringList desktop;  // the full sidebar's entries
    QStringList drawer;   // the drawer's entries
    QList<int> rail;      // the collapsed rail's menu indices
    QString bottom;       // the second bottom-bar destination
    // When true, the footer is expected in all three layouts and the drawer's user card is
    // expected to be hidden.
    bool studentFooter;
};
// GoogleTest finds this by the type's namespace and prints the role on a failure instead of the
// raw bytes of the struct.
void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.who; }

class MenusPerRole : public HomePageTest, public ::testing::WithParamInterface<MenuCase> {
protected:
    // Must run before start(), which builds the menus from the cached user. A student needs its
    // own helper because the record carries the is_student flag besides the role; other names are
    // used as the role itself.
    void seed(const QString& who) {
        if (who == "super admin")
            HomeTest::setSuperAdmin();
        else if (who == "student")
            HomeTest::setStudent();
        else
            HomeTest::setRoles({who});
    }
};

TEST_P(MenusPerRole, EachLayout_RoleMenus) {
    const MenuCase& c = GetParam();
    seed(QString::fromLatin1(c.who));
    HomePage* page = start(1280);

    auto* desktop = qobject_cast<HomeDesktopLayout*>(page->layoutShown());
    ASSERT_TRUE(desktop);
    EXPECT_EQ(tileLabels(desktop->fullSidebar()->menu()), c.desktop);
    EXPECT_EQ(desktop->fullSidebar()->studentFooter()->isVisible(), c.studentFooter);

    resize(800);
    auto* tablet = qobject_cast<HomeTabletLayout*>(page->layoutShown());
    ASSERT_TRUE(tablet);
    // The collapsed rail has no labels to compare, so its menu indices are checked, in order.
    QList<int> rail;
    for (const HomeRailDestination& d : tablet->rail()->rail().destinations) rail << d.menuIndex;
    EXPECT_EQ(rail, c.rail);
    // The rail and the drawer have no footer object at all for other users, so the pointer is
    // tested; the desktop sidebar has one that is hidden, so its visibility is tested.
    EXPECT_EQ(bool(tablet->rail()->studentFooter()), c.studentFooter);
    // The expanded content can be read while the rail is collapsed, and must offer the same
    // entries as the desktop sidebar.
    EXPECT_EQ(tileLabels(tablet->expandedContent()->menu()), c.desktop);

    resize(390);
    auto* mobile = qobject_cast<HomeMobileLayout*>(page->layoutShown());
    ASSERT_TRUE(mobile);
    // The drawer has to be open before the user card is checked, since isVisible() is false for a
    // child of a hidden widget.
    mobile->openDrawer();
    EXPECT_EQ(tileLabels(mobile->drawer()->menu()), c.drawer);
    EXPECT_EQ(mobile->bottomDestinations().at(1)->text(), c.bottom);
    EXPECT_EQ(bool(mobile->drawer()->studentFooter()), c.studentFooter);
    EXPECT_EQ(mobile->drawer()->userCard()->isVisible(), !c.studentFooter);
}

// The order is part of the check. The drawer shows exactly this list, while the desktop sidebar
// puts "Accueil" and "Profil" in front of it, giving 20 entries.
const QStringList kSuperAdminEntries{"Année",
                                     "Écoles",
                                     "Régimes",
                                     "Événements",
                                     "Villes",
                                     "Jours d'étude",
                                     "Règles d'horaire",
                                     "Service client & alertes",
                                     "Mises à jour app",
                                     "Options",
                                     "Niveaux",
                                     "Classes (niveau-option)",
                                     "Domaines d'étude",
                                     "Termes",
                                     "Périodes",
                                     "Examens",
                                     "Cours",
                                     "Max Cours"};

// The rail can be shorter than the sidebar: a super admin has 15 destinations there against 20
// labels. For the other roles both have the same number.
INSTANTIATE_TEST_SUITE_P(
    Roles, MenusPerRole,
    ::testing::Values(
        MenuCase{"caissier",
                 {"Accueil", "Profil", "Devises", "Paiements", "Frais Scolaire", "Caisse & Finances",
                  "Config. caisses & comptes"},
                 {"Accueil", "Profil", "Devises", "Paiements", "Frais Scolaire", "Caisse & Finances",
                  "Config. caisses & comptes"},
                 {0, 1, 11, 12, 13, 31, 43},
                 "Profil",
                 false},
        MenuCase{"enseignant",
                 {"Accueil", "Profil", "Classes", "Cours", "Jours d'étude", "Horaire"},
                 {"Accueil", "Profil", "Classes", "Cours", "Jours d'étude", "Horaire"},
                 {0, 1, 4, 5, 40, 7},
                 "Profil",
                 false},
        MenuCase{"student", {"Accueil", "Ma situation"}, {"Accueil", "Ma situation"}, {0, 30}, "Ma situation", true},
        MenuCase{"super admin",
                 QStringList{"Accueil", "Profil"} + kSuperAdminEntries,
                 kSuperAdminEntries,
                 {0, 1, 20, 27, 28, 3, 2, 32, 29, 22, 23, 24, 25, 5, 26},
                 "Profil",
                 false}));

// The layout problems of `root`, less the menu tiles' labels: a tile cuts a label longer than
// its width with an ellipsis on one line, by design.
QStringList layoutProblems(QWidget* root, int width = 0) {
    // A width of 0 checks the widget as it is laid out now, which is needed for states set up by
    // hand such as an open drawer.
    QStringList problems = width > 0 ? LayoutCheck::problemsAtWidth(root, width) : LayoutCheck::problems(root);
    // The match is on the start of the message and names the tile class, so cut text in other
    // buttons is still reported.
    problems.removeIf(
        [](const QString& p) { return p.startsWith(QStringLiteral("bouton coupé: HomeTabletNavItem ")); });
    return problems;
}

TEST_F(HomePageTest, Pages_AtThreeWidths_NoClippedOrOverlappingText) {
    for (const char* who : {"admin", "student", "super admin"}) {
        const QString w = QString::fromLatin1(who);
        if (w == "super admin")
            HomeTest::setSuperAdmin();
        else if (w == "student")
            HomeTest::setStudent();
        else
            HomeTest::setRoles({w});
        HomePage* page = start(1280);
        page->selectPage(4);
        for (int width : {390, 800, 1280}) {
            const QStringList problems = layoutProblems(&window, width);
            EXPECT_TRUE(problems.isEmpty()) << who << " at " << width << ": " << problems.join("; ").toStdString();
        }
        // the tablet with its sidebar expanded, and the mobile drawer open
        resize(800);
        // Set directly and not by a click, so the check does not depend on what the role before
        // left behind.
        page->setSidebarExpanded(true);
        settle();
        const QStringList expanded = layoutProblems(&window);
        EXPECT_TRUE(expanded.isEmpty()) << who << " tablet expanded: " << expanded.join("; ").toStdString();
        resize(390);
        qobject_cast<HomeMobileLayout*>(page->layoutShown())->openDrawer();
        settle();
        // The root is the drawer alone, because it lies over the page and would otherwise be
        // reported as overlapping it.
        const QStringList drawer = layoutProblems(qobject_cast<HomeMobileLayout*>(page->layoutShown())->drawer());
        EXPECT_TRUE(drawer.isEmpty()) << who << " drawer: " << drawer.join("; ").toStdString();
        // Removes this role's home page before the next one is built with other menus; settle()
        // then carries out the deletion.
        navigator->replaceAll(namedPage("next"));
        settle();
    }
}

// --- Session ----------------------------------------------------------------------------------

TEST_F(HomePageTest, SessionNotAuthenticated_ShowsNothing) {
    HomePage* page = start();
    EXPECT_TRUE(page->shell()->isVisible());
    // Loading hides the shell but keeps the page, so signing in again brings back the same one.
    auth()->set(AuthLoading{});
    EXPECT_FALSE(page->shell()->isVisible());
    auth()->signIn();
    EXPECT_TRUE(page->shell()->isVisible());
}

TEST_F(HomePageTest, SignOut_FromHomeRoute_ForgetsNavigationAndHandlersThenSignIn) {
    OnboardingStorage::setOnboardingSeen();
    HomePage* page = start();
    page->selectPage(9);
    // A handler left behind would swallow the back presses of the next session, so sign-out has to
    // empty the dispatcher.
    AppBackDispatcher::instance().push([] { return true; });  // a detail left open
    ASSERT_TRUE(HomeNavigationStorage::readSelectedIndex());

    auth()->set(AuthLoading{});
    // The states come in the order of a real sign-out: first loading, then the end of the session.
    auth()->set(AuthUnauthenticated{});
    settle();

    EXPECT_FALSE(HomeNavigationStorage::readSelectedIndex());
    EXPECT_TRUE(HomeNavigationStorage::readHistory().isEmpty());
    EXPECT_EQ(AppBackDispatcher::instance().size(), 0);
    EXPECT_EQ(topRoute(), QStringLiteral("testSignIn"));
    EXPECT_EQ(navigator->depth(), 1);
    // Replacing the route is not enough; the page itself must have been deleted by the time
    // settle() returns.
    EXPECT_FALSE(home);
}

TEST_F(HomePageTest, SignOut_OnboardingNeverFinished_OnboardingSlides) {
    // The onboarding was not marked as seen, which is the one difference from the test above that
    // leads to the slides instead of the sign-in page.
    start();
    auth()->set(AuthUnauthenticated{});
    settle();
    EXPECT_EQ(topRoute(), QStringLiteral("testOnboarding"));
}

TEST_F(HomePageTest, SignOut_HomeSwappedOutFirst_NavigationStillForgotten) {
    // Inside the first screen the home page goes when the sign-out starts, before the session ends.
    HomePage* page = start();
    page->selectPage(9);
    AppBackDispatcher::instance().push([] { return true; });
    auth()->set(AuthLoading{});
    // With the page gone before the session ends, the clean-up cannot depend on a living home page
    // to hear the last state.
    delete page;

    auth()->set(AuthUnauthenticated{});
    settle();

    EXPECT_FALSE(HomeNavigationStorage::readSelectedIndex());
    EXPECT_EQ(AppBackDispatcher::instance().size(), 0);
}

TEST_F(HomePageTest, NextSession_AfterSignOut_StartsOnDashboard) {
    OnboardingStorage::setOnboardingSeen();
    HomePage* page = start();
    page->selectPage(9);
    auth()->set(AuthUnauthenticated{});
    settle();

    // The second page is built in the same process with the same preferences, so index 9 would
    // come back if sign-out had left it saved.
    HomePage* next = start();

    EXPECT_EQ(next->selectedIndex(), 0);
    EXPECT_TRUE(next->menuHistory().isEmpty());
}

TEST_F(HomePageTest, FirstShow_OffersAppUpdateOnce) {
    int checks = 0;
    HomeShellSlots::instance().checkAppUpdate = [&](QWidget*) { ++checks; };
    start();
    // The change to the tablet layout must not count as a first show.
    resize(800);
    EXPECT_EQ(checks, 1);
}

TEST_F(HomePageTest, PageHolders_ProvidedToPagesBelow) {
    // The holder is provided on the page widget and owned by it, so it goes when the page does.
    HomeShellSlots::instance().pageHolders
        << [](QWidget* page) { Scope::provide<SchoolCubit>(page, new SchoolCubit(page)); };
    HomePage* page = start();
    // A lookup from the page finds the nearest holder, while nullptr gives the root one. Equal
    // pointers would mean the page had fallen through to the shared root holder.
    EXPECT_NE(Scope::of<SchoolCubit>(page->router()->currentPage()), Scope::of<SchoolCubit>(nullptr));
}

}  // namespace
