// The signed-in student's own page (menu 30) as the home shell opens it: the record read from
// the server in a read-only detail without back button, the attendance shortcut opening
// "Présences" once, and the messages when the record cannot be had.
#include "features/auth/auth_test_fixture.h"

#include "features/attendance/attendance_feature.h"
#include "features/students/presentation/pages/student_detail_content.h"
#include "features/students/presentation/pages/student_my_situation_page.h"
#include "features/students/presentation/widgets/student_info_tab.h"
#include "features/students/students_feature.h"

#include "shell/home_shell_slots.h"
#include "shell/shell_registry.h"

#include "core/state/scope.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

const QString kStudent = QStringLiteral("00000000-0000-4000-8000-000000000001");

// The bloc, the registry and the home slots are reached through statics, so they outlive a test.
// SetUp fills them and TearDown empties them, which keeps one test's pages and sign-in out of the
// next.
class StudentSituationJourney : public AuthTest {
protected:
    void SetUp() override {
        AuthTest::SetUp();
        // release() gives up a raw pointer, so the fixture holds no bloc of its own; bloc() and
        // the page must both reach it through the root scope.
        Scope::provideRoot<AuthBloc>([this] { return buildBloc().release(); });
        // Cleared before registerAll, so that only the pages and slots of these two features are
        // there when a test asks for one.
        ShellRegistry::clear();
        HomeShellSlots::instance().reset();
        StudentsFeature::registerAll();
        AttendanceFeature::registerAll();
        server.routeFixture("GET", "/students/me", "students/student_detail_no_birth_date.json");
        // The page reads "/students/me", and the detail then reads the same student again by uuid.
        // Two routes let the tests count the two reads apart.
        server.routeFixture("GET", "/students/*", "students/student_detail_no_birth_date.json");
        server.onJson("GET", "/school-years/current", R"({"success":false})", 404);
    }
    void TearDown() override {
        // The tab asked for is static. Left pending by a test that stops early, it would open the
        // next test's page on the wrong tab.
        StudentMySituationPage::setPendingInitialTab(std::nullopt);
        ShellRegistry::clear();
        HomeShellSlots::instance().reset();
        Scope::resetRoot();
        AuthTest::TearDown();
    }

    AuthBloc* bloc() { return Scope::of<AuthBloc>(nullptr); }

    // A student, who also holds a staff role: the page must still never edit.
    void signInStudent() {
        server.onJson("GET", "/register/status", AuthTestData::status("approved"));
        // A plain text replacement: it works only while userJson writes the roles exactly like
        // this. With other text the user would silently stay an admin without the student role.
        const QByteArray user = AuthTestData::userJson(R"("student_id":1)")
                                    .replace(R"("roles":[{"name":"admin"}])", R"("roles":[{"name":"student"},{"name":"admin"}])");
        bloc()->add(UserRefreshedEvent{UserModel::fromJson(JsonText::parse(user)->get_object())});
        // The bloc handles the event later, hence the wait. A failed ASSERT here ends this helper
        // only; the calling test runs on.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return std::holds_alternative<AuthAuthenticated>(bloc()->state()); }));
    }

    // Menu 30 as the home shell builds it.
    static std::unique_ptr<StudentMySituationPage> openMenu30(int width = 1280) {
        QWidget* built = ShellRegistry::createPage(MenuId::mySituation, HomePageVariant::standard, {});
        // The cast gives null for a page of another class. openMenu30 then returns null, as it
        // does when the detail is not loaded in time, so callers assert on the result first.
        auto page = std::unique_ptr<StudentMySituationPage>(qobject_cast<StudentMySituationPage*>(built));
        if (!page) return nullptr;
        page->resize(width, 860);
        page->show();
        if (!TestSupport::waitUntil([&] { return page->detail() && page->detail()->isDetailLoaded(); })) return nullptr;
        return page;
    }
};

}  // namespace

TEST_F(StudentSituationJourney, AttendanceShortcut_OpensPresencesOnceThenInformations) {
    signInStudent();
    // The student's home asks for the attendance tab as it navigates to menu 30.
    ASSERT_TRUE(HomeShellSlots::instance().setStudentSituationInitialTab);
    // Asked for before the page exists: the request has to last until openMenu30 builds the page,
    // which then uses it up.
    HomeShellSlots::instance().setStudentSituationInitialTab(QStringLiteral("attendance"));

    auto page = openMenu30();
    ASSERT_TRUE(page);
    StudentDetailContent* detail = page->detail();
    EXPECT_EQ(detail->currentTabKey(), "attendance");
    EXPECT_EQ(detail->tabs()->tabText(detail->tabs()->currentIndex()), "Présences");
    EXPECT_EQ(server.count("GET", "/students/me"), 1);
    EXPECT_EQ(server.count("GET", "/students/" + kStudent), 1);  // the detail's own refresh

    // Read-only whatever the roles, and no way back to a list.
    auto* back = detail->findChild<QToolButton*>("detailBackButton");
    ASSERT_TRUE(back);
    // isVisibleTo asks whether the button would show if the detail were shown, so the test does
    // not depend on what is on screen at that moment.
    EXPECT_FALSE(back->isVisibleTo(detail));
    ASSERT_TRUE(detail->infoTab());
    EXPECT_TRUE(detail->infoTab()->isReadOnly());
    auto* edit = detail->infoTab()->findChild<QToolButton*>("infoEditButton");
    ASSERT_TRUE(edit);
    EXPECT_FALSE(edit->isVisibleTo(detail->infoTab()));
    auto* name = detail->findChild<QLabel*>("detailStudentName");
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), "Kabila Mbuyi Joseph");

    // Opened again from the menu: the request served once, back on "Informations".
    page.reset();
    auto again = openMenu30();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->detail()->currentTabKey(), "info");
}

TEST_F(StudentSituationJourney, NotSignedIn_MessageWithRetryAndNoRequest) {
    // Built by hand, since openMenu30 waits for a loaded detail and would give null here.
    QWidget* built = ShellRegistry::createPage(MenuId::mySituation, HomePageVariant::standard, {});
    std::unique_ptr<StudentMySituationPage> page(qobject_cast<StudentMySituationPage*>(built));
    ASSERT_TRUE(page);
    page->show();
    auto* text = page->findChild<QLabel*>("situationErrorText");
    auto* retry = page->findChild<QPushButton*>("situationRetryButton");
    ASSERT_TRUE(text && retry);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return text->isVisible(); }));
    EXPECT_EQ(text->text(), "Utilisateur non connecté");
    // The missing sign-in is found before the network is used, so the message does not come from a
    // refused request.
    EXPECT_EQ(server.count("GET", "/students/me"), 0);

    // Signed in meanwhile, "Réessayer" loads the record.
    signInStudent();
    QTest::mouseClick(retry, Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->detail() && page->detail()->isVisible(); }));
    // The count covers the whole test: a load started by the sign-in as well as by the click would
    // make it 2.
    EXPECT_EQ(server.count("GET", "/students/me"), 1);
}

TEST_F(StudentSituationJourney, ServerFailure_ItsMessageShown) {
    signInStudent();
    // Set after the route of SetUp for the same path, this answer has to take its place. The text
    // below must be the server's own message, not a general one.
    server.onJson("GET", "/students/me", R"({"success":false,"message":"Profil étudiant introuvable"})", 404);
    QWidget* built = ShellRegistry::createPage(MenuId::mySituation, HomePageVariant::standard, {});
    std::unique_ptr<StudentMySituationPage> page(qobject_cast<StudentMySituationPage*>(built));
    ASSERT_TRUE(page);
    page->show();
    auto* text = page->findChild<QLabel*>("situationErrorText");
    ASSERT_TRUE(text);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return text->isVisible(); }));
    EXPECT_EQ(text->text(), "Profil étudiant introuvable");
    EXPECT_EQ(page->detail(), nullptr);
}

// The parameter is the width of the window in pixels.
class StudentSituationLayout : public StudentSituationJourney, public ::testing::WithParamInterface<int> {};

TEST_P(StudentSituationLayout, EveryWidth_HeaderAndTabsInsideTheWindow) {
    signInStudent();
    auto page = openMenu30(GetParam());
    ASSERT_TRUE(page);
    QCoreApplication::processEvents();
    for (const char* name : {"detailStudentName", "studentDetailTabs", "infoLastName", "infoPhone"}) {
        auto* w = page->findChild<QWidget*>(name);
        ASSERT_TRUE(w) << name;
        // Maps the widget's right edge into the page: one that starts at 50 and is 300 wide gives
        // 350, which fits in 390. The limit is the width asked for, not the page's own, so a page
        // that refuses to shrink to 390 does not hide an overflow.
        EXPECT_LE(w->mapTo(page.get(), QPoint(w->width(), 0)).x(), GetParam()) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, StudentSituationLayout, ::testing::Values(390, 800, 1280));
