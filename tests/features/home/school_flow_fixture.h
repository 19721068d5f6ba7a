// What the school-flow tests share: the fake back end made the cloud, the app-wide holders at the
// root, the role answers set by each test, and a window with a navigator to show screens in.
#pragma once

#include "support/fake_api_server.h"
#include "support/layout_check.h"
#include "support/test_support.h"

#include "features/auth/data/models/user_model.h"
#include "features/auth/presentation/state/user_cubit.h"
#include "shell/home_shell_slots.h"
#include "shell/school_flow_rights.h"
#include "features/schools/presentation/flow/home_school_flow_handler.h"
#include "features/schools/data/datasources/degrees_cache.h"
#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/schools/presentation/state/school_cubit.h"
#include "features/schools/presentation/state/school_essential_setup_controller.h"
#include "features/schools/presentation/utils/degree_school_logo_cache.h"

#include "core/navigation/navigator.h"
#include "core/navigation/snack_bar.h"
#include "core/network/api_base_url_service.h"
#include "core/state/scope.h"
#include "core/storage/token_storage.h"
#include "core/utils/json.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QStackedWidget>
#include <QScrollArea>
#include <QTest>

#include <memory>

namespace FlowData {
// Fixed values, so that a test can expect an exact path or body instead of reading the uuid back
// from an answer.
inline const QByteArray kSchoolUuidA = "aaaaaaaa-1111-4111-8111-111111111111";
inline const QByteArray kSchoolUuidB = "bbbbbbbb-2222-4222-8222-222222222222";
inline const QByteArray kDsUuid1 = "d1d1d1d1-1111-4111-8111-111111111111";
inline const QByteArray kDsUuid2 = "d2d2d2d2-2222-4222-8222-222222222222";

// The data is pasted in as it stands, so it must already be valid JSON: envelope("[]") gives
// {"success":true,"data":[]}, and plain text would need its own quotes.
inline QByteArray envelope(const QByteArray& data) { return R"({"success":true,"data":)" + data + '}'; }
// Name and e-mail are inserted without escaping, so they must not contain quotes or backslashes.
// The owner's e-mail decides whether the user given to signIn() owns the school. The address has a
// city, a commune and an avenue but no number or position, which the section requests must cope
// with.
inline QByteArray school(int id, const QByteArray& uuid, const QByteArray& name,
                         const QByteArray& ownerEmail = "owner@ecole.cd") {
    return R"({"id":)" + QByteArray::number(id) + R"(,"uuid":")" + uuid + R"(","name":")" + name +
           R"(","email":"contact@ecole.cd","owner":{"id":900,"email":")" + ownerEmail + R"("},)" +
           R"("addresses":[{"id":1,"commune":"Gombe","avenue":"Liberté","city_id":3,"city":{"id":3,"uuid":"c1c1c1c1-1111-4111-8111-111111111111","title":"Kinshasa"}}]})";
}
// The degree's id is derived as id + 100, so section 10 gets degree 110 and section 20 gets degree
// 120. A test that matches a section to a degree by number has to choose its ids accordingly.
inline QByteArray degreeSchool(int id, const QByteArray& uuid, const QByteArray& title, int schoolId = 1,
                               const QByteArray& degreeTitle = "Primaire") {
    return R"({"id":)" + QByteArray::number(id) + R"(,"uuid":")" + uuid + R"(","title":")" + title +
           R"(","school_id":)" + QByteArray::number(schoolId) + R"(,"degree":{"id":)" + QByteArray::number(id + 100) +
           R"(,"title":")" + degreeTitle + R"("}})";
}
}  // namespace FlowData

// SetUp builds a fresh environment over app-wide singletons and TearDown takes it apart again. A
// derived test calls this SetUp first, then registers its own answers and shows a screen through
// navigator or mountFlow().
class SchoolFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The server is a member, so it is already constructed and has its address here. This must
        // come before any screen is shown, or its requests would not go to the fake.
        ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
        ApiBaseUrlService::instance().init();
        TestSupport::await(TokenStorage::saveToken(QStringLiteral("jeton")));
        // These singletons outlive a test, so whatever an earlier one left in them is dropped
        // first.
        DegreeSchoolLogoCache::instance().resetForTests();
        SchoolEssentialSetupController::instance().resetForTests();
        server.onJson("GET", "/degree-schools/*/logo", R"({"success":false})", 404);
        // Nothing is missing unless a test says otherwise.
        server.onJson("GET", "/option-degree-schools/degree-school/*",
                      FlowData::envelope(R"([{"id":1,"option_id":1}])"));
        server.onJson("GET", "/study-days/degree-school/*",
                      FlowData::envelope(R"({"catalog":[],"study_days":[],"selected_ids":["1"]})"));
        server.onJson("GET", "/study-hours/degree-school/*", FlowData::envelope(R"([{"id":1,"title":"1H"}])"));

        provideHolders();

        // The lambdas read the flags when they are awaited, not now, so a test may set student or
        // mayManage after SetUp, as long as it does so before the screen asks. They capture this,
        // so TearDown has to reset them before the fixture is destroyed.
        auto& rights = SchoolFlowRights::instance();
        rights.reset();
        rights.isStudent = [this]() -> QCoro::Task<bool> { co_return student; };
        rights.isSuperAdmin = []() -> QCoro::Task<bool> { co_return false; };
        rights.restrictedToAssignments = [this]() -> QCoro::Task<bool> { co_return restricted; };
        rights.canCreateSchool = [this]() -> QCoro::Task<bool> { co_return mayCreate; };
        rights.canManageDegreeSchools = [this]() -> QCoro::Task<bool> { co_return mayManage; };

        stack = std::make_unique<QStackedWidget>();
        navigator = std::make_unique<Navigator>(stack.get());
        Navigator::setRoot(navigator.get());
    }
    // The order counts: the navigator goes before the stack it was built on, and the stack then
    // deletes the widgets still in it. Only afterwards are the rights and caches reset, when no
    // screen is left to ask for them.
    void TearDown() override {
        flow = nullptr;
        navigator.reset();
        Navigator::setRoot(nullptr);
        stack.reset();
        HomeShellSlots::instance().syncStatusBanner = {};
        SchoolFlowRights::instance().reset();
        DegreesCache::instance().reset();
        // A logo load still running would outlive the server, which is destroyed with the fixture.
        // The pending deleteLater() calls are then carried out here, so that no widget of this
        // test is destroyed during the next one.
        EXPECT_TRUE(TestSupport::waitUntil([] { return DegreeSchoolLogoCache::instance().loadsInFlight() == 0; }));
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Fresh app-wide holders (the stored choices stay in the preferences).
    static void provideHolders() {
        // The old holders are dropped before new ones are registered, so no school, section or
        // user carries over. A test can call this again to imitate a restart of the app.
        Scope::resetRoot();
        Scope::provideRoot<SchoolCubit>([] { return new SchoolCubit; });
        Scope::provideRoot<DegreeSchoolCubit>([] { return new DegreeSchoolCubit; });
        Scope::provideRoot<UserCubit>([] { return new UserCubit; });
    }

    SchoolCubit* rootSchool() { return Scope::of<SchoolCubit>(nullptr); }
    DegreeSchoolCubit* rootDegreeSchool() { return Scope::of<DegreeSchoolCubit>(nullptr); }
    UserCubit* rootUser() { return Scope::of<UserCubit>(nullptr); }

    // Fills both places where the user is kept, the stored data and the root holder, so a screen
    // sees the same user whichever it reads. The holders must already be provided.
    void signIn(const QByteArray& userJson) {
        const auto parsed = JsonText::parse(userJson);
        ASSERT_TRUE(parsed && parsed->is_object());
        TokenStorage::saveUserData(parsed->as_object());
        rootUser()->updateUser(UserModel::fromJson(parsed->as_object()));
    }

    // The flow around a content label, as the home page places it, shown in the window.
    HomeSchoolFlowHandler* mountFlow(int width = 1280) {
        auto* content = new QLabel(QStringLiteral("Contenu de l'accueil"));
        content->setObjectName(QStringLiteral("homeContent"));
        flow = new HomeSchoolFlowHandler(content);
        navigator->push(flow);
        stack->resize(width, 800);
        stack->show();
        return flow;
    }

    bool waitForScreen(HomeSchoolFlowHandler::Screen screen, int timeoutMs = 5000) {
        return TestSupport::waitUntil([this, screen] { return flow && flow->screen() == screen; }, timeoutMs);
    }

    // The visible widget of that name (a replaced screen may wait for its deletion, hidden).
    template <typename T = QWidget>
    T* find(const QString& name) const {
        // A visible match wins; otherwise the first hidden one is returned, and null only when the
        // name does not exist at all. A non-null result therefore does not prove that the widget
        // is on screen.
        const QList<T*> all = stack->findChildren<T*>(name);
        for (T* w : all)
            if (w->isVisible()) return w;
        return all.isEmpty() ? nullptr : all.first();
    }
    // Takes the flow off screen and deletes it, as leaving the home page would.
    void unmountFlow() {
        navigator->replaceAll(new QWidget);
        flow = nullptr;
        // Replacing the screens may only schedule their deletion; sending the deferred deletes now
        // makes the flow really gone when the call returns.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Does not wait: a widget that is missing, hidden or disabled gives false at once. Use tap()
    // when the screen may still be rebuilding.
    bool click(const QString& name) {
        auto* w = find<QWidget>(name);
        if (!w || !w->isVisible() || !w->isEnabled()) return false;
        // Scrolled into view first, as a user would: a click outside the window reaches nothing.
        for (QWidget* up = w->parentWidget(); up; up = up->parentWidget())
            if (auto* scroll = qobject_cast<QScrollArea*>(up)) scroll->ensureWidgetVisible(w);
        // Lets the scrolling take effect before the mouse event is sent to the widget's centre.
        QApplication::processEvents();
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        return true;
    }
    // Waits for the widget of that name to be shown (a rebuilt screen shows on the next turn), then clicks it.
    bool tap(const QString& name) {
        if (!TestSupport::waitUntil([&] {
                QWidget* w = find(name);
                return w && w->isVisible() && w->isEnabled();
            }))
            return false;
        return click(name);
    }
    // Empty when no message is shown, so a test can wait for any message by testing isEmpty().
    QString snack() const {
        QLabel* label = SnackBar::current(stack.get());
        return label ? label->text() : QString();
    }

    // Members are destroyed in reverse order, so the server, declared first, goes last and is
    // still there while the navigator and the stack are taken down.
    FakeApiServer server;
    std::unique_ptr<QStackedWidget> stack;
    std::unique_ptr<Navigator> navigator;
    // Not owned: the screen belongs to the widgets of the window, so this is set to null whenever
    // they are deleted.
    HomeSchoolFlowHandler* flow = nullptr;
    // The test framework builds a new fixture for each test, so every right starts as refused and
    // a test turns on just what it needs.
    bool student = false;
    bool restricted = false;
    bool mayCreate = false;
    bool mayManage = false;
};
