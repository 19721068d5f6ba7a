// Money of the payment screens, summed in whole cents so that many small payments never drift
// (0,1 + 0,2 is 0,3 here), and the amounts a receipt prints for one payment's tranche.
#pragma once

#include "features/fees/data/models/payment_model.h"

#include <QList>
#include <QString>

#include <optional>

namespace PaymentAmounts {

qint64 toCents(double amount);
double fromCents(qint64 cents);
// Whole cents as the payment screens show them: "1 500,00 FC".
QString withSymbol(qint64 cents, const QString& symbol);
// A decimal amount as the server writes it ("150.00", "12,5", a number); none when unreadable.
std::optional<qint64> parseCents(const QString& text);

struct TrancheBalance {
    qint64 amountCents = 0;
    qint64 paidCents = 0;       // every payment of the list made against the tranche
    qint64 remainingCents = 0;  // amount − paid, not floored: an overpaid tranche is negative
};

// The balance of one tranche over all of a student's payments (not one page of them).
TrancheBalance balance(const ClassInstallmentModel& installment, const QList<PaymentModel>& payments);

// How many pupils paid, over `payments` (those of one class installment), more than `amountCents`
// in all: those that a lower amount of the class would leave overpaid.
int pupilsPaidAbove(const QList<PaymentModel>& payments, qint64 amountCents);
// "12 élèves ont déjà payé plus que 40 $" (one pupil: "1 élève a déjà payé plus que 40 $").
QString paidAboveText(int pupils, qint64 amountCents, const QString& symbol);

struct ReceiptAmounts {
    std::optional<double> remaining;    // none: unknown, the receipt prints "—"
    std::optional<double> alreadyPaid;  // idem
};

// What a receipt prints for `payment`: the server's "remaining_amount" when it sent one, else
// what the tranche still lacks after all the student's payments (`trancheRemaining`, none when
// the tranche could not be found); already paid is the tranche amount minus that remainder, or the
// payment's own amount when the tranche amount is not known or 0.
ReceiptAmounts forReceipt(const PaymentModel& payment, std::optional<double> trancheAmount,
                          std::optional<double> trancheRemaining);

}  // namespace PaymentAmounts
