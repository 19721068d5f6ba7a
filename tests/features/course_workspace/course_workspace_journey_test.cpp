// Grading in the course workspace as users do it: a teacher holding the course types marks,
// meets each check and confirmation, saves once and finds the marks locked; a head of school
// corrects saved marks; offline saving is refused; a failed score read is shown and blocks
// saving; a class switch under slow answers ends on the new class; the grading sheet preview.
#include "features/ai_tutor/presentation/widgets/course_prof_ai_tab.h"
#include "features/course_materials/presentation/widgets/course_materials_tab.h"
#include "features/course_workspace_tabs/presentation/widgets/course_holders_tab.h"
#include "features/course_workspace_tabs/presentation/widgets/course_schedule_tab.h"
#include "features/course_workspace_tabs/presentation/widgets/evaluations_tab.h"
#include "features/course_workspace_tabs/presentation/widgets/ponderation_tab.h"
#include "features/course_workspace/course_workspace_test_support.h"
#include "features/course_workspace/course_workspace_feature.h"
#include "features/evaluations/presentation/widgets/course_max_detail_content.h"

#include "features/attendance/presentation/widgets/attendance_session_tab.h"
#include "features/evaluations/data/datasources/evaluation_scores_local_first_datasource.h"

#include "core/local/sync/sync_mode_service.h"
#include "support/layout_check.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QComboBox>
#include <QPainter>
#include <QPdfWriter>

using namespace CourseWorkspaceTests;

namespace {

// Adds nothing to the shared fixture except its own test name. The tests follow one path: store
// marks on the fake server, sign in with a role, open the workspace, wait for the grid, type into
// cells, press save, then compare the dialogs, the recorded requests and the reloaded grid. Marks
// are stored and roles chosen before opening, because the workspace reads both while loading.
class CourseWorkspaceJourney : public WorkspaceTest {};

TEST_F(CourseWorkspaceJourney, Teacher_TypesChecksConfirmsSavesOnce_CellsLockedAndNothingLeftToSave) {
    // Student A2 is the second row and kEval1 the first evaluation, so this mark is read back as
    // cell(s, 1, 0).
    storeScore(kEval1, kStudentA2, 15);
    signIn(R"(["enseignant"])");
    CourseDetailContent* w = open();
    ASSERT_TRUE(w);
    // The number is the count of students expected in the grid; class A has two, class B one.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return gridReady(w, 2); }));
    auto* subTabs = child<QTabWidget>(child(w, "periodCotationTab"), "cotationSubTabs");
    ASSERT_TRUE(subTabs);
    EXPECT_EQ(subTabs->count(), 2);
    EXPECT_EQ(subTabs->tabText(0), "P1");  // oldest period first, whatever the server's order
    EXPECT_EQ(subTabs->tabText(1), "P2");
    CotationSheet* s = sheet(w);
    EXPECT_EQ(child<QLabel>(s, "cotationHeading")->text(), "P1 — Max: 20");
    EXPECT_EQ(child<QLabel>(s, "cotationDates")->text(), "01/09/2025 - 31/10/2025");
    // Evaluations oldest first: "Interro 1" then "Devoir"; the saved mark is shown and locked.
    EXPECT_TRUE(s->model()->index(0, 2).data().toString().startsWith("INTERRO 1"));
    EXPECT_EQ(cell(s, 1, 0).data().toString(), "15");
    EXPECT_TRUE(cell(s, 1, 0).data(ScoreGridModel::LockedRole).toBool());
    // The lock is checked twice: the role that marks the cell as locked, and the item flag that
    // actually keeps an editor from opening.
    EXPECT_FALSE(s->model()->flags(cell(s, 1, 0)) & Qt::ItemIsEditable);
    EXPECT_EQ(cell(s, 1, 0).data(Qt::ToolTipRole).toString(), ScoreGridModel::kLockedTooltip);

    // A decimal comma is accepted and is sent as 12.5 further down. The next two entries are wrong
    // in different ways: 21 is above the maximum of 20, abc is no number.
    typeScore(s, 0, 0, "12,5");
    typeScore(s, 0, 1, "21");
    typeScore(s, 1, 1, "abc");
    EXPECT_EQ(errorText(s, 0, 0), "");
    EXPECT_EQ(errorText(s, 0, 1), "≤ 20");
    EXPECT_EQ(errorText(s, 1, 1), "Nombre");
    click(child(s, "cotationSaveButton"));
    QString message;
    ASSERT_TRUE(answerGrade("Cotes invalides", true, &message));
    // The full text is compared, so the valid 12,5 must not be listed and the refused cells follow
    // the order of the rows.
    EXPECT_EQ(message, "Corrigez d'abord ces cotes :\n\n"
                       "• Kabila Amani — Devoir : La cote ne peut pas dépasser 20\n"
                       "• Mwamba Bora — Devoir : Entrez un nombre (pas de lettres)");
    EXPECT_EQ(server.count("POST", "/period-evaluation-scores/bulk"), 0);

    // Emptying the cell turns it from a wrong score into a missing one, so the save now asks about
    // unevaluated students instead of refusing.
    typeScore(s, 0, 1, "");
    typeScore(s, 1, 1, "18");
    click(child(s, "cotationSaveButton"));
    // A teacher meets two questions in this order: first the missing scores, then the warning that
    // saved marks become final. The request leaves after the second yes.
    ASSERT_TRUE(answerGrade("Élèves non évalués", true, &message));
    EXPECT_TRUE(message.contains("• Kabila Amani (Devoir)")) << message.toStdString();
    ASSERT_TRUE(answerGrade("Enregistrement définitif", true));
    ASSERT_TRUE(waitForSnack(w, "2 cotes enregistrées."));
    ASSERT_EQ(server.count("POST", "/period-evaluation-scores/bulk"), 1);
    const QList<JsonObject> rows = bulkRows();
    // Two rows although three cells hold a mark: the stored 15 is not sent again.
    ASSERT_EQ(rows.size(), 2);
    // Compared as bytes to fix the exact wire form, including key order and the number format: a
    // typed 18 leaves as 18.0.
    EXPECT_EQ(JsonText::toBytes(Json(rows[0])),
              QByteArray(R"({"period_evaluation_id":")") + kEval1 + R"(","student_id":")" + kStudentA1 +
                  R"(","score":12.5})");
    EXPECT_EQ(JsonText::toBytes(Json(rows[1])),
              QByteArray(R"({"period_evaluation_id":")") + kEval2 + R"(","student_id":")" + kStudentA2 +
                  R"(","score":18.0})");
    // After the reload the saved cells are locked and the totals follow the stored marks.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return gridReady(w, 2) && cell(s, 0, 0).data(ScoreGridModel::LockedRole).toBool(); }));
    // This cell came from the same request as the one awaited above, so it needs no wait of its
    // own.
    EXPECT_TRUE(cell(s, 1, 1).data(ScoreGridModel::LockedRole).toBool());
    // Rows 0 and 1 are headers, so row 2 is the first student; columns 2 and 3 hold the two
    // evaluations and column 4 the total.
    EXPECT_EQ(s->model()->index(2, 4).data().toString(), "12.5");  // 12.5 of 20, "Devoir" not evaluated
    EXPECT_EQ(s->model()->index(3, 4).data().toString(), "16.5");  // (15 + 18) / 40 × 20

    // After the reload the typed values equal the stored ones, so a second press finds nothing to
    // send and the request count stays at 1.
    click(child(s, "cotationSaveButton"));
    ASSERT_TRUE(waitForSnack(w, "Aucune cote à enregistrer."));
    EXPECT_EQ(server.count("POST", "/period-evaluation-scores/bulk"), 1);
}

// Shows what differs for a role that may correct marks: stored cells stay editable and the final
// warning is left out, while the question about missing scores remains.
TEST_F(CourseWorkspaceJourney, HeadOfSchool_EditsLockedMarks_OnlyChangedAndNewOnesSentWithoutFinalWarning) {
    storeScore(kEval1, kStudentA1, 12);
    storeScore(kEval1, kStudentA2, 15);
    signIn(R"(["proviseur"])");
    CourseDetailContent* w = open();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return gridReady(w, 2); }));
    CotationSheet* s = sheet(w);
    EXPECT_FALSE(cell(s, 1, 0).data(ScoreGridModel::LockedRole).toBool());
    ASSERT_TRUE(s->model()->flags(cell(s, 1, 0)) & Qt::ItemIsEditable);
    // One correction, 15 to 16, and one new mark. The stored 12 stays as it is and must not be
    // sent, and student A2 still has no mark in the second evaluation, which brings up the
    // question below.
    typeScore(s, 1, 0, "16");
    typeScore(s, 0, 1, "9");
    click(child(s, "cotationSaveButton"));
    ASSERT_TRUE(answerGrade("Élèves non évalués", true));
    ASSERT_TRUE(waitForSnack(w, "2 cotes enregistrées."));
    // No "Enregistrement définitif" for a user who may correct saved marks.
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_FALSE(top->objectName() == "gradeConfirmDialog" && top->isVisible());
    const QList<JsonObject> rows = bulkRows();
    ASSERT_EQ(rows.size(), 2);
    // The rows follow the grid, student by student, not the order of typing: the 9 of the first
    // student comes before the 16 that was typed earlier.
    EXPECT_EQ(text(rows[0], "period_evaluation_id"), kEval2);
    EXPECT_EQ(text(rows[0], "student_id"), kStudentA1);
    EXPECT_EQ(rows[0].at("score").to_number<double>(), 9.0);
    EXPECT_EQ(text(rows[1], "period_evaluation_id"), kEval1);
    EXPECT_EQ(text(rows[1], "student_id"), kStudentA2);
    EXPECT_EQ(rows[1].at("score").to_number<double>(), 16.0);
}

// Visits the workspace twice, online and then offline. The first visit fills the device's store;
// the second has to show those scores without a request and refuse to save.
TEST_F(CourseWorkspaceJourney, Offline_DeviceScoresShown_SaveRefusedNothingSentNothingLocked) {
    storeScore(kEval1, kStudentA2, 15);
    signIn(R"(["enseignant"])");
    {
        // A first visit online keeps the class's scores on the device.
        CourseDetailContent* w = open();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return gridReady(w, 2) && cell(sheet(w), 1, 0).data().toString() == "15"; }));
        // Destroys the first workspace, so the one opened offline cannot show anything left over
        // in its widgets.
        host.reset();
    }
    // Awaited, so the mode is in force before the second workspace starts to load.
    TestSupport::await(SyncModeService::instance().setMode(SyncMode::offlineOnly));
    signIn(R"(["enseignant"])");
    // Taken after the online visit, whose reads are already in the count; the offline visit must
    // not add to it.
    const int scoreReads = server.count("GET", "/period-evaluation-scores");
    CourseDetailContent* w = open();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return gridReady(w, 2); }));
    CotationSheet* s = sheet(w);
    EXPECT_EQ(cell(s, 1, 0).data().toString(), "15");
    EXPECT_EQ(server.count("GET", "/period-evaluation-scores"), scoreReads);
    // Fills the three empty cells, so the question about unevaluated students does not come up and
    // the final warning is the one dialog to answer.
    typeScore(s, 0, 0, "11");
    typeScore(s, 0, 1, "10");
    typeScore(s, 1, 1, "10");
    click(child(s, "cotationSaveButton"));
    ASSERT_TRUE(answerGrade("Enregistrement définitif", true));
    ASSERT_TRUE(waitForSnack(w, EvaluationScoresLocalFirstDataSource::kConnectionRequired));
    EXPECT_EQ(server.count("POST", "/period-evaluation-scores/bulk"), 0);
    // A refused save must leave the work as it was: cells open, typed text kept and the button
    // ready for another try once a connection is back.
    EXPECT_FALSE(cell(s, 0, 0).data(ScoreGridModel::LockedRole).toBool());
    EXPECT_EQ(cell(s, 0, 0).data().toString(), "11");
    EXPECT_TRUE(child(s, "cotationSaveButton")->isEnabled());
}

// Covers the fallback: when the read for the whole class fails, the scores are asked for
// evaluation by evaluation. One of those fails too, so the grid is only partly known.
TEST_F(CourseWorkspaceJourney, ClassWideScoresFail_EachEvaluationAsked_FailedOneShownAndSavingOff) {
    storeScore(kEval1, kStudentA2, 15);
    storeScore(kEval2, kStudentA2, 14);
    failClassWideScores = true;
    failingEvaluations = {kEval2};
    signIn(R"(["enseignant"])");
    CourseDetailContent* w = open();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return gridReady(w, 2); }));
    CotationSheet* s = sheet(w);
    EXPECT_EQ(cell(s, 1, 0).data().toString(), "15");  // the evaluation that answered
    // A 14 is stored on the server, so this empty cell means unread, not unevaluated. Saving from
    // such a grid could overwrite a mark the user cannot see, which is why the button is off.
    EXPECT_EQ(cell(s, 1, 1).data().toString(), "");
    // The read for the whole class carries no evaluation id and adds an empty string here, so the
    // list is searched for the two ids rather than compared as a whole.
    QStringList asked;
    for (const RecordedRequest& r : server.requests("GET", "/period-evaluation-scores"))
        asked << r.query.value("period_evaluation_id");
    EXPECT_TRUE(asked.contains(kEval1) && asked.contains(kEval2)) << asked.join(",").toStdString();
    EXPECT_TRUE(child(s, "cotationScoresError")->isVisible());
    EXPECT_FALSE(child(s, "cotationSaveButton")->isEnabled());

    // Once the scores load, saving comes back.
    failingEvaluations.clear();
    failClassWideScores = false;
    click(child(s, "cotationScoresRetry"));
    // Waits for the mark that was missing; the error line and the save button are checked after it
    // has arrived.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return cell(s, 1, 1).data().toString() == "14"; }));
    EXPECT_FALSE(child(s, "cotationScoresError")->isVisible());
    EXPECT_TRUE(child(s, "cotationSaveButton")->isEnabled());
}

// Guards against late answers: data requested for class A must not end up in the grid of class B,
// nor in what is saved from there.
TEST_F(CourseWorkspaceJourney, ClassSwitchWhileFirstClassAnswersSlowly_EndsOnNewClass_SaveSendsOnlyItsRows) {
    storeScore(kEval1, kStudentA1, 13);
    storeScore(kEvalB, kStudentB1, 7);
    // This role may correct stored marks, which lets the test change class B's 7 to 8 later on.
    signIn(R"(["proviseur"])");
    CourseDetailContent* w = open();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return gridReady(w, 2); }));
    // Class A's next answers are slow: a reload of its evaluations is still on its way when the
    // user picks class B.
    delayClassAMs = 700;
    // Starts two reloads for class A and does not wait for them, so both are still open when the
    // class changes.
    w->state()->loadEvaluations();
    w->state()->loadStudents();
    auto* choice = child<QComboBox>(w, "courseWorkspaceClassChoice");
    ASSERT_TRUE(choice && choice->isVisible());
    // Index 1 is class B. The change has to happen within the 700 ms delay set above, or the
    // answers would no longer be late.
    choice->setCurrentIndex(1);
    // Waits until both late answers have arrived and been dropped. Checking the grid earlier would
    // prove nothing, since an answer could still come in afterwards and replace class B's data.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return loggedCount("Réponse ignorée (évaluations)") >= 1 && loggedCount("Réponse ignorée (élèves)") >= 1;
    }));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return gridReady(w, 1); }));
    CotationSheet* s = sheet(w);
    // Students and evaluations come from separate requests, so both are checked for belonging to
    // class B.
    EXPECT_EQ(w->state()->students().value(0).routeId, kStudentB1);
    ASSERT_EQ(s->model()->evaluations().size(), 1);
    EXPECT_EQ(s->model()->evaluations()[0].apiRouteId, kEvalB);
    EXPECT_EQ(cell(s, 0, 0).data().toString(), "7");
    typeScore(s, 0, 0, "8");
    click(child(s, "cotationSaveButton"));
    // The one cell of class B is filled and the role gets no final warning, so the save goes
    // through without a question and the message is in the singular.
    ASSERT_TRUE(waitForSnack(w, "1 cote enregistrée."));
    const QList<JsonObject> rows = bulkRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(text(rows[0], "student_id"), kStudentB1);
    EXPECT_EQ(text(rows[0], "period_evaluation_id"), kEvalB);
}

// Draws a small PDF in memory, to be served as the body of the fake answer.
QByteArray onePagePdf() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block ends the painter first and then the writer, in reverse order of
        // declaration. Only then is the PDF complete, so the bytes must not be returned from
        // inside it.
        QPdfWriter writer(&buffer);
        QPainter painter(&writer);
        painter.drawText(100, 100, QStringLiteral("Fiche"));
    }
    return bytes;
}

// Prints twice from the period grid: first with a PDF as answer, then with an HTML error page. The
// request's parameters, the preview and the cleanup after a failure are checked.
TEST_F(CourseWorkspaceJourney, GradingSheet_AskedForClassYearAndPeriod_PreviewOpens_BadAnswerGivesMessage) {
    signIn(R"(["enseignant"])");
    server.on("GET", "/courses/*/grading-sheet/pdf", [](const RecordedRequest&) {
        FakeResponse r;
        r.body = onePagePdf();
        r.contentType = QStringLiteral("application/pdf");
        return r;
    });
    CourseDetailContent* w = open();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return gridReady(w, 2); }));
    click(child(sheet(w), "cotationPrintButton"));
    QDialog* preview = dialog("pdfPreviewDialog");
    ASSERT_TRUE(preview);
    // value(0) gives an empty request when none was recorded, so the checks below fail with
    // readable differences instead of an index out of range.
    const RecordedRequest asked = server.requests("GET", QStringLiteral("/courses/%1/grading-sheet/pdf").arg(kCourse)).value(0);
    EXPECT_EQ(asked.query.value("class_room_id"), kClassA);
    EXPECT_EQ(asked.query.value("school_year_id"), kYear);
    // The sheet asked for is the one on screen, the first sub-tab P1, and this is the identifier
    // of its period maximum. An exam identifier must not be sent along with it.
    EXPECT_EQ(asked.query.value("max_period_id"), "3a000000-0000-4000-8000-000000000031");
    EXPECT_FALSE(asked.query.contains("max_exam_id"));
    preview->reject();
    // The first preview has to be gone before the route changes, so that what follows belongs to
    // the second print alone.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !preview->isVisible(); }));

    // Takes the place of the PDF route registered above, so the same button now meets an error
    // status with a body that is not a PDF.
    server.on("GET", "/courses/*/grading-sheet/pdf", [](const RecordedRequest&) {
        FakeResponse r;
        r.body = "<html>Not found</html>";
        r.contentType = QStringLiteral("text/html");
        r.status = 404;
        return r;
    });
    click(child(sheet(w), "cotationPrintButton"));
    // Compares the beginning alone, because the rest of the message depends on the error.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snackText(w).startsWith("Erreur lors de l'impression: "); }));
    // The dialog shown while the sheet is prepared has to close on failure too. The predicate
    // turns true once no visible top-level window carries its name.
    EXPECT_TRUE(TestSupport::waitUntil([] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == "pdfPreparingDialog" && top->isVisible()) return false;
        return true;
    }));
}

// Opens the workspace on a fixed class, then walks through the tabs to see which contents exist
// from the start and which are made on first opening. Model consistency, layout and the back
// button are checked on the same widget at the end.
TEST_F(CourseWorkspaceJourney, LockedClass_ShowsClassAsText_GridModelSound_LayoutHoldsAtEveryWidth) {
    signIn(R"(["enseignant"])");
    const Json classes = FakeApiServer::fixtureJson("course_workspace/class_rooms.json");
    // Entry 1 of the fixture is class 7e B. It is handed over as the class to open, with the flag
    // that replaces the class choice by a label.
    CourseDetailContent* w = open(JsonText::toBytes(classes.as_object().at("data").as_array().at(1)), true);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return gridReady(w, 1); }));
    auto* label = child<QLabel>(w, "courseWorkspaceClassLabel");
    ASSERT_TRUE(label);
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->text(), "7e B");
    EXPECT_FALSE(child(w, "courseWorkspaceClassChoice")->isVisible());
    EXPECT_EQ(w->tabs()->count(), CourseDetailContent::kTabCount);
    EXPECT_EQ(w->tabs()->tabText(9), "Horaire");
    // The roll call of this class and course is the last tab, made (and read) when it is first
    // shown; the tabs of the other features are in their places.
    ASSERT_TRUE(child(w, "courseWorkspaceAttendance"));
    // The tab's container exists from the start but is empty; the roll call inside it is created
    // by selecting tab 10.
    EXPECT_FALSE(child(w, "courseWorkspaceAttendance")->findChild<AttendanceSessionTab*>());
    w->tabs()->setCurrentIndex(10);
    EXPECT_TRUE(child(w, "courseWorkspaceAttendance")->findChild<AttendanceSessionTab*>());
    w->tabs()->setCurrentIndex(0);
    EXPECT_TRUE(qobject_cast<CourseHoldersTab*>(w->tabContent(2)));
    EXPECT_TRUE(qobject_cast<EvaluationsTab*>(w->tabContent(7)));
    EXPECT_TRUE(qobject_cast<PonderationTab*>(w->tabContent(8)));
    EXPECT_TRUE(qobject_cast<CourseScheduleTab*>(w->tabContent(9)));
    // The shelves and the tutor load on their own: each is made when its tab is first opened.
    EXPECT_EQ(w->tabContent(4), nullptr);
    // Null here means not made yet, in contrast to tabs 2, 7, 8 and 9 above, which already hold
    // their widgets.
    EXPECT_EQ(w->tabContent(6), nullptr);
    w->tabs()->setCurrentIndex(4);
    auto* contents = qobject_cast<CourseMaterialsTab*>(w->tabContent(4));
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->category(), CourseMaterialCategory::content);
    // Opening tab 4 must not create its neighbour, the shelf in tab 3.
    EXPECT_EQ(w->tabContent(3), nullptr);
    w->tabs()->setCurrentIndex(6);
    EXPECT_TRUE(qobject_cast<CourseProfAiTab*>(w->tabContent(6)));
    w->tabs()->setCurrentIndex(0);
    auto* holders = new QLabel(QStringLiteral("titulaires"));
    // Puts a plain label in place of the holders tab, to show that another widget can be set as a
    // tab's content and is then the one returned.
    w->setTabContent(2, holders);
    EXPECT_EQ(w->tabContent(2), holders);
    // Without a holder record for class B this teacher reads the grid but may not type.
    EXPECT_FALSE(child(sheet(w), "cotationSaveButton")->isVisible());
    // The tester checks the model when constructed and keeps listening to its signals while the
    // layout is tried out. In Fatal mode a broken model rule aborts the run instead of just being
    // logged.
    QAbstractItemModelTester tester(sheet(w)->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(LayoutCheck::problemsAtWidths(host.get()), QStringList());
    // Leaving goes through the callback given to the workspace, so one click has to raise the
    // fixture's counter to exactly 1.
    click(child(w, "courseWorkspaceBack"));
    EXPECT_EQ(backs, 1);
}

}  // namespace

namespace {

// A catalogue course's detail carries the material shelves and the tutor after "Pondération",
// the shared resources manageable there.
TEST_F(CourseWorkspaceJourney, CatalogueCourseDetail_HasTheShelvesAndTheTutor) {
    // Comes before the detail is built, so that the tabs contributed by the workspace feature are
    // available to it.
    CourseWorkspaceFeature::registerAll();
    const CourseModel course =
        CourseModel::fromJson(FakeApiServer::fixtureJson("course_workspace/course.json").as_object().at("data").as_object());
    // Lives on the stack and is not shown; tabs and their widgets are inspected directly. The back
    // callback is empty because nothing here leaves the page.
    CourseMaxDetailContent detail(course, [] {});
    auto* tabs = detail.findChild<QTabWidget*>(QStringLiteral("courseDetailTabs"));
    ASSERT_TRUE(tabs);
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i) titles << tabs->tabText(i);
    // Compares the whole list, so an additional tab or another order fails too. The indexes used
    // below follow from it: 3 is "Exercices", 4 is "Prof IA".
    EXPECT_EQ(titles, (QStringList{"Pondération", "Plan du cours", "Contenus", "Exercices", "Prof IA"}));
    auto* exercises = qobject_cast<CourseMaterialsTab*>(tabs->widget(3));
    ASSERT_TRUE(exercises);
    EXPECT_EQ(exercises->category(), CourseMaterialCategory::exercise);
    EXPECT_TRUE(qobject_cast<CourseProfAiTab*>(tabs->widget(4)));
}

}  // namespace
