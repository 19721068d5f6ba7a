// The figures of the fees tab: per class installment, what the class's students paid on it against
// what it expects of them, who is up to date and who paid part; and the total due per currency.
// Money is kept in whole cents; totals are per currency, never added across currencies.
#pragma once

#include "features/class_workspace/domain/class_payments_index.h"
#include "features/fees/data/models/class_installment_model.h"
#include "features/students/data/models/student_model.h"

#include "core/utils/money_cents.h"

#include <QHash>
#include <QList>
#include <QString>

struct ClassFeeInstallmentProgress {
    MoneyCents collectedAmount;
    MoneyCents expectedAmount;
    int studentCount = 0;
    int upToDateCount = 0;
    int partialCount = 0;

    // 0 without anything expected; else collected / expected × 100, within 0 to 100.
    double collectionPercent() const;
};

struct CurrencyTotal {
    QString code;    // "N/A" when the currency names none
    QString symbol;  // of the first currency met under that code
    MoneyCents total;
};

namespace ClassFeeFigures {

// The installment's amount as the server wrote it ("1500.00", "1 500", "12,5"); 0 when it does not read.
MoneyCents installmentAmount(const ClassInstallmentModel& installment);
// A payment's amount in cents (0 for an amount out of bounds).
MoneyCents paymentAmount(const PaymentModel& payment);

// Figures per installment route id (a later duplicate overwrites an earlier one). Only payments of
// the listed students count, each on the installment it names.
QHash<QString, ClassFeeInstallmentProgress> compute(const QList<ClassInstallmentModel>& installments,
                                                    const QList<StudentModel>& students,
                                                    const ClassPaymentsIndex& payments);

// Totals by currency code in the order first met; installments without payment installment or
// currency are left out.
QList<CurrencyTotal> totalsByCurrency(const QList<ClassInstallmentModel>& installments);

// Rounded to whole units (halves away from zero), digits grouped by three with blanks: "1 500".
QString formatWhole(MoneyCents amount);

// The card's currency: the currency's symbol, else its code, else empty.
QString cardCurrency(const ClassInstallmentModel& installment);
// The group title: the fee type's title trimmed, "Frais scolaires" when empty.
QString groupTitle(const ClassInstallmentModel& installment);

}  // namespace ClassFeeFigures
