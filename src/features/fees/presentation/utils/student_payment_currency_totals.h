// A student's fees per currency: what is owed, paid and still due, with the texts that show them
// ("150 000 FC · 25,5 $"; "300 (devise inconnue)" for tranches of no known currency, kept apart).
// Keys ("uuid:…", "id:…", "code:…", "_unknown") only group and order the amounts; they are never
// shown.
#pragma once

#include <QMap>
#include <QString>

struct StudentPaymentCurrencyTotals {
    QMap<QString, double> toPayByCurrency;
    QMap<QString, double> paidByCurrency;
    QMap<QString, double> remainingByCurrency;  // each tranche's remainder floored at 0
    QMap<QString, QString> labelByCurrency;

    QString formatTotalToPay() const;
    QString formatTotalPaid() const;
    QString formatRemainingToPay() const;

    bool operator==(const StudentPaymentCurrencyTotals&) const = default;

private:
    // Amount and label per currency in key order, joined by " · "; "0" when nothing is left.
    QString formatByCurrency(const QMap<QString, double>& values) const;
};
