// The grades PDF on its own: the heading block's fallbacks, a grid wider than the page shrunk to
// fit rather than clipped, and a long domain flowing onto the next page.
#include "features/grades/grading_test_data.h"

#include "core/media/pdf_test_helpers.h"

#include "features/grades/domain/student_grading_pdf_builder.h"

#include "core/utils/pdf_fonts.h"

#include <gtest/gtest.h>

namespace {

// `terms` terms of `periods` periods each, `courses` courses of one domain, every score 12 of 20.
StudentEvaluationsResponseModel wide(int terms, int periods, int courses) {
    JsonArray termList;
    // Counts on across the terms instead of restarting in each, so every period has its own id and
    // label: 3 terms of 7 periods give P1 to P21. Term ids start at 101, apart from these as long
    // as there are at most 100 periods.
    qint64 slot = 0;
    for (int t = 1; t <= terms; ++t) {
        JsonArray periodList;
        for (int p = 1; p <= periods; ++p) {
            JsonArray courseList;
            // The number in the title is padded to two digits so that text order equals number
            // order up to 99; unpadded, "Cours 10" would sort before "Cours 2".
            for (int c = 1; c <= courses; ++c)
                courseList.push_back(JsonObject{
                    {"id", c},
                    {"title", QStringLiteral("Cours %1").arg(c, 2, 10, QLatin1Char('0')).toStdString()},
                    {"max_period", 20},
                    {"study_domain", JsonObject{{"id", 1}, {"title", "Sciences"}, {"order", 1}}},
                    {"evaluations",
                     JsonArray{JsonObject{{"id", c}, {"max", 20}, {"score", JsonObject{{"score_obtained", 12}}}}}}});
            ++slot;
            periodList.push_back(JsonObject{{"id", slot},
                                            {"abbreviation", QStringLiteral("P%1").arg(slot).toStdString()},
                                            {"courses", courseList}});
        }
        termList.push_back(JsonObject{{"id", 100 + t}, {"title", "T"}, {"periods", periodList}});
    }
    return StudentEvaluationsResponseModel::fromJson(JsonObject{{"terms", termList}});
}

// Only the payload's terms are passed, with no class courses or catalogue, so the domain comes
// from the study_domain that each course carries.
StudentGradingGrid gridOf(const StudentEvaluationsResponseModel& r) {
    return StudentGradingGridBuilder::build(StudentGradingLayout::buildTableData(r.terms), r.usesProclamations);
}

}  // namespace

TEST(StudentGradingPdf, Heading_SchoolFallbacksAndOptionalLines) {
    PdfFonts::loadAll();
    // Each case edits the recorded payload, then lists texts the PDF must and must not contain.
    // "École" is the fallback for the school's name: the full case forbids it, so it may not be
    // printed beside a real name, and the other two require it, once without any school map and
    // once with a map that has no title.
    const struct {
        const char* name;
        std::function<void(JsonObject&)> edit;
        QStringList present;
        QStringList absent;
    } cases[] = {
        {"full",
         {},
         {"Complexe scolaire Les Palmiers", "Secondaire", "Année scolaire", "Classe : 6e Scientifique A"},
         {"École"}},
        {"no school map, no degree, no year, no class",
         [](JsonObject& d) {
             d.erase("degree_school");
             d.erase("degree");
             d.erase("school_year");
             d.erase("class_room");
         },
         {"École", "Élève : Grâce"},
         {"Secondaire", "Année scolaire", "Classe"}},
        {"school map without title",
         [](JsonObject& d) {
             d["degree_school"] = JsonObject{{"id", 3}};
         },
         {"École"},
         {"Palmiers"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = GradingTestData::response(c.edit);
        // The student's name is an argument and not read from the payload. The finished bytes are
        // loaded back, so the checks see what a reader of the file would.
        LoadedPdf pdf(StudentGradingPdfBuilder::document(r, QStringLiteral("Grâce"), gridOf(r)).build());
        ASSERT_TRUE(pdf.isValid());
        const QString text = pdf.allText();
        for (const QString& s : c.present) EXPECT_TRUE(text.contains(s)) << s.toStdString();
        for (const QString& s : c.absent) EXPECT_FALSE(text.contains(s)) << s.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Notes de l'élève")));
    }
}

// 3 terms × 7 periods: 25 columns, past the 18 the page holds at the fixed widths.
TEST(StudentGradingPdf, WideGrid_ShrunkToThePage_EveryColumnPrinted) {
    PdfFonts::loadAll();
    const auto r = wide(3, 7, 3);
    const StudentGradingGrid grid = gridOf(r);
    // Number and course name, then seven periods and a total for each of three terms, then the
    // grand total: 2 + 24 + 1 = 27, of which 25 hold marks.
    ASSERT_EQ(grid.columns.size(), 2 + 3 * 8 + 1);
    LoadedPdf pdf(StudentGradingPdfBuilder::document(r, QStringLiteral("Grâce"), grid).build());
    ASSERT_TRUE(pdf.isValid());
    // Wider than high: the page must stay in landscape format even when the grid has to shrink.
    EXPECT_GT(pdf.pageSize(0).width(), pdf.pageSize(0).height());
    const QString text = pdf.allText();
    for (int p = 1; p <= 21; ++p) EXPECT_TRUE(text.contains(QStringLiteral("P%1").arg(p))) << p;
    EXPECT_TRUE(text.contains(QStringLiteral("GEN")));  // the narrower header wraps
    EXPECT_TRUE(text.contains(QStringLiteral("252")));  // a course's grand total: 21 × 12
    // Nothing is painted past the right margin.
    const QImage page = pdf.render(0, 1);
    // The strip checked is two pixels narrower than the margin, which leaves room for rounding and
    // soft edges at the border of the grid.
    const int margin = int(StudentGradingPdfBuilder::pageFormat().margins().right()) - 2;
    for (int x = page.width() - margin; x < page.width(); ++x)
        for (int y = 0; y < page.height(); ++y) ASSERT_EQ(page.pixelColor(x, y), QColor(Qt::white)) << x << "," << y;
}

// Rows continue on the next page without the header row again.
TEST(StudentGradingPdf, LongDomain_FlowsToTheNextPageWithoutHeaderRepeat) {
    PdfFonts::loadAll();
    // One term of two periods keeps the grid narrow, so it is the 40 course rows that force the
    // second page.
    const auto r = wide(1, 2, 40);
    LoadedPdf pdf(StudentGradingPdfBuilder::document(r, QStringLiteral("Grâce"), gridOf(r)).build());
    ASSERT_TRUE(pdf.isValid());
    ASSERT_GE(pdf.pageCount(), 2);
    // Pages count from zero, so this is the second page, and it must hold the last course.
    EXPECT_TRUE(pdf.text(1).contains(QStringLiteral("Cours 40")));
    // The search is case-sensitive: "COURS" occurs in the header row, while the titles say "Cours"
    // and do not match.
    EXPECT_FALSE(pdf.text(1).contains(QStringLiteral("COURS")));
    // The summary follows the last course, so it is looked for on the final page, whichever number
    // that has.
    EXPECT_TRUE(pdf.text(pdf.pageCount() - 1).contains(QStringLiteral("MAX GÉN")));
}
