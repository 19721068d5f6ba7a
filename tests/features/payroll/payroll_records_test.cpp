// What the catalogue derives from the records: tile texts, group order and names, the formula
// variables it offers, and the payroll currency's labels.
#include "features/payroll/domain/payroll_records.h"

#include "features/payroll/domain/payroll_formula.h"
#include "features/treasury/data/models/currency_model.h"

#include "core/utils/json.h"

#include <gtest/gtest.h>

namespace {

using namespace PayrollRecords;

// The parse result is dereferenced unchecked, so the literal must be valid JSON with an object at
// its top level.
JsonObject obj(const char* json) { return JsonText::parse(QByteArray(json))->as_object(); }

// Only the four fields the labels read are set. An absent symbol (nullopt) and a blank one (" ")
// are separate inputs, and both are used below.
CurrencyModel currency(std::optional<QString> uuid, QString code, std::optional<QString> symbol, QString title = {}) {
    CurrencyModel c;
    c.uuid = std::move(uuid);
    c.code = std::move(code);
    c.symbol = std::move(symbol);
    c.title = std::move(title);
    return c;
}

}  // namespace

// Trimming comes before counting: 2 + 90 + 2 characters come back as the bare 90 with no ellipsis,
// while 91 visible characters give the first 90 plus "…". A description of spaces alone counts as
// none and yields the fallback passed in.
TEST(PayrollRecords, DescPreview_CutAfter90Characters) {
    const QString ninety(90, u'x');
    JsonObject record;
    record["description"] = JsonValue::fromQString("  " + ninety + "  ");
    EXPECT_EQ(descPreview(record, "F"), ninety);
    record["description"] = JsonValue::fromQString(ninety + "y");
    EXPECT_EQ(descPreview(record, "F"), ninety + "…");
    record["description"] = "   ";
    EXPECT_EQ(descPreview(record, "F"), "F");
}

TEST(PayrollRecords, IdsAndFlags) {
    // The uuid wins over the numeric id. A null uuid falls back to the id written as text, and a
    // record with neither has no id at all.
    EXPECT_EQ(idOf(obj(R"({"id":4,"uuid":"u-4"})")), "u-4");
    EXPECT_EQ(idOf(obj(R"({"id":4,"uuid":null})")), "4");
    EXPECT_FALSE(idOf(obj(R"({"code":"A"})")));
    // Only a JSON false deactivates a record. A missing key, null, 0 and the text "false" all
    // leave it active.
    for (const char* json : {R"({})", R"({"is_active":null})", R"({"is_active":0})", R"({"is_active":"false"})"})
        EXPECT_TRUE(isActive(obj(json))) << json;
    EXPECT_FALSE(isActive(obj(R"({"is_active":false})")));
    // The taxable flag leans the other way: the text "true" is not enough, only the JSON boolean
    // is.
    EXPECT_FALSE(isTaxable(obj(R"({"is_taxable":"true"})")));
    EXPECT_TRUE(isTaxable(obj(R"({"is_taxable":true})")));
}

TEST(PayrollRecords, FormulaVariables_ProfileFirst_ActiveComponentsOnce_OwnCodeLeftOut) {
    const QList<JsonObject> components{
        obj(R"({"code":" SB ","name":" Salaire de base "})"), obj(R"({"code":"children_count","name":"Dup"})"),
        obj(R"({"code":"SB","name":"Encore"})"),              obj(R"({"code":"OFF","is_active":false})"),
        obj(R"({"code":"HS"})"),                               obj(R"({"code":"prime_x","name":"Prime"})"),
        obj(R"({"name":"Sans code"})"),
    };
    // From seven components only SB and HS survive. children_count repeats a profile variable, the
    // second SB repeats a code, OFF is inactive, prime_x is the component's own code in another
    // case, and the last has no code. Codes and names are trimmed, and HS, without a name, is
    // labelled by its code alone.
    const QList<PayrollFormulaVariableOption> expected{{"seniority_years", "Années d’ancienneté"},
                                                        {"children_count", "Nombre d’enfants"},
                                                        {"SB", "Salaire de base (SB)"},
                                                        {"HS", "HS"}};
    EXPECT_EQ(formulaVariableOptions(components, "PRIME_X"), expected);
    // With no own code to leave out, prime_x stays, so the four above become five.
    EXPECT_EQ(formulaVariableOptions(components).size(), 5);
}

TEST(PayrollRecords, GroupOrderAndLabel) {
    const QList<JsonObject> groups{obj(R"({"code":"A","name":"Alpha","sort_order":"3"})"),
                                   obj(R"({"code":"B","name":" ","sort_order":"x"})"),
                                   obj(R"({"code":"A","name":"Second","sort_order":"9"})"), obj(R"({"code":"C"})")};
    // No code sorts last: 1 << 30 lies above the 1 << 29 of an unknown code, and both lie above
    // the orders of the known groups here.
    EXPECT_EQ(groupOrderOf("", groups), 1 << 30);
    // A appears twice and the first record decides, so the text "3" is read as 3 and the later "9"
    // is ignored.
    EXPECT_EQ(groupOrderOf("A", groups), 3);
    // An unreadable order ("x") and a missing one both count as 0, which puts the group ahead of
    // A.
    EXPECT_EQ(groupOrderOf("B", groups), 0);
    EXPECT_EQ(groupOrderOf("C", groups), 0);
    EXPECT_EQ(groupOrderOf("Z", groups), 1 << 29);
    EXPECT_EQ(componentCategoryLabel(std::nullopt, groups), "Sans catégorie");
    EXPECT_EQ(componentCategoryLabel(QString("A"), groups), "Alpha");
    // A blank name falls back to the code, just as an unknown group does.
    EXPECT_EQ(componentCategoryLabel(QString("B"), groups), "B");
    EXPECT_EQ(componentCategoryLabel(QString("Z"), groups), "Z");
}

TEST(PayrollRecords, TypeAndCalculationLabels) {
    EXPECT_EQ(typeLabel(QString("employer_contribution")), "Charge employeur");
    EXPECT_EQ(typeLabel(std::nullopt), "—");
    // An unknown type is shown as it came, while an absent one becomes a dash.
    EXPECT_EQ(typeLabel(QString("bonus")), "bonus");
    // Raw calculation types fold into the modes the user sees: rule_based reads as fixed and
    // derived as a formula, in the label and in the mode alike.
    EXPECT_EQ(calcLabel(QString("rule_based")), "Fixe");
    EXPECT_EQ(calcLabel(QString("derived")), "Formule");
    EXPECT_EQ(calcLabel(QString("input")), "Saisie manuelle");
    EXPECT_EQ(calculationModeOf(obj(R"({"calculation_type":"derived"})")), CalculationMode::formula);
    EXPECT_EQ(calculationModeOf(obj(R"({"calculation_type":"rule_based"})")), CalculationMode::fixed);
}

TEST(PayrollRecords, CurrencyLabels) {
    const QList<CurrencyModel> currencies{currency("u1", " USD ", QString(" $ "), "Dollar"),
                                          currency("u2", "FC", QString("FC")), currency("u3", "EUR", std::nullopt),
                                          currency("u4", "", QString(" "))};
    // Code and symbol are trimmed before they are joined, so " USD " and " $ " give "USD ($)". A
    // symbol equal to the code is not repeated, and a missing one leaves the code alone.
    EXPECT_EQ(payrollCurrencyFieldLabel(QString("u1"), currencies), "USD ($)");
    EXPECT_EQ(payrollCurrencyFieldLabel(QString("u2"), currencies), "FC");
    EXPECT_EQ(payrollCurrencyFieldLabel(QString("u3"), currencies), "EUR");
    // With an empty code and a blank symbol nothing is left to show, so the result is no label
    // rather than an empty text.
    EXPECT_FALSE(payrollCurrencyFieldLabel(QString("u4"), currencies));
    EXPECT_FALSE(payrollCurrencyFieldLabel(QString("nope"), currencies));
    EXPECT_FALSE(payrollCurrencyFieldLabel(std::nullopt, currencies));
    // Unlike the field label, the menu label joins the stored texts untrimmed, hence the double
    // space and the spaces around the symbol.
    EXPECT_EQ(currencyMenuLabel(currencies[0]), " USD  ( $ ) — Dollar");
    // A null pointer is a valid argument and gives the placeholder; a currency without a symbol
    // gives its code.
    EXPECT_EQ(symbolOf(nullptr), "(devise inconnue)");
    EXPECT_EQ(symbolOf(&currencies[2]), "EUR");
    EXPECT_EQ(payrollCurrencyLabelFromSettings(obj(R"({"payroll_currency":{"code":"USD","symbol":"$"}})")), "USD ($)");
    EXPECT_EQ(payrollCurrencyLabelFromSettings(obj(R"({"payroll_currency":{"code":"$","symbol":"$"}})")), "$");
    // The name serves only when neither code nor symbol is there. A currency given as plain text
    // instead of an object yields no label.
    EXPECT_EQ(payrollCurrencyLabelFromSettings(obj(R"({"payroll_currency":{"name":"Franc"}})")), "Franc");
    EXPECT_FALSE(payrollCurrencyLabelFromSettings(obj(R"({"payroll_currency":"USD"})")));
}
