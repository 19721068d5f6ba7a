// The wheel over every page and every create form of the app, against the demo back end and its
// data: every role's menus (and each tab and "+" form of their pages) at 1280 px, the
// administrator's through the phone's drawer at 390 px, and a school's detail as the super
// administrator at both widths. Turned over a combo box, spin box, date or time field that the
// user did not click, the wheel changes nothing and sends nothing; in each "+" form, turned over a
// combo box the user has just chosen an entry in (it keeps the focus of that click), the wheel
// leaves the choice as it is.
#include "support/app_run.h"
#include "support/demo_menu_walk.h"
#include "support/demo_page_walk.h"
#include "support/demo_server_process.h"
#include "support/test_support.h"
#include "support/wheel_audit.h"

#include "core/widgets/tailwind_data_table.h"
#include "shell/menu_id.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMainWindow>
#include <QPointer>
#include <QTableView>
#include <QTest>

#include <cstdio>

namespace {

QString serverBinary() { return QStringLiteral(VELTRA_DEMO_SERVER_BINARY); }

class DemoWheelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start()) << server.output().toStdString();
        AppRun::begin(server.baseUrl());
    }
    void TearDown() override { AppRun::end(window); }

    void signIn(DemoAccount::Role role) { ASSERT_TRUE(pages.signIn(DemoAccounts::of(role))); }
    static void click(QWidget* w) { DemoPageWalk::click(w); }

    // The wheel over every field on screen (the window and its dialogs); what changed, and what
    // was sent meanwhile, go to `problems` under `where`.
    int audit(const QString& where) {
        int turned = 0;
        const QStringList sent = pages.writesDuring([&] {
            server.clearReads();
            DemoPageWalk::eachShownWindow([&](QWidget* top) {
                const WheelAudit::Result result = WheelAudit::turnOverFields(top);
                turned += result.turnedOver;
                for (const QString& line : result.changed) problems << where + QStringLiteral(" : ") + line;
            });
        });
        // A write is the wheel's doing; a read may be a list's own background copy (its next page),
        // so reads are told, and a value the wheel changed fails above.
        DemoPageWalk::reportWrites(sent, where, problems);
        if (const QStringList reads = server.reads(); !reads.isEmpty())
            std::printf("%s : lectures pendant la molette %s\n", qPrintable(where), qPrintable(reads.join(u' ')));
        return turned;
    }

    // The form windows on screen (a dialog over the main window): each combo box chosen in, then
    // the wheel over it. The choices may read (a level's options); they never write.
    int auditAfterChoice(const QString& where) {
        int turned = 0;
        const QStringList sent = pages.writesDuring([&] {
            DemoPageWalk::eachShownWindow(
                [&](QWidget* top) {
                    const WheelAudit::Result result = WheelAudit::turnOverAfterChoice(top);
                    turned += result.turnedOver;
                    for (const QString& line : result.changed) problems << where + QStringLiteral(" : ") + line;
                },
                &window);
        });
        DemoPageWalk::reportWrites(sent, where, problems);
        return turned;
    }

    // Each other tab of each tab bar of `page`, the wheel over each.
    int auditTabs(QWidget* page, const QString& where) {
        int turned = 0;
        DemoPageWalk::eachOtherTab(page, [&](const QString& tab) {
            turned += audit(where + QStringLiteral(" / onglet « ") + tab + QStringLiteral(" »"));
        });
        return turned;
    }

    // The app bar's "+" of the page shown, pressed: the form it opens (a dialog or the page's own
    // form) is audited, for each kind it offers first (a movement's type), then closed.
    int auditCreateForm(int index, const QString& where) {
        // The "+" gated by the user's rights, or the plain one of the pages every user of the menu may fill.
        QAbstractButton* add = DemoPageWalk::appBarAdd(index);
        if (!add) return 0;
        click(add);
        waitUntilQuiet(server);
        int turned = audit(where + QStringLiteral(" (formulaire « + »)"));
        turned += auditAfterChoice(where + QStringLiteral(" (formulaire « + », après un choix)"));
        pages.eachFormKind([&](const QString& kind) {
            turned += audit(where + QStringLiteral(" (formulaire « + », ") + kind + u')');
        });
        DemoPageWalk::closeDialogs();
        return turned;
    }

    // Every entry of `surface`: its page, its tabs (when asked) and its "+" form.
    int auditMenus(MenuSurface surface, bool withTabs) {
        int turned = 0;
        pages.eachMenuPage(
            surface, problems,
            [&](const MenuEntry& entry, const QPointer<QWidget>& page, const QString& where) {
                int onPage = audit(where);
                if (withTabs && page) onPage += auditTabs(page, where);
                onPage += auditCreateForm(entry.menuIndex, where);
                std::printf("%s : %d champs\n", qPrintable(where), onPage);
                turned += onPage;
            },
            {.surfaceInName = true});
        return turned;
    }

    QTemporaryDir dataDir;
    DemoServerProcess server{serverBinary(), dataDir.path()};
    QMainWindow window;
    DemoMenuWalk walk{window};
    DemoPageWalk pages{window, walk, server};
    QStringList problems;
};

class DemoWheelRoleTest : public DemoWheelTest, public ::testing::WithParamInterface<DemoAccount::Role> {};

TEST_P(DemoWheelRoleTest, EveryPageTabAndCreateForm_TheWheelChangesAndSendsNothing) {
    const DemoAccount::Role role = GetParam();
    ASSERT_NO_FATAL_FAILURE(signIn(role));
    int turned = auditMenus(MenuSurface::sidebar, true);
    // The phone's forms stack their fields: the administrator's, through the drawer.
    if (role == DemoAccount::Role::administrator) turned += auditMenus(MenuSurface::drawer, false);
    std::printf("molette tournée sur %d champs\n", turned);
    if (role != DemoAccount::Role::student) {  // the student's pages hold no such field
        EXPECT_GT(turned, 0);
    }
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Roles, DemoWheelRoleTest,
                         ::testing::Values(DemoAccount::Role::administrator, DemoAccount::Role::cashier,
                                           DemoAccount::Role::teacher, DemoAccount::Role::student,
                                           DemoAccount::Role::superAdministrator),
                         DemoPageWalk::roleName);

TEST_F(DemoWheelTest, SuperAdministrator_SchoolDetail_TheWheelChangesAndSendsNothing) {
    ASSERT_NO_FATAL_FAILURE(signIn(DemoAccount::Role::superAdministrator));
    QWidget* schools = nullptr;
    for (const MenuEntry& entry : walk.entries(MenuSurface::sidebar))
        if (entry.menuIndex == MenuIds::index(MenuId::schools)) schools = walk.open(entry);
    ASSERT_TRUE(schools) << ScreenState::describe().toStdString();
    TailwindDataTable* table = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            table = ScreenState::shown<TailwindDataTable>(QStringLiteral("schoolsTable"));
            return table && table->model()->rowCount() > 0;
        },
        30'000));
    QTest::mouseClick(table->view()->viewport(), Qt::LeftButton, {},
                      table->view()->visualRect(table->model()->index(0, 1)).center());
    ASSERT_TRUE(ScreenState::waitFor(QStringLiteral("schoolDetail"), 30'000));
    for (const int width : {1280, 390}) {
        window.resize(width, 900);
        QApplication::processEvents();
        EXPECT_GT(audit(QStringLiteral("%1 px, détail d'une école").arg(width)), 0) << width;
    }
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

}  // namespace
