// A student's grade grid and its PDF at a full year's size: 3 terms of 3 periods and 2 exams,
// 40 courses in 4 study domains, 6 evaluations per course in every period and exam.
//
//   grid_data   payload text -> records -> table data -> every cell of the grid (target <= 20 ms)
//   grades_pdf  the grid's PDF, fonts warm (ms, pages)
//
// Each prints its ratio to an anchor timed in turns in the same run: the bare JSON parse of the
// same payload for the grid, a plain PdfTable of the same rows and columns for the PDF.
#include "features/grades/domain/student_grading_grid.h"
#include "features/grades/domain/student_grading_pdf_builder.h"
#include "paired_measure.h"

#include "core/utils/json.h"
#include "core/utils/pdf_fonts.h"

#include <boost/json.hpp>

#include <QApplication>
#include <QBuffer>
#include <QPdfDocument>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Gives 15 slots of 40 courses with 6 evaluations each, so 3,600 evaluations. It returns text and
// not a JSON value because parsing is part of what both the grid path and its anchor measure.
std::string payloadText() {
    boost::json::array terms;
    // Runs on across periods, exams and terms, so ids stay unique: term 1 has P1 to P3, then E4
    // and E5, and term 2 starts at P6.
    qint64 slot = 0;
    qint64 eval = 0;
    for (int t = 1; t <= 3; ++t) {
        boost::json::object term{{"id", t}, {"title", "Trimestre " + std::to_string(t)}};
        // The loop value is also the JSON key under which the slots are stored in the term.
        for (const char* kind : {"periods", "exams"}) {
            const bool exam = std::string(kind) == "exams";
            boost::json::array slotList;
            for (int s = 0; s < (exam ? 2 : 3); ++s) {
                ++slot;
                boost::json::array courses;
                for (int c = 1; c <= 40; ++c) {
                    boost::json::array evaluations;
                    for (int e = 0; e < 6; ++e) {
                        ++eval;
                        // Scores cycle through 0 to 10 and never exceed the maximum of 10: course
                        // 5 with e = 5 gives 10, and course 6 with e = 5 wraps to 0.
                        evaluations.push_back({{"id", eval},
                                               {"title", "Interro"},
                                               {"max", 10},
                                               {"score", {{"id", eval}, {"score_obtained", double((c + e) % 11)}}}});
                    }
                    // Boost.JSON turns a braced list of string-keyed pairs into an object. Every
                    // third course has a maximum of 40 and the others 20, so maxima differ within
                    // a domain. Course 5 falls in the domain with id 2 and order 1.
                    courses.push_back(
                        {{"id", c},
                         {"title", "Cours " + std::to_string(c)},
                         {exam ? "max_exam" : "max_period", c % 3 ? 20 : 40},
                         {"evaluations", evaluations},
                         {"study_domain",
                          {{"id", 1 + c % 4}, {"title", "Domaine " + std::to_string(c % 4)}, {"order", c % 4}}},
                         {"proclaimed", false}});
                }
                slotList.push_back({{"id", slot},
                                 {"abbreviation", (exam ? "E" : "P") + std::to_string(slot)},
                                 {"is_proclaimed", true},
                                 {"courses", courses}});
            }
            term[kind] = slotList;
        }
        terms.push_back(term);
    }
    boost::json::object data{{"student_id", 1},
                             {"uses_proclamations", true},
                             {"terms", terms},
                             {"degree_school", {{"title", "Complexe scolaire"}}}};
    return boost::json::serialize(data);
}

// Runs the whole path from text to grid. A caller that also needs the parsed records, as the PDF
// does, passes keep. The response is moved there only after the grid is built, since the layout
// and usesProclamations still read it before that.
StudentGradingGrid gridFrom(const std::string& text, StudentEvaluationsResponseModel* keep = nullptr) {
    const Json json = boost::json::parse(text);
    StudentEvaluationsResponseModel response = StudentEvaluationsResponseModel::fromJson(json.as_object());
    const StudentGradingTableData data = StudentGradingLayout::buildTableDataWithFallback(
        response.terms, {}, std::nullopt, UntaughtCoursesContext::empty());
    StudentGradingGrid grid = StudentGradingGridBuilder::build(data, response.usesProclamations);
    if (keep) *keep = std::move(response);
    return grid;
}

// Medians of the project's path and its anchor, timed in turns (order swapped each time).
std::pair<double, double> paired(int reps, const std::function<void()>& project, const std::function<void()>& anchor) {
    // One untimed run of each side comes first, so first-use costs such as cold caches stay out of
    // the medians.
    project();
    anchor();
    std::vector<double> p;
    std::vector<double> a;
    for (int r = 0; r < reps; ++r) {
        // Even rounds time the project first and odd rounds the anchor, so neither side always
        // gains from running second.
        if (r % 2) {
            a.push_back(PairedMeasure::millisecondsOf(anchor));
            p.push_back(PairedMeasure::millisecondsOf(project));
        } else {
            p.push_back(PairedMeasure::millisecondsOf(project));
            a.push_back(PairedMeasure::millisecondsOf(anchor));
        }
    }
    return {PairedMeasure::median(p), PairedMeasure::median(a)};
}

int pagesOf(const QByteArray& bytes) {
    // QBuffer wants a pointer to a non-const array, hence the copy. The document is declared last
    // so that it is destroyed before the buffer it reads from.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument doc;
    doc.load(&buffer);
    return doc.pageCount();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int reps = PairedMeasure::repetitions(argc, argv, 15);
    const std::string text = payloadText();

    StudentEvaluationsResponseModel response;
    // This first pass supplies the response for the PDF. The timed runs below call gridFrom
    // without keep, so they do not pay for handing it over.
    StudentGradingGrid grid = gridFrom(text, &response);
    std::printf("grid: %lld rows x %lld columns\n", qint64(grid.rows.size()), qint64(grid.columns.size()));
    const auto [gridMs, parseMs] = paired(
        reps, [&] { grid = gridFrom(text); },
        [&] {
            const Json json = boost::json::parse(text);
            // Testing the result keeps the parse from being an unused computation, and stops the
            // run if the payload is not an object.
            if (!json.is_object()) std::abort();
        });
    std::printf("grid_data median=%.2f ms target<=20 ms %s; anchor (bare JSON parse) %.2f ms, ratio=%.2f\n", gridMs,
                gridMs <= 20 ? "ok" : "OVER", parseMs, gridMs / parseMs);

    // Loaded ahead of both timings, so the cost of reading fonts falls on neither side of the
    // ratio.
    PdfFonts::loadAll();
    QByteArray pdf;
    PdfTable plain;
    // Copies only the cell texts. The anchor thus lays out the same content without the grid's own
    // styling.
    for (const GradingRow& row : grid.rows) {
        PdfTableRow cells;
        for (const GradingCell& c : row.cells) cells << PdfTableCell(c.text);
        plain.rows << cells;
    }
    plain.columns = QList<PdfTableColumn>(grid.columns.size());
    PdfDocument anchorDoc(StudentGradingPdfBuilder::pageFormat());
    // The table is added once, outside the timing, so an anchor run is build() alone. The
    // project's run also assembles its document from the grid each time, and that work counts in
    // the ratio.
    anchorDoc.add(plain);
    // pdf keeps the bytes of the last run, which the line below uses for the page count and the
    // size.
    const auto [pdfMs, plainMs] = paired(
        reps, [&] { pdf = StudentGradingPdfBuilder::document(response, QStringLiteral("Élève"), grid).build(); },
        [&] {
            const QByteArray bytes = anchorDoc.build();
            if (bytes.isEmpty()) std::abort();
        });
    std::printf("grades_pdf median=%.2f ms, %d pages, %.1f KiB; anchor (plain table) %.2f ms, ratio=%.2f\n", pdfMs,
                pagesOf(pdf), double(pdf.size()) / 1024.0, plainMs, pdfMs / plainMs);
    return 0;
}
