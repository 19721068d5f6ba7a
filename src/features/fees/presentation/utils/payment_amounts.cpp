/*
 * Amounts become whole cents on the way in, are added and compared as integers, and go back to
 * double only for formatting or for a receipt. The functions keep no state, so each result depends
 * on its arguments alone. In the sums an unreadable amount counts as 0, while parseCents reports
 * it as none and leaves the choice to its caller.
 */
#include "features/fees/presentation/utils/payment_amounts.h"

#include "core/utils/json_parse.h"
#include "core/utils/money_cents.h"
#include "core/utils/money_format.h"

#include <boost/json.hpp>

#include <QHash>

#include <algorithm>
#include <cmath>

// The cents themselves are the core money type's; an amount it refuses (NaN, beyond the bound)
// counts as 0 here, as a missing amount always did, instead of wrapping around.
qint64 PaymentAmounts::toCents(double amount) { return MoneyCents::fromAmount(amount).value_or(MoneyCents()).cents(); }

QString PaymentAmounts::withSymbol(qint64 cents, const QString& symbol) {
    return MoneyFormat::format(fromCents(cents)) + QLatin1Char(' ') + symbol;
}

double PaymentAmounts::fromCents(qint64 cents) { return double(cents) / 100.0; }

std::optional<qint64> PaymentAmounts::parseCents(const QString& text) {
    const std::optional<MoneyCents> cents = MoneyCents::fromServerText(text);
    if (!cents) return std::nullopt;
    return cents->cents();
}

PaymentAmounts::TrancheBalance PaymentAmounts::balance(const ClassInstallmentModel& installment,
                                                       const QList<PaymentModel>& payments) {
    TrancheBalance out;
    // An unreadable tranche amount counts as 0, so any payment on it makes the remainder negative.
    out.amountCents = parseCents(installment.amount).value_or(0);
    for (const PaymentModel& payment : payments)
        if (payment.matchesClassInstallment(installment)) out.paidCents += toCents(payment.amount);
    out.remainingCents = out.amountCents - out.paidCents;
    return out;
}

int PaymentAmounts::pupilsPaidAbove(const QList<PaymentModel>& payments, qint64 amountCents) {
    QHash<QString, qint64> paid;
    for (const PaymentModel& payment : payments) {
        // Payments are grouped by the trimmed reference, else the student's uuid, else the numeric
        // id, so that a pupil's instalments add up before the comparison.
        QString pupil = payment.studentRef.value_or(QString()).trimmed();
        if (pupil.isEmpty() && payment.student && payment.student->uuid) pupil = *payment.student->uuid;
        if (pupil.isEmpty()) pupil = QString::number(payment.studentId);
        paid[pupil] += toCents(payment.amount);
    }
    int above = 0;
    // Strictly above: against 4000 cents, a total of 4000 is not counted and 4001 is.
    for (const qint64 total : std::as_const(paid)) above += total > amountCents ? 1 : 0;
    return above;
}

QString PaymentAmounts::paidAboveText(int pupils, qint64 amountCents, const QString& symbol) {
    const QString amount = MoneyFormat::withSymbol(fromCents(amountCents), symbol);
    return pupils == 1 ? QStringLiteral("1 élève a déjà payé plus que %1").arg(amount)
                       : QStringLiteral("%1 élèves ont déjà payé plus que %2").arg(pupils).arg(amount);
}

PaymentAmounts::ReceiptAmounts PaymentAmounts::forReceipt(const PaymentModel& payment,
                                                          std::optional<double> trancheAmount,
                                                          std::optional<double> trancheRemaining) {
    ReceiptAmounts out;
    std::optional<qint64> remaining;
    // Without the finite check toCents would turn NaN into 0, and the receipt would show nothing
    // left to pay.
    if (payment.remainingAmount && std::isfinite(*payment.remainingAmount))
        remaining = toCents(*payment.remainingAmount);
    else if (trancheRemaining)
        remaining = toCents(*trancheRemaining);
    // An overpaid tranche shows 0 left, not a negative amount.
    if (remaining) remaining = std::max<qint64>(0, *remaining);
    out.remaining = remaining ? std::optional<double>(fromCents(*remaining)) : std::nullopt;

    const qint64 amount = trancheAmount ? toCents(*trancheAmount) : 0;
    if (amount > 0) {
        // For a tranche of 100 with 30 left this gives 70; with 120 left the clamp gives 0 instead
        // of -20. When the remainder is unknown, the paid amount stays unknown too.
        if (remaining) out.alreadyPaid = fromCents(std::clamp<qint64>(amount - *remaining, 0, amount));
    } else {
        out.alreadyPaid = payment.amount;
    }
    return out;
}
