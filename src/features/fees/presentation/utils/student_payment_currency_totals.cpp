#include "features/fees/presentation/utils/student_payment_currency_totals.h"

#include "core/utils/money_format.h"

#include <QStringList>

QString StudentPaymentCurrencyTotals::formatTotalToPay() const { return formatByCurrency(toPayByCurrency); }
QString StudentPaymentCurrencyTotals::formatTotalPaid() const { return formatByCurrency(paidByCurrency); }
QString StudentPaymentCurrencyTotals::formatRemainingToPay() const { return formatByCurrency(remainingByCurrency); }

QString StudentPaymentCurrencyTotals::formatByCurrency(const QMap<QString, double>& values) const {
    QStringList parts;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {  // a QMap walks its keys in code-unit order
        // Kept apart by currency; the amounts of no known currency are marked, never taken for another's.
        parts << MoneyFormat::inCurrency(it.value(), MoneyFormat::currencyLabel(labelByCurrency.value(it.key())));
    }
    return parts.isEmpty() ? QStringLiteral("0") : parts.join(QStringLiteral(" · "));
}
