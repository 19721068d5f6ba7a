/*
 * Builds the fee table of a class in two steps: rowsOf flattens the installments into printable
 * rows, and document lays out the rows its caller placed in the input. Amounts stay MoneyCents and
 * dates stay text until document formats them. The rows are printed in the order received, so any
 * sorting has to come before.
 */
#include "features/class_workspace/presentation/utils/class_fees_pdf_builder.h"

#include "features/class_workspace/domain/class_fee_figures.h"
#include "features/class_workspace/presentation/utils/class_workspace_labels.h"

#include "core/utils/json_parse.h"
#include "core/utils/money_format.h"

#include <QDate>

#include <algorithm>

namespace ClassFeesPdfBuilder {

namespace {
constexpr double kCellSize = 9;

// Only the first ten characters are read, so "2025-09-01T08:00:00" gives 1 September 2025. Blank
// or unreadable text gives nothing rather than an invalid date.
std::optional<QDate> dateOf(const QString& text) {
    const QDate date = QDate::fromString(text.trimmed().left(10), Qt::ISODate);
    return date.isValid() ? std::optional(date) : std::nullopt;
}

}  // namespace

QList<ClassFeePdfRow> rowsOf(const QList<ClassInstallmentModel>& installments) {
    QList<ClassFeePdfRow> rows;
    for (const ClassInstallmentModel& installment : installments) {
        // Titles, dates and currency all come from the tranche, so an installment without one
        // gives no row.
        if (!installment.paymentInstallment) continue;
        const PaymentInstallmentModel& tranche = *installment.paymentInstallment;
        ClassFeePdfRow row;
        // A tranche without a fee type still gets a row, under a general title.
        row.feeTitle = tranche.feeType ? tranche.feeType->title : QStringLiteral("Frais scolaires");
        row.installmentTitle = tranche.title;
        row.startDate = tranche.startDate;
        row.endDate = tranche.endDate;
        // The amount is worked out from the whole installment, not read from the tranche like the
        // other fields.
        row.amount = ClassFeeFigures::installmentAmount(installment);
        std::optional<QString> label;
        if (tranche.currency)
            label = MoneyFormat::currencyLabel(JsonParse::asText(*tranche.currency, "symbol"),
                                               JsonParse::asText(*tranche.currency, "code"));
        // Never another currency's symbol: an unknown one is marked.
        row.currencySymbol = MoneyFormat::currencySuffix(label);
        rows << row;
    }
    std::stable_sort(rows.begin(), rows.end(), [](const ClassFeePdfRow& a, const ClassFeePdfRow& b) {
        const auto da = dateOf(a.startDate);
        const auto db = dateOf(b.startDate);
        if (da && db) return *da < *db;
        return a.installmentTitle < b.installmentTitle;
    });
    return rows;
}

QString formatDate(const QString& text) {
    if (text.trimmed().isEmpty()) return QStringLiteral("—");
    const auto date = dateOf(text);
    // Text that is not a date is printed as it came, so the reader still sees what was entered.
    return date ? date->toString(QStringLiteral("dd/MM/yyyy")) : text;
}

PdfDocument document(const ClassFeesPdfInput& input) {
    PdfDocument doc = ClassWorkspaceLabels::pdfDocument(PdfPageFormat::a4().size(), 40, kTitle);
    ClassWorkspaceLabels::addPdfClassHeading(doc, input.schoolName, input.sectionTitle, input.degreeTitle, {},
                                             input.schoolYearTitle);
    PdfParagraph heading =
        ClassWorkspaceLabels::pdfBoldLine(QStringLiteral("Les frais à payer pour ") + input.classLabel, 16);
    heading.spaceAfter = 16;
    // Keeps this line on the same page as the start of the table that follows.
    heading.keepWithNext = true;
    doc.add(heading);

    // Many tranches flow onto the next page with the heading again, instead of being cut off.
    PdfTable table = ClassWorkspaceLabels::pdfTable(kCellSize, 1, true);
    // Column widths, header titles and row cells are matched by position: a column added or moved
    // here must change in all three places. The number column has a fixed width and the other five
    // are flexible.
    table.columns = {PdfTableColumn{.width = 28}, PdfTableColumn{.flex = 1.6}, PdfTableColumn{.flex = 1.4},
                     PdfTableColumn{.flex = 1.2}, PdfTableColumn{.flex = 1.2}, PdfTableColumn{.flex = 1.2}};
    // The literals hold "°" and "é" as UTF-8 bytes, so they are decoded with fromUtf8.
    for (const char* title : {"N°", "Frais", "Tranche", "Date début", "Date fin", "Montant"})
        table.header << ClassWorkspaceLabels::pdfCell(QString::fromUtf8(title), kCellSize, true);
    for (int i = 0; i < input.rows.size(); ++i) {
        const ClassFeePdfRow& row = input.rows[i];
        const QString amount = ClassFeeFigures::formatWhole(row.amount) + QLatin1Char(' ') + row.currencySymbol;
        // The number is the row's place in the list plus one, so it follows the order of the rows
        // and identifies no installment.
        table.rows << PdfTableRow{ClassWorkspaceLabels::pdfCell(QString::number(i + 1), kCellSize),
                                  ClassWorkspaceLabels::pdfCell(row.feeTitle, kCellSize),
                                  ClassWorkspaceLabels::pdfCell(row.installmentTitle, kCellSize),
                                  ClassWorkspaceLabels::pdfCell(formatDate(row.startDate), kCellSize),
                                  ClassWorkspaceLabels::pdfCell(formatDate(row.endDate), kCellSize),
                                  ClassWorkspaceLabels::pdfCell(amount, kCellSize)};
    }
    // The table is moved into the document, so its rows must be complete by now.
    doc.add(std::move(table));
    return doc;
}

// The prefix is written without the accent that kTitle carries.
QString fileName(const QString& classLabel) {
    return ClassWorkspaceLabels::pdfFileName(QStringLiteral("Frais a payer "), classLabel);
}

}  // namespace ClassFeesPdfBuilder
