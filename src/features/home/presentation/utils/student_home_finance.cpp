/*
 * Works out a student's fees from the finance context: totals per currency, and the unpaid tranche
 * to show next. Both computations walk the installments in order, read each into a Tranche,
 * subtract the payments that match its identity and resolve its currency. A tranche and its
 * currency are pointers into the context's JSON, not copies, so the context has to outlive them.
 * Amounts in different currencies are never added together: the currency key keeps them apart.
 */
#include "features/home/presentation/utils/student_home_finance.h"

#include "core/utils/json_fields.h"
#include "core/utils/json_parse.h"
#include "core/utils/money_format.h"

#include <boost/json.hpp>

#include <QStringList>

namespace {

// One tranche of the context: the class installment object with its nested payment installment.
struct Tranche {
    const JsonObject* raw = nullptr;
    HomeInstallmentIdentity identity;
    const JsonObject* paymentInstallment = nullptr;  // the raw object, when it is one
    double amount = 0;
};

// The object passed in must outlive the result, which keeps its address. A missing payment
// installment is accepted and leaves the pointer null, which the later steps test for.
Tranche readTranche(const JsonObject& json) {
    Tranche t;
    t.raw = &json;
    t.identity = HomeInstallmentIdentity::fromJson(json);
    t.paymentInstallment = JsonParse::asObjectMapOrNull(JsonParse::field(json, "payment_installment"));
    if (t.paymentInstallment) {
        for (const char* key : {"fee_type", "degree_school"}) JsonFields::strictObject(*t.paymentInstallment, key);
        JsonFields::strictText(*t.paymentInstallment, "title");
    }
    t.amount = JsonParse::asDoubleOr(JsonParse::field(json, "amount"), 0);
    return t;
}

// Scans every payment for each tranche and sums those that match by id, route id or uuid. A
// payment that matched two tranches would count in full for both.
double paidFor(const Tranche& tranche, const HomePaymentContext& context) {
    double paid = 0;
    const QString route = tranche.identity.routeId();
    for (const HomePayment& p : context.payments)
        if (p.matchesClassInstallmentIdentity(tranche.identity.id, route, tranche.identity.uuid)) paid += p.amount;
    return paid;
}

QString lowerTrimmed(const Json& value) { return JsonParse::asText(value).value_or(QString()).trimmed().toLower(); }

// Tries the nested currency object first, then looks "currency_id" up among the context's
// currencies, where it may be a plain value or an object with its own id and uuid. The first match
// in list order wins, and null means the currency is unknown.
const JsonObject* resolveCurrency(const HomePaymentContext& context, const Tranche& tranche) {
    if (!tranche.paymentInstallment) return nullptr;
    const JsonObject& pi = *tranche.paymentInstallment;
    if (const JsonObject* currency = JsonParse::asObjectMapOrNull(JsonParse::field(pi, "currency"))) return currency;
    const Json& ref = JsonParse::field(pi, "currency_id");
    if (ref.is_null()) return nullptr;
    const QString reference = lowerTrimmed(ref);
    const JsonObject* refObject = JsonParse::asObjectMapOrNull(ref);
    const QString refId = refObject ? lowerTrimmed(JsonParse::field(*refObject, "id")) : QString();
    const QString refUuid = refObject ? lowerTrimmed(JsonParse::field(*refObject, "uuid")) : QString();
    for (const JsonObject& currency : context.currencies) {
        const QString id = lowerTrimmed(JsonParse::field(currency, "id"));
        const QString uuid = lowerTrimmed(JsonParse::field(currency, "uuid"));
        // The emptiness tests keep a blank id or uuid from matching another blank one.
        if (!reference.isEmpty() && ((!id.isEmpty() && id == reference) || (!uuid.isEmpty() && uuid == reference)))
            return &currency;
        if (refObject && ((!refId.isEmpty() && id == refId) || (!refUuid.isEmpty() && uuid == refUuid)))
            return &currency;
    }
    return nullptr;
}

QString firstTrimmed(const JsonObject* currency, std::initializer_list<std::string_view> keys,
                     std::initializer_list<const char*> prefixes = {}) {
    if (!currency) return QString();
    auto prefix = prefixes.begin();
    for (std::string_view key : keys) {
        const QString value = JsonParse::asText(*currency, key).value_or(QString()).trimmed();
        // The prefix advances with each key, before the value is tested, so that the pairs stay
        // aligned: with a blank "uuid" and "id" equal to 7 the result is "id:7", not "uuid:7".
        const char* p = prefix != prefixes.end() ? *prefix++ : "";
        if (!value.isEmpty()) return QString::fromUtf8(p) + value;
    }
    return QString();
}

// The prefix keeps an id and a code with the same text from sharing one total. Tranches without a
// usable currency are pooled under "_unknown", which sorts before the "code:", "id:" and "uuid:"
// keys.
QString currencyKey(const JsonObject* currency) {
    const QString key = firstTrimmed(currency, {"uuid", "id", "code"}, {"uuid:", "id:", "code:"});
    return key.isEmpty() ? QStringLiteral("_unknown") : key;
}

QString currencyLabel(const JsonObject* currency) { return firstTrimmed(currency, {"symbol", "code", "title"}); }

QString formatByCurrency(const QMap<QString, double>& values, const QMap<QString, QString>& labels) {
    QStringList parts;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {  // QMap iterates in key order
        // A currency without a label would leave a trailing space, which the trim removes.
        const QString part = (MoneyFormat::format(it.value()) + u' ' + labels.value(it.key())).trimmed();
        if (!part.isEmpty()) parts << part;
    }
    return parts.isEmpty() ? QStringLiteral("0") : parts.join(QStringLiteral(" · "));
}

}  // namespace

QString StudentHomeCurrencyTotals::formatRemainingToPay() const {
    return formatByCurrency(remainingByCurrency, labelByCurrency);
}

StudentHomeCurrencyTotals StudentHomeFinance::compute(const HomePaymentContext& context) {
    StudentHomeCurrencyTotals totals;
    for (const JsonObject& raw : context.installments) {
        const Tranche tranche = readTranche(raw);
        const JsonObject* currency = resolveCurrency(context, tranche);
        const QString key = currencyKey(currency);
        // Tranches with the same key share one label, and the last one read sets it.
        totals.labelByCurrency[key] = currencyLabel(currency);
        const double paid = paidFor(tranche, context);
        // The floor applies per tranche, so an overpayment does not reduce another debt: 100 with
        // 120 paid and 50 with nothing paid leave 50, not 30.
        const double remainder = tranche.amount - paid > 0 ? tranche.amount - paid : 0;
        totals.toPayByCurrency[key] += tranche.amount;
        totals.paidByCurrency[key] += paid;
        totals.remainingByCurrency[key] += remainder;
    }
    return totals;
}

std::optional<StudentHomeNextDue> StudentHomeFinance::nextDue(const HomePaymentContext& context, const QDate& today) {
    std::optional<StudentHomeNextDue> best;
    for (const JsonObject& raw : context.installments) {
        const Tranche tranche = readTranche(raw);
        const double remainder = tranche.amount - paidFor(tranche, context);
        // Skips settled tranches and tiny rounding leftovers: 100 less 99.995 leaves 0.005 and is
        // passed over.
        if (remainder <= 0.01) continue;

        StudentHomeNextDue candidate;
        const JsonObject* pi = tranche.paymentInstallment;
        const std::optional<QString> title = pi ? JsonParse::asText(*pi, "title") : std::nullopt;
        candidate.title = title ? title->trimmed() : QStringLiteral("Échéance");

        // When there is a payment installment, only its end date is read; the tranche's own serves
        // when there is none.
        const QString endDate = pi ? JsonParse::asText(*pi, "end_date").value_or(QString())
                                   : JsonParse::asText(raw, "end_date").value_or(QString());
        // Only the first ten characters count, so "2025-03-15T00:00:00" is read as 2025-03-15. A
        // shorter or invalid text leaves the tranche undated.
        if (endDate.size() >= 10) {
            const QDate date = QDate::fromString(endDate.left(10), QStringLiteral("yyyy-MM-dd"));
            if (date.isValid()) candidate.dueDate = date;
        }
        candidate.amountLabel =
            (MoneyFormat::format(remainder) + u' ' + currencyLabel(resolveCurrency(context, tranche))).trimmed();
        // The comparison is strict, so a tranche due today is not overdue, and an undated one
        // never is.
        candidate.isOverdue = candidate.dueDate && *candidate.dueDate < today;

        // Overdue beats not overdue; within the same group the earlier date wins, a dated tranche
        // beats an undated one, and a tie keeps the first read. With today at 10 March, tranches
        // due 20 March, undated and 5 March are taken in turn: the first is kept, the second
        // changes nothing, the third replaces it.
        if (!best || (candidate.isOverdue && !best->isOverdue)) {
            best = candidate;
        } else if (candidate.isOverdue == best->isOverdue && candidate.dueDate &&
                   (!best->dueDate || *candidate.dueDate < *best->dueDate)) {
            best = candidate;
        }
    }
    return best;
}
