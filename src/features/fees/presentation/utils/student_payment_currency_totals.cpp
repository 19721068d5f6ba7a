#include "features/fees/presentation/utils/student_payment_currency_totals.h"

#include "core/utils/money_format.h"

#include <QStringList>

QString StudentPaymentCurrencyTotals::formatTotalToPay() const { return formatByCurrency(toPayByCurrency); }
QString StudentPaymentCurrencyTotals::formatTotalPaid() const { return formatByCurrency(paidByCurrency); }
QString StudentPaymentCurrencyTotals::formatRemainingToPay() const { return formatByCurrency(remainingByCurrency); }

QString StudentPaymentCurrencyTotals::formatByCurrency(const QMap<QString, double>& values) const {
    QStringList parts;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {  // a QMap walks its keys in code-unit order
        const QString part = (MoneyFormat::format(it.value()) + u' ' + labelByCurrency.value(it.key())).trimmed();
        if (!part.isEmpty()) parts << part;
    }
    return parts.isEmpty() ? QStringLiteral("0") : parts.join(QStringLiteral(" · "));
}
