// The school feature's start-up registration: the home shell's wrappers and header blocks, and
// the role answers of the school screens.
#include "shell/home_shell_slots.h"
#include "shell/school_flow_rights.h"
#include "features/schools/presentation/flow/home_school_flow_handler.h"
#include "features/classes/presentation/flow/super_admin_section_flow_handler.h"
#include "features/schools/schools_feature.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QLabel>

#include <memory>

TEST(SchoolsFeature, RegisterAll_FillsTheShellSlotsAndTheRoleAnswers) {
    SchoolsFeature::registerAll();
    HomeShellSlots& shell = HomeShellSlots::instance();
    ASSERT_TRUE(shell.schoolFlow && shell.degreeSchoolScope && shell.superAdminSectionFlow);
    ASSERT_TRUE(shell.schoolDegreeInfo && shell.superAdminSectionSelector);
    std::unique_ptr<QWidget> wrapped(shell.schoolFlow(new QLabel));
    EXPECT_TRUE(qobject_cast<HomeSchoolFlowHandler*>(wrapped.get()));
    wrapped.reset();
    std::unique_ptr<QWidget> sections(shell.superAdminSectionFlow(new QLabel));
    EXPECT_TRUE(qobject_cast<SuperAdminSectionFlowHandler*>(sections.get()));
    sections.reset();
    // Without a signed-in user nobody is a student or may create a school.
    EXPECT_FALSE(TestSupport::await(SchoolFlowRights::student()));
    EXPECT_FALSE(TestSupport::await(SchoolFlowRights::mayCreateSchool()));
    shell.reset();
    SchoolFlowRights::instance().reset();
}
