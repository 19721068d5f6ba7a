// Reading the payroll records the server sends (JSON maps): ids, flags, the texts the catalogue
// shows for them, and the values the catalogue derives for the screens it opens.
#pragma once

#include "core/utils/json.h"

#include <QList>
#include <QString>

#include <optional>

struct CurrencyModel;
struct PayrollFormulaVariableOption;

// The kind of record opened in the detail screen.
enum class PayrollConfigKind { grade, function, category, component };

namespace PayrollRecords {

// The value under `key` as text ("" when absent or null); numbers in decimal.
QString text(const JsonObject& record, std::string_view key);
// `uuid` as text when present and not null, else `id` as text when present, else none.
std::optional<QString> idOf(const JsonObject& record);
// Active unless `is_active` is exactly false.
bool isActive(const JsonObject& record);
// Taxable only when `is_taxable` is exactly true.
bool isTaxable(const JsonObject& record);

// The trimmed description, cut to 90 characters and "…", or the fallback when there is none.
QString descPreview(const JsonObject& record, const QString& fallback);

// "formula" and "derived" count as formula, "input" as manual input, anything else as fixed.
enum class CalculationMode { fixed, formula, input };
CalculationMode calculationModeOf(const JsonObject& component);
QString typeLabel(const std::optional<QString>& type);
QString calcLabel(const std::optional<QString>& calculationType);
// The value as text, none when absent or null.
std::optional<QString> optionalText(const JsonObject& record, std::string_view key);

// What an update sends for a control the user may not have touched: the stored value when the
// control still shows what it started from, so that saving a description never rewrites them.
// The calculation mode: the stored text when untouched ("rule_based" stays so), except
// "derived", which is saved as "formula"; else the chosen mode.
QString calculationTypeToSend(const JsonObject& stored, const QString& chosenMode);
// A switch: the stored value (even one that is not a boolean) while it shows what it started from.
Json flagToSend(const JsonObject& stored, std::string_view key, bool current, bool initial);
// The normalised mode of a component as text: "fixed", "formula" or "input".
QString calculationModeText(const JsonObject& component);

// The entries of the group drop-down: "Sans catégorie" (no value), each catalogue group once
// (its name, else its code), and the stored code last when the catalogue no longer lists it.
QList<std::pair<QString, std::optional<QString>>> groupDropdownItems(const QList<JsonObject>& groups,
                                                                     const std::optional<QString>& category);

// A whole decimal number read from text, 0 when it is not one (blanks around are allowed).
int wholeNumberOr0(const QString& text);

// The variables a formula may use: the two profile values, then each active component once.
// `excludeCode` (any case) is left out: a component's formula never refers to itself.
QList<PayrollFormulaVariableOption> formulaVariableOptions(const QList<JsonObject>& components,
                                                           const QString& excludeCode = {});

// The group of components: its sort position (2^30 for no group, 2^29 for an unknown one) and its
// display name ("Sans catégorie" for no group).
int groupOrderOf(const QString& key, const QList<JsonObject>& groups);
QString componentCategoryLabel(const std::optional<QString>& code, const QList<JsonObject>& groups);

// Currencies: the drop-down text, the symbol for amounts, and the field label of the payroll
// currency ("{code} ({symbol})", else the symbol, else the code; none when unknown).
QString currencyMenuLabel(const CurrencyModel& currency);
QString symbolOf(const CurrencyModel* currency);
std::optional<QString> payrollCurrencyFieldLabel(const std::optional<QString>& payrollCurrencyId,
                                                 const QList<CurrencyModel>& currencies);
// The same label read from the payroll settings record (its `payroll_currency` map).
std::optional<QString> payrollCurrencyLabelFromSettings(const JsonObject& settings);

}  // namespace PayrollRecords
