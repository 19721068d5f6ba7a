// The classes feature's start-up registration: the super admin's section flow and selector.
#include "features/classes/classes_feature.h"
#include "features/classes/presentation/flow/super_admin_section_flow_handler.h"
#include "shell/home_shell_slots.h"

#include <gtest/gtest.h>

#include <QLabel>

#include <memory>

TEST(ClassesFeature, RegisterAll_FillsTheSuperAdminSectionSlots) {
    ClassesFeature::registerAll();
    HomeShellSlots& shell = HomeShellSlots::instance();
    ASSERT_TRUE(shell.superAdminSectionFlow && shell.superAdminSectionSelector);
    std::unique_ptr<QWidget> sections(shell.superAdminSectionFlow(new QLabel));
    EXPECT_TRUE(qobject_cast<SuperAdminSectionFlowHandler*>(sections.get()));
    // The built widget is destroyed before the slots are emptied. The slots are a process-wide
    // singleton, so resetting them keeps this registration from reaching later tests; the
    // unique_ptr frees the flow widget that the slot returned.
    sections.reset();
    shell.reset();
}
