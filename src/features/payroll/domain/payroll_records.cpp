/*
 * Reads payroll records leniently, words them for display and works out what an edit sends back.
 * Most functions go through text or optionalText, so a missing key becomes an empty text or none
 * rather than an error. calculationModeOf reduces the stored type to three modes, and
 * calculationModeText and calculationTypeToSend build on it. Lookups in group and currency lists
 * scan from the front, so the order of the list settles duplicates. No state is kept between
 * calls.
 */
#include "features/payroll/domain/payroll_records.h"

#include "features/payroll/domain/payroll_formula.h"
#include "features/treasury/data/models/currency_model.h"

#include "core/utils/json_parse.h"
#include "core/utils/money_format.h"

#include <algorithm>
#include <charconv>

namespace PayrollRecords {

QString text(const JsonObject& record, std::string_view key) {
    return JsonParse::asText(record, key).value_or(QString());
}

std::optional<QString> optionalText(const JsonObject& record, std::string_view key) {
    return JsonParse::asText(record, key);
}

std::optional<QString> idOf(const JsonObject& record) {
    if (auto uuid = JsonParse::asText(record, "uuid")) return uuid;
    return JsonParse::asText(record, "id");
}

// A missing flag or a value that is not a boolean, such as the text "false", counts as active;
// isTaxable goes the other way and needs a real true.
bool isActive(const JsonObject& record) {
    const Json& value = JsonParse::field(record, "is_active");
    return !(value.is_bool() && !value.get_bool());
}

bool isTaxable(const JsonObject& record) {
    const Json& value = JsonParse::field(record, "is_taxable");
    return value.is_bool() && value.get_bool();
}

bool isFalse(const JsonObject& record, std::string_view key) {
    const Json& v = JsonParse::field(record, key);
    return v.is_bool() && !v.get_bool();
}

// Trimming comes first, so a description of blanks gives the fallback. A text of 91 characters
// becomes its first 90 plus the ellipsis.
QString descPreview(const JsonObject& record, const QString& fallback) {
    const QString description = text(record, "description").trimmed();
    if (description.isEmpty()) return fallback;
    if (description.size() > 90) return description.left(90) + QStringLiteral("…");
    return description;
}

CalculationMode calculationModeOf(const JsonObject& component) {
    const QString type = text(component, "calculation_type");
    if (type == u"formula" || type == u"derived") return CalculationMode::formula;
    if (type == u"input") return CalculationMode::input;
    return CalculationMode::fixed;
}

QString typeLabel(const std::optional<QString>& type) {
    if (!type) return QStringLiteral("—");
    if (*type == u"earning") return QStringLiteral("Gain");
    if (*type == u"deduction") return QStringLiteral("Retenue");
    if (*type == u"employer_contribution") return QStringLiteral("Charge employeur");
    return *type;
}

// An unknown type is shown as stored, whereas calculationModeOf takes it as fixed.
QString calcLabel(const std::optional<QString>& calculationType) {
    if (!calculationType) return QStringLiteral("—");
    const QString& t = *calculationType;
    if (t == u"fixed" || t == u"rule_based") return QStringLiteral("Fixe");
    if (t == u"formula" || t == u"derived") return QStringLiteral("Formule");
    if (t == u"input") return QStringLiteral("Saisie manuelle");
    return t;
}

QString calculationModeText(const JsonObject& component) {
    switch (calculationModeOf(component)) {
        case CalculationMode::formula:
            return QStringLiteral("formula");
        case CalculationMode::input:
            return QStringLiteral("input");
        case CalculationMode::fixed:
            break;
    }
    return QStringLiteral("fixed");
}

// Compares modes, not stored texts: "rule_based" with "fixed" chosen is unchanged and goes back as
// "rule_based". Stored "derived" with "formula" chosen also matches, but falls through and sends
// "formula". An empty stored type sends the chosen mode.
QString calculationTypeToSend(const JsonObject& stored, const QString& chosenMode) {
    if (chosenMode == calculationModeText(stored)) {
        const QString storedType = text(stored, "calculation_type");
        if (!storedType.isEmpty() && storedType != u"derived") return storedType;
    }
    return chosenMode;
}

// Only the start and end positions count, so a switch flipped and flipped back still sends the
// stored value. When the stored value is absent or null there is nothing to keep, and the shown
// position is sent.
Json flagToSend(const JsonObject& stored, std::string_view key, bool current, bool initial) {
    if (current == initial) {
        const Json& value = JsonParse::field(stored, key);
        if (!value.is_null()) return value;
    }
    return current;
}

QList<std::pair<QString, std::optional<QString>>> groupDropdownItems(const QList<JsonObject>& groups,
                                                                     const std::optional<QString>& category) {
    QList<std::pair<QString, std::optional<QString>>> items{{QStringLiteral("Sans catégorie"), std::nullopt}};
    QStringList seen;
    for (const JsonObject& group : groups) {
        const QString code = text(group, "code");
        // The first group with a given code wins; groups without a code are dropped, as they would
        // have no value to select.
        if (code.isEmpty() || seen.contains(code)) continue;
        seen << code;
        const QString name = text(group, "name").trimmed();
        items.append({name.isEmpty() ? code : name, code});
    }
    // Without this entry a stored code that left the catalogue would have no matching item. The
    // code serves as its own label.
    if (category && !category->isEmpty() && !seen.contains(*category)) items.append({*category, *category});
    return items;
}

int wholeNumberOr0(const QString& value) {
    const QByteArray latin = value.trimmed().toLatin1();
    int out = 0;
    const char* begin = latin.constData();
    const char* end = begin + latin.size();
    // std::from_chars does not accept a leading plus, so it is stepped over: " +7 " gives 7.
    if (begin != end && *begin == '+') ++begin;
    const auto [ptr, ec] = std::from_chars(begin, end, out);
    // The whole text must be used up, so "12a" gives 0, and so does a number too large for an int.
    if (ec != std::errc() || ptr != end || latin.isEmpty()) return 0;
    return out;
}

QList<PayrollFormulaVariableOption> formulaVariableOptions(const QList<JsonObject>& components,
                                                           const QString& excludeCode) {
    QList<PayrollFormulaVariableOption> options{
        {QStringLiteral("seniority_years"), QStringLiteral("Années d’ancienneté")},
        {QStringLiteral("children_count"), QStringLiteral("Nombre d’enfants")},
    };
    const QString excluded = excludeCode.trimmed();
    for (const JsonObject& component : components) {
        if (!isActive(component)) continue;
        const QString code = text(component, "code").trimmed();
        if (code.isEmpty()) continue;
        // The exclusion ignores case, while the duplicate test below is exact. That test also
        // covers the two built-in entries, so a component coded "children_count" does not appear a
        // second time.
        if (!excluded.isEmpty() && code.compare(excluded, Qt::CaseInsensitive) == 0) continue;
        const bool seen = std::any_of(options.cbegin(), options.cend(), [&](const auto& o) { return o.code == code; });
        if (seen) continue;
        const QString name = text(component, "name").trimmed();
        options.append({code, name.isEmpty() ? code : QStringLiteral("%1 (%2)").arg(name, code)});
    }
    return options;
}

int groupOrderOf(const QString& key, const QList<JsonObject>& groups) {
    // No group sorts after an unknown one (2^30 against 2^29), and both come after known groups
    // whose sort_order is below 2^29.
    if (key.isEmpty()) return 1 << 30;
    for (const JsonObject& group : groups) {
        if (text(group, "code") != key) continue;
        // An absent or unreadable sort_order counts as 0.
        const std::optional<QString> order = optionalText(group, "sort_order");
        return wholeNumberOr0(order.value_or(QStringLiteral("0")));
    }
    return 1 << 29;
}

QString componentCategoryLabel(const std::optional<QString>& code, const QList<JsonObject>& groups) {
    if (!code || code->isEmpty()) return QStringLiteral("Sans catégorie");
    // The name of the first group with this code is used; a blank name or an unknown code shows
    // the code itself.
    for (const JsonObject& group : groups) {
        if (text(group, "code") != *code) continue;
        const QString name = text(group, "name").trimmed();
        return name.isEmpty() ? *code : name;
    }
    return *code;
}

QString currencyMenuLabel(const CurrencyModel& currency) {
    QString label = currency.code;
    if (currency.symbol && !currency.symbol->trimmed().isEmpty())
        label += QStringLiteral(" (%1)").arg(*currency.symbol);
    if (!currency.title.isEmpty()) label += QStringLiteral(" — %1").arg(currency.title);
    return label;
}

QString symbolOf(const CurrencyModel* currency) {
    if (!currency) return MoneyFormat::currencySuffix(std::nullopt);
    return MoneyFormat::currencySuffix(MoneyFormat::currencyLabel(currency->symbol, currency->code));
}

namespace {
// Code "USD" with symbol "$" gives "USD ($)"; when both are "CHF" the text is shown once. Callers
// trim both, so blanks count as empty.
std::optional<QString> labelOf(const QString& code, const QString& symbol) {
    if (!code.isEmpty() && !symbol.isEmpty() && code != symbol) return QStringLiteral("%1 (%2)").arg(code, symbol);
    if (!symbol.isEmpty()) return symbol;
    if (!code.isEmpty()) return code;
    return std::nullopt;
}
}  // namespace

std::optional<QString> payrollCurrencyFieldLabel(const std::optional<QString>& payrollCurrencyId,
                                                 const QList<CurrencyModel>& currencies) {
    if (!payrollCurrencyId || payrollCurrencyId->isEmpty()) return std::nullopt;
    for (const CurrencyModel& currency : currencies) {
        if (currency.uuid != payrollCurrencyId) continue;
        // A match with neither code nor symbol does not end the search; the loop goes on and may
        // finish with none.
        if (auto label = labelOf(currency.code.trimmed(), currency.symbol.value_or(QString()).trimmed())) return label;
    }
    return std::nullopt;
}

std::optional<QString> payrollCurrencyLabelFromSettings(const JsonObject& settings) {
    const JsonObject* currency = JsonParse::asObjectMapOrNull(JsonParse::field(settings, "payroll_currency"));
    if (!currency) return std::nullopt;
    const QString code = text(*currency, "code").trimmed();
    const QString symbol = text(*currency, "symbol").trimmed();
    if (auto label = labelOf(code, symbol)) return label;
    // The title, then the name, serve only when the record has neither code nor symbol.
    for (const char* key : {"title", "name"})
        if (const QString t = text(*currency, key).trimmed(); !t.isEmpty()) return t;
    return std::nullopt;
}

}  // namespace PayrollRecords
