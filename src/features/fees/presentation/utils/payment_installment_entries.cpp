/*
 * Joins each installment of a student's context with the sums paid on it, then answers questions
 * about one tranche: its labels, its currency mark and how far a payment on it may be edited.
 * fromContext builds the list, entryForPayment picks the entry of a payment, and
 * maxEditAmountCents takes that result, present or not. No state is kept here, so a list is a
 * snapshot and must be built again once the payments change.
 */
#include "features/fees/presentation/utils/payment_installment_entries.h"

#include "features/fees/presentation/utils/payment_amounts.h"

#include "core/utils/json_parse.h"
#include "core/utils/money_format.h"

#include <algorithm>

QList<PaymentInstallmentEntry> PaymentInstallmentEntries::fromContext(const StudentPaymentContextModel& context) {
    QList<PaymentInstallmentEntry> out;
    out.reserve(context.installments.size());
    for (const JsonObject& raw : context.installments) {
        PaymentInstallmentEntry entry;
        entry.classInstallment = ClassInstallmentModel::fromJson(raw);
        const PaymentAmounts::TrancheBalance balance = PaymentAmounts::balance(entry.classInstallment, context.payments);
        entry.installmentAmountCents = balance.amountCents;
        entry.totalPaidCents = balance.paidCents;
        entry.remainingCents = balance.remainingCents;
        out << entry;
    }
    return out;
}

std::optional<PaymentInstallmentEntry> PaymentInstallmentEntries::entryForPayment(
    const QList<PaymentInstallmentEntry>& entries, const PaymentModel& payment) {
    // The first match wins, and a copy is returned, so the result does not depend on the list
    // staying alive.
    for (const PaymentInstallmentEntry& entry : entries)
        if (payment.matchesClassInstallment(entry.classInstallment)) return entry;
    return std::nullopt;
}

QString PaymentInstallmentEntries::currencySymbol(const std::optional<ClassInstallmentModel>& installment) {
    std::optional<QString> label;
    if (installment && installment->paymentInstallment && installment->paymentInstallment->currency) {
        const JsonObject& currency = *installment->paymentInstallment->currency;
        label = MoneyFormat::currencyLabel(JsonParse::asText(currency, "symbol"), JsonParse::asText(currency, "code"));
    }
    // Without a currency record the label is still nullopt here, and currencySuffix picks the text
    // for that case.
    return MoneyFormat::currencySuffix(label);
}

QString PaymentInstallmentEntries::trancheTitle(const std::optional<ClassInstallmentModel>& installment) {
    const QString title =
        installment && installment->paymentInstallment ? installment->paymentInstallment->title.trimmed() : QString();
    return title.isEmpty() ? QStringLiteral("Tranche") : title;
}

QString PaymentInstallmentEntries::levelOptionLabel(const std::optional<ClassInstallmentModel>& installment) {
    if (!installment) return {};
    const QString level = installment->level ? installment->level->title : QString();
    const QString option = installment->option ? installment->option->title : QString();
    // Trimming removes the joining blank when one title is missing: no level and option "Sciences"
    // gives "Sciences".
    return (level + QLatin1Char(' ') + option).trimmed();
}

std::optional<qint64> PaymentInstallmentEntries::maxEditAmountCents(const PaymentModel& payment,
                                                                    const std::optional<PaymentInstallmentEntry>& entry) {
    const qint64 own = PaymentAmounts::toCents(payment.amount);
    qint64 amount = 0;
    qint64 othersPaid = 0;
    if (entry) {
        amount = entry->installmentAmountCents;
        // Relies on the entry's total already counting this payment. With a tranche of 10000, 7000
        // paid in all and 3000 of it by this payment, the others paid 4000 and the bound is 6000.
        othersPaid = entry->totalPaidCents - own;
    } else if (payment.classInstallment) {
        // The payment is the only one known on the tranche.
        amount = PaymentAmounts::parseCents(payment.classInstallment->amount).value_or(0);
    } else {
        return std::nullopt;
    }
    if (amount <= 0) return std::nullopt;
    const qint64 bound = amount - othersPaid;
    // With a tranche of 10000, 12000 paid and 2000 of it by this payment, the others cover it all
    // and the bound is 0, so the payment's own 2000 is returned.
    return bound > 0 ? bound : std::max<qint64>(own, 0);
}
