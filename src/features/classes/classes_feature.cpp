#include "features/classes/classes_feature.h"

#include "features/classes/presentation/flow/home_super_admin_section_selector.h"
#include "features/classes/presentation/flow/super_admin_section_flow_handler.h"
#include "shell/home_shell_slots.h"

namespace ClassesFeature {

void registerAll() {
    HomeShellSlots& shell = HomeShellSlots::instance();
    shell.superAdminSectionFlow = [](QWidget* content) { return new SuperAdminSectionFlowHandler(content); };
    shell.superAdminSectionSelector = [] { return new HomeSuperAdminSectionSelector; };
}

}  // namespace ClassesFeature
