// What the student's home shows of the student's fees: what remains to pay per currency and the
// tranche that falls due next, computed from the finance context alone.
#pragma once

#include "features/home/data/models/home_payment_context.h"

#include <QDate>
#include <QMap>
#include <QString>

#include <optional>

struct StudentHomeCurrencyTotals {
    QMap<QString, double> toPayByCurrency;  // keyed "uuid:…", "id:…", "code:…" or "_unknown"
    QMap<QString, double> paidByCurrency;
    QMap<QString, double> remainingByCurrency;
    QMap<QString, QString> labelByCurrency;

    // The remainders per currency, ordered by currency key, as "150 000 FC · 25,5 $"; "0" when
    // nothing remains to be shown.
    QString formatRemainingToPay() const;
};

struct StudentHomeNextDue {
    QString title;        // "Échéance" when the tranche has no title at all
    QString amountLabel;  // the remainder with its currency label
    std::optional<QDate> dueDate;
    bool isOverdue = false;
};

class StudentHomeFinance {
public:
    StudentHomeFinance() = delete;

    // Per-currency totals of the tranches (remainder = amount less the payments made against the
    // tranche, never below 0). Throws std::invalid_argument for a tranche that cannot be read.
    static StudentHomeCurrencyTotals compute(const HomePaymentContext& context);
    // The tranche still owed (more than 0.01 left) that falls due next: overdue ones first, then
    // the earliest due date; none when everything is settled. `today` is the local date.
    static std::optional<StudentHomeNextDue> nextDue(const HomePaymentContext& context,
                                                     const QDate& today = QDate::currentDate());
};
