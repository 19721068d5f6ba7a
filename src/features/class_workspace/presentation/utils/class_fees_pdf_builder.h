// The "Frais à payer" document of a class: a header naming the school, its section, the year and
// the class, then one row per tranche (fee type, tranche, start and end dates, amount). The table
// flows onto further pages with its heading repeated when the tranches do not fit on one.
#pragma once

#include "features/fees/data/models/class_installment_model.h"

#include "core/media/pdf_document.h"
#include "core/utils/money_cents.h"

#include <QList>
#include <QString>

struct ClassFeePdfRow {
    QString feeTitle;
    QString installmentTitle;
    QString startDate;
    QString endDate;
    MoneyCents amount;
    QString currencySymbol;
};

struct ClassFeesPdfInput {
    QString schoolName;
    QString sectionTitle;
    QString degreeTitle;
    QString schoolYearTitle;
    QString classLabel;
    QList<ClassFeePdfRow> rows;
};

namespace ClassFeesPdfBuilder {

inline const QString kTitle = QStringLiteral("Frais à payer");

// Rows of the installments that have a tranche, by start date when both read, else by title.
QList<ClassFeePdfRow> rowsOf(const QList<ClassInstallmentModel>& installments);
// "—" for a blank text, "01/09/2025" for a date, the text unchanged otherwise.
QString formatDate(const QString& text);
PdfDocument document(const ClassFeesPdfInput& input);
// "Frais a payer " + the class label with "/" as "-" + ".pdf".
QString fileName(const QString& classLabel);

}  // namespace ClassFeesPdfBuilder
