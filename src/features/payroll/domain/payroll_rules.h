// The rules of salary components as the detail screen reads and writes them: a component's link
// to grades or functions, the rule that holds one grade's or function's value, the texts of a
// rule, and the rule maps sent for an override or a new association.
#pragma once

#include "core/utils/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace PayrollRules {

// "grade" (amount_source "grade", "grade_base"), "function" ("function", "function_base",
// "prime_function", "prime_responsibility"), else empty.
QString normalizeLink(const JsonObject& component);

// The first rule that is a map and holds a condition on `conditionField` whose value equals
// `code` in upper case; none when no rule does. Throws std::runtime_error when a rule's
// "conditions" is neither a list nor absent (the server sent something else than a rule).
std::optional<JsonObject> matchingRule(const JsonArray& rules, const QString& conditionField, const QString& code);

// What a linked component's tile says of its rule: "Non défini" without one, "{rate} %",
// the formula, or the amount followed by the payroll currency label.
QString linkedValueText(const std::optional<JsonObject>& rule, const std::optional<QString>& currencyLabel);

// The association tile's texts: "{field}={value}" of the first condition (else the scope), and
// "{rate}%" or the amount ("—" when missing).
QString conditionLabel(const JsonObject& rule);
QString valueLabel(const JsonObject& rule);

// A grade's or function's own value for a component: name "{Grade|Fonction} {code}", scope,
// priority 100 or 50, the value, active, one "eq" condition on the code.
JsonObject overrideRule(const QString& kindWord, const QString& code, const QString& valueType, const QString& valueKey,
                        const Json& value);
// The stored rule with its value changed and nothing else: its name, scope, priority, activity
// and conditions are sent back as stored, so that a rule on a grade and a function stays so.
JsonObject updatedRule(const JsonObject& stored, const QString& valueType, const QString& valueKey, const Json& value);
// A new association: the label (else "Grade {code}" / "Fonction {code}"), the scope, its
// priority, the value and one "eq" condition on the code as typed.
JsonObject associationRule(const QString& scope, const QString& code, const QString& label, const QString& valueType,
                           const QString& valueKey, const Json& value);

}  // namespace PayrollRules
