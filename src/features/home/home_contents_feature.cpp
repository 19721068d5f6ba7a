/*
 * Connects the home contents to the shell through shared registries: the three pages of the home
 * menu, the role and shortcut hooks, the counts holder and the school year loader. What is stored
 * are callbacks, so pages, widgets and requests come into being only when the shell or another
 * caller invokes them. The pages navigate through callbacks made before the page itself exists,
 * tied to it by a shared guard.
 */
#include "features/home/home_contents_feature.h"

#include "features/academic/data/datasources/current_school_year_remote_datasource.h"
#include "features/home/presentation/pages/dashboard_page.h"
#include "features/home/presentation/pages/student_home_content.h"
#include "features/home/presentation/pages/teacher_home_content.h"
#include "features/home/presentation/state/dashboard_stats_cubit.h"
#include "features/home/presentation/widgets/home_content_router.h"
#include "features/home/presentation/widgets/home_quick_shortcuts.h"
#include "shell/agent_permissions.h"
#include "shell/home_content_hooks.h"
#include "shell/home_menu_navigator.h"
#include "shell/home_shell_slots.h"
#include "shell/shell_registry.h"

#include "core/state/scope.h"
#include "core/utils/api_context_ids.h"

#include <QPointer>

#include <memory>

namespace {

// A page's menu callback goes through the shell's navigator above that page; the page exists only
// once constructed, so the callback reaches it through a guard filled right after.
using PageGuard = std::shared_ptr<QPointer<QWidget>>;

// The lambda shares ownership of the guard, not of the page. Once the page is destroyed the
// QPointer reads null and a late call does nothing, as does an index that matches no menu.
HomeMenuCallback navigatorFrom(const PageGuard& page, HomeNavAction action = HomeNavAction::none) {
    return [page, action](int menuIndex) {
        const std::optional<MenuId> menu = MenuIds::fromIndex(menuIndex);
        if (*page && menu) HomeMenuNavigator::go(page->data(), *menu, action);
    };
}

void registerPages() {
    // Registered without a variant, unlike the student and teacher pages below.
    ShellRegistry::registerPage(MenuId::home, [](const HomeRouteContext& context) -> QWidget* {
        auto guard = std::make_shared<QPointer<QWidget>>();
        auto* page = new DashboardPage(context.isSuperAdmin, std::nullopt, navigatorFrom(guard));
        *guard = page;
        return page;
    });
    ShellRegistry::registerPage(
        MenuId::home,
        [](const HomeRouteContext&) -> QWidget* {
            auto guard = std::make_shared<QPointer<QWidget>>();
            // The second callback carries a tab request: it builds a navigator with that action at
            // the moment of the call and goes to the mySituation menu, so the menu change and the
            // requested tab travel together.
            auto* page = new StudentHomeContent(navigatorFrom(guard), [guard](HomeNavAction tab) {
                navigatorFrom(guard, tab)(MenuIds::index(MenuId::mySituation));
            });
            *guard = page;
            return page;
        },
        HomePageVariant::student);
    ShellRegistry::registerPage(
        MenuId::home,
        [](const HomeRouteContext&) -> QWidget* {
            auto guard = std::make_shared<QPointer<QWidget>>();
            auto* page = new TeacherHomeContent(navigatorFrom(guard));
            *guard = page;
            return page;
        },
        HomePageVariant::teacher);
}

void registerHooks() {
    HomeContentHooks& hooks = HomeContentHooks::instance();
    // The body has no co_await, so the flags are ready as soon as the call returns. The dashboard
    // relies on quick answers like this to choose its layout before building any cards.
    hooks.loadRoleFlags = []() -> QCoro::Task<HomeRoleFlags> {
        const AgentPermissions permissions = AgentPermissions::load();
        co_return HomeRoleFlags{permissions.isRhOnly(), AgentPermissions::isFinanceOnlyAgent(permissions.roleNames)};
    };
    hooks.quickShortcuts = [](HomeShortcutStrip strip, QWidget* parent) -> QWidget* {
        // There is no default branch, so a compiler with switch warnings on can point out a strip
        // added to the enum but not handled here. The null after the switch covers any other
        // value.
        switch (strip) {
            case HomeShortcutStrip::dashboard:
                return HomeQuickShortcuts::dashboard(parent);
            case HomeShortcutStrip::teacherHome:
                return HomeQuickShortcuts::teacherHome(parent);
            case HomeShortcutStrip::classes:
                return HomeQuickShortcuts::classes(parent);
            case HomeShortcutStrip::levels:
                return HomeQuickShortcuts::levels(parent);
            case HomeShortcutStrip::options:
                return HomeQuickShortcuts::options(parent);
            case HomeShortcutStrip::agents:
                return HomeQuickShortcuts::agents(parent);
            case HomeShortcutStrip::payments:
                return HomeQuickShortcuts::payments(parent);
            case HomeShortcutStrip::maxCourses:
                return HomeQuickShortcuts::maxCourses(parent);
            case HomeShortcutStrip::studyHours:
                return HomeQuickShortcuts::studyHours(parent);
            case HomeShortcutStrip::teacherHours:
                return HomeQuickShortcuts::teacherHours(parent);
            case HomeShortcutStrip::announcements:
                return HomeQuickShortcuts::announcements(parent);
            case HomeShortcutStrip::calendar:
                return HomeQuickShortcuts::calendar(parent);
            case HomeShortcutStrip::schedules:
                return HomeQuickShortcuts::schedules(parent);
            case HomeShortcutStrip::teacherCourses:
                return HomeQuickShortcuts::teacherCourses(parent);
        }
        return nullptr;
    };
    // One counts holder per home page, so the counts survive menu changes.
    HomeShellSlots::instance().pageHolders
        << [](QWidget* homePage) { Scope::provide<DashboardStatsCubit>(homePage, new DashboardStatsCubit(homePage)); };
}

}  // namespace

namespace HomeContentsFeature {

void registerSchoolYearLoader() {
    // The dashboard's counts and the screens that filter by school year ask the server for the
    // current one when they have none of their own.
    ApiContextIds::setCurrentSchoolYearLoader([]() -> QCoro::Task<std::optional<RecordIdentity>> {
        // A local of the coroutine, so it lives in the coroutine's frame until the awaited request
        // has ended.
        const CurrentSchoolYearRemoteDataSource remote;
        // A failed request is not caught here: the exception reaches whoever awaits the loader.
        const SchoolYearModel year = co_await remote.getCurrentSchoolYear();
        // Both the numeric id and the uuid are passed on, which leaves the caller free to use
        // either form.
        co_return RecordIdentity{year.id, year.uuid};
    });
}

// Must run before the first HomePage is built, because that page goes through pageHolders in its
// constructor and does not look again.
void registerAll() {
    registerSchoolYearLoader();
    registerPages();
    // This step appends to pageHolders instead of replacing an entry, so a second run would give
    // every later home page two counts holders.
    registerHooks();
}

}  // namespace HomeContentsFeature
