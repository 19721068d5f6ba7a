#include "features/schools/schools_feature.h"

#include "core/local/sync_coordinator.h"
#include "shell/agent_permissions.h"
#include "shell/home_shell_slots.h"
#include "shell/menu_helper.h"
#include "shell/school_flow_rights.h"
#include "features/schools/presentation/flow/home_school_degree_info.h"
#include "features/schools/presentation/flow/home_school_flow_handler.h"
#include "features/classes/presentation/flow/home_super_admin_section_selector.h"
#include "features/classes/presentation/flow/super_admin_section_flow_handler.h"
#include "features/schools/presentation/widgets/degree_school_scope_handler.h"

namespace SchoolsFeature {

void registerAll() {
    HomeShellSlots& shell = HomeShellSlots::instance();
    shell.schoolFlow = [](QWidget* content) { return new HomeSchoolFlowHandler(content); };
    shell.degreeSchoolScope = [](QWidget* content, std::function<void()> onScopeChanged) {
        return new DegreeSchoolScopeHandler(content, std::move(onScopeChanged));
    };
    // The offline layer replays and counts the writes of the degree school on view.
    DegreeSchoolScopeHandler::activeScopeSink() = [](std::optional<QString> activeKey, QStringList allKeys) {
        SyncCoordinator::instance().setActiveScope(std::move(activeKey), std::move(allKeys));
    };
    shell.superAdminSectionFlow = [](QWidget* content) { return new SuperAdminSectionFlowHandler(content); };
    shell.schoolDegreeInfo = [] { return new HomeSchoolDegreeInfo; };
    shell.superAdminSectionSelector = [] { return new HomeSuperAdminSectionSelector; };

    SchoolFlowRights& rights = SchoolFlowRights::instance();
    rights.isStudent = []() -> QCoro::Task<bool> { co_return MenuHelper::isStudent(); };
    rights.isSuperAdmin = []() -> QCoro::Task<bool> { co_return MenuHelper::isSuperAdmin(); };
    rights.restrictedToAssignments = []() -> QCoro::Task<bool> { co_return MenuHelper::restrictedToAssignments(); };
    rights.canCreateSchool = []() -> QCoro::Task<bool> { co_return MenuHelper::canCreateSchool(); };
    rights.canManageDegreeSchools = []() -> QCoro::Task<bool> {
        co_return AgentPermissions::load().canManageDegreeSchools();
    };
}

}  // namespace SchoolsFeature
