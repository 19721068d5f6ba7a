// The wheel over every page and every create form of the app, against the demo back end and its
// data: every role's menus (and each tab and "+" form of their pages) at 1280 px, the
// administrator's through the phone's drawer at 390 px, and a school's detail as the super
// administrator at both widths. Turned over a combo box, spin box, date or time field that the
// user did not click, the wheel changes nothing and sends nothing; in each "+" form, turned over a
// combo box the user has just chosen an entry in (it keeps the focus of that click), the wheel
// leaves the choice as it is.
#include "support/app_run.h"
#include "support/demo_menu_walk.h"
#include "support/demo_server_process.h"
#include "support/test_support.h"
#include "support/wheel_audit.h"

#include "app/app_main.h"
#include "core/widgets/tailwind_data_table.h"
#include "features/home/presentation/widgets/home_content_router.h"
#include "features/home/presentation/widgets/permission_gated_create_action.h"
#include "shell/menu_id.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QPointer>
#include <QRegularExpression>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>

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

    void signIn(DemoAccount::Role role) {
        window.resize(1280, 900);
        window.show();
        TestSupport::await(AppMain::startUp(&window));
        ASSERT_TRUE(walk.signIn(DemoAccounts::of(role)));
        // The offer of a newer version, put off.
        if (QWidget* later = ScreenState::waitFor(QStringLiteral("laterButton"), 2'000)) click(later);
    }
    static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

    // The wheel over every field on screen (the window and its dialogs); what changed, and what
    // was sent meanwhile, go to `problems` under `where`.
    int audit(const QString& where) {
        waitUntilQuiet(server);
        server.clearWrites();
        server.clearReads();
        int turned = 0;
        QList<QPointer<QWidget>> tops;
        for (QWidget* top : QApplication::topLevelWidgets()) tops << top;
        for (const QPointer<QWidget>& top : std::as_const(tops)) {
            // a change on one window can close another (that one is reported)
            if (!top || !top->isVisible() || top->windowType() == Qt::ToolTip || top->windowType() == Qt::Popup)
                continue;
            const WheelAudit::Result result = WheelAudit::turnOverFields(top);
            turned += result.turnedOver;
            for (const QString& line : result.changed) problems << where + QStringLiteral(" : ") + line;
        }
        waitUntilQuiet(server);
        // A write is the wheel's doing; a read may be a list's own background copy (its next page),
        // so reads are told, and a value the wheel changed fails above.
        const QStringList sent = server.writes();
        if (!sent.isEmpty())
            problems << where + QStringLiteral(" : écritures envoyées ") + sent.join(QStringLiteral(", "));
        if (const QStringList reads = server.reads(); !reads.isEmpty())
            std::printf("%s : lectures pendant la molette %s\n", qPrintable(where), qPrintable(reads.join(u' ')));
        return turned;
    }

    // The form windows on screen (a dialog over the main window): each combo box chosen in, then
    // the wheel over it. The choices may read (a level's options); they never write.
    int auditAfterChoice(const QString& where) {
        waitUntilQuiet(server);
        server.clearWrites();
        int turned = 0;
        QList<QPointer<QWidget>> tops;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != &window) tops << top;
        for (const QPointer<QWidget>& top : std::as_const(tops)) {
            if (!top || !top->isVisible() || top->windowType() == Qt::ToolTip || top->windowType() == Qt::Popup)
                continue;
            const WheelAudit::Result result = WheelAudit::turnOverAfterChoice(top);
            turned += result.turnedOver;
            for (const QString& line : result.changed) problems << where + QStringLiteral(" : ") + line;
        }
        waitUntilQuiet(server);
        if (const QStringList sent = server.writes(); !sent.isEmpty())
            problems << where + QStringLiteral(" : écritures envoyées ") + sent.join(QStringLiteral(", "));
        return turned;
    }

    // Each other tab of each tab bar of `page`, the wheel over each.
    int auditTabs(QWidget* page, const QString& where) {
        int turned = 0;
        for (QTabBar* bar : page->findChildren<QTabBar*>()) {
            QPointer<QTabBar> guard(bar);
            if (!bar->isVisible()) continue;
            const int first = bar->currentIndex();
            for (int tab = 0; guard && tab < bar->count(); ++tab) {
                if (tab == first || !bar->isTabEnabled(tab) || !bar->isTabVisible(tab)) continue;
                bar->setCurrentIndex(tab);
                TestSupport::waitUntil([&] { return !ScreenState::busy(page); }, 20'000);
                turned += audit(where + QStringLiteral(" / onglet « ") + bar->tabText(tab) + QStringLiteral(" »"));
            }
            if (guard) bar->setCurrentIndex(first);
        }
        return turned;
    }

    // The app bar's "+" of the page shown, pressed: the form it opens (a dialog or the page's own
    // form) is audited, for each kind it offers first (a movement's type), then closed.
    int auditCreateForm(int index, const QString& where) {
        // The "+" gated by the user's rights, or the plain one of the pages every user of the menu may fill.
        QAbstractButton* add = nullptr;
        if (auto* action = ScreenState::shown<PermissionGatedCreateAction>(
                QStringLiteral("permissionGatedCreateAction_%1").arg(index)))
            add = action->button() && action->button()->isVisible() ? action->button() : nullptr;
        else
            add = ScreenState::shown<QAbstractButton>(QStringLiteral("homeAddAction_%1").arg(index));
        if (!add) return 0;
        click(add);
        waitUntilQuiet(server);
        int turned = audit(where + QStringLiteral(" (formulaire « + »)"));
        turned += auditAfterChoice(where + QStringLiteral(" (formulaire « + », après un choix)"));
        QStringList kinds;
        for (QWidget* top : QApplication::topLevelWidgets())
            for (QToolButton* tile : top->findChildren<QToolButton*>(QRegularExpression(QStringLiteral("^typeTile_"))))
                if (tile->isVisible()) kinds << tile->objectName();
        for (const QString& kind : std::as_const(kinds)) {
            auto* tile = ScreenState::shown<QToolButton>(kind);
            if (!tile) continue;
            click(tile);
            waitUntilQuiet(server);
            turned += audit(where + QStringLiteral(" (formulaire « + », ") + kind + u')');
        }
        for (int round = 0; round < 5 && QApplication::activeModalWidget(); ++round) {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->reject();
            else
                QApplication::activeModalWidget()->close();
            QApplication::processEvents();
        }
        return turned;
    }

    // Every entry of `surface`: its page, its tabs (when asked) and its "+" form.
    int auditMenus(MenuSurface surface, bool withTabs) {
        int turned = 0;
        for (const MenuEntry& entry : walk.entries(surface)) {
            if (entry.footer || entry.menuIndex == MenuIds::index(MenuId::profile))
                continue;  // the sign-out lies there
            const QString where =
                surfaceName(surface) +
                QStringLiteral(", menu %1 (%2)").arg(entry.menuIndex).arg(HomeContentRouter::pageName(entry.menuIndex));
            QPointer<QWidget> page = walk.open(entry);
            if (!page) {
                problems << where + QStringLiteral(" : aucune page");
                continue;
            }
            TestSupport::waitUntil([&] { return !page || !ScreenState::busy(page); }, 30'000);
            int onPage = audit(where);
            if (withTabs && page) onPage += auditTabs(page, where);
            onPage += auditCreateForm(entry.menuIndex, where);
            std::printf("%s : %d champs\n", qPrintable(where), onPage);
            turned += onPage;
        }
        return turned;
    }

    QTemporaryDir dataDir;
    DemoServerProcess server{serverBinary(), dataDir.path()};
    QMainWindow window;
    DemoMenuWalk walk{window};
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
    if (role != DemoAccount::Role::student) EXPECT_GT(turned, 0);  // the student's pages hold no such field
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

std::string roleName(const ::testing::TestParamInfo<DemoAccount::Role>& info) {
    static const char* names[] = {"administrator", "teacher", "cashier", "student", "superAdministrator"};
    return names[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Roles, DemoWheelRoleTest,
                         ::testing::Values(DemoAccount::Role::administrator, DemoAccount::Role::cashier,
                                           DemoAccount::Role::teacher, DemoAccount::Role::student,
                                           DemoAccount::Role::superAdministrator),
                         roleName);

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
