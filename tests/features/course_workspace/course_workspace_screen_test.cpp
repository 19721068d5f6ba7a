// The workspace screen and its loads: the class line (text, drop-down or none), the whole-screen
// error and its retry, the schedule loaded once per class on "Horaire", the sub-tabs drawn from
// the max points and the evaluations, and cells that follow the server after a reload.
#include "features/course_workspace/course_workspace_test_support.h"

#include "features/course_workspace/presentation/widgets/score_grid_view.h"

#include <QComboBox>
#include <QTabBar>

#include <algorithm>

using namespace CourseWorkspaceTests;

namespace {

class CourseWorkspaceScreen : public WorkspaceTest {};

TEST_F(CourseWorkspaceScreen, NoClassForTheCourse_HeaderSaysSo_TabsGiveWayToEmptyState) {
    signIn(R"(["proviseur"])");
    server.onJson("GET", "/class-rooms", envelope(Json(JsonArray{})));
    CourseDetailContent* w = open();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return child(w, "courseWorkspaceEmpty")->isVisible(); }));
    EXPECT_TRUE(child(w, "courseWorkspaceNoClass")->isVisible());
    EXPECT_EQ(child<QLabel>(w, "courseWorkspaceEmptyTitle")->text(), "Aucune classe disponible");
    EXPECT_FALSE(child(w, "courseWorkspaceTabs")->isVisible());
    EXPECT_EQ(server.count("GET", "/students"), 0);
}

TEST_F(CourseWorkspaceScreen, TwoClasses_DropDownOnTheInitialClass_SwitchReloadsThatClass) {
    signIn(R"(["proviseur"])");
    const Json classes = FakeApiServer::fixtureJson("course_workspace/class_rooms.json");
    CourseDetailContent* w = open(JsonText::toBytes(classes.as_object().at("data").as_array().at(1)));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return gridReady(w, 1); }));
    auto* choice = child<QComboBox>(w, "courseWorkspaceClassChoice");
    ASSERT_TRUE(choice && choice->isVisible());
    EXPECT_EQ(choice->count(), 2);
    EXPECT_EQ(choice->currentText(), "7e B");
    choice->setCurrentIndex(0);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return gridReady(w, 2); }));
    EXPECT_EQ(server.requests("GET", "/students").last().query.value("class_room_id"), kClassA);
    EXPECT_EQ(server.requests("GET", "/period-evaluations").last().query.value("class_room_id"), kClassA);
    EXPECT_EQ(server.count("GET", "/max-periods"), 1);  // max points are not the class's
}

TEST_F(CourseWorkspaceScreen, CourseDetailFails_OnlyErrorAndRetry_RetryDoesNotReloadTheRest) {
    signIn(R"(["proviseur"])");
    std::atomic<bool> fail{true};
    const QByteArray course = FakeApiServer::fixture("course_workspace/course.json");
    server.on("GET", "/courses/*", [&fail, course](const RecordedRequest&) {
        if (fail) return FakeApiServer::json(R"({"success":false,"message":"Cours indisponible"})", 500);
        return FakeApiServer::json(course);
    });
    CourseDetailContent* w = open();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return child(w, "courseWorkspaceRetry")->isVisible(); }));
    EXPECT_EQ(child<QLabel>(w, "courseWorkspaceErrorText")->text(), "Cours indisponible");
    EXPECT_FALSE(child(w, "courseWorkspaceBack")->isVisible());
    fail = false;
    click(child(w, "courseWorkspaceRetry"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.count("GET", "/students") == 2 && gridReady(w, 2); }));
    EXPECT_EQ(server.count("GET", "/course-holders"), 1);
    EXPECT_EQ(server.count("GET", "/max-periods"), 1);
    EXPECT_EQ(server.count("GET", "/school-years/current"), 1);
    EXPECT_EQ(server.count("GET", "/class-rooms"), 2);
}

TEST_F(CourseWorkspaceScreen, YearFailsAtOpening_TheNextLoadReadsItAgain_EveryTabFills) {
    signIn(R"(["proviseur"])");
    std::atomic<int> asked{0};
    server.on("GET", "/school-years/current", [&asked](const RecordedRequest&) {
        if (asked++ == 0) return FakeApiServer::json(R"({"success":false,"message":"Indisponible"})", 500);
        return FakeApiServer::json(
            QStringLiteral(R"({"success":true,"data":{"id":3,"uuid":"%1","title":"2025-2026"}})").arg(QLatin1String(kYear)).toUtf8());
    });
    CourseDetailContent* w = open();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return gridReady(w, 2) && !w->state()->isLoadingMaxPeriods(); }));
    // The failed read at the opening, then one read that every later load found.
    EXPECT_EQ(server.count("GET", "/school-years/current"), 2);
    EXPECT_EQ(server.requests("GET", "/students").value(0).query.value("school_year_id"), kYear);
    EXPECT_EQ(server.requests("GET", "/max-periods").value(0).query.value("school_year_id"), kYear);
    EXPECT_EQ(server.count("GET", "/course-holders"), 1);
}

TEST_F(CourseWorkspaceScreen, StudentsServedOutOfOrder_TheGridListsThemByName) {
    signIn(R"(["proviseur"])");
    Json answer = FakeApiServer::fixtureJson("course_workspace/students_a.json");
    JsonArray& rows = answer.as_object().at("data").as_array();
    std::reverse(rows.begin(), rows.end());
    server.onJson("GET", "/students", JsonText::toBytes(answer));
    CourseDetailContent* w = open();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return gridReady(w, 2); }));
    QStringList names;
    for (const WorkspaceStudentRow& s : w->state()->students()) names << s.name;
    EXPECT_EQ(names, (QStringList{"Kabila Amani", "Mwamba Bora"}));
    const QAbstractItemModel* grid = sheet(w)->model();
    EXPECT_EQ(grid->index(ScoreGridModel::kHeaderRows, 1).data().toString().toUpper(), "KABILA AMANI");
}

TEST_F(CourseWorkspaceScreen, ScheduleTab_LoadsOncePerClass_ClassChangeOnItReloads) {
    signIn(R"(["proviseur"])");
    server.onJson("GET", "/courses/*/schedules-context",
                  R"({"success":true,"data":{"schedules":[],"study_days":[],"study_hours":[]}})");
    const QString path = QStringLiteral("/courses/%1/schedules-context").arg(kCourse);
    CourseDetailContent* w = open();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return gridReady(w, 2); }));
    EXPECT_EQ(server.count("GET", path), 0);
    w->tabs()->setCurrentIndex(9);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return w->state()->schedulesLoaded(); }));
    EXPECT_EQ(server.requests("GET", path).value(0).query.value("class_room_id"), kClassA);
    EXPECT_EQ(server.requests("GET", path).value(0).query.value("degree_school_id"), kDegreeSchool);
    w->tabs()->setCurrentIndex(0);
    w->tabs()->setCurrentIndex(9);
    EXPECT_EQ(server.count("GET", path), 1);
    child<QComboBox>(w, "courseWorkspaceClassChoice")->setCurrentIndex(1);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.count("GET", path) == 2 && w->state()->schedulesLoaded(); }));
    EXPECT_EQ(server.requests("GET", path).value(1).query.value("class_room_id"), kClassB);
}

TEST_F(CourseWorkspaceScreen, SubTabs_OnlyMaxPointsWithPeriod_PlusThoseEvaluationsPointTo) {
    signIn(R"(["proviseur"])");
    // One record without its period is dropped when another has one; an evaluation under a max
    // period the course list lacks brings its own sub-tab; one under none is kept in its own bucket.
    server.onJson("GET", "/max-periods", R"({"success":true,"data":[
        {"id":31,"max":20,"period_id":41,"period":{"id":41,"abbreviation":"P1","start_date":"2025-09-01"}},
        {"id":33,"max":10}]})");
    server.onJson("GET", "/period-evaluations", QByteArray(R"({"success":true,"data":[
        {"id":51,"uuid":")") + kEval1 + R"(","title":"Interro 1","max":20,"max_period_id":31,"created_at":"2025-09-10"},
        {"id":57,"title":"Devoir P5","max":10,"max_period_id":35,"created_at":"2026-01-12",
         "max_period":{"id":35,"max":10,"period":{"id":45,"title":"Cinquième","start_date":"2026-01-10"}}},
        {"id":58,"title":"Sans période","max":10,"max_period_id":0}]})");
    CourseDetailContent* w = open();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return gridReady(w, 2); }));
    auto* subTabs = child<QTabWidget>(child(w, "periodCotationTab"), "cotationSubTabs");
    ASSERT_EQ(subTabs->count(), 2);
    EXPECT_EQ(subTabs->tabText(0), "P1");
    EXPECT_EQ(subTabs->tabText(1), "Cinquième");
    const auto& buckets = w->state()->periodEvaluationBuckets();
    EXPECT_EQ(buckets.value(31).size(), 1);
    EXPECT_EQ(buckets.value(35).value(0).title, "Devoir P5");
    EXPECT_EQ(buckets.value(58).value(0).title, "Sans période");  // keyed by its own id
    EXPECT_EQ(child<QLabel>(sheet(w, 1), "cotationHeading")->text(), "Cinquième — Max: 10");
    EXPECT_EQ(child<QLabel>(sheet(w, 1), "cotationDates")->text(), "Dès 10/01/2026");
}

TEST_F(CourseWorkspaceScreen, Reload_UntouchedCellsFollowTheServer_TypedOneChangedMeanwhileBecomesAConflict) {
    storeScore(kEval1, kStudentA1, 12);
    storeScore(kEval1, kStudentA2, 15);
    signIn(R"(["proviseur"])");
    CourseDetailContent* w = open();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return gridReady(w, 2); }));
    CotationSheet* s = sheet(w);
    ASSERT_EQ(cell(s, 0, 0).data().toString(), "12");
    typeScore(s, 1, 0, "17");
    {
        // Another user corrects both marks on the server meanwhile.
        std::lock_guard lock(mutex);
        scores[0]["score_obtained"] = 14;
        scores[1]["score_obtained"] = 11;
    }
    w->state()->loadEvaluations();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return cell(s, 0, 0).data().toString() == "14"; }));
    // The typed 17 stays in sight, now beside the 11 it would have replaced.
    EXPECT_EQ(cell(s, 1, 0).data().toString(), "17");
    EXPECT_EQ(cell(s, 1, 0).data(ScoreGridModel::ConflictRole).toString(), "11");
    typeScore(s, 1, 1, "10");
    typeScore(s, 0, 1, "10");
    click(child(s, "cotationSaveButton"));
    ASSERT_TRUE(waitForSnack(w, "2 cotes enregistrées. 1 cote modifiée par une autre personne depuis l'ouverture de la "
                                "fiche : elle n'a pas été enregistrée. Choisissez dans sa case orange."));
    QStringList sent;
    for (const JsonObject& row : bulkRows()) sent << text(row, "student_id").right(3) + ":" + text(row, "score");
    // The untouched 14 is not sent back as the stale 12, nor the 17 over the other user's 11.
    EXPECT_EQ(sent, (QStringList{"101:10.0", "102:10.0"}));
}

}  // namespace

TEST_F(CourseWorkspaceScreen, EvaluationColumns_WidenToTheirTitleUpToTwoScoreWidths) {
    signIn(R"(["proviseur"])");
    server.onJson("GET", "/period-evaluations", QByteArray(R"({"success":true,"data":[
        {"id":51,"uuid":")") + kEval1 + R"(","title":"Interrogation écrite 1","max":20,"max_period_id":31,"created_at":"2025-09-10"},
        {"id":52,"title":"Devoir","max":20,"max_period_id":31,"created_at":"2025-09-11"},
        {"id":53,"title":"Travail pratique de laboratoire et de recherche documentaire","max":20,"max_period_id":31,"created_at":"2025-09-12"}]})");
    CourseDetailContent* w = open();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return gridReady(w, 2); }));
    CotationSheet* s = sheet(w);
    ASSERT_EQ(s->model()->columnCount(), 6);  // N°, name, three evaluations, the max
    const auto titleWidth = [s](int column) {
        const QModelIndex heading = s->model()->index(0, column);
        const QFontMetrics metrics(heading.data(Qt::FontRole).value<QFont>());
        int widest = 0;
        for (const QString& line : heading.data().toString().split(u'\n'))
            widest = std::max(widest, metrics.horizontalAdvance(line));
        return widest;
    };
    EXPECT_GE(s->grid()->columnWidth(2), titleWidth(2));                 // whole
    EXPECT_EQ(s->grid()->columnWidth(3), ScoreGridModel::kScoreWidth);   // a short title keeps the score width
    EXPECT_EQ(s->grid()->columnWidth(4), 2 * ScoreGridModel::kScoreWidth);  // a very long one stops there
}

TEST_F(CourseWorkspaceScreen, Opening_SheetsMadeOnceTheScreenHasLoaded_OnlyTheShownSheetMakesItsTable) {
    // given a class whose students and evaluations come well after the course's maxima
    signIn(R"(["proviseur"])");
    delayClassAMs = 800;
    CourseDetailContent* w = open();
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return !w->state()->isLoadingMaxPeriods() && !w->state()->maxPeriods().isEmpty(); }));

    // then, while the screen shows its spinner, no sheet is made for the maxima already in
    ASSERT_TRUE(w->state()->isLoading());
    EXPECT_TRUE(w->findChildren<CotationSheet*>().isEmpty());

    // when everything is in
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !w->state()->isLoading() && sheet(w) && sheet(w)->isVisible(); }));

    // then each period has its sheet, and only the one shown has made its table
    auto* subTabs = child<QTabWidget>(child(w, "periodCotationTab"), "cotationSubTabs");
    ASSERT_EQ(subTabs->count(), 2);
    EXPECT_EQ(w->findChildren<ScoreGridView*>().size(), 1);
    EXPECT_TRUE(child(sheet(w), "cotationGrid")->isVisible());
    // the user opens the second period: its table is made then
    QTest::mouseClick(subTabs->tabBar(), Qt::LeftButton, {}, subTabs->tabBar()->tabRect(1).center());
    EXPECT_EQ(subTabs->currentIndex(), 1);
    EXPECT_EQ(w->findChildren<ScoreGridView*>().size(), 2);
}

TEST_F(CourseWorkspaceScreen, ClassScores_ThoseOfOtherCoursesLeftInOneLine_ScoreNamingItsEvaluationByIdShown) {
    // given the class's scores: one by the evaluation's uuid, one by its number, three of another course
    storeScore(kEval1, kStudentA1, 12);
    {
        std::lock_guard lock(mutex);
        JsonObject byNumber;
        byNumber["id"] = 950;
        byNumber["uuid"] = "5c000000-0000-4000-8000-000000000950";
        byNumber["period_evaluation_id"] = 52;
        byNumber["student_id"] = kStudentA2;
        byNumber["score_obtained"] = 14;
        scores.push_back(byNumber);
    }
    for (const char* student : {kStudentA1, kStudentA2, kStudentA1})
        storeScore("e1000000-0000-4000-8000-000000000099", student, 3);
    signIn(R"(["proviseur"])");

    // when the workspace opens
    CourseDetailContent* w = open();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return gridReady(w, 2); }));

    // then both of this course's scores are in their cells, the others are left with one line
    CotationSheet* s = sheet(w);
    EXPECT_EQ(cell(s, 0, 0).data().toString(), "12");  // Interro 1, the first student
    EXPECT_EQ(cell(s, 1, 1).data().toString(), "14");  // Devoir, the second
    EXPECT_EQ(cell(s, 0, 1).data().toString(), "");
    EXPECT_EQ(loggedCount("ignorée"), 1);
    EXPECT_TRUE(logged("3 cote(s) sans évaluation de ce cours ignorée(s)"));
}
