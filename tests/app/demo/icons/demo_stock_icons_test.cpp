// The app's icon pack everywhere: every role's pages against the demo back end (each entry of its
// sidebar at 1280 px, each tab, the "+" form, the class, course, student and agent details with
// their tabs, the student import dialog, the student's course detail) show no stock icon of the
// widget style (see StockIconAudit) and no "Annuler" drawn as the filled action beside it (see
// ButtonLookAudit). Each page also offers one add action: a page under an app-bar "+" shows no
// other button for the same action.
#include "support/app_run.h"
#include "support/button_look_audit.h"
#include "support/demo_menu_walk.h"
#include "support/demo_page_walk.h"
#include "support/demo_server_process.h"
#include "support/stock_icon_audit.h"
#include "support/test_support.h"

#include "shell/menu_id.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>

#include <cstdio>

namespace {

using Role = DemoAccount::Role;

QString serverBinary() { return QStringLiteral(VELTRA_DEMO_SERVER_BINARY); }

void click(QWidget* w) { DemoPageWalk::click(w); }

class DemoStockIconsTest : public ::testing::TestWithParam<Role> {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start()) << server.output().toStdString();
        AppRun::begin(server.baseUrl());
        // Under the app's style, applied by the start-up, before any page asks it for an icon.
        ASSERT_TRUE(pages.signIn(DemoAccounts::of(GetParam()), [] { return StockIconAudit::install(); }));
    }
    void TearDown() override {
        closeDialogs();
        StockIconAudit::uninstall();
        AppRun::end(window);
    }

    // What the windows show once the server has answered.
    void check(const QString& where) {
        waitUntilQuiet(server);
        for (const QString& line : StockIconAudit::shownOnScreen() + ButtonLookAudit::cancelsDrawnAsActionsOnScreen())
            problems << where + QStringLiteral(" : ") + line;
        ++checked;
    }

    // The app bar's "+" of the page shown (gated by the user's rights or not), when it shows one.
    static QAbstractButton* appBarAdd(int index) { return DemoPageWalk::appBarAdd(index); }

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

    static void closeDialogs() { DemoPageWalk::closeDialogs(); }

    // Each other tab of the tab bars of `page`.
    void checkTabs(QWidget* page, const QString& where) {
        DemoPageWalk::eachOtherTab(page, [&](QString tab) {
            check(where + QStringLiteral(" / onglet « ") + tab.remove(u'&') + QStringLiteral(" »"));
        });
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
        pages.eachDetail(
            GetParam(), index, [&](const QString& name) { check(where + QStringLiteral(" / ") + name); },
            [&](const QString& name) {
                problems << where + QStringLiteral(" : ") + name + QStringLiteral(" introuvable");
            },
            20'000);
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
    DemoPageWalk pages{window, walk, server};
    QStringList problems;
    int checked = 0;
};

TEST_P(DemoStockIconsTest, EveryPageTabFormAndDetail_NoStockIconAndOneAddAction) {
    int entriesChecked = 0;
    const int entries = pages.eachMenuPage(
        MenuSurface::sidebar, problems,
        [&](const MenuEntry& entry, const QPointer<QWidget>& page, const QString& where) {
            ++entriesChecked;
            check(where);
            checkOneAddAction(entry.menuIndex, where);
            if (page) checkTabs(page, where);
            checkCreateForm(entry.menuIndex, where);
            checkPageDialogs(entry.menuIndex, where);
            checkDetails(entry.menuIndex, where);
        },
        {.skipFooterAndProfile = false});
    std::printf("%d écrans regardés, pour %d entrées du menu\n", checked, entries);
    // every entry of the role's menu was looked at, whatever the size of that menu
    EXPECT_EQ(entries, int(DemoAccounts::menusOf(GetParam()).sidebar.size()));
    EXPECT_EQ(entriesChecked, entries);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Roles, DemoStockIconsTest,
                         ::testing::Values(Role::administrator, Role::teacher, Role::cashier, Role::student,
                                           Role::superAdministrator),
                         DemoPageWalk::roleName);

}  // namespace
