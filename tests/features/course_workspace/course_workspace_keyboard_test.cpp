// A period of a class typed at the keyboard: the cell says what is wrong with a score while it is
// typed, Tab and Enter go from score to score (never to the read-only total), and on a phone the
// score being typed and its student's name show together.
#include "features/course_workspace/course_workspace_test_support.h"
#include "features/course_workspace/presentation/widgets/score_grid_view.h"

#include <QScrollBar>

using namespace CourseWorkspaceTests;

namespace {

class CourseWorkspaceKeyboard : public WorkspaceTest {
protected:
    // The editor open on the grid's current cell.
    static ScoreCellEditor* editorOf(CotationSheet* s) {
        return qobject_cast<ScoreCellEditor*>(s->grid()->indexWidget(s->grid()->currentIndex()));
    }
    // Red pixels inside the bottom strip of the editor, where its error line stands (the border,
    // red too, is left out).
    static int redUnderTheText(QWidget* editor) {
        const QImage image = editor->grab().toImage();
        const qreal ratio = image.devicePixelRatio();
        const QRect strip(int(4 * ratio), int((editor->height() - 12) * ratio), int((editor->width() - 8) * ratio),
                          int(9 * ratio));
        int red = 0;
        for (int y = strip.top(); y <= strip.bottom(); ++y)
            for (int x = strip.left(); x <= strip.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                red += c.red() > 170 && c.green() < 110 && c.blue() < 110;
            }
        return red;
    }
    // Five evaluations of 20 in the first period, oldest first "E1" … "E5".
    void serveFiveEvaluations() {
        QByteArray rows;
        for (int i = 1; i <= 5; ++i)
            rows += QStringLiteral(R"(%1{"id":%2,"uuid":"e1000000-0000-4000-8000-0000000000%2","title":"E%3","max":20,)"
                                   R"("max_period_id":31,"created_at":"2025-09-1%3T08:00:00Z"})")
                        .arg(i == 1 ? "" : ",")
                        .arg(60 + i)
                        .arg(i)
                        .toUtf8();
        server.onJson("GET", "/period-evaluations", QByteArray(R"({"success":true,"data":[)") + rows + "]}");
    }
};

TEST_F(CourseWorkspaceKeyboard, ScoreCell_WhileTyping_ShowsItsShortErrorAtEveryChange_InTheCell) {
    signIn(R"(["enseignant"])");
    CourseDetailContent* w = open();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return gridReady(w, 2); }));
    CotationSheet* s = sheet(w);
    const QModelIndex first = cell(s, 0, 0);
    QTest::mouseClick(s->grid()->viewport(), Qt::LeftButton, {}, s->grid()->visualRect(first).center());
    ScoreCellEditor* editor = editorOf(s);
    ASSERT_TRUE(editor);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return editor->hasFocus(); }));

    struct Step {
        const char* typed;  // keys pressed now ("\b" is Backspace)
        const char* shows;  // the cell's short error once they are
    };
    const Step steps[] = {{"2", ""},  {"5", "≤ 20"}, {"\b\b", ""}, {"-", "Nombre"},    {"1", "≥ 0"},
                          {"\b\b", ""}, {"abc", "Nombre"}, {"\b\b\b", ""}, {"12,5", ""}, {"\b\b\b\b", ""}, {"21", "≤ 20"}};
    for (const Step& step : steps) {
        for (const QChar c : QString::fromUtf8(step.typed)) {
            if (c == u'\b')
                QTest::keyClick(editor, Qt::Key_Backspace);
            else
                QTest::keyClicks(editor, QString(c));
        }
        // still in the cell, and the cell says it
        ASSERT_EQ(s->grid()->indexWidget(first), editor) << step.typed;
        EXPECT_TRUE(editor->hasFocus()) << step.typed;
        EXPECT_EQ(editor->errorText(), QString::fromUtf8(step.shows)) << editor->text().toStdString();
        EXPECT_EQ(errorText(s, 0, 0), QString::fromUtf8(step.shows));
        if (*step.shows)
            EXPECT_GT(redUnderTheText(editor), 5) << "the error line is not drawn: " << editor->text().toStdString();
        else
            EXPECT_EQ(redUnderTheText(editor), 0) << editor->text().toStdString();
    }
}

TEST_F(CourseWorkspaceKeyboard, TabAndEnter_GoFromScoreToScore_NeverToTheTotal_APeriodTypedWithTheKeysOnly) {
    signIn(R"(["enseignant"])");
    CourseDetailContent* w = open();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return gridReady(w, 2); }));
    CotationSheet* s = sheet(w);
    QTableView* grid = s->grid();
    const int total = s->model()->columnCount() - 1;

    // The grid taken by keyboard opens its first score; then only keys.
    grid->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return editorOf(s) != nullptr; }));
    EXPECT_EQ(grid->currentIndex(), cell(s, 0, 0));
    const QStringList marks{"12", "14", "9", "16"};
    QList<QModelIndex> visited;
    for (const QString& mark : marks) {
        ScoreCellEditor* editor = editorOf(s);
        ASSERT_TRUE(editor);
        visited << grid->currentIndex();
        QTest::keyClicks(editor, mark);
        QTest::keyClick(editor, Qt::Key_Tab);
        EXPECT_NE(grid->currentIndex().column(), total);
    }
    // across the first student, then on to the second one's first score
    EXPECT_EQ(visited, (QList<QModelIndex>{cell(s, 0, 0), cell(s, 0, 1), cell(s, 1, 0), cell(s, 1, 1)}));
    // Tab on the last score closes it; the grid keeps the focus and the marks
    EXPECT_EQ(grid->currentIndex(), cell(s, 1, 1));
    EXPECT_EQ(editorOf(s), nullptr);
    EXPECT_EQ(cell(s, 0, 0).data().toString(), "12");
    EXPECT_EQ(cell(s, 0, 1).data().toString(), "14");
    EXPECT_EQ(cell(s, 1, 0).data().toString(), "9");
    EXPECT_EQ(cell(s, 1, 1).data().toString(), "16");

    // Enter goes down the column, then to the next column's top; with Shift back up; Shift+Tab back
    grid->setCurrentIndex(cell(s, 0, 0));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return editorOf(s) != nullptr; }));
    QTest::keyClick(editorOf(s), Qt::Key_Return);
    EXPECT_EQ(grid->currentIndex(), cell(s, 1, 0));
    QTest::keyClick(editorOf(s), Qt::Key_Enter);
    EXPECT_EQ(grid->currentIndex(), cell(s, 0, 1));
    QTest::keyClick(editorOf(s), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(grid->currentIndex(), cell(s, 1, 0));
    QTest::keyClick(editorOf(s), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(grid->currentIndex(), cell(s, 0, 1));

    // the period saved as typed
    click(child(s, "cotationSaveButton"));
    ASSERT_TRUE(answerGrade("Enregistrement définitif", true));
    ASSERT_TRUE(waitForSnack(w, "4 cotes enregistrées."));
    QStringList sent;
    for (const JsonObject& row : bulkRows()) sent << text(row, "student_id").right(3) + ":" + text(row, "score");
    EXPECT_EQ(sent, (QStringList{"101:12.0", "101:14.0", "102:9.0", "102:16.0"}));
}

// A saved (locked) mark is no stop for a teacher: Tab goes over it to the next score he may type.
TEST_F(CourseWorkspaceKeyboard, Tab_GoesOverALockedMark) {
    storeScore(kEval2, kStudentA1, 11);  // "Devoir" of the first student, saved
    signIn(R"(["enseignant"])");
    CourseDetailContent* w = open();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return gridReady(w, 2) && cell(sheet(w), 0, 1).data().toString() == "11"; }));
    CotationSheet* s = sheet(w);
    s->grid()->setCurrentIndex(cell(s, 0, 0));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return editorOf(s) != nullptr; }));
    QTest::keyClick(editorOf(s), Qt::Key_Tab);
    EXPECT_EQ(s->grid()->currentIndex(), cell(s, 1, 0));
}

// On a phone the number and a narrowed name stay pinned while the scores scroll sideways under
// them: every score, reached with Tab, shows whole beside its student's name. A wide window keeps
// the fixed widths.
TEST_F(CourseWorkspaceKeyboard, NarrowWindow_TheScoreTypedAndItsNameShowTogether_WideKeepsTheFixedWidths) {
    serveFiveEvaluations();
    signIn(R"(["enseignant"])");
    CourseDetailContent* w = open();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return gridReady(w, 2); }));
    CotationSheet* s = sheet(w);
    auto* grid = qobject_cast<ScoreGridView*>(s->grid());
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->columnWidth(0), ScoreGridModel::kNumberWidth);
    EXPECT_EQ(grid->columnWidth(1), ScoreGridModel::kNameWidth);
    EXPECT_EQ(grid->columnWidth(2), ScoreGridModel::kScoreWidth);

    host->resize(390, 800);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return grid->width() <= 390; }));
    QApplication::processEvents();
    EXPECT_LT(grid->columnWidth(1), ScoreGridModel::kNameWidth);
    EXPECT_GE(grid->columnWidth(1), ScoreGridView::kMinNameWidth);
    QTableView* pinned = grid->pinned();
    ASSERT_TRUE(pinned->isVisible());
    EXPECT_EQ(pinned->width(), grid->columnWidth(0) + grid->columnWidth(1));

    grid->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return editorOf(s) != nullptr; }));
    for (int student = 0; student < 2; ++student)
        for (int evaluation = 0; evaluation < 5; ++evaluation) {
            const QModelIndex at = cell(s, student, evaluation);
            ASSERT_EQ(grid->currentIndex(), at);
            // the score cell whole, beside the pinned names, inside the view
            const QRect score = grid->visualRect(at);
            EXPECT_GE(score.left(), pinned->width() - 1) << student << "/" << evaluation;
            EXPECT_LE(score.right(), grid->viewport()->width()) << student << "/" << evaluation;
            // and the student's name on the same row, in sight
            const QRect name = pinned->visualRect(s->model()->index(at.row(), 1));
            EXPECT_TRUE(pinned->viewport()->rect().intersects(name)) << student << "/" << evaluation;
            EXPECT_EQ(name.top(), score.top());
            QTest::keyClick(editorOf(s), Qt::Key_Tab);
        }
    EXPECT_GT(grid->horizontalScrollBar()->value(), 0);  // the scores did scroll under the names

    // the save's questions fit the phone too
    typeScore(s, 0, 0, "10");
    click(child(s, "cotationSaveButton"));
    QDialog* question = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] { return (question = dialog(QStringLiteral("gradeConfirmDialog"))) != nullptr; }));
    EXPECT_LE(question->width(), host->width() - 16);
    ASSERT_TRUE(answerGrade("Élèves non évalués", false));
}

}  // namespace
