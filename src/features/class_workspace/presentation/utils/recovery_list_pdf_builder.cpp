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
    const PdfPageFormat format(PdfPageFormat::a4().size(), QMarginsF(32, 32, 32, 32));
    PdfDocument doc(format);
    doc.setTitle(kTitle);
    const QString running = pageHeaderText(input);
    doc.setHeader(
        [running](int page, int) {
            if (page < 2) return std::vector<PdfBlock>{};
            return std::vector<PdfBlock>{PdfParagraph::text(running, PdfTextStyle{.size = 9})};
        },
        8);

    const PdfTextStyle bold14{.size = 14, .bold = true};
    const PdfTextStyle bold11{.size = 11, .bold = true};
    doc.add(line(input.schoolName, bold14));
    if (!input.sectionTitle.isEmpty()) doc.add(line(input.sectionTitle, bold11, 2));
    if (!input.degreeTitle.isEmpty()) doc.add(line(input.degreeTitle, bold11, 2));
    doc.add(PdfSpacer{8});
    const QString amount = ClassFeeFigures::formatWhole(input.amount) + QLatin1Char(' ') + input.currency;
    doc.add(ClassWorkspaceLabels::pdfInfoLine(QStringLiteral("Classe"), input.classLabel, false));
    doc.add(ClassWorkspaceLabels::pdfInfoLine(QStringLiteral("Frais"), input.feeLabel, false));
    doc.add(ClassWorkspaceLabels::pdfInfoLine(QStringLiteral("Tranche"),
                                              input.installmentTitle + QStringLiteral(" — ") + amount, false));
    if (!input.schoolYearTitle.isEmpty())
        doc.add(ClassWorkspaceLabels::pdfInfoLine(QStringLiteral("Année scolaire"), input.schoolYearTitle, true));
    doc.add(PdfDivider{.thickness = 0.5, .color = QColor(0x75, 0x75, 0x75), .spaceBefore = 10, .spaceAfter = 10});
    doc.add(line(kTitle, PdfTextStyle{.size = 16, .bold = true}));
    doc.add(line(QStringLiteral("Date : ") + input.date, PdfTextStyle{.size = 10}, 4, 16));
    PdfParagraph filter = line(QStringLiteral("Filtre : ") + input.filterLabel + QStringLiteral(" · ") +
                                   QString::number(input.rows.size()) + QStringLiteral(" élève(s)"),
                               PdfTextStyle{.size = 10, .bold = true}, 6, 8);
    filter.keepWithNext = true;
    doc.add(filter);

    PdfTable table;
    for (const char* title : {"N°", "Nom et Prénom", "Payé", "Reste", "Statut"})
        table.header << cell(QString::fromUtf8(title), true);
    table.columns = {PdfTableColumn{.width = 34}, PdfTableColumn{.flex = 3}, PdfTableColumn{.flex = 1.3},
                     PdfTableColumn{.flex = 1.3}, PdfTableColumn{.flex = 1.1}};
    table.headerBackground = QColor(0xE0, 0xE0, 0xE0);
    table.repeatHeader = false;  // the running line names the list on later pages
    table.borderColor = Qt::black;
    table.borderWidth = 1;
    table.padding = 8;
    table.style = PdfTextStyle{.size = kCellSize};
    const QColor paidColour(0x2E, 0x7D, 0x32);
    for (int i = 0; i < input.rows.size(); ++i) {
        const RecoveryRow& row = input.rows[i];
        const QColor colour = RecoveryRows::statusPdfColour(row.paymentStatus);
        const bool paid = row.paymentStatus == QLatin1String("paid");
        const QString remaining = paid
                                      ? QStringLiteral("—")
                                      : ClassFeeFigures::formatWhole(row.remaining) + QLatin1Char(' ') + input.currency;
        table.rows << PdfTableRow{
            cell(QString::number(i + 1)), cell(row.student.displayName()),
            cell(ClassFeeFigures::formatWhole(row.totalPaid) + QLatin1Char(' ') + input.currency, false, paidColour),
            cell(remaining, false, colour), cell(RecoveryRows::statusLabel(row.paymentStatus), false, colour)};
    }
    doc.add(std::move(table));
    return doc;
}

QString fileName(const QString& installmentTitle) {
    QString title = installmentTitle;
    title.replace(QLatin1Char('/'), QLatin1Char('-'));
    return QStringLiteral("Recouvrement ") + title + QStringLiteral(".pdf");
}

QString dateText(const QDate& date) {
    return QString::number(date.day()) + QLatin1Char('/') + QString::number(date.month()) + QLatin1Char('/') +
           QString::number(date.year());
}

}  // namespace RecoveryListPdfBuilder
