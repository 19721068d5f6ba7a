// The class workspace's teaching grids on a school-sized class, each beside an anchor timed in the
// same run:
//
//   grading_grid_per_course  40 students, 3 terms of 2 periods and an exam, 5 evaluations each with
//                            every student's score: one course's grid computed and painted
//                            anchor: the same texts in a QStandardItemModel, painted
//   courses_first_paint      12 courses × 40 columns (30 periods, 10 exams): answer applied, rows
//                            built, grid painted          anchor: a plain table of the same cells
//   courses_edit_repaint     one maximum typed (not a first period), the row repainted
//                            anchor: one row of that plain table changed and repainted
//
// Targets: grading ≤ 30 ms per course, first paint ≤ 50 ms, edit repaint ≤ 16 ms.
#include "features/class_workspace/domain/class_grading_calculator.h"
#include "features/class_workspace/presentation/state/class_courses_data.h"
#include "features/class_workspace/presentation/state/class_workspace_state.h"
#include "features/class_workspace/presentation/widgets/class_courses_table_model.h"
#include "features/courses/data/models/max_courses_context_model.h"
#include "features/max_courses/presentation/widgets/max_cell_delegate.h"
#include "paint_wait.h"
#include "paired_measure.h"

#include "shell/agent_permissions.h"

#include "core/utils/json.h"

#include <QApplication>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTableView>

#include <cstdio>

namespace {

// Pads the kind to 8 digits and the number to 12: uuid(5, 12) gives
// 00000005-0000-4000-8000-000000000012. A different kind for students, terms, courses, periods and
// exams keeps equal numbers from giving equal uuids.
QString uuid(int kind, int n) {
    return QStringLiteral("%1-0000-4000-8000-%2").arg(kind, 8, 10, QLatin1Char('0')).arg(n, 12, 10, QLatin1Char('0'));
}

// --- grading ---------------------------------------------------------------------------------

ClassGradingInput gradingInput() {
    ClassGradingInput input;
    CourseModel course;
    // The maximum records below name course_id 1, so this id must stay the same for them to belong
    // to the course.
    course.id = 1;
    course.title = QStringLiteral("Mathématiques");
    input.course = course;
    for (int s = 1; s <= 40; ++s)
        input.students << GradingStudent{s, uuid(5, s), QStringLiteral("ÉLÈVE %1").arg(s),
                                         QStringLiteral("M%1").arg(s)};
    // Both counters run on through all terms, so no id repeats: 9 lists of 5 give evaluations 1 to
    // 45, and there are 9 maximum records.
    int evaluationId = 0, recordId = 0;
    // Builds one list of evaluations with a score for each of the 40 students. Student 4 in
    // evaluation index 2 gets (28 + 2) % 11 = 8; the remainder stays between 0 and 10, so no score
    // passes the maximum of 10.
    auto evaluations = [&](int count) {
        JsonArray list;
        for (int e = 0; e < count; ++e) {
            JsonArray scores;
            for (int s = 1; s <= 40; ++s)
                scores.push_back(JsonObject{{"student_id", s}, {"score_obtained", double((s * 7 + e) % 11)}});
            list.push_back(JsonObject{{"id", ++evaluationId}, {"max", 10.0}, {"scores", scores}});
        }
        return list;
    };
    for (int t = 1; t <= 3; ++t) {
        JsonArray periods, exams;
        for (int p = 0; p < 2; ++p) {
            // Gives 10 and 11 for the first term, 20 and 21 for the second, 30 and 31 for the
            // third, so period ids stay distinct across terms.
            const int id = t * 10 + p;
            JsonObject record{{"id", ++recordId},
                              {"max", 20},
                              {"course_id", 1},
                              {"period_id", id},
                              {"period_evaluations", evaluations(5)}};
            periods.push_back(JsonObject{{"id", id},
                                         {"abbreviation", QStringLiteral("P%1").arg(id).toStdString()},
                                         {"term_id", t},
                                         {"max_periods", JsonArray{record}}});
        }
        // There is one exam per term, so the term number serves as the exam id, and the record
        // must name the same number. Its maximum of 40 is twice that of a period.
        JsonObject record{
            {"id", ++recordId}, {"max", 40}, {"course_id", 1}, {"exam_id", t}, {"exam_evaluations", evaluations(5)}};
        exams.push_back(JsonObject{{"id", t},
                                   {"abbreviation", QStringLiteral("EX%1").arg(t).toStdString()},
                                   {"term_id", t},
                                   {"max_exams", JsonArray{record}}});
        input.terms << TermModel::fromJson(
            Json(JsonObject{{"id", t}, {"uuid", uuid(7, t).toStdString()}, {"periods", periods}, {"exams", exams}}));
    }
    return input;
}

// Both sides of the grading comparison fill the view through this function, so what sets them
// apart is the computing of the grid. clear() also removes the columns, so they are set again
// first; appendRow hands the items to the model.
void fill(QStandardItemModel& model, const ClassGradingTable& table) {
    model.clear();
    model.setColumnCount(int(table.headers.size()));
    model.setHorizontalHeaderLabels(table.headers);
    for (const auto& row : table.rows) {
        QList<QStandardItem*> items;
        for (const ClassGradingCell& c : row) items << new QStandardItem(c.text);
        model.appendRow(items);
    }
}

// --- courses grid ------------------------------------------------------------------------------

MaxCoursesContextModel coursesContext() {
    JsonArray courses, periods, exams, maxPeriods, maxExams;
    for (int c = 1; c <= 12; ++c)
        courses.push_back(JsonObject{{"id", c},
                                     {"uuid", uuid(3, c).toStdString()},
                                     {"title", QStringLiteral("Cours %1").arg(c).toStdString()},
                                     {"study_domain_id", 1 + c % 3}});
    // Periods 1 to 6 belong to term 1, 7 to 12 to term 2 and 25 to 30 to term 5. The exams follow
    // in pairs, so each of the five terms has 6 periods and 2 exams.
    for (int p = 1; p <= 30; ++p)
        periods.push_back(
            JsonObject{{"id", p},
                       {"uuid", uuid(9, p).toStdString()},
                       {"abbreviation", QStringLiteral("P%1").arg(p, 2, 10, QLatin1Char('0')).toStdString()},
                       {"term_id", 1 + (p - 1) / 6}});
    for (int e = 1; e <= 10; ++e)
        exams.push_back(
            JsonObject{{"id", e},
                       {"uuid", uuid(8, e).toStdString()},
                       {"abbreviation", QStringLiteral("E%1").arg(e, 2, 10, QLatin1Char('0')).toStdString()},
                       {"term_id", 1 + (e - 1) / 2}});
    // One counter numbers both kinds of maximum, giving 12 x 40 = 480 records with no id shared
    // between them. Every course has a value in every column, so the grid has no empty maximum.
    int id = 0;
    for (int c = 1; c <= 12; ++c) {
        // The maximum depends on the course: course 3 has 40 for a period and 80 for an exam,
        // course 4 has 10 and 20. Within a course an exam is worth two periods.
        for (int p = 1; p <= 30; ++p)
            maxPeriods.push_back(
                JsonObject{{"id", ++id}, {"course_id", c}, {"period_id", p}, {"max", 10 * (1 + c % 4)}});
        for (int e = 1; e <= 10; ++e)
            maxExams.push_back(JsonObject{{"id", ++id}, {"course_id", c}, {"exam_id", e}, {"max", 20 * (1 + c % 4)}});
    }
    JsonArray domains;
    // Courses take domain 1 + c % 3, so the three domains made here cover them all.
    for (int d = 1; d <= 3; ++d)
        domains.push_back(JsonObject{{"id", d}, {"title", QStringLiteral("Domaine %1").arg(d).toStdString()}});
    return MaxCoursesContextModel::fromJson(JsonObject{{"courses", courses},
                                                       {"periods", periods},
                                                       {"exams", exams},
                                                       {"max_periods", maxPeriods},
                                                       {"max_exams", maxExams},
                                                       {"study_domains", domains}});
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Test mode sends Qt's standard locations to separate test folders, so a run does not read or
    // write the user's own settings and data.
    QStandardPaths::setTestModeEnabled(true);
    const int reps = PairedMeasure::repetitions(argc, argv, 15);

    // 1. One course's grading grid.
    {
        const ClassGradingInput input = gradingInput();
        // Computed once outside the clock. The anchor paints these same texts, and the check below
        // uses it too.
        const ClassGradingTable reference = ClassGrading::build(input);
        // One row more than the 40 students is expected. A different shape means the times
        // describe another grid, so it is reported, but the run goes on.
        if (reference.rows.size() != 41 || reference.headers.size() != 15)
            std::printf("unexpected grid %d x %d\n", int(reference.rows.size()), int(reference.headers.size()));
        QTableView view;
        view.resize(1200, 900);
        view.show();
        QStandardItemModel model;
        view.setModel(&model);
        PaintWait wait(view.viewport());
        const double ratio = PairedMeasure::compare(
            "grading_grid_per_course", "the same texts painted", reps, 2.0,
            [&] {
                // The project side computes, fills and paints, while the anchor fills and paints.
                // A ratio near 1 means the computing adds little to the display.
                const ClassGradingTable table = ClassGrading::build(input);
                fill(model, table);
                wait.run();
            },
            [&] {
                fill(model, reference);
                wait.run();
            });
        std::vector<double> ms;
        // Computing is timed here without filling or painting, so this figure is one part of what
        // the 30 ms target covers.
        for (int r = 0; r < reps; ++r)
            ms.push_back(PairedMeasure::millisecondsOf([&] { (void)ClassGrading::build(input); }));
        std::printf("grading_compute_per_course: median %.2f ms (target <= 30 ms with its paint)\n",
                    PairedMeasure::median(ms));
        (void)ratio;
    }

    // 2. The courses grid: first paint, then an edit's repaint.
    {
        ClassRoomModel classRoom;
        classRoom.id = 1;
        classRoom.title = QStringLiteral("6e A");
        ClassWorkspaceState state(classRoom);
        state.applyPermissions(AgentPermissions::fromRoleNames({QStringLiteral("proviseur")}));
        // The state and this widget are declared before the data that receives their addresses, so
        // they are destroyed after it.
        QWidget anchorWidget;
        ClassCoursesData data(&state, false, &anchorWidget, nullptr);
        const MaxCoursesContextModel context = coursesContext();
        QTableView view;
        view.resize(1280, 900);
        // A view does not own its delegate; the parent given here is what deletes it.
        view.setItemDelegate(new MaxCellDelegate(&view));
        ClassCoursesTableModel model(&data);
        view.setModel(&model);
        view.show();
        QTableView plainView;
        plainView.resize(1280, 900);
        plainView.show();
        QStandardItemModel plain;
        plainView.setModel(&plain);
        PaintWait wait(view.viewport());
        PaintWait plainWait(plainView.viewport());
        // Copies the texts out of the courses model, so that model must be filled first or the
        // anchor would paint an empty table. The reading is part of the anchor's time.
        auto plainFill = [&] {
            plain.clear();
            plain.setColumnCount(model.columnCount());
            for (int r = 0; r < model.rowCount(); ++r) {
                QList<QStandardItem*> items;
                for (int c = 0; c < model.columnCount(); ++c)
                    items << new QStandardItem(model.index(r, c).data().toString());
                plain.appendRow(items);
            }
        };
        // This first load is not timed. It gives plainFill rows to copy whichever side of the
        // comparison runs first.
        data.applyMaxCoursesContext(context);
        model.refresh();
        const double first = PairedMeasure::compare(
            "courses_first_paint", "a plain table of the same cells", reps, 2.0,
            [&] {
                // The same context is applied again in each run, so the rows are built anew.
                // refresh() is called by hand because the model does not yet listen to the data.
                data.applyMaxCoursesContext(context);
                model.refresh();
                wait.run();
            },
            [&] {
                plainFill();
                plainWait.run();
            });
        std::vector<double> firstMs;
        for (int r = 0; r < reps; ++r)
            firstMs.push_back(PairedMeasure::millisecondsOf([&] {
                data.applyMaxCoursesContext(context);
                model.refresh();
                wait.run();
            }));
        std::printf("courses_first_paint: median %.2f ms (target <= 50 ms)\n", PairedMeasure::median(firstMs));

        // Connected after the first-paint runs, which refresh the model themselves. The edits
        // below do not, so without this connection a new maximum would not reach the view.
        QObject::connect(&data, &ClassCoursesData::changed, &model, [&model] { model.refresh(); });
        const CourseModel course = data.filteredCourses().at(5);
        const MaxCoursesColumn column = data.columns().at(3);  // not the first period
        // Raised before each change by both sides, so a run always writes a number the cell did
        // not have just before; writing the same one again might repaint nothing.
        int value = 11;
        // Makes sure each cell of the plain table has an item, since the anchor changes the texts
        // through item(3, c), which is null for an empty cell.
        plainFill();
        const double edit = PairedMeasure::compare(
            "courses_edit_repaint", "one plain row changed", reps, 3.0,
            [&] {
                // The time runs from the commit through the signal and the model's refresh to the
                // paint, as it would after typing in the cell.
                data.commitCellValue(course, column, ++value);
                wait.run(false);
            },
            [&] {
                ++value;
                // Changes all 40 cells of one row, each with its own text, and each setText
                // notifies the view separately.
                for (int c = 0; c < plain.columnCount(); ++c) plain.item(3, c)->setText(QString::number(value + c));
                plainWait.run(false);
            });
        std::vector<double> editMs;
        // The paired comparison gives a ratio, so the edit is timed again alone for a median in
        // milliseconds to set against one frame.
        for (int r = 0; r < reps; ++r)
            editMs.push_back(PairedMeasure::millisecondsOf([&] {
                data.commitCellValue(course, column, ++value);
                wait.run(false);
            }));
        std::printf("courses_edit_repaint: median %.2f ms (target <= 16 ms)\n", PairedMeasure::median(editMs));
        (void)first;
        (void)edit;
    }
    return 0;
}
