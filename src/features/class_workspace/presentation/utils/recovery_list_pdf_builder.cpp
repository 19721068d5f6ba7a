/*
 * Builds the printable recovery list of one installment: heading, title, date, a filter line with
 * the number of students, then one table row per student. Rows are printed as given, in the
 * caller's order, without filtering or sorting, so the printed count equals the number of table
 * rows. Shared layout comes from ClassWorkspaceLabels, amounts from ClassFeeFigures, and status
 * labels and colours from RecoveryRows.
 */
#include "features/class_workspace/presentation/utils/recovery_list_pdf_builder.h"

#include "features/class_workspace/domain/class_fee_figures.h"
#include "features/class_workspace/presentation/utils/class_workspace_labels.h"

#include <QDate>

namespace RecoveryListPdfBuilder {

namespace {
constexpr double kCellSize = 10;

PdfParagraph line(const QString& text, PdfTextStyle style, double before = 0, double after = 0) {
    PdfParagraph p = PdfParagraph::text(text, style);
    p.spaceBefore = before;
    p.spaceAfter = after;
    return p;
}

PdfTableCell cell(const QString& text, bool bold = false, std::optional<QColor> colour = {}) {
    PdfTableCell c = ClassWorkspaceLabels::pdfCell(text, kCellSize, bold, colour);
    return c;
}
}  // namespace

QString pageHeaderText(const RecoveryListPdfInput& input) {
    return QStringLiteral("Recouvrement · ") + input.installmentTitle + QStringLiteral(" · ") + input.filterLabel;
}

PdfDocument document(const RecoveryListPdfInput& input) {
    PdfDocument doc = ClassWorkspaceLabels::pdfDocument(PdfPageFormat::a4().size(), 32, kTitle);
    const QString running = pageHeaderText(input);
    // The text is captured by copy because the returned document keeps this callback after the
    // function has ended, when a reference to the local would dangle.
    doc.setHeader(
        [running](int page, int) {
            // Page 1 already shows the full heading, so it gets no running line.
            if (page < 2) return std::vector<PdfBlock>{};
            return std::vector<PdfBlock>{PdfParagraph::text(running, PdfTextStyle{.size = 9})};
        },
        8);

    const QString amount = ClassFeeFigures::formatWhole(input.amount) + QLatin1Char(' ') + input.currency;
    ClassWorkspaceLabels::addPdfClassHeading(
        doc, input.schoolName, input.sectionTitle, input.degreeTitle,
        {ClassWorkspaceLabels::pdfInfoLine(QStringLiteral("Classe"), input.classLabel, false),
         ClassWorkspaceLabels::pdfInfoLine(QStringLiteral("Frais"), input.feeLabel, false),
         ClassWorkspaceLabels::pdfInfoLine(QStringLiteral("Tranche"),
                                           input.installmentTitle + QStringLiteral(" — ") + amount, false)},
        input.schoolYearTitle);
    doc.add(line(kTitle, PdfTextStyle{.size = 16, .bold = true}));
    doc.add(line(QStringLiteral("Date : ") + input.date, PdfTextStyle{.size = 10}, 4, 16));
    PdfParagraph filter = line(QStringLiteral("Filtre : ") + input.filterLabel + QStringLiteral(" · ") +
                                   QString::number(input.rows.size()) + QStringLiteral(" élève(s)"),
                               PdfTextStyle{.size = 10, .bold = true}, 6, 8);
    // Keeps the filter line with the table, so that it does not end a page alone while the rows
    // start on the next.
    filter.keepWithNext = true;
    doc.add(filter);

    // The heading row stays on the first page: the running line names the list on later pages.
    PdfTable table = ClassWorkspaceLabels::pdfTable(kCellSize, 1, false);
    // The titles hold non-ASCII letters, so they are decoded as UTF-8; reading them as Latin-1
    // would garble "N°" and "Payé".
    for (const char* title : {"N°", "Nom et Prénom", "Payé", "Reste", "Statut"})
        table.header << cell(QString::fromUtf8(title), true);
    // The number column has a fixed width and the others share the rest by weight, names taking 3
    // parts of 6.7. The order must match both the titles above and the cells of each row below.
    table.columns = {PdfTableColumn{.width = 34}, PdfTableColumn{.flex = 3}, PdfTableColumn{.flex = 1.3},
                     PdfTableColumn{.flex = 1.3}, PdfTableColumn{.flex = 1.1}};
    const QColor paidColour(0x2E, 0x7D, 0x32);
    for (int i = 0; i < input.rows.size(); ++i) {
        const RecoveryRow& row = input.rows[i];
        const QColor colour = RecoveryRows::statusPdfColour(row.paymentStatus);
        const bool paid = row.paymentStatus == QLatin1String("paid");
        // The status decides, not the figure: a "paid" row shows a dash whatever `remaining`
        // holds, and any other status shows the amount with its currency.
        const QString remaining = paid
                                      ? QStringLiteral("—")
                                      : ClassFeeFigures::formatWhole(row.remaining) + QLatin1Char(' ') + input.currency;
        // The paid amount is the same green in every row, while the remaining amount and the label
        // take the colour of the row's status.
        table.rows << PdfTableRow{
            cell(QString::number(i + 1)), cell(row.student.displayName()),
            cell(ClassFeeFigures::formatWhole(row.totalPaid) + QLatin1Char(' ') + input.currency, false, paidColour),
            cell(remaining, false, colour), cell(RecoveryRows::statusLabel(row.paymentStatus), false, colour)};
    }
    doc.add(std::move(table));
    return doc;
}

// An installment titled "1/3" gives "Recouvrement 1-3.pdf".
QString fileName(const QString& installmentTitle) {
    return ClassWorkspaceLabels::pdfFileName(QStringLiteral("Recouvrement "), installmentTitle);
}

QString dateText(const QDate& date) {
    // QDate answers 0 for each part of an invalid date, which would therefore read "0/0/0".
    return QString::number(date.day()) + QLatin1Char('/') + QString::number(date.month()) + QLatin1Char('/') +
           QString::number(date.year());
}

}  // namespace RecoveryListPdfBuilder
