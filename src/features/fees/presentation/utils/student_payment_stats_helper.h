// What a student's payments context comes to: the totals per currency and the tranche that
// falls due next. Everything is computed in memory from the context; nothing asks the server.
#pragma once

#include "features/fees/data/models/student_payment_context_model.h"
#include "features/fees/presentation/utils/student_payment_currency_totals.h"

#include "core/utils/json.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

struct StudentNextDueInfo {
    QString title;        // "Échéance" when the tranche has no title at all
    QString amountLabel;  // the remainder with its currency label
    std::optional<QDate> dueDate;
    bool isOverdue = false;

    bool operator==(const StudentNextDueInfo&) const = default;
};

class StudentPaymentStatsHelper {
public:
    StudentPaymentStatsHelper() = delete;

    // Per-currency totals of the context's tranches, each paid by the payments matched to it.
    // Throws std::invalid_argument for a tranche that does not read as a class installment.
    static StudentPaymentCurrencyTotals compute(const StudentPaymentContextModel& context);
    // The tranche still owed (more than 0.01 left) that falls due next: overdue ones first, then
    // the earliest due date, ties to the first listed; none when all are settled. `today` is the
    // local date. Throws as compute does.
    static std::optional<StudentNextDueInfo> nextDue(const StudentPaymentContextModel& context,
                                                     const QDate& today = QDate::currentDate());

    // The currency of a tranche: its payment installment's currency object, else the raw
    // installment's "currency" object, else the context currency its "currency_id" names.
    static std::optional<JsonObject> resolveCurrency(const QList<JsonObject>& currencies,
                                                     const std::optional<JsonObject>& installmentCurrency,
                                                     const std::optional<JsonObject>& rawPaymentInstallment);
    // "uuid:…", else "id:…", else "code:…", else "_unknown".
    static QString currencyKey(const std::optional<JsonObject>& currency);
    // The first non-blank of "symbol", "code" and "title"; empty without one.
    static QString currencyLabel(const std::optional<JsonObject>& currency);
    // The value as a map, none for anything else.
    static std::optional<JsonObject> currencyMap(const Json& value);
};
