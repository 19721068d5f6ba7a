// Every list page of every demo role follows the changes of its records, against the demo back end
// and its data: each entry of the role's menus, and each other tab of it, is opened as the user
// opens it; every list view then on screen (tables, lists, card columns) must be kept up to date
// by a follower of its own or of a parent, and every list the page read as it opened must be
// followed by one (ListFollowAudit). A page or tab added without it fails here by name.
#include "support/demo_walk_parts.h"
#include "support/app_run.h"
#include "support/demo_menu_walk.h"
#include "support/demo_page_walk.h"
#include "support/demo_server_process.h"
#include "support/list_follow_audit.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QMainWindow>
#include <QTemporaryDir>

#include <cstdio>

namespace {

class DemoListFollowTest : public ::testing::TestWithParam<DemoAccount::Role>, protected DemoWalkParts {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start()) << server.output().toStdString();
        AppRun::begin(server.baseUrl());
    }
    void TearDown() override { AppRun::end(window); }

    // What is on screen now, with what was read since the last look.
    void look(const QString& where) {
        waitUntilQuiet(server);
        const QStringList reads = server.reads();
        DemoPageWalk::eachShownWindow([&](QWidget* top) {
            for (const QString& view : ListFollowAudit::unfollowedViews(top))
                problems << where + QStringLiteral(" : liste non suivie ") + view;
        });
        for (const QString& read : ListFollowAudit::unfollowedReads(reads))
            problems << where + QStringLiteral(" : lecture non suivie ") + read;
        std::printf("%s : suit %s\n", qPrintable(where),
                    qPrintable(ListFollowAudit::followedCollections().join(QStringLiteral(", "))));
        server.clearReads();
    }

    QStringList problems;
};

TEST_P(DemoListFollowTest, EveryMenuPageAndTab_EveryListShownAndReadIsFollowed) {
    ASSERT_TRUE(pages.signIn(DemoAccounts::of(GetParam())));
    waitUntilQuiet(server);
    server.clearReads();
    pages.eachMenuPage(MenuSurface::sidebar, problems,
                       [&](const MenuEntry&, const QPointer<QWidget>& page, const QString& where) {
                           look(where);
                           if (page)
                               DemoPageWalk::eachOtherTab(page, [&](const QString& tab) {
                                   look(where + QStringLiteral(" / onglet « ") + tab + QStringLiteral(" »"));
                               });
                           DemoPageWalk::closeDialogs();
                           waitUntilQuiet(server);
                           server.clearReads();  // the first tab shown again reads nothing new
                       });
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Roles, DemoListFollowTest,
                         ::testing::Values(DemoAccount::Role::administrator, DemoAccount::Role::cashier,
                                           DemoAccount::Role::teacher, DemoAccount::Role::student,
                                           DemoAccount::Role::superAdministrator),
                         DemoPageWalk::roleName);

}  // namespace
