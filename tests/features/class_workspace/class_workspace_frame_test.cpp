// The class workspace's frame driven as a user does: which tabs each kind of user sees, the class
// detail asked once, panes kept when the tab list changes, the first-load error and its retry.
#include "class_workspace_test_support.h"

#include "features/attendance/presentation/widgets/attendance_session_tab.h"
#include "features/class_workspace/presentation/widgets/class_students_tab.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

using namespace ClassWorkspaceTests;

namespace {

// Opens the class workspace as different users and in different modes, and checks its frame: tab
// list, header, error page, width and entry point. Each test sets the user and the back end first
// and then calls open(), because the first load and the first tab list depend on them. The tab
// list can grow once the class detail arrives, so tests that look at it compare the state before
// and after that answer. A second fixture further down measures each visible tab's layout at
// phone, tablet and desktop widths.
class ClassWorkspaceFrame : public WorkspaceFixture {};

QStringList builtKeysIn(const QStringList& keys) {
    // The tabs of the other class-workspace issues are absent until their features exist.
    QStringList out;
    // The order of the given keys is kept, so the result can be compared with the tab order on
    // screen. A key missing from this list is dropped from the expectation, so a new tab has to be
    // added here as well.
    for (const QString& key : keys)
        if (QStringList{"eleves", "sorties", "cours", "titulaire", "horaire", "presences", "proclamation", "communiques",
                        "cotation", "bulletins", "frais", "recouvrement"}
                .contains(key))
            out << key;
    return out;
}

// Compares the labels on the bar with the catalogue, in catalogue order. The loop keeps just the
// keys the workspace says are visible, so it proves order and wording; which tabs are present is
// checked by the contains() lines.
TEST_F(ClassWorkspaceFrame, Proviseur_SeesEveryBuiltTab_AndTheDetailIsAskedOnceWithItsRelations) {
    signIn(R"({"id":1,"uuid":"u-prov","role":"proviseur"})");
    open();
    ASSERT_TRUE(waitForStudents());
    QStringList labels;
    for (int i = 0; i < workspace->tabBar()->count(); ++i) labels << workspace->tabBar()->tabText(i);
    QStringList expected;
    for (const QString& key : builtKeysIn(ClassRoomDetailContent::tabCatalogue()))
        if (workspace->visibleTabKeys().contains(key)) expected << ClassRoomDetailContent::tabLabel(key);
    EXPECT_EQ(labels, expected);
    // The bar takes its room above the tab's body (its tabs were added while it was hidden).
    EXPECT_GE(workspace->tabBar()->height(), 30);
    EXPECT_GE(child("tabStack")->y(), workspace->tabBar()->geometry().bottom());
    EXPECT_EQ(workspace->visibleTabKeys().first(), "eleves");
    EXPECT_TRUE(workspace->visibleTabKeys().contains("titulaire"));
    EXPECT_EQ(child<QLabel>("classTitle")->text(), "6e/A");

    // The relations and the page size are part of what the page needs from a single request, so
    // they are pinned as exact text, order included.
    const auto request = server.requests("GET", "/class-rooms/" + kClass).first();
    EXPECT_EQ(request.query.value("with"), "degree_school,level,option,teacher,registrations");
    EXPECT_EQ(request.query.value("include"), "registrations,installments");
    EXPECT_EQ(request.query.value("registrations_page"), "1");
    EXPECT_EQ(request.query.value("registrations_per_page"), "15");
    EXPECT_EQ(request.header("Authorization"), "Bearer jeton");
    EXPECT_EQ(request.header("X-Degree-School-Id"), kDegreeSchool);

    // Visiting other tabs and coming back asks nothing again.
    workspace->showTab("presences");
    // Waiting for the roll-call request proves that the other tab really loaded something before
    // the test comes back to the students.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.count("GET", "/attendance-sessions/context") >= 1; }));
    workspace->showTab("eleves");
    // The count is watched for a while, since a repeated request could leave a little after the
    // tab change.
    EXPECT_TRUE(TestSupport::staysTrue([&] { return detailRequests() == 1; }));

    // Back runs the opener's action.
    QTest::mouseClick(child<QAbstractButton>("backButton"), Qt::LeftButton);
    EXPECT_EQ(backs, 1);
}

// The list is read right after open(), so it reflects what the role alone grants, before the class
// detail could add more.
TEST_F(ClassWorkspaceFrame, PlainTeacher_SeesTheTabsOfEveryUser) {
    signIn(R"({"id":9,"uuid":"u-teacher","role":"enseignant"})");
    open();
    EXPECT_EQ(workspace->visibleTabKeys(), builtKeysIn({"eleves", "cours", "horaire", "presences", "frais"}));
}

// With a single tab there is nothing to switch between, so the bar is hidden while the header with
// its back button stays.
TEST_F(ClassWorkspaceFrame, RecoveryOnlyUser_HasTheHeaderAndNoTabBar) {
    signIn(R"({"id":9,"uuid":"u-rec","role":"charge_recouvrement_paiement_eleve"})");
    open();
    EXPECT_EQ(workspace->visibleTabKeys(), QStringList{"recouvrement"});
    EXPECT_TRUE(child("backButton")->isVisible());
    EXPECT_FALSE(workspace->tabBar()->isVisible());
    EXPECT_FALSE(child("tabsLoading")->isVisible());  // nothing waits for a body that is not built
}

// The user is the class's titular teacher, which becomes known through the class detail alone. The
// test opens another tab before that answer and checks that rebuilding the tab list neither moves
// the user nor recreates the panes.
TEST_F(ClassWorkspaceFrame, DetailRevealsTheTitular_TabsGrow_ActiveTabAndItsPaneKept) {
    signIn(QString::fromUtf8(R"({"id":9,"uuid":"%1","role":"enseignant"})").arg(kTeacher).toUtf8().constData());
    backEnd.teacherIsUser = true;
    // The delay leaves time to switch tabs while the detail is still loading; without it the
    // answer could arrive first and the case would not occur.
    backEnd.detailDelayMs = 400;
    open();
    const QStringList before = workspace->visibleTabKeys();
    EXPECT_FALSE(before.contains("titulaire"));
    // While the detail is on its way the user opens the roll calls.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return workspace->state()->isLoadingClassRoomDetail(); }));
    workspace->showTab("presences");
    // The widget addresses are kept to compare them later: an equal address means the same pane,
    // with whatever the user had done in it.
    QWidget* attendance = workspace->pane("presences");
    ASSERT_TRUE(qobject_cast<AttendanceSessionTab*>(attendance));
    QWidget* students = workspace->pane("eleves");
    ASSERT_TRUE(waitForStudents());
    // The new tab is waited for separately, because the students being shown does not by itself
    // tell that the tab list has been rebuilt.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return workspace->visibleTabKeys().contains("titulaire"); }));
    EXPECT_EQ(workspace->activeTabKey(), "presences");
    EXPECT_EQ(workspace->pane("presences"), attendance);
    EXPECT_EQ(workspace->pane("eleves"), students);
    EXPECT_TRUE(workspace->visibleTabKeys().contains("sorties"));
}

TEST_F(ClassWorkspaceFrame, CoursesOnly_NoHeaderNoTabs_NeverAsksTheClassDetail) {
    open({.coursesOnly = true});
    EXPECT_FALSE(child("backButton")->isVisible());
    EXPECT_FALSE(workspace->tabBar()->isVisible());
    EXPECT_FALSE(child("tabsLoading")->isVisible());
    // The courses may read the class once without its registrations; the class detail is never asked.
    EXPECT_TRUE(TestSupport::staysTrue(
        [&] {
            // A read of the class passes if it asks for include=none. The check is repeated during
            // the whole period, so a single full request makes it fail, whenever it is sent.
            for (const auto& r : server.requests("GET", "/class-rooms/" + kClass))
                if (r.query.value("include") != "none") return false;
            return true;
        },
        300));
}

// The asked tab is one this role does not have, so the workspace falls back to the first visible
// tab instead of opening an empty page.
TEST_F(ClassWorkspaceFrame, GradingAskedButNotAllowed_OpensTheFirstTab) {
    signIn(R"({"id":9,"uuid":"u-teacher","role":"enseignant"})");
    open({.initialTab = QStringLiteral("grading")});
    EXPECT_EQ(workspace->activeTabKey(), "eleves");
}

// With no class loaded there is nothing to put in the header, so the error page stands alone. The
// header and the tab bar come back once the retry succeeds.
TEST_F(ClassWorkspaceFrame, FirstDetailFailure_ErrorWithoutHeader_RetryAsksTheSamePage) {
    backEnd.detailStatus = 500;
    open();
    auto* pages = child<QStackedWidget>("classWorkspacePages");
    // The page is recognised by its object name, which must stay the same in the widget for this
    // wait to end.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return pages->currentWidget()->objectName() == "classDetailErrorPage"; }));
    EXPECT_FALSE(child<QLabel>("classDetailError")->text().isEmpty());
    EXPECT_FALSE(child("backButton")->isVisible());

    backEnd.detailStatus = 200;
    QTest::mouseClick(child<QPushButton>("classDetailRetry"), Qt::LeftButton);
    ASSERT_TRUE(waitForStudents());
    // The retry must ask for the first page again with the same page size, not move on to the
    // next.
    EXPECT_EQ(lastDetailQuery().value("registrations_page"), "1");
    EXPECT_EQ(lastDetailQuery().value("registrations_per_page"), "15");
    EXPECT_TRUE(child("backButton")->isVisible());
    EXPECT_TRUE(workspace->tabBar()->isVisible());
}

TEST_F(ClassWorkspaceFrame, WideDesktop_ContentStays1500WideAndCentred) {
    open({}, 2000);
    // The header is reached as the grandparent of the back button, so another layout level around
    // that button would make this measure the wrong widget.
    QWidget* header = child("backButton")->parentWidget()->parentWidget();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return header->width() == 1500; }));
    const int left = header->mapTo(workspace.get(), QPoint(0, 0)).x();
    // A window of 2000 with content of 1500 leaves 500, half on each side, hence 250. The
    // tolerance of 2 allows for rounding.
    EXPECT_NEAR(left, 250, 2);
}

TEST_F(ClassWorkspaceFrame, ShellEntry_OpensTheWorkspaceFromAClassRecord) {
    ClassWorkspaceRequest request;
    request.classRoom = jsonText(givenClass());
    // The widget is created without a parent, so nothing else would delete it; the unique_ptr
    // takes ownership.
    std::unique_ptr<QWidget> opened(ClassWorkspaceEntry::create(request, nullptr));
    ASSERT_TRUE(qobject_cast<ClassRoomDetailContent*>(opened.get()));
    // A record that cannot be parsed gives a null pointer, so callers of create() have to check
    // the result before showing it.
    request.classRoom = "not json";
    EXPECT_EQ(ClassWorkspaceEntry::create(request, nullptr), nullptr);
}

}  // namespace

#include "support/layout_check.h"

#include "features/class_workspace/presentation/widgets/class_inactive_registrations_tab.h"
#include "features/class_workspace/presentation/widgets/class_titular_tab.h"

#include "core/widgets/tailwind_data_table.h"

namespace {

// Shares the setup of the frame tests but uses its own fixture name, so the layout checks can be
// run or filtered on their own.
class ClassWorkspaceLayout : public WorkspaceFixture {};

// Each tab once its data is there: nothing cut, overlapping or sticking out; cards on a phone,
// tables from tablet width on.
TEST_F(ClassWorkspaceLayout, EveryTabWithItsData_FitsAt390_800_1280_CardsOnPhonesTablesAbove) {
    // The titular tab waits below for a non-empty teacher list, so this route must answer at least
    // one teacher.
    server.onJson(
        "GET", "/user-degree-assignments/degree-school/*",
        R"({"success":true,"data":[{"user":{"uuid":"u-1","name":"Mme Ilunga Kasongo","email":"ilunga@ecole.cd"}}]})");
    // One registration is made inactive before the workspace opens, which gives the leavers tab
    // exactly the one row the wait below expects. The reason, date and long note fill its columns,
    // the note being long enough to test wrapping.
    backEnd.registrations[2]["status"] = "inactive";
    backEnd.registrations[2]["deactivation_motif"] = "transfert";
    backEnd.registrations[2]["deactivated_at"] = "2024-03-05T10:00:00Z";
    backEnd.registrations[2]["deactivation_note"] = "Inscrit dans une école de Lubumbashi pour la suite de l'année";
    open();
    ASSERT_TRUE(waitForStudents());
    // The loop follows the tabs this user can see, so the checks for leavers and titular run when
    // those tabs are among them.
    for (const QString& key : workspace->visibleTabKeys()) {
        workspace->showTab(key);
        if (key == QLatin1String("sorties")) {
            auto* tab = qobject_cast<ClassInactiveRegistrationsTab*>(workspace->pane(key));
            ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab->isLoading() && tab->rows().size() == 1; }));
        }
        if (key == QLatin1String("titulaire")) {
            auto* tab = qobject_cast<ClassTitularTab*>(workspace->pane(key));
            ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab->teachers().isEmpty(); }));
        }
        // The tab's own loads have answered (an error too) before its layout is judged: nothing on
        // the wire for a moment.
        ASSERT_TRUE(TestSupport::waitUntilNetworkSettles(60'000)) << key.toStdString();
        // 390 is below 600 and counts as a phone; 800 and 1280 are above it and must show tables.
        // One data set is used for the three widths, so the switch between cards and table happens
        // through resizing alone.
        for (int width : {390, 800, 1280}) {
            EXPECT_EQ(LayoutCheck::problemsAtWidth(workspace.get(), width), QStringList())
                << key.toStdString() << " at " << width;
            const bool phone = width < 600;
            if (key == QLatin1String("eleves")) {
                // Both widgets are checked at each width, so showing the two together fails just
                // like showing neither.
                EXPECT_EQ(child("studentsList")->isVisible(), phone) << width;
                EXPECT_EQ(child("studentsTable")->isVisible(), !phone) << width;
            }
            if (key == QLatin1String("sorties")) {
                EXPECT_EQ(child("leaversCards")->isVisible(), phone) << width;
                EXPECT_EQ(child("leaversTable")->isVisible(), !phone) << width;
            }
        }
    }
}

}  // namespace
