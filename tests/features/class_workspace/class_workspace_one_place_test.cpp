// The class workspace as one place, as a user goes through it: back (mouse button, Alt+Left) from
// a student's or a course's detail shows the tabs again before the opener closes the class; two
// tabs asking the school year at once share one request; a saved titular reloads the opener's
// list without touching the tabs; the counters and the printed list cover the whole class.
#include "class_workspace_test_support.h"

#include "features/class_workspace/presentation/widgets/class_students_tab.h"
#include "features/students/presentation/pages/student_detail_content.h"

#include "core/navigation/app_back_dispatcher.h"
#include "core/navigation/nested_back_scope.h"
#include "core/widgets/tailwind_data_table.h"

#include <QPdfDocument>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>

using namespace ClassWorkspaceTests;

namespace {

class ClassWorkspaceOnePlace : public WorkspaceFixture {
protected:
    void SetUp() override {
        WorkspaceFixture::SetUp();
        AppBackDispatcher::instance().clear();
    }
    void TearDown() override {
        WorkspaceFixture::TearDown();
        AppBackDispatcher::instance().clear();
    }
    ClassStudentsTab* studentsTab() {
        EXPECT_TRUE(waitForStudents());
        return qobject_cast<ClassStudentsTab*>(workspace->pane("eleves"));
    }
    void tapStudentRow(ClassStudentsTab* tab, int row) {
        QTableView* view = tab->table()->view();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(row, 1)).center());
    }
    // The whole-class reads (every page at once), apart from the page the tab shows.
    int wholeClassReads() {
        int n = 0;
        for (const auto& r : server.requests("GET", "/class-rooms/" + kClass))
            if (r.query.value("registrations_per_page") == "100") ++n;
        return n;
    }
};

TEST_F(ClassWorkspaceOnePlace, Back_FromAStudentOrACourse_ShowsTheTabs_ThenTheOpenerClosesTheClass) {
    // The classes page: it closes the class when back reaches it.
    QObject opener;
    int openerBacks = 0;
    NestedBackScope openerScope(
        &opener, [&] { return ++openerBacks, true; }, true);
    ShellRegistry::registerCourseWorkspace([](const ShellRegistry::CourseWorkspaceRequest&, QWidget* parent) {
        auto* course = new QWidget(parent);
        course->setObjectName(QStringLiteral("courseWorkspaceStandIn"));
        return course;
    });
    open();
    ClassStudentsTab* tab = studentsTab();

    // A student's detail: back shows the students tab again, the class stays open.
    tapStudentRow(tab, 2);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return workspace->detailView() != nullptr; }));
    ASSERT_TRUE(qobject_cast<StudentDetailContent*>(workspace->detailView()));
    EXPECT_TRUE(AppBackDispatcher::instance().handle());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return tab->isVisible(); }));
    EXPECT_EQ(workspace->detailView(), nullptr);
    EXPECT_EQ(workspace->activeTabKey(), "eleves");
    EXPECT_EQ(openerBacks, 0);

    // A course's workspace opened from the class: the same.
    workspace->openCourse(QByteArray(R"({"id":11,"uuid":"c0000000-0000-4000-8000-000000000011","title":"Maths"})"));
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return workspace->detailView() && workspace->detailView()->isVisible(); }));
    EXPECT_TRUE(AppBackDispatcher::instance().handle());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return tab->isVisible(); }));
    EXPECT_EQ(openerBacks, 0);

    // Nothing lies over the tabs any more: the next back is the opener's, which closes the class.
    EXPECT_TRUE(AppBackDispatcher::instance().handle());
    EXPECT_EQ(openerBacks, 1);
    EXPECT_EQ(backs, 0);  // the workspace's own back button was never pressed
}

TEST_F(ClassWorkspaceOnePlace, TwoTabsAskTheYearAtOnce_OneRequestServesBoth) {
    server.on("GET", "/school-years/current", [&](const RecordedRequest&) {
        FakeResponse answer = FakeApiServer::json(
            R"({"success":true,"data":{"id":3,"uuid":"5e000000-0000-4000-8000-000000000003","title":"2025-2026"}})");
        answer.delayMs = 300;
        return answer;
    });
    open();
    ASSERT_TRUE(waitForStudents());
    ClassWorkspaceState* state = workspace->state();
    // Two callers as two tabs make them: each goes on only once its call has returned.
    struct Caller {
        bool done = false;
        bool sawYear = false;
    };
    Caller first, second;
    const auto ask = [](ClassWorkspaceState* s, Caller* c) -> QCoro::Task<> {
        co_await s->loadCurrentSchoolYear();
        c->sawYear = s->currentSchoolYear().has_value();
        c->done = true;
    };
    QCoro::connect(ask(state, &first), state, [] {});
    QCoro::connect(ask(state, &second), state, [] {});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return first.done && second.done; }));
    EXPECT_TRUE(first.sawYear);
    EXPECT_TRUE(second.sawYear);
    EXPECT_EQ(server.count("GET", "/school-years/current"), 1);
    EXPECT_EQ(state->currentSchoolYear()->title, "2025-2026");
}

TEST_F(ClassWorkspaceOnePlace, SchoolYearUnreadable_EveryCallerReturns_WithoutAYear) {
    server.onJson("GET", "/school-years/current", R"({"success":false,"message":"Indisponible"})", 503);
    open();
    ClassWorkspaceState* state = workspace->state();
    bool a = false, b = false;
    const auto ask = [](ClassWorkspaceState* s, bool* done) -> QCoro::Task<> {
        co_await s->ensureSchoolYearLoaded();
        *done = true;
    };
    QCoro::connect(ask(state, &a), state, [] {});
    QCoro::connect(ask(state, &b), state, [] {});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return a && b; }));
    EXPECT_FALSE(state->currentSchoolYear().has_value());
    EXPECT_FALSE(state->isLoadingSchoolYear());
}

TEST_F(ClassWorkspaceOnePlace, WholeClassCounted_PrintedListHoldsEveryMatchingStudent) {
    open();
    ClassStudentsTab* tab = studentsTab();
    // A class of 40 shown 15 at a time: the counters are the class's.
    EXPECT_EQ(child<QLabel>("statTotal")->text(), "40");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return child<QLabel>("statMale")->text() != QStringLiteral("…"); }));
    EXPECT_EQ(child<QLabel>("statMale")->text(), "20");
    EXPECT_EQ(child<QLabel>("statFemale")->text(), "20");
    EXPECT_EQ(child<QLabel>("studentsCount")->text(), "15 élèves");
    EXPECT_EQ(wholeClassReads(), 1);
    // Another page of the same class asks nothing more; the counters stay.
    workspace->state()->loadClassRoomDetail(2);
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return workspace->state()->registrationsPage() == 2 && !workspace->state()->isLoadingClassRoomDetail();
    }));
    EXPECT_TRUE(TestSupport::staysTrue([&] { return wholeClassReads() == 1; }));
    EXPECT_EQ(child<QLabel>("statTotal")->text(), "40");

    // The girls, by name falling: printed are the 20 of the class, not the 7 of the page.
    tab->setGenderAndMatricule(QStringLiteral("female"), QString());
    tab->setSort(QStringLiteral("name"), false);
    EXPECT_EQ(tab->filteredRegistrations().size(), 8);  // page 2: Nom16 … Nom30, the even ones
    tab->printStudentsList();
    ASSERT_TRUE(TestSupport::waitUntil([] { return openPreview() != nullptr; }, 10000));
    AppPdfPreviewDialog* preview = openPreview();
    QPdfDocument* document = preview->document();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return document->status() == QPdfDocument::Status::Ready; }));
    QString text;
    for (int page = 0; page < document->pageCount(); ++page) text += document->getAllText(page).text();
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    EXPECT_TRUE(text.contains("01Nom40Prénom")) << text.toStdString();  // falling: the last name first
    EXPECT_TRUE(text.contains("20Nom02Prénom"));
    EXPECT_FALSE(text.contains("Nom39Prénom"));
    EXPECT_FALSE(text.contains("21Nom"));
    EXPECT_LT(text.indexOf("Nom40"), text.indexOf("Nom02"));
    preview->close();
}

// The print asked while the whole class is being read waits for that read (none of its own) and
// holds every student of the class.
TEST_F(ClassWorkspaceOnePlace, PrintedWhileTheWholeClassIsRead_ThatReadServes_EveryStudentPrinted) {
    backEnd.detailDelayMs = 300;
    open();
    ClassStudentsTab* tab = studentsTab();
    ASSERT_TRUE(workspace->state()->isLoadingAllRegistrations());
    tab->printStudentsList();
    ASSERT_TRUE(TestSupport::waitUntil([] { return openPreview() != nullptr; }, 10000));
    AppPdfPreviewDialog* preview = openPreview();
    QPdfDocument* document = preview->document();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return document->status() == QPdfDocument::Status::Ready; }));
    QString text;
    for (int page = 0; page < document->pageCount(); ++page) text += document->getAllText(page).text();
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    for (const char* name : {"Nom01Prénom", "Nom16Prénom", "Nom40Prénom"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(name))) << name;
    EXPECT_EQ(wholeClassReads(), 1);
    preview->close();
}

}  // namespace
