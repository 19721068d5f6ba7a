/*
 * Turns the payroll settings into the currency kept for an agent's debts, and typed form texts
 * into either a refusal or the fields of a new record. applySettings has to run before the
 * description, the suffix and createFields can draw on a currency. The result of createFields
 * holds a QString when the input is refused and a JsonObject when it can be sent, so the caller
 * must test which one it got.
 */
#include "features/payroll/presentation/state/payroll_agent_debts_section_state.h"

#include "core/utils/json_parse.h"

#include <boost/json.hpp>

#include <QStringList>

namespace {

QString textOf(const JsonObject& record, std::string_view key) {
    return JsonParse::asText(record, key).value_or(QString());
}

}  // namespace

void PayrollAgentDebtsSectionState::applySettings(const JsonObject& settings, bool keepKnown) {
    const QString currencyId = textOf(settings, "payroll_currency_id");
    const JsonObject* currency = JsonParse::field(settings, "payroll_currency").if_object();
    // When keeping, the id and the currency map are each replaced only if the settings carry them;
    // otherwise both are overwritten, and cleared when absent.
    if (keepKnown) {
        if (!currencyId.isEmpty()) m_currencyId = currencyId;
        if (currency) m_currency = *currency;
        return;
    }
    m_currencyId = currencyId.isEmpty() ? std::nullopt : std::optional(currencyId);
    m_currency = currency ? std::optional(*currency) : std::nullopt;
}

QString PayrollAgentDebtsSectionState::currencyDescription() const {
    QStringList pieces;
    if (m_currency) {
        // Trimming only decides whether a piece counts; the stored text is what gets shown. A
        // currency without a symbol reads "USD — Dollar américain".
        if (const QString code = textOf(*m_currency, "code"); !code.trimmed().isEmpty()) pieces << code;
        if (const QString symbol = textOf(*m_currency, "symbol"); !symbol.trimmed().isEmpty())
            pieces << QStringLiteral("(%1)").arg(symbol);
        if (const QString title = textOf(*m_currency, "title"); !title.isEmpty()) pieces << QStringLiteral("— ") + title;
    }
    const QString description = pieces.join(u' ');
    return description.isEmpty() ? m_currencyId.value_or(QString()) : description;
}

QString PayrollAgentDebtsSectionState::currencySuffix() const {
    if (!m_currency) return {};
    // The first text that is not blank wins: a symbol of spaces with the code "USD" gives "USD".
    for (const char* key : {"symbol", "code", "name"})
        if (const QString t = textOf(*m_currency, key).trimmed(); !t.isEmpty()) return t;
    return {};
}

std::variant<QString, JsonObject> PayrollAgentDebtsSectionState::createFields(const QString& amountText,
                                                                              const QString& installmentText,
                                                                              const QString& reasonText) const {
    // A figure that does not read, or cannot be a sum lent, is named; never sent as typed.
    for (const QString* text : {&amountText, &installmentText})
        if (const QString error = PayrollDebts::typedAmountError(*text); !error.isEmpty()) return error;
    // A text without an error may still yield no amount; it then counts as 0 and is refused below.
    const std::optional<Json> amount = PayrollDebts::typedAmount(amountText);
    const std::optional<Json> installment = PayrollDebts::typedAmount(installmentText);
    const double a = amount ? PayrollDebts::amountOf(*amount) : 0;
    const double m = installment ? PayrollDebts::amountOf(*installment) : 0;
    if (!amount || !installment || a <= 0 || m <= 0) return QStringLiteral("Montant et mensualité requis");
    // Equal figures pass: 500 lent with an instalment of 500 is repaid at once, while 600 on 500
    // is refused.
    if (m > a) return QStringLiteral("La mensualité ne peut pas dépasser le montant");
    JsonObject fields;
    fields["user_id"] = JsonValue::fromQString(m_userId);
    fields["currency_id"] = JsonValue::fromQString(m_currencyId.value_or(QString()));
    // The parsed values are what is sent; a and m serve the comparisons alone. The key for the sum
    // depends on the kind of debt.
    fields[isLoans() ? "principal_amount" : "amount"] = *amount;
    fields["monthly_installment"] = *installment;
    if (const QString reason = reasonText.trimmed(); !reason.isEmpty()) fields["reason"] = JsonValue::fromQString(reason);
    return fields;
}
