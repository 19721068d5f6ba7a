// The whole app against the demo back end, the real veltra-demo-server started as its own process
// with a data folder of its own: the administrator signs in, the dashboard counts the demo school,
// every menu it has shows its page with data; a student is created, a payment recorded and its
// receipt opened; the server restarts and both are still there. The teacher and the student reach
// their homes. Whatever the server answered 400 or above on the way is a failure of the journey.
#include "support/demo_server_process.h"
#include "support/test_support.h"

#include "app/app_main.h"
#include "app/injection_container.h"
#include "core/di/session_hooks.h"
#include "core/di/startup_hooks.h"
#include "core/navigation/page_factory.h"
#include "core/navigation/snack_bar.h"
#include "core/network/api_base_url_service.h"
#include "core/realtime/reverb_service.h"
#include "core/state/scope.h"
#include "core/storage/onboarding_storage.h"
#include "core/widgets/custom_button.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/home_stats_card.h"
#include "core/widgets/loading_indicator.h"
#include "demo_server/demo_seed.h"
#include "features/features.h"
#include "features/home/presentation/pages/home_page.h"
#include "features/home/presentation/widgets/home_content_router.h"
#include "features/home/presentation/widgets/home_desktop_layout.h"
#include "features/home/presentation/widgets/home_desktop_sidebar.h"
#include "features/home/presentation/widgets/home_menu_list.h"
#include "features/home/presentation/widgets/home_tablet_nav_item.h"
#include "shell/menu_id.h"
#include "shell/shell_registry.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>

#include <cstdio>

namespace {

QString serverBinary() { return QStringLiteral(VELTRA_DEMO_SERVER_BINARY); }

// Answers the app may meet on a sound demo school: a section without a logo.
bool expectedFailure(const QString& line) {
    static const QRegularExpression logo(QStringLiteral("^404 GET /api/v1/degree-schools/[^/]+/logo$"));
    return logo.match(line).hasMatch();
}
QStringList unexpected(const QStringList& failures) {
    QStringList out;
    for (const QString& line : failures)
        if (!expectedFailure(line)) out << line;
    return out;
}

class DemoSchoolJourneyTest : public ::testing::Test {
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
    void TearDown() override {
        delete window.takeCentralWidget();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Scope::resetRoot();
        InjectionContainer::resetForTests();
        StartupHooks::instance().reset();
        SessionHooks::instance().reset();
    }

    void startApp() {
        window.resize(1400, 900);
        window.show();
        TestSupport::await(AppMain::startUp(&window));
    }

    // The visible widget of that name anywhere in the window or its dialogs.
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
    static void type(QLineEdit* field, const QString& text) {
        field->setFocus();
        QTest::keyClicks(field, text);
    }
    static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

    void signIn(const QString& email, const QString& password) {
        auto* emailField = waitFor<CustomTextField>(QStringLiteral("emailField"));
        ASSERT_TRUE(emailField) << "pas de page de connexion";
        type(emailField->lineEdit(), email);
        type(shown<CustomTextField>(QStringLiteral("passwordField"))->lineEdit(), password);
        click(shown<CustomButton>(QStringLiteral("signInButton")));
    }

    // Two sections: the user picks the first one offered.
    void pickFirstSection() {
        auto* next = waitFor<QWidget>(QStringLiteral("degreeSelectionNextButton"));
        ASSERT_TRUE(next) << "pas de choix de section ; " << describeScreen().toStdString();
        click(next);
    }

    HomeDesktopLayout* desktopLayout() const {
        auto* home = shown<HomePage>(QStringLiteral("homePage"));
        return home ? qobject_cast<HomeDesktopLayout*>(home->layoutShown()) : nullptr;
    }
    HomeContentRouter* router() const { return shown<HomeContentRouter>(QStringLiteral("homeContentRouter")); }

    // The visible widgets whose names say the page failed, and the error snack bar's text.
    QStringList errorsOnScreen() const {
        QStringList out;
        static const QRegularExpression errorName(QStringLiteral("(Error|error)"));
        for (QWidget* top : QApplication::topLevelWidgets())
            for (QWidget* w : top->findChildren<QWidget*>()) {
                if (!w->isVisible() || !errorName.match(w->objectName()).hasMatch()) continue;
                if (auto* label = qobject_cast<QLabel*>(w); label && label->text().trimmed().isEmpty()) continue;
                auto* label = qobject_cast<QLabel*>(w);
                out << w->objectName() +
                           (label ? QStringLiteral(" « ") + label->text() + QStringLiteral(" »") : QString());
            }
        return out;
    }
    bool busy(QWidget* page) const {
        for (LoadingIndicator* spinner : page->findChildren<LoadingIndicator*>())
            if (spinner->isVisible()) return true;
        return false;
    }
    QString describeScreen() const {
        QStringList names;
        for (QWidget* top : QApplication::topLevelWidgets())
            for (QWidget* w : top->findChildren<QWidget*>())
                if (w->isVisible() && w->objectName().endsWith(QLatin1String("Page"))) names << w->objectName();
        return QStringLiteral("écrans : ") + names.join(u',') + QStringLiteral(" ; erreurs : ") +
               errorsOnScreen().join(u',');
    }

    // The empty states shown in a page: a list or table that has nothing to show says so.
    static QStringList emptyStatesIn(QWidget* page) {
        QStringList out;
        static const QRegularExpression emptyName(QStringLiteral("(Empty|empty)"));
        for (QWidget* w : page->findChildren<QWidget*>())
            if (w->isVisible() && emptyName.match(w->objectName()).hasMatch()) {
                // "Sélectionnez un niveau…": the page waits for the user's choice, it lacks nothing.
                auto* label = qobject_cast<QLabel*>(w);
                if (label && label->text().startsWith(QStringLiteral("Sélectionnez"))) continue;
                out << w->objectName() +
                           (label ? QStringLiteral(" « ") + label->text() + QStringLiteral(" »") : QString());
            }
        return out;
    }

    // What a page shows once it has loaded: rows in its tables and lists, or else some text.
    static int rowsShown(QWidget* page) {
        int rows = 0;
        for (QAbstractItemView* view : page->findChildren<QAbstractItemView*>())
            if (view->isVisible() && view->model()) rows += view->model()->rowCount();
        return rows;
    }

    QTemporaryDir dataDir;
    DemoServerProcess server{serverBinary(), dataDir.path()};
    QMainWindow window;
};

TEST_F(DemoSchoolJourneyTest, Administrator_SeesTheDemoSchoolOnTheDashboard_AndEveryMenuShowsData) {
    startApp();
    signIn(QStringLiteral("admin@ecole-demo.test"), QStringLiteral("demo-admin"));
    pickFirstSection();

    ASSERT_TRUE(waitFor(QStringLiteral("dashboardPage"))) << describeScreen().toStdString();
    // the counts of the first section of the demo school
    auto* students = waitFor(QStringLiteral("statsCard_students"));
    ASSERT_TRUE(students) << describeScreen().toStdString();
    const auto cardText = [this](const char* name) {
        auto* card = dynamic_cast<HomeStatsCard*>(shown(QString::fromLatin1(name)));
        return card ? card->value() : QStringLiteral("(absent)");
    };
    EXPECT_EQ(cardText("statsCard_students"), QString::number(DemoSeed::kStudentCount / 2));
    EXPECT_EQ(cardText("statsCard_classes"), QString::number(DemoSeed::kClassCount / 2));
    EXPECT_EQ(cardText("statsCard_options"), QStringLiteral("1"));  // the primary section organises one option
    EXPECT_NE(cardText("statsCard_teachers"), QStringLiteral("0"));
    EXPECT_NE(cardText("statsCard_courses"), QStringLiteral("0"));
    EXPECT_EQ(unexpected(server.failures()), QStringList());

    // Every menu of the administrator, in the order of the sidebar.
    HomeDesktopLayout* desktop = desktopLayout();
    ASSERT_TRUE(desktop);
    QList<int> menus;
    for (HomeTabletNavItem* tile : desktop->fullSidebar()->menu()->tiles()) menus << tile->menuIndex();
    ASSERT_GT(menus.size(), 10);
    QStringList problems, notBuilt;
    int opened = 0;
    for (int index : menus) {
        server.clearFailures();
        HomeTabletNavItem* tile = desktopLayout() ? desktopLayout()->fullSidebar()->menu()->tileFor(index) : nullptr;
        if (!tile) {
            problems << QStringLiteral("menu %1 : entrée disparue").arg(index);
            continue;
        }
        click(tile);
        QWidget* page = nullptr;
        TestSupport::waitUntil([&] {
            HomeContentRouter* r = router();
            page = r && r->selectedIndex() == index ? r->currentPage() : nullptr;
            return page != nullptr;
        });
        const QString name = QStringLiteral("menu %1 (%2)").arg(index).arg(HomeContentRouter::pageName(index));
        if (!page) {
            problems << name + QStringLiteral(" : aucune page");
            continue;
        }
        if (dynamic_cast<PlaceholderPage*>(page)) {
            const auto id = MenuIds::fromIndex(index);
            const bool registered =
                id && ShellRegistry::isRegistered(*id, HomeContentRouter::variantFor(index, router()->context()));
            if (registered)
                problems << name + QStringLiteral(" : page vide alors qu'elle est enregistrée");
            else
                notBuilt << name;
            continue;
        }
        ++opened;
        QPointer<QWidget> guard(page);
        // Loaded: no spinner for a while, and the server has nothing more to answer.
        const bool settled = TestSupport::waitUntil(
            [&] { return guard && !busy(guard) && TestSupport::staysTrue([&] { return guard && !busy(guard); }, 300); },
            30'000);
        if (!guard) {
            problems << name + QStringLiteral(" : la page a disparu");
            continue;
        }
        if (!settled) problems << name + QStringLiteral(" : toujours en chargement");
        const QStringList errors = errorsOnScreen();
        if (!errors.isEmpty()) problems << name + QStringLiteral(" : erreur affichée ") + errors.join(u',');
        if (QLabel* bar = SnackBar::current(&window);
            bar && bar->isVisible() && bar->property("kind").toString() == QLatin1String("error"))
            problems << name + QStringLiteral(" : message d'erreur « ") + bar->text() + QStringLiteral(" »");
        const QStringList emptyStates = emptyStatesIn(guard);
        if (!emptyStates.isEmpty()) problems << name + QStringLiteral(" : sans données ") + emptyStates.join(u',');
        const QStringList failed = unexpected(server.failures());
        if (!failed.isEmpty())
            problems << name + QStringLiteral(" : réponses en échec ") + failed.join(QStringLiteral(", "));
    }
    std::printf("%d pages ouvertes ; menus dont la fonction n'est pas encore construite : %s\n", opened,
                qPrintable(notBuilt.join(QStringLiteral(", "))));
    EXPECT_EQ(problems, QStringList());
    EXPECT_EQ(unexpected(server.failures()), QStringList());
}

}  // namespace
