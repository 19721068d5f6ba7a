// The wheel over every page and every create form of the app, against the demo back end and its
// data: the administrator's menus and their "+" forms at 1280 and 390 px, and a school's detail
// as the super administrator. Turned over a combo box, spin box, date or time field that the user
// did not click, the wheel changes nothing and sends nothing.
#include "support/app_run.h"
#include "support/demo_server_process.h"
#include "support/test_support.h"
#include "support/wheel_audit.h"

#include "app/app_main.h"
#include "app/injection_container.h"
#include "core/di/session_hooks.h"
#include "core/di/startup_hooks.h"
#include "core/network/api_base_url_service.h"
#include "core/realtime/reverb_service.h"
#include "core/storage/onboarding_storage.h"
#include "core/widgets/custom_button.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/tailwind_data_table.h"
#include "features/features.h"
#include "features/home/presentation/pages/home_page.h"
#include "features/home/presentation/widgets/home_content_router.h"
#include "features/home/presentation/widgets/home_desktop_layout.h"
#include "features/home/presentation/widgets/home_desktop_sidebar.h"
#include "features/home/presentation/widgets/home_menu_list.h"
#include "features/home/presentation/widgets/home_tablet_nav_item.h"
#include "features/home/presentation/widgets/permission_gated_create_action.h"
#include "shell/home_menu_navigator.h"
#include "shell/menu_id.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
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
        ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
        InjectionContainer::resetForTests();
        StartupHooks::instance().reset();
        SessionHooks::instance().reset();
        ReverbService::instance().resetForTests();
        OnboardingStorage::setOnboardingSeen();
        Features::registerAll();
    }
    void TearDown() override { AppRun::end(window); }

    template <typename T = QWidget>
    T* shown(const QString& name) const {
        for (QWidget* top : QApplication::topLevelWidgets())
            for (T* w : top->findChildren<T*>(name))
                if (w->isVisible()) return w;
        return nullptr;
    }
    template <typename T = QWidget>
    T* waitFor(const QString& name, int timeoutMs = 20'000) const {
        T* found = nullptr;
        TestSupport::waitUntil([&] { return (found = shown<T>(name)) != nullptr; }, timeoutMs);
        return found;
    }
    static void click(QWidget* w) {
        ASSERT_TRUE(w) << "rien à cliquer";
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }

    void signIn(const QString& email, const QString& password) {
        window.resize(1280, 900);
        window.show();
        TestSupport::await(AppMain::startUp(&window));
        auto* emailField = waitFor<CustomTextField>(QStringLiteral("emailField"));
        ASSERT_TRUE(emailField) << "pas de page de connexion";
        emailField->lineEdit()->setFocus();
        QTest::keyClicks(emailField->lineEdit(), email);
        auto* passwordField = shown<CustomTextField>(QStringLiteral("passwordField"));
        passwordField->lineEdit()->setFocus();
        QTest::keyClicks(passwordField->lineEdit(), password);
        click(shown<CustomButton>(QStringLiteral("signInButton")));
        if (QWidget* next = waitFor(QStringLiteral("degreeSelectionNextButton"), 10'000)) click(next);
        ASSERT_TRUE(waitFor(QStringLiteral("homePage")));
    }
    // The offer of a newer version, put off.
    void putOffUpdate() {
        if (QWidget* later = waitFor(QStringLiteral("laterButton"), 3'000)) click(later);
    }
    // The first row of a shown table, clicked as the user does.
    void clickFirstRow(const QString& name) {
        TailwindDataTable* table = nullptr;
        ASSERT_TRUE(TestSupport::waitUntil(
            [&] {
                table = shown<TailwindDataTable>(name);
                return table && table->model()->rowCount() > 0;
            },
            30'000))
            << name.toStdString() << " ; " << screen().toStdString();
        QTest::mouseClick(table->view()->viewport(), Qt::LeftButton, {},
                          table->view()->visualRect(table->model()->index(0, 1)).center());
    }

    QString screen() const {
        QStringList names;
        for (QWidget* top : QApplication::topLevelWidgets())
            for (QWidget* w : top->findChildren<QWidget*>())
                if (w->isVisible() && !w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
                    names << w->objectName();
        return QStringLiteral("visible=%1 central=%2 : ").arg(window.isVisible()).arg(window.centralWidget() ? window.centralWidget()->metaObject()->className() : "-") + names.join(u',');
    }
    HomeContentRouter* router() const { return shown<HomeContentRouter>(QStringLiteral("homeContentRouter")); }
    QList<int> sidebarMenus() const {
        auto* home = shown<HomePage>(QStringLiteral("homePage"));
        auto* desktop = home ? qobject_cast<HomeDesktopLayout*>(home->layoutShown()) : nullptr;
        QList<int> menus;
        if (desktop)
            for (HomeTabletNavItem* tile : desktop->fullSidebar()->menu()->tiles()) menus << tile->menuIndex();
        return menus;
    }
    static bool busy(QWidget* root) {
        for (LoadingIndicator* spinner : root->findChildren<LoadingIndicator*>())
            if (spinner->isVisible()) return true;
        return false;
    }
    // The page of `index`, shown and loaded; nullptr when the router shows none.
    QWidget* open(int index) {
        HomeContentRouter* r = nullptr;
        if (!TestSupport::waitUntil([&] { return (r = router()) != nullptr; }, 20'000)) return nullptr;
        const auto id = MenuIds::fromIndex(index);
        if (!id) return nullptr;
        // The sidebar's entry where there is one, else the shell's navigation (a phone's drawer).
        auto* home = shown<HomePage>(QStringLiteral("homePage"));
        auto* desktop = home ? qobject_cast<HomeDesktopLayout*>(home->layoutShown()) : nullptr;
        HomeTabletNavItem* tile = desktop ? desktop->fullSidebar()->menu()->tileFor(index) : nullptr;
        if (tile && tile->isVisible())
            click(tile);
        else
            HomeMenuNavigator::go(r, *id);
        QWidget* page = nullptr;
        TestSupport::waitUntil([&] {
            HomeContentRouter* now = router();
            page = now && now->selectedIndex() == index ? now->currentPage() : nullptr;
            return page != nullptr;
        });
        if (!page) return nullptr;
        QPointer<QWidget> guard(page);
        TestSupport::waitUntil([&] { return !guard || !busy(guard); }, 30'000);
        TestSupport::waitUntilNetworkSettles();
        return guard;
    }

    // The wheel over every field on screen (the window and its dialogs); what changed, and what
    // was sent meanwhile, go to `problems` under `where`.
    int audit(const QString& where, QStringList& problems) {
        TestSupport::waitUntilNetworkSettles();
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
            if (!result.unreached.isEmpty())
                std::printf("%s : hors d'atteinte %s\n", qPrintable(where), qPrintable(result.unreached.join(u',')));
            for (const QString& line : result.changed) problems << where + QStringLiteral(" : ") + line;
        }
        TestSupport::waitUntilNetworkSettles();
        const QStringList sent = server.writes() + server.reads();
        if (!sent.isEmpty()) problems << where + QStringLiteral(" : requêtes envoyées ") + sent.join(QStringLiteral(", "));
        return turned;
    }

    // The app bar's "+" of the page shown, pressed: the form it opens (a dialog or the page's own
    // form) is audited, then closed.
    int auditCreateForm(int index, const QString& where, QStringList& problems) {
        auto* action = shown<PermissionGatedCreateAction>(QStringLiteral("permissionGatedCreateAction_%1").arg(index));
        if (!action || !action->button() || !action->button()->isVisible()) return 0;
        click(action->button());
        TestSupport::waitUntilNetworkSettles();
        QApplication::processEvents();
        int turned = audit(where + QStringLiteral(" (formulaire « + »)"), problems);
        // A form whose fields follow a kind chosen first (the movement's type): each kind.
        QStringList kinds;
        for (QWidget* top : QApplication::topLevelWidgets())
            for (QToolButton* tile : top->findChildren<QToolButton*>(QRegularExpression(QStringLiteral("^typeTile_"))))
                if (tile->isVisible()) kinds << tile->objectName();
        for (const QString& kind : std::as_const(kinds)) {
            auto* tile = shown<QToolButton>(kind);
            if (!tile) continue;
            click(tile);
            TestSupport::waitUntilNetworkSettles();
            turned += audit(where + QStringLiteral(" (formulaire « + », ") + kind + u')', problems);
        }
        closeDialogs();
        return turned;
    }
    static void closeDialogs() {
        for (int round = 0; round < 5; ++round) {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) return;
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
            QApplication::processEvents();
        }
    }

    // Each tab of each tab bar of `page`, the wheel over each.
    int auditTabs(QWidget* page, const QString& where, QStringList& problems) {
        int turned = 0;
        for (QTabBar* bar : page->findChildren<QTabBar*>()) {
            QPointer<QTabBar> guard(bar);
            if (!bar->isVisible()) continue;
            const int first = bar->currentIndex();
            for (int tab = 0; guard && tab < bar->count(); ++tab) {
                if (tab == first || !bar->isTabEnabled(tab) || !bar->isTabVisible(tab)) continue;
                bar->setCurrentIndex(tab);
                TestSupport::waitUntil([&] { return !busy(page); }, 20'000);
                turned += audit(where + QStringLiteral(" / onglet « ") + bar->tabText(tab) + QStringLiteral(" »"),
                                problems);
            }
            if (guard) bar->setCurrentIndex(first);
        }
        return turned;
    }

    QTemporaryDir dataDir;
    DemoServerProcess server{serverBinary(), dataDir.path()};
    QMainWindow window;
};

TEST_F(DemoWheelTest, Administrator_EveryPageAndCreateForm_AtBothWidths_TheWheelChangesAndSendsNothing) {
    ASSERT_NO_FATAL_FAILURE(signIn(QStringLiteral("admin@ecole-demo.test"), QStringLiteral("demo-admin")));
    ASSERT_TRUE(waitFor(QStringLiteral("dashboardPage")));
    const QList<int> menus = sidebarMenus();
    ASSERT_GT(menus.size(), 10);
    QStringList problems;
    int turned = 0;
    for (const int width : {1280, 390}) {
        window.resize(width, 900);
        QApplication::processEvents();
        for (const int index : menus) {
            if (index == MenuIds::index(MenuId::profile)) continue;  // the sign-out lies there
            const QString where = QStringLiteral("%1 px, menu %2 (%3)").arg(width).arg(index).arg(HomeContentRouter::pageName(index));
            QWidget* page = open(index);
            if (!page) {
                problems << where + QStringLiteral(" : aucune page");
                continue;
            }
            const int onPage = audit(where, problems);
            const int onTabs = width == 1280 ? auditTabs(page, where, problems) : 0;
            const int onForm = auditCreateForm(index, where, problems);
            std::printf("%s : %d champs, %d dans les onglets, %d dans le formulaire\n", qPrintable(where), onPage, onTabs,
                        onForm);
            turned += onPage + onTabs + onForm;
        }
    }
    std::printf("molette tournée sur %d champs\n", turned);
    EXPECT_GT(turned, 50);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

TEST_F(DemoWheelTest, SuperAdministrator_SchoolDetail_TheWheelChangesAndSendsNothing) {
    ASSERT_NO_FATAL_FAILURE(signIn(QStringLiteral("superadmin@ecole-demo.test"), QStringLiteral("demo-super")));
    putOffUpdate();
    ASSERT_NO_FATAL_FAILURE(clickFirstRow(QStringLiteral("sectionsTable")));
    putOffUpdate();
    QWidget* schools = open(MenuIds::index(MenuId::schools));
    ASSERT_TRUE(schools) << screen().toStdString();
    ASSERT_NO_FATAL_FAILURE(clickFirstRow(QStringLiteral("schoolsTable")));
    ASSERT_TRUE(waitFor(QStringLiteral("schoolDetail"), 30'000));
    QStringList problems;
    for (const int width : {1280, 390}) {
        window.resize(width, 900);
        QApplication::processEvents();
        TestSupport::waitUntilNetworkSettles();
        const int turned = audit(QStringLiteral("%1 px, détail d'une école").arg(width), problems);
        EXPECT_GT(turned, 0) << width;
    }
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

}  // namespace
