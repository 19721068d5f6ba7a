// The staff grid and the student's own grid computed from the recorded payload: every value,
// the proclamation gating, the failing marks and the numbering.
#include "features/grades/grading_test_data.h"

#include <gtest/gtest.h>

namespace {

using GradingTestData::texts;
using Rows = QList<QStringList>;

const Rows& kAllProclaimed = GradingTestData::allProclaimedRows();

}  // namespace

TEST(StudentGradingGrid, AllProclaimed_EveryValueAsComputed_UntaughtLeftOut) {
    const auto r = GradingTestData::response();
    const StudentGradingGrid grid =
        StudentGradingGridBuilder::build(GradingTestData::tableData(r), r.usesProclamations);
    ASSERT_TRUE(grid.hasCourses);
    EXPECT_EQ(texts(grid), kAllProclaimed);
    // Failing marks: exact ratios, never the text.
    EXPECT_TRUE(grid.rows[3].cells[2].failing);    // 2 / 10
    EXPECT_TRUE(grid.rows[3].cells[5].failing);    // 19 / 40
    EXPECT_FALSE(grid.rows[3].cells[4].failing);   // 10 / 20 is half, not under
    EXPECT_TRUE(grid.rows[8].cells[3].failing);    // 9 / 20
    EXPECT_FALSE(grid.rows[16].cells[2].failing);  // summary rows never fail
}

TEST(StudentGradingGrid, OnePeriodUnproclaimed_ItsCellsTermAndGrandTotalsHidden_MaximaStay) {
    const auto r = GradingTestData::response([](JsonObject& d) { GradingTestData::setProclaimed(d, 2, false); });
    const Rows t = texts(StudentGradingGridBuilder::build(GradingTestData::tableData(r), true));
    // Mathématiques: P2, first-term total and grand total hidden; the second term still shows.
    EXPECT_EQ(t[5], (QStringList{"02.", "Mathématiques", "12.3", "-", "30", "-", "14", "22", "36", "-"}));
    EXPECT_EQ(t[4], kAllProclaimed[4]);  // MAX rows are never gated
    EXPECT_EQ(t[15], kAllProclaimed[15]);
    EXPECT_EQ(t[16], (QStringList{"", "OBTENU", "44.3", "-", "87", "-", "47", "94", "141", "-"}));
    EXPECT_EQ(t[17], (QStringList{"", "%", "63.2%", "-", "62.1%", "-", "67.1%", "67.1%", "67.1%", "-"}));

    // Without proclamations nothing waits.
    const auto open = GradingTestData::response([](JsonObject& d) {
        GradingTestData::setProclaimed(d, 2, false);
        d["uses_proclamations"] = false;
    });
    EXPECT_EQ(texts(StudentGradingGridBuilder::build(GradingTestData::tableData(open), false)), kAllProclaimed);
}

TEST(StudentGradingGrid, ProclaimedValues_ReplaceComputed_MissingScoreStopsObtained) {
    const auto r = GradingTestData::response([](JsonObject& d) {
        // Physique's P1 proclaimed at 8 / 10 without evaluations; Français has no evaluation in P3.
        JsonObject& physique = d["terms"]
                                   .as_array()[0]
                                   .as_object()["periods"]
                                   .as_array()[0]
                                   .as_object()["courses"]
                                   .as_array()[1]
                                   .as_object();
        physique["evaluations"] = JsonArray{};
        physique["proclaimed"] = true;
        physique["proclaimed_score"] = 8;
        physique["proclaimed_max"] = 10;
        d["terms"]
            .as_array()[1]
            .as_object()["periods"]
            .as_array()[0]
            .as_object()["courses"]
            .as_array()[2]
            .as_object()["evaluations"] = JsonArray{};
    });
    const Rows t = texts(StudentGradingGridBuilder::build(GradingTestData::tableData(r), true));
    EXPECT_EQ(t[3], (QStringList{"01.", "Physique", "8", "7", "10", "25", "5", "15", "20", "45"}));
    // A visible cell without a score shows "-" and does not stop the course's total.
    EXPECT_EQ(t[8], (QStringList{"03.", "Français", "15", "9", "20", "44", "-", "28", "28", "72"}));
    EXPECT_EQ(t[16].mid(6), (QStringList{"-", "94", "-", "-"}));
}

// A year with only its first term scored: what was obtained and the maximum it is out of count the
// same periods and exams, so the year reads the first term's total out of the first term's
// maximum, on each course row as in the summary; the second term still shows its maxima.
TEST(StudentGradingGrid, OnlyTheFirstTermScored_TheYearCountsItOnly_MaximumAndObtainedAlike) {
    const auto r = GradingTestData::response([](JsonObject& d) {
        for (const char* kind : {"periods", "exams"})
            for (Json& slot : d["terms"].as_array()[1].as_object()[kind].as_array())
                for (Json& course : slot.as_object()["courses"].as_array())
                    course.as_object()["evaluations"] = JsonArray{};
    });
    const Rows t = texts(StudentGradingGridBuilder::build(GradingTestData::tableData(r), false));
    EXPECT_EQ(t[2], (QStringList{"", "MAX", "10", "10", "20", "40", "10", "20", "30", "40"}));
    EXPECT_EQ(t[3], (QStringList{"01.", "Physique", "2", "7", "10", "19", "-", "-", "-", "19"}));
    EXPECT_TRUE(
        StudentGradingGridBuilder::build(GradingTestData::tableData(r), false).rows[3].cells[9].failing);  // 19 / 40
    EXPECT_EQ(t[15], (QStringList{"", "MAX GÉN", "70", "70", "140", "280", "70", "140", "210", "280"}));
    EXPECT_EQ(t[16], (QStringList{"", "OBTENU", "44.3", "42.0", "87", "173.2", "-", "-", "-", "173.2"}));
    EXPECT_EQ(t[17], (QStringList{"", "%", "63.2%", "59.9%", "62.1%", "61.9%", "-", "-", "-", "61.9%"}));

    // Nothing scored yet: the year is worth all its maxima and nothing is obtained.
    const auto none = GradingTestData::response([](JsonObject& d) {
        for (Json& term : d["terms"].as_array())
            for (const char* kind : {"periods", "exams"})
                for (Json& slot : term.as_object()[kind].as_array())
                    for (Json& course : slot.as_object()["courses"].as_array())
                        course.as_object()["evaluations"] = JsonArray{};
    });
    const Rows empty = texts(StudentGradingGridBuilder::build(GradingTestData::tableData(none), false));
    EXPECT_EQ(empty[15], kAllProclaimed[15]);
    EXPECT_EQ(empty[16].last(), "-");
}

TEST(StudentGradingGrid, NoStudiedCourse_NoTable) {
    const auto r = GradingTestData::response();
    const QList<CourseModel> courses = GradingTestData::classCourses();
    QStringList all;
    for (const CourseModel& c : courses) all << QString::number(c.id);
    const auto data = StudentGradingLayout::buildTableDataWithFallback(r.terms, {}, courses,
                                                                       buildUntaughtCoursesContext({}, courses, all));
    const StudentGradingGrid grid = StudentGradingGridBuilder::build(data, false);
    EXPECT_FALSE(grid.hasCourses) << GradingTestData::texts(grid).value(3).join(u'|').toStdString();
}

TEST(StudentGradingGrid, OwnSheet_LiveTotalsGroupsByFirstPeriodMax_NumberingRunsOn) {
    const auto t = StudentEvaluationsResponseModel::fromJson(LocalStoreTest::object(R"({"terms":[
        {"id":1,"title":"T1","periods":[
            {"id":1,"abbreviation":"P1","is_proclaimed":false,"courses":[
                {"id":1,"title":"algèbre","max_period":20,"evaluations":[{"id":1,"max":20,"score":{"score_obtained":12.5}}]},
                {"id":2,"title":"Biologie","max_period":20,"evaluations":[{"id":2,"max":10,"score":{"score_obtained":5}},{"id":3,"max":10}]},
                {"id":3,"title":"Chimie","max_period":10},
                {"id":4,"title":"Dessin","max_period":10}]},
            {"id":2,"abbreviation":"","title":"Période 2","courses":[
                {"id":1,"title":"algèbre","max_period":20,"evaluations":[{"id":4,"max":20,"score":{"score_obtained":7.24}}]}]}],
         "exams":[{"id":3,"title":"Examen","courses":[]}]},
        {"id":2,"title":"T2","periods":[{"id":4,"title":"Période 3","courses":[]}]}]})"));
    const Rows rows = texts(StudentGradingGridBuilder::buildOwnSheet({t.terms[0]}));
    ASSERT_EQ(rows.size(), 7);
    // Only a missing abbreviation falls back on the title; an empty one stays empty.
    EXPECT_EQ(rows[0], (QStringList{"Nº", "COURS", "P1", "", "Examen", "TOT T1", "TOT GEN"}));
    EXPECT_EQ(rows[1], (QStringList{"", "MAX", "10", "-", "-", "10", "10"}));
    EXPECT_EQ(rows[2].mid(0, 2), (QStringList{"01.", "Chimie"}));
    EXPECT_EQ(rows[3].mid(0, 2), (QStringList{"02.", "Dessin"}));
    EXPECT_EQ(rows[4], (QStringList{"", "MAX", "20", "20", "-", "40", "40"}));
    // Case-sensitive order: Biologie before algèbre; live totals, proclamation ignored.
    EXPECT_EQ(rows[5], (QStringList{"03.", "Biologie", "5", "-", "-", "5", "5"}));
    EXPECT_EQ(rows[6], (QStringList{"04.", "algèbre", "12.5", "7.2", "-", "19.7", "19.7"}));

    const StudentGradingGrid grid = StudentGradingGridBuilder::buildOwnSheet({t.terms[0]});
    EXPECT_TRUE(grid.rows[5].cells[2].failing);  // 5 / 20
    EXPECT_TRUE(grid.rows[2].cells[2].failing);  // no score: "-" in the failing colours
    EXPECT_FALSE(grid.rows[6].cells[2].failing);

    // Both terms: each closed by its total, then the grand total; a course missing from T2 shows "-".
    const Rows both = texts(StudentGradingGridBuilder::buildOwnSheet(t.terms));
    EXPECT_EQ(both[0], (QStringList{"Nº", "COURS", "P1", "", "Examen", "TOT T1", "Période 3", "TOT T2", "TOT GEN"}));
    EXPECT_EQ(both[6], (QStringList{"04.", "algèbre", "12.5", "7.2", "-", "19.7", "-", "-", "19.7"}));
}
