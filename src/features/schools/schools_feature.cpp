/*
 * Fills hook points owned by other layers with school code: shell slots, session hooks, the page
 * registry, the role questions of the school flow and the lookup of signed-in users. registerAll()
 * mostly stores callbacks, so widgets are built and permissions read when a hook is called, not at
 * start-up. The one live link it makes itself is the relay of registration events from the
 * real-time service to the session events.
 */
#include "features/schools/schools_feature.h"

#include "core/di/session_events.h"
#include "core/di/session_hooks.h"
#include "core/local/structure_prefetch.h"
#include "core/local/sync_coordinator.h"
#include "core/realtime/reverb_service.h"
#include "core/state/scope.h"
#include "core/utils/json_parse.h"
#include "features/auth/presentation/state/auth_bloc.h"
#include "features/auth/presentation/state/user_cubit.h"
#include "features/schools/presentation/flow/home_school_degree_info.h"
#include "features/schools/presentation/flow/home_school_flow_handler.h"
#include "features/schools/presentation/flow/home_school_loader.h"
#include "features/schools/presentation/pages/cities_page.h"
#include "features/schools/presentation/pages/schools_page.h"
#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/schools/presentation/widgets/degree_school_scope_handler.h"
#include "shell/agent_permissions.h"
#include "shell/home_shell_slots.h"
#include "shell/menu_helper.h"
#include "shell/school_flow_rights.h"
#include "shell/shell_registry.h"

namespace SchoolsFeature {

void registerAll() {
    HomeShellSlots& shell = HomeShellSlots::instance();
    shell.schoolFlow = [](QWidget* content) { return new HomeSchoolFlowHandler(content); };
    shell.degreeSchoolScope = [](QWidget* content, std::function<void()> onScopeChanged) {
        return new DegreeSchoolScopeHandler(content, std::move(onScopeChanged));
    };
    // The offline layer replays and counts the writes of the degree school on view, and keeps on
    // the device what that section's forms offer.
    DegreeSchoolScopeHandler::activeScopeSink() = [](std::optional<QString> activeKey, QStringList allKeys) {
        // The prefetch gets the key only when it is a UUID; a key such as "12" reaches it as none,
        // while the sync coordinator gets it unchanged. This call has to stay first, because the
        // next one moves activeKey away.
        StructurePrefetch::sectionChosen(JsonParse::isUuid(activeKey) ? activeKey : std::nullopt);
        SyncCoordinator::instance().setActiveScope(std::move(activeKey), std::move(allKeys));
    };
    shell.schoolDegreeInfo = [] { return new HomeSchoolDegreeInfo; };

    // The flow's first reads leave with the sign-in's profile request.
    SessionHooks::instance().warmUpHomeReads = [] { HomeSchoolLoader::warmUp(); };

    // The real-time channel serves the account pages: the user's channel and its registration events.
    SessionHooks::instance().subscribeUserChannel = [](QString userId) -> QCoro::Task<> {
        // userId is a by-value parameter, so it lives in the coroutine frame until the awaited
        // subscription has ended.
        co_await ReverbService::instance().subscribeUserChannel(userId);
    };
    // A function-local static is initialised once, so calling registerAll() again does not connect
    // the signal twice and relay each event two times.
    static const QMetaObject::Connection registrationEvents =
        QObject::connect(&ReverbService::instance(), &ReverbService::schoolRegistrationStatus,
                         &SessionEvents::instance(), &SessionEvents::schoolRegistrationStatus);
    Q_UNUSED(registrationEvents);

    // The super administrator's platform pages.
    ShellRegistry::registerPage(MenuId::schools, [](const HomeRouteContext&) { return new SchoolsPage; });
    ShellRegistry::registerPage(MenuId::cities, [](const HomeRouteContext&) { return new CitiesPage; });

    SchoolFlowRights& rights = SchoolFlowRights::instance();
    // These coroutines await nothing: they wrap a direct answer in the task type the rights
    // expect. The answer is worked out at each call, so nothing is remembered here between two
    // questions.
    rights.isStudent = []() -> QCoro::Task<bool> { co_return MenuHelper::isStudent(); };
    rights.isSuperAdmin = []() -> QCoro::Task<bool> { co_return MenuHelper::isSuperAdmin(); };
    rights.restrictedToAssignments = []() -> QCoro::Task<bool> { co_return MenuHelper::restrictedToAssignments(); };
    rights.canCreateSchool = []() -> QCoro::Task<bool> { co_return MenuHelper::canCreateSchool(); };
    rights.canManageDegreeSchools = []() -> QCoro::Task<bool> {
        co_return AgentPermissions::load().canManageDegreeSchools();
    };
    // The degree-school resolution reads the signed-in user's profile: the session's user first,
    // then the loaded one.
    DegreeSchoolProfileSources::setUsersLookup([](const QWidget* context) {
        // The list holds zero, one or two records. A missing bloc or cubit, or one in another
        // state, adds nothing, and the same person may be listed twice.
        QList<JsonObject> users;
        if (auto* auth = Scope::of<AuthBloc>(context)) {
            if (const auto* s = std::get_if<AuthAuthenticated>(&auth->state())) users << s->user.toJson();
        }
        if (auto* cubit = Scope::of<UserCubit>(context)) {
            if (const auto* s = std::get_if<UserLoaded>(&cubit->state())) users << s->user.toJson();
        }
        return users;
    });
}

}  // namespace SchoolsFeature
