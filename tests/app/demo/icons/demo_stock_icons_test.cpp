// The app's icon pack everywhere: every role's pages against the demo back end (each entry of its
// sidebar at 1280 px, each tab, the "+" form, the class, course, student and agent details with
// their tabs, the student import dialog, the student's course detail) show no stock icon of the
// widget style (see StockIconAudit). Each page also offers one add action: a page under an app-bar
// "+" shows no other button for the same action.
#include "support/app_run.h"
#include "support/demo_menu_walk.h"
#include "support/demo_server_process.h"
#include "support/page_details.h"
#include "support/stock_icon_audit.h"
#include "support/test_support.h"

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
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <cstdio>

namespace {

using Role = DemoAccount::Role;

QString serverBinary() { return QStringLiteral(VELTRA_DEMO_SERVER_BINARY); }

void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

class DemoStockIconsTest : public ::testing::TestWithParam<Role> {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start()) << server.output().toStdString();
        AppRun::begin(server.baseUrl());
        window.resize(1280, 900);
        window.show();
        TestSupport::await(AppMain::startUp(&window));
        // Under the app's style, applied by the start-up, before any page asks it for an icon.
        ASSERT_TRUE(StockIconAudit::install());
        ASSERT_TRUE(walk.signIn(DemoAccounts::of(GetParam())));
        if (QWidget* later = ScreenState::waitFor(QStringLiteral("laterButton"), 2'000)) click(later);
    }
    void TearDown() override {
        closeDialogs();
        StockIconAudit::uninstall();
        AppRun::end(window);
    }

    // What the windows show once the server has answered.
    void check(const QString& where) {
        waitUntilQuiet(server);
        for (const QString& line : StockIconAudit::shownOnScreen()) problems << where + QStringLiteral(" : ") + line;
        ++checked;
    }

    // The app bar's "+" of the page shown (gated by the user's rights or not), when it shows one.
    static QAbstractButton* appBarAdd(int index) {
        if (auto* gated = ScreenState::shown<PermissionGatedCreateAction>(
                QStringLiteral("permissionGatedCreateAction_%1").arg(index)))
            return gated->button() && gated->button()->isVisible() ? gated->button() : nullptr;
        return ScreenState::shown<QAbstractButton>(QStringLiteral("homeAddAction_%1").arg(index));
    }

    // No second button for the app bar's "+" of the page shown.
    void checkOneAddAction(int index, const QString& where) {
        QAbstractButton* add = appBarAdd(index);
        if (!add) return;
        const QString tip = add->toolTip();
        if (tip.isEmpty()) return;
        QStringList others;
        for (QAbstractButton* b : window.findChildren<QAbstractButton*>())
            if (b != add && b->isVisible() && (b->toolTip() == tip || b->text() == tip)) others << b->objectName();
        if (!others.isEmpty())
            problems << where + QStringLiteral(" : « ") + tip + QStringLiteral(" » offert aussi par ") +
                            others.join(QStringLiteral(", "));
    }

    void closeDialogs() {
        for (int round = 0; round < 5 && QApplication::activeModalWidget(); ++round) {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->reject();
            else
                QApplication::activeModalWidget()->close();
            QApplication::processEvents();
        }
    }

    // Each other tab of the tab bars of `page`.
    void checkTabs(QWidget* page, const QString& where) {
        for (QTabBar* bar : page->findChildren<QTabBar*>()) {
            QPointer<QTabBar> guard(bar);
            if (!bar->isVisible()) continue;
            const int first = bar->currentIndex();
            for (int tab = 0; guard && tab < bar->count(); ++tab) {
                if (tab == first || !bar->isTabEnabled(tab) || !bar->isTabVisible(tab)) continue;
                bar->setCurrentIndex(tab);
                TestSupport::waitUntil([&] { return !ScreenState::busy(page); }, 20'000);
                check(where + QStringLiteral(" / onglet « ") + bar->tabText(tab).remove(u'&') + QStringLiteral(" »"));
            }
            if (guard) bar->setCurrentIndex(first);
        }
    }

    void checkCreateForm(int index, const QString& where) {
        QAbstractButton* add = appBarAdd(index);
        if (!add) return;
        click(add);
        check(where + QStringLiteral(" (formulaire « + »)"));
        closeDialogs();
    }

    // The details the user opens from this page (a class, a course, a student, an agent) and their tabs.
    void checkDetails(int index, const QString& where) {
        for (const PageDetail& detail : PageDetails::of(GetParam(), index)) {
            QWidget* page = detail.open(walk);
            if (!page) {
                problems << where + QStringLiteral(" : ") + detail.name + QStringLiteral(" introuvable");
                continue;
            }
            TestSupport::waitUntil([&] { return !ScreenState::busy(page); }, 20'000);
            check(where + QStringLiteral(" / ") + detail.name);
            for (const PageDetail& tab : PageDetails::otherTabs(detail))
                if (QWidget* shown = tab.open(walk)) {
                    TestSupport::waitUntil([&] { return !ScreenState::busy(shown); }, 20'000);
                    check(where + QStringLiteral(" / ") + detail.name + QStringLiteral(" / ") + tab.name);
                }
        }
    }

    // The dialogs a page opens from its own buttons.
    void checkPageDialogs(int index, const QString& where) {
        if (index == MenuIds::index(MenuId::students)) {
            auto* import = ScreenState::waitFor<QPushButton>(QStringLiteral("studentsImportButton"), 10'000);
            if (!import) return;
            click(import);
            if (!ScreenState::waitFor(QStringLiteral("studentImportDialog"), 10'000)) {
                problems << where + QStringLiteral(" : dialogue d'import introuvable");
                return;
            }
            check(where + QStringLiteral(" (« Importer Excel »)"));
            if (auto* template_ = ScreenState::shown<QPushButton>(QStringLiteral("downloadTemplateButton"))) {
                click(template_);
                if (ScreenState::waitFor(QStringLiteral("templateCsvEntry"), 10'000))
                    check(where + QStringLiteral(" (« Télécharger le modèle »)"));
                else
                    problems << where + QStringLiteral(" : choix du modèle introuvable");
            }
            closeDialogs();
        }
        if (GetParam() == Role::student && index == MenuIds::index(MenuId::mySituation)) {
            // Its courses tab, then the first course.
            bool found = false;
            for (QTabBar* bar : window.findChildren<QTabBar*>())
                for (int t = 0; bar->isVisible() && !found && t < bar->count(); ++t)
                    if (bar->tabText(t).remove(u'&').contains(QStringLiteral("Cours"))) {
                        bar->setCurrentIndex(t);
                        found = true;
                    }
            if (!found) {
                problems << where + QStringLiteral(" : pas d'onglet des cours");
                return;
            }
            auto* table = ScreenState::waitFor<QTableView>(QStringLiteral("studentCoursesTable"), 20'000);
            if (!table || !TestSupport::waitUntil([&] { return table->model()->rowCount() > 0; }, 20'000)) {
                problems << where + QStringLiteral(" : aucun cours à ouvrir");
                return;
            }
            // The first course's row (the study domains' banners span the table's width).
            int row = 0;
            while (row < table->model()->rowCount() && table->columnSpan(row, 0) > 1) ++row;
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                              table->visualRect(table->model()->index(row, 0)).center());
            QWidget* detail = ScreenState::waitFor(QStringLiteral("studentCourseDetail"), 20'000);
            if (detail) TestSupport::waitUntil([&] { return !ScreenState::busy(detail); }, 20'000);
            if (!detail) {
                problems << where + QStringLiteral(" : détail du cours introuvable");
                return;
            }
            check(where + QStringLiteral(" / détail d'un cours"));
        }
    }

    QTemporaryDir dataDir;
    DemoServerProcess server{serverBinary(), dataDir.path()};
    QMainWindow window;
    DemoMenuWalk walk{window};
    QStringList problems;
    int checked = 0;
};

TEST_P(DemoStockIconsTest, EveryPageTabFormAndDetail_NoStockIconAndOneAddAction) {
    for (const MenuEntry& entry : walk.entries(MenuSurface::sidebar)) {
        const QString where =
            QStringLiteral("menu %1 (%2)").arg(entry.menuIndex).arg(HomeContentRouter::pageName(entry.menuIndex));
        QPointer<QWidget> page = walk.open(entry);
        if (!page) {
            problems << where + QStringLiteral(" : aucune page");
            continue;
        }
        TestSupport::waitUntil([&] { return !page || !ScreenState::busy(page); }, 30'000);
        check(where);
        checkOneAddAction(entry.menuIndex, where);
        if (page) checkTabs(page, where);
        checkCreateForm(entry.menuIndex, where);
        checkPageDialogs(entry.menuIndex, where);
        checkDetails(entry.menuIndex, where);
    }
    std::printf("%d écrans regardés\n", checked);
    EXPECT_GT(checked, 3);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

std::string roleName(const ::testing::TestParamInfo<Role>& info) {
    static const char* names[] = {"administrator", "teacher", "cashier", "student", "superAdministrator"};
    return names[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Roles, DemoStockIconsTest,
                         ::testing::Values(Role::administrator, Role::teacher, Role::cashier, Role::student,
                                           Role::superAdministrator),
                         roleName);

}  // namespace
