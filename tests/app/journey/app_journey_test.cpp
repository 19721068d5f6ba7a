// The whole app against the fake back end, as a user meets it: the sign-in page, the home of the
// role after the school flow settled, then the sign-out back to the sign-in page.
#include "support/app_run.h"
#include "support/fake_api_server.h"
#include "support/layout_check.h"
#include "support/request_repeats.h"
#include "support/test_support.h"

#include "app/app_main.h"
#include "app/injection_container.h"
#include "core/di/session_hooks.h"
#include "core/di/startup_hooks.h"
#include "core/navigation/navigator.h"
#include "core/network/api_base_url_service.h"
#include "core/state/scope.h"
#include "core/storage/onboarding_storage.h"
#include "core/storage/token_storage.h"
#include "core/widgets/auth_wrapper.h"
#include "core/widgets/custom_button.h"
#include "core/widgets/custom_text_field.h"
#include "features/features.h"
#include "features/home/presentation/pages/home_page.h"
#include "features/home/presentation/widgets/home_desktop_layout.h"
#include "features/home/presentation/widgets/home_desktop_sidebar.h"
#include "features/home/presentation/widgets/home_menu_list.h"
#include "features/home/presentation/widgets/home_tablet_nav_item.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

namespace {

const QByteArray kSchoolUuid = "aaaaaaaa-1111-4111-8111-111111111111";
const QByteArray kDegreeSchoolUuid = "d1d1d1d1-1111-4111-8111-111111111111";

QByteArray envelope(const QByteArray& data) { return R"({"success":true,"message":"OK","data":)" + data + '}'; }

QByteArray school() {
    return R"({"id":1,"uuid":")" + kSchoolUuid +
           R"(","name":"Lycée Umoja","email":"contact@ecole.cd","owner":{"id":900,"email":"awa@ecole.example"}})";
}
QByteArray degreeSchool() {
    return R"({"id":10,"uuid":")" + kDegreeSchoolUuid +
           R"(","title":"EP Umoja","school_id":1,"degree":{"id":110,"title":"Primaire"}})";
}

const QByteArray kAdmin =
    R"({"id":12,"uuid":"0b7f6c2a-1d3e-4f5a-8b9c-0d1e2f3a4b5c","name":"Awa Mbuyi","email":"awa@ecole.example",)"
    R"("email_verified_at":"2024-03-01T10:00:00Z","roles":[{"name":"admin"}]})";

QByteArray student() {
    return R"({"id":44,"uuid":"7d6c5b4a-3e2f-4a1b-9c8d-7e6f5a4b3c2d","name":"Jean Kabila","email":"jean@ecole.example",)"
           R"("email_verified_at":"2024-03-01T10:00:00Z","is_student":true,"primary_school":)" +
           school() + R"(,"primary_degree_school":)" + degreeSchool() + "}";
}

class AppJourneyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
        InjectionContainer::resetForTests();
        StartupHooks::instance().reset();
        SessionHooks::instance().reset();
        OnboardingStorage::setOnboardingSeen();
        Features::registerAll();

        // Whatever a screen asks that the journey does not care about: an empty list.
        server.onJson(QStringLiteral("GET"), QStringLiteral("/**"), envelope("[]"));
        server.onJson(QStringLiteral("GET"), QStringLiteral("/degree-schools/*/logo"), R"({"success":false})", 404);
        server.onJson(QStringLiteral("GET"), QStringLiteral("/register/status"),
                      envelope(R"({"registration_status":"approved"})"));
        server.onJson(QStringLiteral("GET"), QStringLiteral("/schools/my-schools"), envelope("[" + school() + "]"));
        server.onJson(QStringLiteral("GET"), QStringLiteral("/schools/*/degrees"),
                      envelope("[" + degreeSchool() + "]"));
        // The school's essential set-up is complete.
        server.onJson(QStringLiteral("GET"), QStringLiteral("/option-degree-schools/degree-school/*"),
                      envelope(R"([{"id":1,"option_id":1}])"));
        server.onJson(QStringLiteral("GET"), QStringLiteral("/study-days/degree-school/*"),
                      envelope(R"({"catalog":[],"study_days":[],"selected_ids":["1"]})"));
        server.onJson(QStringLiteral("GET"), QStringLiteral("/study-hours/degree-school/*"),
                      envelope(R"([{"id":1,"title":"1H"}])"));
        server.onJson(QStringLiteral("GET"), QStringLiteral("/school-years/current"),
                      envelope(R"({"id":3,"uuid":"9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d","title":"2025-2026",)"
                               R"("start_date":"2025-09-01","end_date":"2026-06-30"})"));
        server.onJson(QStringLiteral("POST"), QStringLiteral("/auth/logout"), R"({"success":true})");
    }
    void TearDown() override {
        AppRun::end(window);
    }

    void serveUser(const QByteArray& user) {
        server.onJson(QStringLiteral("POST"), QStringLiteral("/login"),
                      envelope(R"({"user":)" + user + R"(,"access_token":"jeton-du-parcours"})"));
        server.onJson(QStringLiteral("GET"), QStringLiteral("/auth/me"), envelope(user));
    }

    void startApp() {
        window.resize(1280, 800);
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
    T* waitFor(const QString& name) const {
        T* found = nullptr;
        TestSupport::waitUntil([&] { return (found = shown<T>(name)) != nullptr; }, 8000);
        return found;
    }
    static void type(CustomTextField* field, const QString& text) {
        field->lineEdit()->setFocus();
        QTest::keyClicks(field->lineEdit(), text);
    }
    static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

    void signIn(const QString& email) {
        auto* emailField = waitFor<CustomTextField>(QStringLiteral("emailField"));
        ASSERT_TRUE(emailField) << "pas de page de connexion";
        type(emailField, email);
        type(shown<CustomTextField>(QStringLiteral("passwordField")), QStringLiteral("S3cret-pass!"));
        click(shown<CustomButton>(QStringLiteral("signInButton")));
    }
    void confirmSignOut(QWidget* from) {
        ASSERT_TRUE(from);
        click(from);
        auto* confirm = waitFor<QPushButton>(QStringLiteral("logoutConfirmButton"));
        ASSERT_TRUE(confirm) << "pas de confirmation de déconnexion";
        click(confirm);
    }

    // The GET requests sent more than once (path and query alike), once the screens have settled.
    QStringList repeatedReads() {
        RequestRepeats::waitUntilQuiet(server);
        QStringList reads;
        for (const RecordedRequest& r : server.requests()) {
            // The notifications are polled on purpose; a section without a logo is asked again
            // (a refusal is never kept).
            if (r.method != QLatin1String("GET") || r.relativePath.startsWith(QLatin1String("/notifications")) ||
                r.relativePath.endsWith(QLatin1String("/logo")))
                continue;
            QStringList query;
            for (auto it = r.query.cbegin(); it != r.query.cend(); ++it) query << it.key() + u'=' + it.value();
            // The same read for another section is another read.
            const QString section = r.header(QStringLiteral("X-Degree-School-Id"));
            reads << r.relativePath + (query.isEmpty() ? QString() : u'?' + query.join(u'&')) +
                         (section.isEmpty() ? QString() : QStringLiteral(" [section ") + section + u']');
        }
        return RequestRepeats::repeated(reads);
    }

    FakeApiServer server;
    QMainWindow window;
};

}  // namespace

TEST_F(AppJourneyTest, Administrator_SignsIn_SeesTheDashboard_SignsOutFromTheProfile) {
    serveUser(kAdmin);
    startApp();

    ASSERT_TRUE(waitFor(QStringLiteral("emailField")));
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&window), QStringList());
    window.resize(1280, 800);
    signIn(QStringLiteral("awa@ecole.example"));

    // the school flow settles on the one school and section, then the dashboard shows
    ASSERT_TRUE(waitFor(QStringLiteral("dashboardPage")));
    // the shell and the dashboard at phone, tablet and desktop widths: the sidebar, the rail, the bottom bar
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&window), QStringList());
    window.resize(1280, 800);
    EXPECT_TRUE(waitFor(QStringLiteral("homePage")));
    EXPECT_EQ(TokenStorage::degreeSchoolUuid(), QString::fromLatin1(kDegreeSchoolUuid));
    // Once the dashboard has settled, no read was asked twice in the session.
    EXPECT_EQ(repeatedReads(), QStringList());
    const auto login = server.requests(QStringLiteral("POST"), QStringLiteral("/login"));
    ASSERT_EQ(login.size(), 1);
    EXPECT_TRUE(server.requests(QStringLiteral("GET"), QStringLiteral("/schools/my-schools"))
                    .last()
                    .header(QStringLiteral("Authorization"))
                    .endsWith(QLatin1String("jeton-du-parcours")));

    // the profile menu offers the sign-out; confirmed, the sign-in page comes back
    auto* home = shown<HomePage>(QStringLiteral("homePage"));
    auto* desktop = home ? qobject_cast<HomeDesktopLayout*>(home->layoutShown()) : nullptr;
    ASSERT_TRUE(desktop);
    HomeTabletNavItem* profileEntry = desktop->fullSidebar()->menu()->tileFor(1);
    ASSERT_TRUE(profileEntry);
    click(profileEntry);
    confirmSignOut(waitFor(QStringLiteral("logoutTile")));
    EXPECT_TRUE(waitFor(QStringLiteral("emailField")));
    // the server is told after the sign-in page is back
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] { return server.count(QStringLiteral("POST"), QStringLiteral("/auth/logout")) == 1; }));
    EXPECT_FALSE(TestSupport::await(TokenStorage::getToken()).has_value());
    EXPECT_FALSE(shown(QStringLiteral("homePage")));
}

TEST_F(AppJourneyTest, Student_SignsIn_SeesTheStudentHome_SignsOutFromTheSidebar) {
    serveUser(student());
    startApp();

    signIn(QStringLiteral("jean@ecole.example"));

    // the school comes from the enrolment: no school list is asked
    ASSERT_TRUE(waitFor(QStringLiteral("studentHomeContent")));
    EXPECT_FALSE(shown(QStringLiteral("dashboardPage")));
    EXPECT_EQ(server.count(QStringLiteral("GET"), QStringLiteral("/schools/my-schools")), 0);
    // the home asks for the student's class, contexts and year only once its section is chosen
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return server.count(QStringLiteral("GET"), QStringLiteral("/students/my-class")) > 0; }));
    for (const RecordedRequest& request : server.requests()) {
        if (request.relativePath.startsWith(QLatin1String("/students/")) ||
            request.relativePath == QLatin1String("/school-years/current")) {
            EXPECT_EQ(request.header(QStringLiteral("X-Degree-School-Id")), QString::fromLatin1(kDegreeSchoolUuid))
                << request.relativePath.toStdString();
        }
    }

    ASSERT_TRUE(TestSupport::waitUntilNetworkSettles());  // the home's cards have their answers
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&window), QStringList());
    window.resize(1280, 800);

    confirmSignOut(waitFor(QStringLiteral("homeLogoutTile")));
    EXPECT_TRUE(waitFor(QStringLiteral("emailField")));
    EXPECT_FALSE(shown(QStringLiteral("studentHomeContent")));
}
