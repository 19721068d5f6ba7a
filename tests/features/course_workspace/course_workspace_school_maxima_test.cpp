// A school's own maximum for a period beside the catalogue's: the workspace shows one sub-tab per
// period, headed by the school's maximum, its evaluations (which still name the catalogue's
// record) under it and its totals scaled to it; the weighting adds each period once.
#include "features/course_workspace/course_workspace_test_support.h"
#include "features/course_workspace_tabs/presentation/widgets/ponderation_tab.h"

using namespace CourseWorkspaceTests;

namespace {

class CourseWorkspaceSchoolMaxima : public WorkspaceTest {
protected:
    void SetUp() override {
        WorkspaceTest::SetUp();
        // The catalogue's P1 (31, 20 points) and P2 (32), and the school's own P1 (35, 25 points),
        // set after the evaluations were made against the catalogue's.
        JsonArray maxima =
            FakeApiServer::fixtureJson("course_workspace/max_periods.json").as_object().at("data").as_array();
        JsonObject own = maxima.at(1).as_object();  // P1
        ASSERT_EQ(own.at("id").to_number<int>(), 31);
        own["id"] = 35;
        own["uuid"] = "3a000000-0000-4000-8000-000000000035";
        own["max"] = 25;
        own["degree_school_id"] = kDegreeSchool;
        maxima.push_back(Json(own));
        server.onJson("GET", "/max-periods", envelope(Json(maxima)));
    }
};

TEST_F(CourseWorkspaceSchoolMaxima, OneSubTabPerPeriod_TheSchoolsMaximumHeadsItsEvaluationsAndTotals) {
    storeScore(kEval1, kStudentA1, 15);
    storeScore(kEval2, kStudentA1, 18);
    signIn(R"(["enseignant"])");
    CourseDetailContent* w = open();
    ASSERT_TRUE(w);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return gridReady(w, 2); }));

    auto* subTabs = child<QTabWidget>(child(w, "periodCotationTab"), "cotationSubTabs");
    ASSERT_TRUE(subTabs);
    ASSERT_EQ(subTabs->count(), 2);
    EXPECT_EQ(subTabs->tabText(0), "P1");
    EXPECT_EQ(subTabs->tabText(1), "P2");
    CotationSheet* s = sheet(w);
    EXPECT_EQ(child<QLabel>(s, "cotationHeading")->text(), "P1 — Max: 25");
    // Both evaluations of P1 under it, and the total on 25: (15 + 18) / 40 × 25.
    EXPECT_EQ(s->model()->columnCount(), 2 + 2 + 1);
    EXPECT_TRUE(s->model()->index(0, 2).data().toString().startsWith("INTERRO 1"));
    EXPECT_TRUE(s->model()->index(0, 3).data().toString().startsWith("DEVOIR"));
    EXPECT_EQ(s->model()->index(2, 4).data().toString(), "20.6");
    EXPECT_EQ(s->model()->index(1, 4).data().toString(), "25");

    w->tabs()->setCurrentIndex(8);
    auto* weighting = qobject_cast<PonderationTab*>(w->tabContent(8));
    ASSERT_TRUE(weighting);
    auto* total = child<QLabel>(weighting, "ponderationPeriodTotal");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return total && total->isVisible(); }));
    EXPECT_EQ(total->text(), "45 pts");  // 25 + 20, each period once
}

}  // namespace
