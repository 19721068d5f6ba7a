/*
 * Reads advance and loan records field by field and derives from them a badge, a deletion verdict
 * and display texts. Nothing is stored: `canDelete` builds on `countsAsDisbursed` and `amountOf`,
 * and `moneyText` falls back on `amountOf` when the value does not convert directly. Typed amounts
 * go through `NumberInput` instead.
 */
#include "features/payroll/domain/payroll_debts.h"

#include "features/payroll/domain/payroll_amounts.h"
#include "features/payroll/domain/payroll_mass_entry.h"

#include "core/utils/json_parse.h"
#include "core/utils/money_cents.h"
#include "core/utils/number_input.h"

#include <cstdlib>

namespace PayrollDebts {

namespace {

QString textOf(const JsonObject& record, std::string_view key) {
    return JsonParse::asText(record, key).value_or(QString());
}

}  // namespace

StatusLook statusLook(const std::optional<QString>& status) {
    if (!status) return {QStringLiteral("—"), Tone::secondary};
    const QString& s = *status;
    if (s == u"awaiting_disbursement") return {QStringLiteral("En attente caisse"), Tone::error};
    if (s == u"pending") return {QStringLiteral("Décaissée"), Tone::secondary};
    if (s == u"partial") return {QStringLiteral("En cours"), Tone::tertiary};
    if (s == u"deducted") return {QStringLiteral("Soldée"), Tone::primary};
    if (s == u"active") return {QStringLiteral("Actif"), Tone::tertiary};
    if (s == u"completed") return {QStringLiteral("Soldé"), Tone::primary};
    if (s == u"cancelled") return {QStringLiteral("Annulé"), Tone::outline};
    // A status not listed above is shown as received rather than hidden.
    return {s, Tone::secondary};
}

// A non-null `disbursed_at` settles it whatever the status. Otherwise "pending" counts as paid out
// for an advance but not for a loan, whose running status is "active".
bool countsAsDisbursed(const JsonObject& record, PayrollDebtKind kind) {
    if (!JsonParse::field(record, "disbursed_at").is_null()) return true;
    const QString s = textOf(record, "status");
    if (s == u"completed") return true;
    if (kind == PayrollDebtKind::advances) return s == u"pending" || s == u"partial" || s == u"deducted";
    return s == u"active";
}

double amountOf(const Json& value) { return PayrollMassEntry::readNumber(value).value_or(0); }

// The order matters: a cancelled record is refused before the admin shortcut, and the deduction
// and disbursement tests apply to non-admins only.
bool canDelete(const JsonObject& record, PayrollDebtKind kind, bool isAdmin) {
    const QString status = textOf(record, "status");
    if (status == u"cancelled") return false;
    if (isAdmin) return true;
    if (kind == PayrollDebtKind::loans) {
        const double principal = amountOf(JsonParse::field(record, "principal_amount"));
        const double remaining = amountOf(JsonParse::field(record, "remaining_balance"));
        // The tolerance stays under one cent: 1000 against 999.99 counts as a repayment, a smaller
        // floating-point residue does not. An absent balance reads as 0, so the whole principal
        // then looks repaid and deletion is refused.
        if (principal - remaining > 0.009) return false;
    } else if (amountOf(JsonParse::field(record, "amount_deducted")) > 0) {
        return false;
    }
    if (countsAsDisbursed(record, kind)) return false;
    const Json& awaiting = JsonParse::field(record, "awaiting_disbursement");
    return status == u"awaiting_disbursement" || (awaiting.is_bool() && awaiting.get_bool());
}

QString moneyText(const Json& value) {
    std::optional<MoneyCents> money = MoneyCents::fromJson(value);
    if (!money) money = MoneyCents::fromAmount(amountOf(value));
    const qint64 cents = money ? money->cents() : 0;
    // Digits are built from the absolute value and the sign is added last, since -50 cents has 0
    // units and would otherwise lose it: "-0,50".
    const qint64 absolute = std::llabs(cents);
    QString units = QString::number(absolute / 100);
    // Goes from right to left so that earlier insertions do not shift later positions: "1234567"
    // becomes "1234 567", then "1 234 567". Stopping at 0 keeps "150" free of a leading space.
    for (qsizetype i = units.size() - 3; i > 0; i -= 3) units.insert(i, u' ');
    QString out = units;
    // Padded to two digits, so 5 cents give ",05"; a whole amount shows no decimals.
    if (absolute % 100 != 0) out += QStringLiteral(",%1").arg(absolute % 100, 2, 10, QChar(u'0'));
    return cents < 0 ? QStringLiteral("-") + out : out;
}

QString currencyText(const JsonObject& record) {
    if (const JsonObject* currency = JsonParse::field(record, "currency").if_object()) {
        if (const QString symbol = textOf(*currency, "symbol").trimmed(); !symbol.isEmpty()) return symbol;
        if (const QString code = textOf(*currency, "code").trimmed(); !code.isEmpty()) return code;
    }
    return QStringLiteral("—");
}

NumericSpec fieldSpec() { return NumericSpec::positiveAmount(); }

std::optional<Json> typedAmount(const QString& text) {
    return NumberInput::json(NumberInput::read(NumericSpec::amount(), text));
}

// An empty result does not prove that `typedAmount` returns a value: an empty field gives neither
// a message nor an amount.
QString typedAmountError(const QString& text) {
    const NumberRead read = NumberInput::read(NumericSpec::amount(), text);
    return read.fault == NumberFault::aboveMax || read.fault == NumberFault::unreadable ? read.error : QString();
}

}  // namespace PayrollDebts
