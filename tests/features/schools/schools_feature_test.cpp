// The school feature's start-up registration: the home shell's wrapper and header block, and
// the role answers of the school screens.
#include "core/di/session_hooks.h"
#include "shell/home_shell_slots.h"
#include "shell/shell_registry.h"
#include "shell/school_flow_rights.h"
#include "features/schools/presentation/flow/home_school_flow_handler.h"
#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/schools/schools_feature.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QLabel>

#include <memory>

TEST(SchoolsFeature, RegisterAll_FillsTheShellSlotsAndTheRoleAnswers) {
    SchoolsFeature::registerAll();
    HomeShellSlots& shell = HomeShellSlots::instance();
    ASSERT_TRUE(shell.schoolFlow && shell.degreeSchoolScope);
    ASSERT_TRUE(shell.schoolDegreeInfo);
    std::unique_ptr<QWidget> wrapped(shell.schoolFlow(new QLabel));
    EXPECT_TRUE(qobject_cast<HomeSchoolFlowHandler*>(wrapped.get()));
    wrapped.reset();
    // Without a signed-in user nobody is a student or may create a school.
    EXPECT_FALSE(TestSupport::await(SchoolFlowRights::student()));
    EXPECT_FALSE(TestSupport::await(SchoolFlowRights::mayCreateSchool()));
    shell.reset();
    SchoolFlowRights::instance().reset();
    DegreeSchoolProfileSources::setUsersLookup({});
}

TEST(SchoolsFeature, RegisterAll_PlugsTheSchoolsAndGeographyPagesIntoTheirMenus) {
    SchoolsFeature::registerAll();
    EXPECT_TRUE(ShellRegistry::isRegistered(MenuId::schools));
    EXPECT_TRUE(ShellRegistry::isRegistered(MenuId::cities));
    // The account pages reach the real-time channel through the session hooks.
    EXPECT_TRUE(static_cast<bool>(SessionHooks::instance().subscribeUserChannel));
    ShellRegistry::clear();
    SessionHooks::instance().reset();
    HomeShellSlots::instance().reset();
    SchoolFlowRights::instance().reset();
    DegreeSchoolProfileSources::setUsersLookup({});
}
