// The deliberation matrix of a large class, 120 students × 30 courses, in a shown window, each step
// timed until it has painted, against a plain anchor measured in the same run (interleaved):
//
//   parse_and_first_paint  the check answer's JSON text parsed into a check result and its matrix
//                          table shown and painted; anchor: the same text parsed by Boost.JSON and
//                          its 3,600 cell texts put in a QStandardItemModel under a plain QTableView
//   scroll_step            one page down or across in the shown table, repainted; anchor: the same
//                          step in the plain view
//
// Targets: parse and first paint ≤ 100 ms (absolute); both ratios ≤ 1.5 × the anchor.
#include "features/deliberation/domain/class_check_result.h"
#include "features/deliberation/presentation/widgets/deliberation_matrix_table.h"
#include "paint_wait.h"
#include "paired_measure.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <boost/json.hpp>

#include <cstdio>
#include <memory>

namespace {

// The generated answer and the column count of the plain model depend on these two; together they
// make the 3,600 cells.
constexpr int kStudents = 120;
constexpr int kCourses = 30;

// Builds the whole answer as text, so that both sides start from the same characters and pay for
// parsing. All values come from the row and column numbers, which makes every run work on
// identical data.
std::string answerText() {
    boost::json::array courses;
    for (int c = 0; c < kCourses; ++c)
        courses.push_back({{"id", "course-" + std::to_string(c)},
                           {"title", "Cours numéro " + std::to_string(c) + " de la section"},
                           {"max", c % 3 == 0 ? 7.5 : 20.0},
                           {"evaluations_count", 4}});
    boost::json::array students;
    for (int s = 0; s < kStudents; ++s) {
        boost::json::array cells;
        for (int c = 0; c < kCourses; ++c) {
            // One cell in seventeen along the diagonals is not graded and one in five is failing,
            // so the different cell states are spread over the whole table instead of filling one
            // block.
            boost::json::object cell{{"course_id", "course-" + std::to_string(c)},
                                     {"course_title", "Cours numéro " + std::to_string(c)},
                                     {"status", (s + c) % 17 == 0 ? "not_graded" : "ok"},
                                     {"score", (s * 7 + c) % 20},
                                     {"max", 20},
                                     {"evaluations_expected", 4},
                                     {"evaluations_scored", 4},
                                     {"is_complete", true},
                                     {"is_failing", (s + c) % 5 == 0}};
            // Only graded cells have a display value, in half points from 0 to 19.5: student 1 in
            // course 2 gets (9 % 40) / 2 = 4.5. Student 0 in course 0 is not graded and has a
            // message instead, so readers must accept a cell without display.
            if ((s + c) % 17 != 0) cell["display"] = ((s * 7 + c) % 40) / 2.0;
            else cell["message"] = "Aucune cote saisie pour ce cours.";
            cells.push_back(std::move(cell));
        }
        // Every ninth student, starting with the first, has failed: 14 of the 120. The built cells
        // are moved in, not copied.
        students.push_back({{"student_id", "student-" + std::to_string(s)},
                            {"student_name", "Élève numéro " + std::to_string(s) + " au nom assez long"},
                            {"cells", std::move(cells)},
                            {"obtained_total_display", "412.5"},
                            {"percentage_display", "68.8%"},
                            {"place", s + 1},
                            {"status", s % 9 == 0 ? "failed" : "passed"},
                            {"status_label", s % 9 == 0 ? "Échec" : "Réussi"}});
    }
    boost::json::object data{{"ready", false},
                             {"students_count", kStudents},
                             {"courses_count", kCourses},
                             {"matrix", boost::json::object{{"courses", std::move(courses)},
                                                            {"students", std::move(students)},
                                                            {"courses_max_sum", 505},
                                                            {"courses_max_sum_display", "505"}}}};
    return boost::json::serialize(boost::json::object{{"success", true}, {"data", std::move(data)}});
}

// The anchor: the same texts in a generic model and view, without any reading rules.
QStandardItemModel* plainModel(const std::string& text, QObject* parent) {
    // The references below point into this value, so it must outlive the loops. The items hold
    // their own strings, and the returned model no longer needs it.
    const boost::json::value answer = boost::json::parse(text);
    const auto& matrix = answer.at("data").at("matrix").as_object();
    const auto& students = matrix.at("students").as_array();
    // One name column, the 30 courses and 4 closing columns make 35. The parent given here owns
    // the model.
    auto* model = new QStandardItemModel(int(students.size()), 1 + kCourses + 4, parent);
    for (int s = 0; s < int(students.size()); ++s) {
        const auto& student = students[s].as_object();
        model->setItem(s, 0, new QStandardItem(QString::fromStdString(std::string(student.at("student_name").as_string()))));
        const auto& cells = student.at("cells").as_array();
        for (int c = 0; c < int(cells.size()); ++c) {
            // if_contains gives a null pointer when the key is absent, as in cells that are not
            // graded; those get an empty text. to_number accepts any numeric kind the parser
            // chose.
            const auto* display = cells[c].as_object().if_contains("display");
            model->setItem(s, 1 + c, new QStandardItem(display ? QString::number(display->to_number<double>()) : QString()));
        }
        model->setItem(s, 1 + kCourses, new QStandardItem(QStringLiteral("412.5")));
    }
    return model;
}

}  // namespace

int main(int argc, char** argv) {
    // Has to precede QApplication, which picks its platform plugin on construction; a platform
    // given by the caller is left in place.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int reps = PairedMeasure::repetitions(argc, argv, 15);
    // Generated once, so the cost of producing the text is in neither measurement.
    const std::string text = answerText();
    const ClassRoomModel room = ClassRoomModel::fromJson(boost::json::parse(R"({"id":1,"title":"6e A"})"));

    QWidget window;
    window.resize(1280, 900);
    auto* layout = new QVBoxLayout(&window);
    window.show();
    // Handles the window's own show events now, so that the first timed round does not carry them.
    QApplication::processEvents();

    // Both widgets also have the window as parent. The pointers are declared after it and so are
    // destroyed first; a deleted child leaves its parent's list, and the window does not delete it
    // again.
    std::unique_ptr<DeliberationMatrixTable> table;
    std::unique_ptr<QTableView> plain;
    // One full round from text to painted table. The old table is dropped first, otherwise it
    // would still stand in the layout while its successor is built and shown.
    const auto project = [&] {
        table.reset();
        const boost::json::value answer = boost::json::parse(text);
        const ClassCheckResult result = ClassCheckResult::fromAnswer(room, answer.at("data").as_object());
        table = std::make_unique<DeliberationMatrixTable>(result.matrix(), &window);
        layout->addWidget(table.get());
        // Created between building and showing, so it already watches the viewport when the first
        // paint comes.
        PaintWait wait(table->view()->viewport());
        table->show();
        wait.run(false);
    };
    // The same steps for the plain view, including the removal of the previous one, so both sides
    // carry equal overhead around the part that is compared.
    const auto anchor = [&] {
        plain.reset();
        plain = std::make_unique<QTableView>(&window);
        plain->setModel(plainModel(text, plain.get()));
        // Fixed section sizes settle how many cells fit in the window and therefore how much each
        // paint has to draw.
        plain->verticalHeader()->setDefaultSectionSize(36);
        plain->horizontalHeader()->setDefaultSectionSize(36);
        plain->horizontalHeader()->resizeSection(0, 140);
        layout->addWidget(plain.get());
        PaintWait wait(plain->viewport());
        plain->show();
        wait.run(false);
    };
    const double firstPaintRatio =
        PairedMeasure::compare("parse_and_first_paint", "plain QStandardItemModel + QTableView", reps, 1.5, project, anchor);
    double projectMs = 0;
    {
        // The 100 ms target needs a duration, which the ratio does not give, so the table's side
        // is run again alone and its median taken.
        std::vector<double> runs;
        for (int r = 0; r < reps; ++r) runs.push_back(PairedMeasure::millisecondsOf(project));
        projectMs = PairedMeasure::median(runs);
    }
    std::printf("parse_and_first_paint absolute: median %.2f ms target<=100 ms %s\n", projectMs,
                projectMs <= 100 ? "ok" : "OVER");
    std::fflush(stdout);

    // Both views shown side by side for the scroll steps.
    project();
    anchor();
    int step = 0;
    // Moves by one page and returns to 0 when that would pass the end: with a page of 20 and a
    // maximum of 50 the positions are 0, 20, 40, 0. The counter is shared by both views and
    // halved, so when they take turns each pair of steps uses the same direction: steps 0 and 1 go
    // down, 2 and 3 go across.
    const auto scroll = [&](QTableView* view) {
        QScrollBar* bar = (step / 2) % 2 ? view->horizontalScrollBar() : view->verticalScrollBar();
        const int next = bar->value() + bar->pageStep();
        bar->setValue(next > bar->maximum() ? 0 : next);
        // The scrolled viewport painted now: the part a user waits for on each step.
        view->viewport()->repaint();
        ++step;
    };
    // The table and the plain view must both stay alive from here on, since the steps work on the
    // widgets now shown. A step is much shorter than a build, and four times as many are timed.
    const double scrollRatio = PairedMeasure::compare(
        "scroll_step", "plain QTableView", reps * 4, 1.5, [&] { scroll(table->view()); }, [&] { scroll(plain.get()); });
    // Success needs two positive ratios; the absolute figure is printed but does not affect the
    // exit code.
    return firstPaintRatio > 0 && scrollRatio > 0 ? 0 : 1;
}
