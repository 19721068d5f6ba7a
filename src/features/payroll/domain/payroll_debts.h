// Salary advances and employee loans as the server sends them: their status, whether they count
// as paid out, who may delete them, and their amounts written for the cards.
#pragma once

#include "core/utils/json.h"
#include "core/utils/number_input.h"

#include <QString>

#include <optional>

enum class PayrollDebtKind { advances, loans };

namespace PayrollDebts {

// The colour role of a status badge.
enum class Tone { error, secondary, tertiary, primary, outline };

struct StatusLook {
    QString label;
    Tone tone;
};
StatusLook statusLook(const std::optional<QString>& status);

// Paid out by the cashier: by its status (per kind), or whenever `disbursed_at` is set.
bool countsAsDisbursed(const JsonObject& record, PayrollDebtKind kind);
// The deletion rules (the server checks them again): never a cancelled record; any other for an
// admin; otherwise only a record still awaiting the cashier that nothing was deducted from.
bool canDelete(const JsonObject& record, PayrollDebtKind kind, bool isAdmin);

// A number, or decimal text; 0 when absent or unreadable.
double amountOf(const Json& value);
// "1 234 567,50", "-12,30", "150 000", "0".
QString moneyText(const Json& value);
// The record currency's trimmed `symbol`, else `code`, else "—".
QString currencyText(const JsonObject& record);

// What an amount field of an advance or a loan takes: a sum above 0, within the money bound.
NumericSpec fieldSpec();
// A typed amount: trimmed, "," read as ".", spaces removed; none when it does not read.
std::optional<Json> typedAmount(const QString& text);
// Why a typed amount cannot be one (it does not read, or is past the money bound); empty when it
// reads or is empty.
QString typedAmountError(const QString& text);

}  // namespace PayrollDebts
