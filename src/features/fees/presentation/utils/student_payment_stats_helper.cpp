/*
 * Reads the raw tranches of a payments context into amounts, paid sums and currencies, then folds
 * them in one of two ways. compute adds them up in cents under a currency key, and nextDue keeps
 * the best unsettled tranche of a single pass. Both go through readTranche and currencyOf, so they
 * agree on what is paid and in which currency.
 */
#include "features/fees/presentation/utils/student_payment_stats_helper.h"

#include "features/fees/data/models/class_installment_model.h"
#include "features/fees/data/models/fee_json.h"
#include "features/fees/presentation/utils/payment_amounts.h"

#include "core/utils/json_parse.h"
#include "core/utils/money_format.h"

#include <boost/json.hpp>

namespace {

// One element of the context's tranches, read once.
struct Tranche {
    ClassInstallmentModel model;
    // Kept beside the parsed model because resolveCurrency and the title in nextDue fall back to
    // its raw fields.
    std::optional<JsonObject> rawPaymentInstallment;
    double amount = 0;
    double paid = 0;
};

// Scans the context's payments for each tranche and sums those that match it. An amount that
// cannot be read counts as 0, so such a tranche owes nothing and nextDue passes over it.
Tranche readTranche(const JsonObject& json, const StudentPaymentContextModel& context) {
    Tranche t;
    t.model = ClassInstallmentModel::fromJson(json);
    t.rawPaymentInstallment = StudentPaymentStatsHelper::currencyMap(JsonParse::field(json, "payment_installment"));
    t.amount = FeeJson::decimal(JsonParse::field(json, "amount")).value_or(0.0);
    // Summed in cents: a hundred payments of 0,10 make exactly 10.
    qint64 paid = 0;
    for (const PaymentModel& payment : context.payments)
        if (payment.matchesClassInstallment(t.model)) paid += PaymentAmounts::toCents(payment.amount);
    t.paid = PaymentAmounts::fromCents(paid);
    return t;
}

std::optional<JsonObject> currencyOf(const Tranche& t, const StudentPaymentContextModel& context) {
    const std::optional<JsonObject> own =
        t.model.paymentInstallment ? t.model.paymentInstallment->currency : std::nullopt;
    return StudentPaymentStatsHelper::resolveCurrency(context.currencies, own, t.rawPaymentInstallment);
}

QString lowerTrimmed(const Json& value) { return JsonParse::asText(value).value_or(QString()).trimmed().toLower(); }

// Returns the first non-blank value among `keys`, with the prefix at the same position put before
// it. With {"uuid", "id", "code"} and a map holding just the code "USD", the result is "code:USD".
QString firstNonBlank(const std::optional<JsonObject>& map, std::initializer_list<std::string_view> keys,
                      std::initializer_list<const char*> prefixes) {
    if (!map) return QString();
    auto prefix = prefixes.begin();
    for (std::string_view key : keys) {
        const QString value = JsonParse::asText(*map, key).value_or(QString()).trimmed();
        // Advanced before the blank test, so that a skipped key uses up its own prefix; once the
        // prefixes run out, the value stands bare.
        const char* p = prefix != prefixes.end() ? *prefix++ : "";
        if (!value.isEmpty()) return QString::fromUtf8(p) + value;
    }
    return QString();
}

}  // namespace

std::optional<JsonObject> StudentPaymentStatsHelper::currencyMap(const Json& value) {
    if (const JsonObject* map = value.if_object()) return *map;
    return std::nullopt;
}

// Goes from the most direct source to the least. A "currency_id" may be a plain value or an object
// with its own "id" or "uuid"; both forms are compared with the listed currencies as trimmed
// lower-case text, and the first match wins.
std::optional<JsonObject> StudentPaymentStatsHelper::resolveCurrency(
    const QList<JsonObject>& currencies, const std::optional<JsonObject>& installmentCurrency,
    const std::optional<JsonObject>& rawPaymentInstallment) {
    if (installmentCurrency) return installmentCurrency;
    if (!rawPaymentInstallment) return std::nullopt;
    if (auto own = currencyMap(JsonParse::field(*rawPaymentInstallment, "currency"))) return own;
    const Json& ref = JsonParse::field(*rawPaymentInstallment, "currency_id");
    if (ref.is_null()) return std::nullopt;
    const QString reference = lowerTrimmed(ref);
    const JsonObject* refObject = ref.if_object();
    const QString refId = refObject ? lowerTrimmed(JsonParse::field(*refObject, "id")) : QString();
    const QString refUuid = refObject ? lowerTrimmed(JsonParse::field(*refObject, "uuid")) : QString();
    for (const JsonObject& currency : currencies) {
        const QString id = lowerTrimmed(JsonParse::field(currency, "id"));
        const QString uuid = lowerTrimmed(JsonParse::field(currency, "uuid"));
        // The emptiness tests stop a currency without an id or uuid from matching a blank
        // reference.
        if (!reference.isEmpty() && ((!id.isEmpty() && id == reference) || (!uuid.isEmpty() && uuid == reference)))
            return currency;
        if ((!refId.isEmpty() && id == refId) || (!refUuid.isEmpty() && uuid == refUuid)) return currency;
    }
    return std::nullopt;
}

// The prefixes keep namespaces apart: an id of 5 and a code of "5" give different keys.
QString StudentPaymentStatsHelper::currencyKey(const std::optional<JsonObject>& currency) {
    const QString key = firstNonBlank(currency, {"uuid", "id", "code"}, {"uuid:", "id:", "code:"});
    return key.isEmpty() ? QStringLiteral("_unknown") : key;
}

QString StudentPaymentStatsHelper::currencyLabel(const std::optional<JsonObject>& currency) {
    return firstNonBlank(currency, {"symbol", "code", "title"}, {});
}

StudentPaymentCurrencyTotals StudentPaymentStatsHelper::compute(const StudentPaymentContextModel& context) {
    using PaymentAmounts::toCents;
    StudentPaymentCurrencyTotals totals;
    QMap<QString, qint64> toPay, paid, remaining;
    for (const JsonObject& raw : context.installments) {
        const Tranche t = readTranche(raw, context);
        const std::optional<JsonObject> currency = currencyOf(t, context);
        const QString key = currencyKey(currency);
        // Written for each tranche, so the last one listed under a key decides its label.
        totals.labelByCurrency[key] = currencyLabel(currency);
        // Floored per tranche, so an overpayment does not lower what another tranche owes. With
        // 100 owed and 120 paid, then 50 owed and 20 paid, the remainders are 0 and 30: the total
        // is 30, although 150 less 140 is 10.
        const qint64 remainder = std::max<qint64>(0, toCents(t.amount) - toCents(t.paid));
        toPay[key] += toCents(t.amount);
        paid[key] += toCents(t.paid);
        remaining[key] += remainder;
    }
    // The loop above fills the three maps under the same keys, so walking one of them reaches the
    // others.
    for (auto it = toPay.cbegin(); it != toPay.cend(); ++it) {
        totals.toPayByCurrency[it.key()] = PaymentAmounts::fromCents(it.value());
        totals.paidByCurrency[it.key()] = PaymentAmounts::fromCents(paid.value(it.key()));
        totals.remainingByCurrency[it.key()] = PaymentAmounts::fromCents(remaining.value(it.key()));
    }
    return totals;
}

// Makes one pass, building a candidate for each unsettled tranche and keeping it when it ranks
// before the best so far.
std::optional<StudentNextDueInfo> StudentPaymentStatsHelper::nextDue(const StudentPaymentContextModel& context,
                                                                     const QDate& today) {
    std::optional<StudentNextDueInfo> best;
    for (const JsonObject& raw : context.installments) {
        const Tranche t = readTranche(raw, context);
        const double remainder = t.amount - t.paid;
        // An overpaid tranche has a negative remainder and is skipped here as well.
        if (remainder <= 0.01) continue;

        StudentNextDueInfo candidate;
        const std::optional<PaymentInstallmentModel>& pi = t.model.paymentInstallment;
        if (pi && !pi->title.trimmed().isEmpty()) {
            candidate.title = pi->title.trimmed();
        } else {
            const std::optional<QString> rawTitle =
                t.rawPaymentInstallment ? JsonParse::asText(*t.rawPaymentInstallment, "title") : std::nullopt;
            candidate.title = rawTitle ? rawTitle->trimmed() : QStringLiteral("Échéance");
        }

        const QString endDate = pi ? pi->endDate : JsonParse::asText(raw, "end_date").value_or(QString());
        // Reads just the leading yyyy-MM-dd, so a time after it is ignored. A shorter or
        // unreadable text leaves the tranche without a due date, yet still a candidate.
        if (endDate.size() >= 10) {
            const QDate date = QDate::fromString(endDate.left(10), QStringLiteral("yyyy-MM-dd"));
            if (date.isValid()) candidate.dueDate = date;
        }
        candidate.amountLabel =
            MoneyFormat::inCurrency(remainder, MoneyFormat::currencyLabel(currencyLabel(currencyOf(t, context))));
        // Strictly before today: a tranche due today is not overdue, nor is one without a date.
        candidate.isOverdue = candidate.dueDate && *candidate.dueDate < today;

        // An overdue candidate replaces one that is not, whatever their dates. Within the same
        // group the earlier date wins and a dated tranche beats an undated one; the strict
        // comparison leaves ties with the first listed. If today is the 7th, a tranche due on the
        // 10th gives way to one due on the 5th.
        if (!best || (candidate.isOverdue && !best->isOverdue)) {
            best = candidate;
        } else if (candidate.isOverdue == best->isOverdue && candidate.dueDate &&
                   (!best->dueDate || *candidate.dueDate < *best->dueDate)) {
            best = candidate;
        }
    }
    return best;
}
