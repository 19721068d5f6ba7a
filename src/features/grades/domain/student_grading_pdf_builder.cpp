/*
 * Turns a computed grade grid and the evaluations response into PDF blocks, then into bytes.
 * build() warms the fonts and hands over to document(), which writes the heading, fits the column
 * widths to the page and cuts the grid rows into a stack of tables. cell() and table() give these
 * their look, and the shared column widths with no space between the tables make the stack read as
 * one grid. Texts and failing marks come ready from the grid; nothing is calculated again here.
 */
#include "features/grades/domain/student_grading_pdf_builder.h"

#include "core/utils/json_parse.h"
#include "core/utils/pdf_fonts.h"

#include <numeric>

namespace {

const QColor kBorder(0xBD, 0xBD, 0xBD);
const QColor kHeader(0xE0, 0xE0, 0xE0);
const QColor kBanner(0xEE, 0xEE, 0xEE);
const QColor kMax(0xF5, 0xF5, 0xF5);
const QColor kTerm(0xE3, 0xF2, 0xFD);
const QColor kGrand(0xBB, 0xDE, 0xFB);
const QColor kLow(0xC6, 0x28, 0x28);
const QColor kRule(0x75, 0x75, 0x75);
constexpr double kCellSize = 7;

// Has no default branch, so the roles are listed one by one; plain course cells leave the switch
// and get white.
QColor background(GradingCellRole role) {
    switch (role) {
        case GradingCellRole::headerCell:
        case GradingCellRole::headerGroup:
        case GradingCellRole::headerTerm:
            return kHeader;
        case GradingCellRole::banner:
            return kBanner;
        case GradingCellRole::maxLabel:
        case GradingCellRole::maxValue:
            return kMax;
        case GradingCellRole::termTotal:
        case GradingCellRole::summaryMax:
        case GradingCellRole::summaryObtained:
        case GradingCellRole::summaryPercent:
            return kTerm;
        case GradingCellRole::grandTotal:
            return kGrand;
        case GradingCellRole::row:
            break;
    }
    return Qt::white;
}

// Bold comes from the grid cell, from being in the header row or from a failing mark; the failing
// mark also replaces the text colour.
PdfTableCell cell(const GradingCell& c, bool header) {
    PdfTextStyle style{.size = kCellSize, .bold = c.bold || header};
    if (c.failing) {
        style.bold = true;
        style.color = kLow;
    }
    PdfTableCell out = PdfTableCell::styled(c.text, style);
    out.alignment = (c.leftAligned ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter;
    out.background = background(c.role);
    return out;
}

// Starts an empty table in the common style. Without the zero spaceAfter, gaps would appear
// between the header, the banners and the course rows, which are separate tables.
PdfTable table(const QList<PdfTableColumn>& columns) {
    PdfTable t;
    t.columns = columns;
    t.style = PdfTextStyle{.size = kCellSize};
    t.borderColor = kBorder;
    t.borderWidth = 0.5;
    t.padding = 2.5;
    t.spaceAfter = 0;
    return t;
}

PdfParagraph infoLine(const QString& label, const QString& value, bool bold) {
    PdfParagraph p;
    const PdfTextStyle style{.size = 10, .bold = bold};
    p.runs = {PdfRun{label + QStringLiteral(" : "), style}, PdfRun{value, style}};
    p.spaceAfter = 2;
    return p;
}

// An absent map and a map without a title both give an empty string, which the caller uses to
// leave the section line out.
QString mapTitle(const std::optional<JsonObject>& map) {
    if (!map) return {};
    return JsonParse::asText(*map, "title").value_or(QString()).trimmed();
}

}  // namespace

// Built once on the first call, so the returned reference stays valid for the whole run.
const PdfPageFormat& StudentGradingPdfBuilder::pageFormat() {
    static const PdfPageFormat format = PdfPageFormat::a4Landscape().withMargins(QMarginsF(24, 24, 24, 24));
    return format;
}

// Gives one width per grid column in the same order, so that width i belongs to cell i of each row
// that is not a banner.
QList<double> StudentGradingPdfBuilder::columnWidths(const StudentGradingGrid& grid) {
    QList<double> widths;
    for (GradingColumnKind kind : grid.columns)
        widths << (kind == GradingColumnKind::number ? 28 : kind == GradingColumnKind::title ? 150 : 32);
    return widths;
}

PdfDocument StudentGradingPdfBuilder::document(const StudentEvaluationsResponseModel& response,
                                               const QString& studentName, const StudentGradingGrid& grid) {
    PdfDocument doc(pageFormat());
    doc.setTitle(QStringLiteral("Notes - ") + studentName);

    // "École" stands in only when no title can be read; a title that is present but blank stays
    // blank.
    const bool hasSchoolTitle = response.degreeSchool && JsonParse::asText(*response.degreeSchool, "title").has_value();
    const QString school = hasSchoolTitle ? mapTitle(response.degreeSchool) : QStringLiteral("École");
    doc.add(PdfParagraph::text(school, {.size = 14, .bold = true}));
    const QString section = mapTitle(response.degree);
    if (!section.isEmpty()) {
        doc.add(PdfSpacer{2});
        doc.add(PdfParagraph::text(section, {.size = 11, .bold = true}));
    }
    doc.add(PdfSpacer{8});
    const QString year = StudentGradingLayout::schoolYearLabel(response);
    if (!year.isEmpty()) doc.add(infoLine(QStringLiteral("Année scolaire"), year, true));
    const QString classText = StudentGradingLayout::classLabel(response);
    if (!classText.isEmpty()) doc.add(infoLine(QStringLiteral("Classe"), classText, false));
    doc.add(infoLine(QStringLiteral("Élève"), studentName, true));
    doc.add(PdfSpacer{10});
    doc.add(PdfDivider{.thickness = 0.5, .color = kRule, .spaceBefore = 0, .spaceAfter = 0});
    doc.add(PdfSpacer{10});
    doc.add(PdfParagraph::text(QStringLiteral("Notes de l'élève"), {.size = 14, .bold = true}));
    doc.add(PdfSpacer{12});

    // Fixed widths; a grid wider than the printable width is shrunk as a whole rather than clipped.
    QList<double> widths = columnWidths(grid);
    // The 0.0 start value keeps the sum a double; a plain 0 would make accumulate() add in int and
    // cut off fractions.
    const double total = std::accumulate(widths.cbegin(), widths.cend(), 0.0);
    const double available = pageFormat().contentWidth();
    // Only ever shrinks. With 20 columns of 32 the total is 28 + 150 + 640 = 818 against about 794
    // printable points, so each width is multiplied by about 0.97; with 19 columns the total is
    // 786 and the scale stays 1.
    const double scale = total > available ? available / total : 1.0;
    QList<PdfTableColumn> columns;
    for (double w : widths) columns << PdfTableColumn{.width = w * scale, .flex = 0};
    const QList<PdfTableColumn> bannerColumn{PdfTableColumn{.width = total * scale, .flex = 0}};

    PdfTable current = table(columns);
    // Moves the collected rows into the document and starts a new table, since the moved one must
    // not be used further. An empty table is not added, so a banner straight after the header
    // leaves no blank block.
    auto flush = [&doc, &current, &columns] {
        if (!current.rows.isEmpty()) doc.add(std::move(current));
        current = table(columns);
    };
    GradingRow::Kind previous = GradingRow::Kind::header;
    for (const GradingRow& row : grid.rows) {
        if (row.kind == GradingRow::Kind::banner) {
            previous = row.kind;
            // The rows gathered so far belong above the banner, so they go out first.
            flush();
            PdfTable banner = table(bannerColumn);
            PdfTableCell title = cell(row.cells.value(0), false);
            title.style->size = 8;
            banner.rows << PdfTableRow{title};
            doc.add(std::move(banner));
            continue;
        }
        // The summary rows close the grid in a table of their own.
        if (row.kind == GradingRow::Kind::summary && previous != GradingRow::Kind::summary) flush();
        // Set after the summary test, which needs the kind of the row before: of "MAX GÉN",
        // "OBTENU" and "%" only the first starts a new table.
        previous = row.kind;
        PdfTableRow cells;
        // Each cell is copied, so the changed number sign stays in the PDF and the caller's grid
        // keeps its own text.
        for (GradingCell c : row.cells) {
            if (row.kind == GradingRow::Kind::header && c.text == QStringLiteral("Nº")) c.text = QStringLiteral("N°");
            cells << cell(c, row.kind == GradingRow::Kind::header);
        }
        current.rows << cells;
        if (row.kind == GradingRow::Kind::header) flush();
    }
    // Adds the last table, which no later banner or header would push out.
    flush();
    return doc;
}

// The arguments are taken by value because the coroutine still needs them after its first wait,
// when the caller's objects may be gone.
QCoro::Task<QByteArray> StudentGradingPdfBuilder::build(StudentEvaluationsResponseModel response, QString studentName,
                                                        StudentGradingGrid grid) {
    co_await PdfFonts::warm();
    const PdfDocument doc = document(response, studentName, grid);
    co_return co_await doc.buildAsync();
}
