// Two people on one course's marks: a user whose grid was read before someone else saved some of
// its cells sends only the cells he typed, each checked with the server just before sending; a
// cell the other person changed too is shown in the cell for him to choose, never overwritten.
// Also: typing on a cell that takes none stays on it and says why, and an evaluation is headed
// with the day it is held.
#include "features/course_workspace/course_workspace_test_support.h"
#include "features/course_workspace/presentation/widgets/score_grid_view.h"
#include "support/layout_check.h"

#include "core/theme/app_theme.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>

using namespace CourseWorkspaceTests;

namespace {

const QString kSavedOneConflictOne = QStringLiteral(
    "1 cote enregistrée. 1 cote modifiée par une autre personne depuis l'ouverture de la fiche : elle n'a pas été "
    "enregistrée. Choisissez dans sa case orange.");

class ScoreConflicts : public WorkspaceTest {
protected:
    // The last score the back end holds for that evaluation and student.
    std::optional<double> held(const char* evaluation, const char* student) {
        std::lock_guard lock(mutex);
        std::optional<double> value;
        for (const JsonObject& s : scores)
            if (text(s, "period_evaluation_id") == evaluation && text(s, "student_id") == student)
                value = s.at("score_obtained").to_number<double>();
        return value;
    }
    QString key(CourseDetailContent* w, int student, int evaluation) {
        return cell(sheet(w), student, evaluation).data(ScoreGridModel::ScoreKeyRole).toString();
    }
    // Answers the save's questions until its snack bar reads `snack`.
    bool saveThrough(CourseDetailContent* w, CotationSheet* s, const QString& snack) {
        click(child(s, "cotationSaveButton"));
        return TestSupport::waitUntil([&] {
            if (QDialog* d = openGradeDialog()) QTest::mouseClick(d->findChild<QPushButton*>("gradeConfirmOk"), Qt::LeftButton);
            return snackText(w) == snack;
        });
    }
    static QDialog* openGradeDialog() {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(top); d && d->isVisible() && d->objectName() == "gradeConfirmDialog")
                return d;
        return nullptr;
    }
};

TEST_F(ScoreConflicts, StaleGrid_OnlyTypedCellsSent_OthersMarksKept_CellChangedByBothShownThenChosen) {
    storeScore(kEval1, kStudentA2, 15);
    signIn(R"(["proviseur"])");  // may correct saved marks
    CourseDetailContent* w = open();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return gridReady(w, 2); }));
    CotationSheet* s = sheet(w);

    // Given: another person saves after the grid was read: a correction and a new mark.
    storeScore(kEval1, kStudentA2, 11);
    storeScore(kEval2, kStudentA1, 14);
    // When: this user types his own cell and the corrected one, on his stale grid, and saves.
    typeScore(s, 0, 0, "10");
    typeScore(s, 1, 0, "17");
    ASSERT_TRUE(saveThrough(w, s, kSavedOneConflictOne));

    // Then: only his own cell went; the other person's marks are still the server's.
    const QList<JsonObject> rows = bulkRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(text(rows[0], "student_id"), kStudentA1);
    EXPECT_EQ(text(rows[0], "period_evaluation_id"), kEval1);
    EXPECT_EQ(held(kEval1, kStudentA2), 11.0);
    EXPECT_EQ(held(kEval2, kStudentA1), 14.0);
    // The conflict is in its cell: his mark, the other one under it; the grid says so above.
    const QString conflicted = key(w, 1, 0);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !w->state()->isLoadingClassData(); }));
    EXPECT_EQ(cell(s, 1, 0).data().toString(), "17");
    EXPECT_EQ(cell(s, 1, 0).data(ScoreGridModel::ConflictRole).toString(), "11");
    EXPECT_TRUE(cell(s, 1, 0).data(Qt::ToolTipRole).toString().startsWith(ScoreGridModel::kConflictText));
    EXPECT_FALSE(s->model()->flags(cell(s, 1, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(child(s, "cotationConflicts")->isVisible());
    EXPECT_EQ(s->conflictKeys(), QStringList{conflicted});
    // The reload shows the other person's new mark, never sent by this user.
    EXPECT_EQ(cell(s, 0, 1).data().toString(), "14");

    // When: he keeps his mark (on a phone: both choices read whole). Then: the next save sends it,
    // checked against the other one.
    host->resize(390, 900);
    AppTheme::loadFonts();
    QFont font(QString::fromLatin1(AppTheme::kFontFamily));
    font.setPixelSize(15);
    host->setFont(font);
    host->setStyleSheet(AppTheme::forMode(ThemeMode::light).styleSheet());
    QCoro::connect(s->resolveConflict(conflicted), s, [] {});
    QDialog* choice = dialog("scoreConflictDialog");
    ASSERT_TRUE(choice);
    QApplication::processEvents();
    EXPECT_EQ(LayoutCheck::problems(choice), QStringList());
    EXPECT_TRUE(choice->findChild<QLabel*>("scoreConflictMessage")->text().contains("Cote enregistrée : 11"));
    QTest::mouseClick(choice->findChild<QPushButton*>("scoreConflictKeepMine"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !w->state()->scoreConflict(conflicted); }));
    EXPECT_FALSE(child(s, "cotationConflicts")->isVisible());
    ASSERT_TRUE(saveThrough(w, s, "1 cote enregistrée."));
    EXPECT_EQ(held(kEval1, kStudentA2), 17.0);
}

TEST_F(ScoreConflicts, Teacher_MarkSavedBySomeoneElseMeanwhile_OnlyTheirsOffered_NothingOverwritten) {
    signIn(R"(["enseignant"])");
    CourseDetailContent* w = open();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return gridReady(w, 2); }));
    CotationSheet* s = sheet(w);
    typeScore(s, 0, 0, "10");
    typeScore(s, 1, 0, "12");
    storeScore(kEval1, kStudentA1, 13);  // the head of school, meanwhile

    ASSERT_TRUE(saveThrough(w, s, kSavedOneConflictOne));
    const QList<JsonObject> rows = bulkRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(text(rows[0], "student_id"), kStudentA2);
    EXPECT_EQ(held(kEval1, kStudentA1), 13.0);

    // A saved mark stays the teacher's to ask for: the choice offers only the other one.
    const QString conflicted = key(w, 0, 0);
    ASSERT_TRUE(w->state()->scoreConflict(conflicted));
    EXPECT_FALSE(w->state()->mayKeepMyScore(conflicted));
    QCoro::connect(s->resolveConflict(conflicted), s, [] {});
    QDialog* choice = dialog("scoreConflictDialog");
    ASSERT_TRUE(choice);
    EXPECT_FALSE(choice->findChild<QPushButton*>("scoreConflictKeepMine")->isVisible());
    EXPECT_TRUE(choice->findChild<QLabel*>("scoreConflictMessage")->text().contains(ScoreGridModel::kLockedTooltip));
    QTest::mouseClick(choice->findChild<QPushButton*>("scoreConflictTakeTheirs"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !w->state()->scoreConflict(conflicted); }));
    EXPECT_EQ(cell(s, 0, 0).data().toString(), "13");
    EXPECT_TRUE(cell(s, 0, 0).data(ScoreGridModel::LockedRole).toBool());
}

TEST_F(ScoreConflicts, ReadFailsJustBeforeSending_NothingSentMarksKept) {
    signIn(R"(["proviseur"])");
    CourseDetailContent* w = open();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return gridReady(w, 2); }));
    CotationSheet* s = sheet(w);
    typeScore(s, 0, 0, "10");
    failClassWideScores = true;
    click(child(s, "cotationSaveButton"));
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        if (QDialog* d = openGradeDialog()) QTest::mouseClick(d->findChild<QPushButton*>("gradeConfirmOk"), Qt::LeftButton);
        return !w->state()->isSavingScores() && snackText(w).contains("Erreur serveur");
    }));
    EXPECT_EQ(server.count("POST", "/period-evaluation-scores/bulk"), 0);
    EXPECT_EQ(cell(s, 0, 0).data().toString(), "10");
    EXPECT_TRUE(w->state()->isCellEdited(key(w, 0, 0)));
}

TEST_F(ScoreConflicts, TypingOnALockedCell_StaysOnItAndSaysWhy) {
    storeScore(kEval1, kStudentA2, 15);
    signIn(R"(["enseignant"])");
    CourseDetailContent* w = open();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return gridReady(w, 2); }));
    CotationSheet* s = sheet(w);
    QTableView* grid = s->grid();
    const QModelIndex locked = cell(s, 1, 0);
    ASSERT_TRUE(locked.data(ScoreGridModel::LockedRole).toBool());
    grid->setFocus();
    grid->setCurrentIndex(locked);
    ASSERT_FALSE(grid->indexWidget(locked));
    // "1" would otherwise find the row numbered 1, "2" the second.
    for (const char* typed : {"1", "2", "7"}) {
        QTest::keyClicks(grid, QString::fromLatin1(typed));
        EXPECT_EQ(grid->currentIndex(), locked) << typed;
    }
    EXPECT_TRUE(grid->hasFocus());
    EXPECT_EQ(snackText(w), ScoreGridModel::kLockedTooltip);
    EXPECT_EQ(cell(s, 1, 0).data().toString(), "15");
}

TEST_F(ScoreConflicts, EvaluationHeadedWithTheDayItIsHeld_ElseTheDayItWasEntered) {
    server.onJson("GET", "/period-evaluations",
                  R"({"success":true,"data":[)"
                  R"({"id":71,"uuid":"e1000000-0000-4000-8000-000000000071","title":"Interrogation 1","max":20,)"
                  R"("max_period_id":31,"date":"2025-09-21","created_at":"2026-08-25T10:00:00Z"},)"
                  R"({"id":72,"uuid":"e1000000-0000-4000-8000-000000000072","title":"Devoir","max":20,)"
                  R"("max_period_id":31,"created_at":"2025-09-10T08:00:00Z"}]})");
    signIn(R"(["enseignant"])");
    CourseDetailContent* w = open();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return gridReady(w, 2); }));
    CotationSheet* s = sheet(w);
    // Oldest first by those days: the homework of the 10th, then the test held on the 21st.
    EXPECT_EQ(s->model()->index(0, 2).data().toString(), "DEVOIR\n10/09/2025");
    EXPECT_EQ(s->model()->index(0, 3).data().toString(), "INTERROGATION 1\n21/09/2025");
}

}  // namespace
