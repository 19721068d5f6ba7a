// The tranches of one student as the payments page works with them: one entry per class
// installment of the student's payments context, with what was paid on it and what is left, in
// whole cents. The new-payment form, the edit of a payment and the students tab each keep their
// own list, so that two students' tranches never mix.
#pragma once

#include "features/fees/data/models/class_installment_model.h"
#include "features/fees/data/models/payment_model.h"
#include "features/fees/data/models/student_payment_context_model.h"

#include <QList>
#include <QString>

#include <optional>

struct PaymentInstallmentEntry {
    ClassInstallmentModel classInstallment;
    qint64 installmentAmountCents = 0;  // 0 when the amount text is not a number
    qint64 totalPaidCents = 0;
    qint64 remainingCents = 0;  // amount − paid, not floored: an overpaid tranche is negative
};

namespace PaymentInstallmentEntries {

// Every tranche of the context, in the server's order, fully paid ones included. Payments are
// matched by any identity (integer id, route id, UUID), so a UUID-only tranche gets its payments.
QList<PaymentInstallmentEntry> fromContext(const StudentPaymentContextModel& context);

// The entry of the payment's tranche; none when the payment names none of them.
std::optional<PaymentInstallmentEntry> entryForPayment(const QList<PaymentInstallmentEntry>& entries,
                                                       const PaymentModel& payment);

// What follows an amount of the tranche: its currency's symbol, else its code, else the mark of an
// unknown currency, "(devise inconnue)" (never another currency's symbol).
QString currencySymbol(const std::optional<ClassInstallmentModel>& installment);
// The tranche's title, else "Tranche".
QString trancheTitle(const std::optional<ClassInstallmentModel>& installment);
// The level and option titles of the tranche, joined by a blank and trimmed.
QString levelOptionLabel(const std::optional<ClassInstallmentModel>& installment);

// The most a payment may be changed to: the tranche amount less the student's other payments on
// it. A tranche already paid up by the other payments still lets the payment keep its current
// amount; there is no bound only when the tranche amount is not known (0 or unreadable) or the
// payment names no tranche.
std::optional<qint64> maxEditAmountCents(const PaymentModel& payment, const std::optional<PaymentInstallmentEntry>& entry);

}  // namespace PaymentInstallmentEntries
