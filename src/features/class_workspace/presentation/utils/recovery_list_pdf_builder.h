// The "Recouvrement des frais" document: for one class installment, the students that pass the
// recovery filters with what they paid, what remains and their status, under a header naming the
// school, the class, the fee, the tranche and its amount, the year, the filter and the date. The
// table flows over pages; from page 2 each page starts with a line naming the tranche and filter.
#pragma once

#include "features/class_workspace/domain/recovery_rows.h"

#include "core/media/pdf_document.h"

#include <QList>
#include <QString>

struct RecoveryListPdfInput {
    QString schoolName;
    QString sectionTitle;
    QString degreeTitle;
    QString classLabel;
    QString feeLabel;
    QString installmentTitle;
    MoneyCents amount;
    QString currency;
    QString schoolYearTitle;
    QString date;         // "5/3/2026"
    QString filterLabel;  // "En cours · Garçons"
    QList<RecoveryRow> rows;
};

namespace RecoveryListPdfBuilder {

inline const QString kTitle = QStringLiteral("Recouvrement des frais");

PdfDocument document(const RecoveryListPdfInput& input);
// "Recouvrement · " + tranche + " · " + filter: the line at the top of pages 2 and later.
QString pageHeaderText(const RecoveryListPdfInput& input);
// "Recouvrement " + the tranche's title with "/" as "-" + ".pdf".
QString fileName(const QString& installmentTitle);
// Today as day/month/year without leading zeros.
QString dateText(const QDate& date);

}  // namespace RecoveryListPdfBuilder
