#include "features/payroll/domain/payroll_rules.h"

#include "core/utils/json_parse.h"

#include <stdexcept>

namespace PayrollRules {

namespace {

QString textOf(const JsonObject& map, std::string_view key) { return JsonParse::asText(map, key).value_or(QString()); }

JsonObject condition(const QString& field, const QString& code) {
    JsonObject c;
    c["field"] = JsonValue::fromQString(field);
    c["operator"] = "eq";
    c["value"] = JsonValue::fromQString(code);
    return c;
}

}  // namespace

QString normalizeLink(const JsonObject& component) {
    const QString source = textOf(component, "amount_source");
    if (source == u"grade" || source == u"grade_base") return QStringLiteral("grade");
    if (source == u"function" || source == u"function_base" || source == u"prime_function" ||
        source == u"prime_responsibility")
        return QStringLiteral("function");
    return {};
}

std::optional<JsonObject> matchingRule(const JsonArray& rules, const QString& conditionField, const QString& code) {
    // Both sides are put in upper case, so the code "a1" finds a condition stored as "A1"; the
    // field name must match exactly.
    const QString wanted = code.toUpper();
    for (const Json& entry : rules) {
        const JsonObject* rule = entry.if_object();
        if (!rule) continue;
        const Json& conditions = JsonParse::field(*rule, "conditions");
        // Null has to be sorted out before the list test: it is not an array either, and would
        // otherwise end in the exception instead of moving on to the next rule.
        if (conditions.is_null()) continue;
        const JsonArray* list = conditions.if_array();
        if (!list) throw std::runtime_error("conditions is not a list");
        for (const Json& c : *list) {
            const JsonObject* map = c.if_object();
            if (!map) continue;
            // One matching condition is enough, so a rule on both a grade and a function is found
            // from either side. The caller gets a copy, and changing it leaves the list as it was.
            if (textOf(*map, "field") == conditionField && textOf(*map, "value").toUpper() == wanted) return *rule;
        }
    }
    return std::nullopt;
}

QString linkedValueText(const std::optional<JsonObject>& rule, const std::optional<QString>& currencyLabel) {
    if (!rule) return QStringLiteral("Non défini");
    const QString type = textOf(*rule, "value_type");
    if (type == u"rate") return JsonParse::asText(*rule, "rate").value_or(QStringLiteral("—")) + QStringLiteral(" %");
    if (type == u"formula") return JsonParse::asText(*rule, "formula_expression").value_or(QStringLiteral("Formule"));
    // Reached for any value type other than rate and formula, an absent one included. An amount of
    // 500 with the label "USD" gives "500 USD"; a missing amount still gets the label after its
    // dash.
    const QString amount = JsonParse::asText(*rule, "amount").value_or(QStringLiteral("—"));
    return currencyLabel ? amount + u' ' + *currencyLabel : amount;
}

QString conditionLabel(const JsonObject& rule) {
    // Only the first condition is shown: field "grade_code" with value "A1" reads "grade_code=A1".
    // An empty list, or a first element that is not a map, falls through to the scope.
    if (const JsonArray* list = JsonParse::asListOrNull(JsonParse::field(rule, "conditions")); list && !list->empty()) {
        if (const JsonObject* first = list->front().if_object())
            return textOf(*first, "field") + u'=' + textOf(*first, "value");
    }
    return textOf(rule, "scope");
}

QString valueLabel(const JsonObject& rule) {
    if (textOf(rule, "value_type") == u"rate")
        return JsonParse::asText(rule, "rate").value_or(QStringLiteral("—")) + u'%';
    return JsonParse::asText(rule, "amount").value_or(QStringLiteral("—"));
}

JsonObject overrideRule(const QString& kindWord, const QString& code, const QString& valueType, const QString& valueKey,
                        const Json& value) {
    // Any word other than "grade" takes the function side below, while the scope keeps the word as
    // given.
    const bool grade = kindWord == u"grade";
    JsonObject rule;
    rule["name"] = JsonValue::fromQString((grade ? QStringLiteral("Grade ") : QStringLiteral("Fonction ")) + code);
    rule["scope"] = JsonValue::fromQString(kindWord);
    rule["priority"] = grade ? 100 : 50;
    rule["value_type"] = JsonValue::fromQString(valueType);
    rule[valueKey.toStdString()] = value;
    rule["is_active"] = true;
    rule["conditions"] =
        JsonArray{condition(grade ? QStringLiteral("grade_code") : QStringLiteral("function_code"), code)};
    return rule;
}

JsonObject updatedRule(const JsonObject& stored, const QString& valueType, const QString& valueKey, const Json& value) {
    JsonObject rule;
    // A key the stored rule lacks stays absent instead of being sent as null. Copying named keys
    // rather than the whole map also keeps an old "amount" from travelling along when the value
    // becomes a "rate".
    for (const char* key : {"name", "scope", "priority"})
        if (const auto it = stored.find(key); it != stored.end()) rule[key] = it->value();
    rule["value_type"] = JsonValue::fromQString(valueType);
    rule[valueKey.toStdString()] = value;
    if (const auto it = stored.find("is_active"); it != stored.end()) rule["is_active"] = it->value();
    if (const auto it = stored.find("conditions"); it != stored.end()) rule["conditions"] = it->value();
    return rule;
}

JsonObject associationRule(const QString& scope, const QString& code, const QString& label, const QString& valueType,
                           const QString& valueKey, const Json& value) {
    // The test is the reverse of the one in overrideRule: here any scope other than "function"
    // takes the grade side, with priority 100 and a condition on "grade_code".
    const bool function = scope == u"function";
    JsonObject rule;
    rule["name"] = JsonValue::fromQString(
        !label.isEmpty() ? label : (function ? QStringLiteral("Fonction ") : QStringLiteral("Grade ")) + code);
    rule["scope"] = JsonValue::fromQString(scope);
    rule["priority"] = function ? 50 : 100;
    rule["value_type"] = JsonValue::fromQString(valueType);
    rule[valueKey.toStdString()] = value;
    rule["is_active"] = true;
    rule["conditions"] =
        JsonArray{condition(function ? QStringLiteral("function_code") : QStringLiteral("grade_code"), code)};
    return rule;
}

}  // namespace PayrollRules
