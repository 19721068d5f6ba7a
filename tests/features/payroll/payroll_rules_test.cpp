// What the detail screen reads and writes of component rules, and the typed amounts of the
// payroll screens: links, the rule of one grade or function, tile texts, the rule maps sent, and
// what the update of a record sends back for controls left untouched.
#include "features/payroll/domain/payroll_rules.h"
#include "features/payroll/domain/payroll_amounts.h"
#include "features/payroll/domain/payroll_records.h"

#include "core/utils/json.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

using namespace PayrollRules;
using PayrollAmounts::Cleanup;

// Meant for literals written in the tests: neither the parse nor the type of the root is checked
// here.
JsonObject obj(const char* json) { return JsonText::parse(QByteArray(json))->as_object(); }
JsonArray arr(const char* json) { return JsonText::parse(QByteArray(json))->as_array(); }
QString str(const Json& value) { return JsonText::toString(value); }

}  // namespace

// Each row gives a typed text, the cleanup asked for and the number expected. With blanksAndComma,
// "50 000,5" loses its blanks, its comma becomes a point, and 50000.5 comes out. What can't be
// sent as a finite number of at most 15 digits gives no amount.
TEST(PayrollAmounts, ReadTable) {
    struct Case {
        QString text;
        Cleanup cleanup;
        std::optional<QString> json;  // the number as sent; none: no amount
    };
    const QList<Case> cases{
        {"50 000,5", Cleanup::blanksAndComma, "50000.5"},
        {"1 000,50", Cleanup::blanksAndComma, "1000.5"},
        {QStringLiteral("1\u00a0500\u202f000"), Cleanup::blanksAndComma, "1500000"},
        {" 12.5 ", Cleanup::blanksAndComma, "12.5"},
        {"50000", Cleanup::blanksAndComma, "50000"},
        {"+7", Cleanup::blanksAndComma, "7"},
        {"-3,25", Cleanup::blanksAndComma, "-3.25"},
        {"1e3", Cleanup::blanksAndComma, "1000"},
        {"abc", Cleanup::blanksAndComma, std::nullopt},
        {"1.000,50", Cleanup::blanksAndComma, std::nullopt},  // two points once the comma is read
        {"", Cleanup::blanksAndComma, std::nullopt},
        {"inf", Cleanup::blanksAndComma, std::nullopt},
        {"nan", Cleanup::blanksAndComma, std::nullopt},
        {"1e400", Cleanup::blanksAndComma, std::nullopt},
        {"1234567890123456", Cleanup::blanksAndComma, std::nullopt},  // 16 digits: never rounded
        {"123456789012345", Cleanup::blanksAndComma, "123456789012345"},
        {"0.000000000000001", Cleanup::blanksAndComma, "1E-15"},
        // As typed: an inner blank or a decimal comma is no number.
        {" 1000.5 ", Cleanup::none, "1000.5"},
        {"1 000,50", Cleanup::none, std::nullopt},
        {"12,5", Cleanup::none, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<Json> value = PayrollAmounts::read(c.text, c.cleanup);
        // This stops at the first row where one side has a number and the other none, so the reads
        // of both optionals below are valid. The text is printed because the loop hides which row
        // failed.
        ASSERT_EQ(value.has_value(), c.json.has_value()) << c.text.toStdString();
        if (value) {
            // Both sides are parsed before they are compared, so the spelling of a number (1E-15
            // or 1e-15) plays no part.
            EXPECT_EQ(JsonText::parse(str(*value)), JsonText::parse(*c.json)) << c.text.toStdString();
        }
    }
    // An amount typed without decimals becomes a JSON integer, not a floating number.
    EXPECT_TRUE(PayrollAmounts::read("50000", Cleanup::none)->is_int64());
}

TEST(PayrollAmounts, ReadTheSameUnderACommaLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The name is copied before the locale changes: a later setlocale call may overwrite the
    // buffer it was returned in.
    const std::string saved = previous ? previous : "C";
    // setlocale returns null and changes nothing for a locale the machine lacks, so the first one
    // installed is taken. With none installed, the read runs under the locale already set.
    for (const char* name : {"fr_FR.UTF-8", "fr_FR.utf8", "de_DE.UTF-8"})
        if (std::setlocale(LC_NUMERIC, name)) break;
    EXPECT_EQ(str(*PayrollAmounts::read("12,5", Cleanup::blanksAndComma)), "12.5");
    // The locale belongs to the whole process; left changed, it would reach the tests that run
    // next.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

// Several sources fold into two links, grade and function. The comparison is exact, so "GRADE"
// gives no link, like an unknown source.
TEST(PayrollRules, LinkOfAComponent) {
    const QList<std::pair<const char*, QString>> cases{
        {"grade", "grade"},
        {"grade_base", "grade"},
        {"function", "function"},
        {"function_base", "function"},
        {"prime_function", "function"},
        {"prime_responsibility", "function"},
        {"agent", ""},
        {"", ""},
        {"GRADE", ""},
    };
    for (const auto& [source, link] : cases) {
        JsonObject component;
        component["amount_source"] = source;
        EXPECT_EQ(normalizeLink(component), link) << source;
    }
    // A component without the key reads like one with an unknown source.
    EXPECT_EQ(normalizeLink(JsonObject{}), "");
}

TEST(PayrollRules, MatchingRule_ByFieldAndCodeInUpperCase) {
    const JsonArray rules = arr(R"([
        "not a rule",
        {"id":1,"conditions":[{"field":"function_code","value":"P"}]},
        {"id":2,"scope":"global","conditions":[]},
        {"id":3,"conditions":null},
        {"id":4,"is_active":false,"conditions":[7,{"field":"grade_code","value":"p"}]},
        {"id":5,"conditions":[{"field":"grade_code","value":"P"}]}])");
    // The text entry, another field (1), no conditions (2) and null conditions (3) are passed
    // over. Rule 4 matches once the number 7 in its list is skipped and "p" is compared as "P".
    // Rule 5 would match too, but the first in the list wins.
    const std::optional<JsonObject> match = matchingRule(rules, "grade_code", "p");
    ASSERT_TRUE(match);
    EXPECT_EQ(match->at("id"), 4);  // activity and order of priority play no part
    // The whole code must be equal: "PA" does not find the rule of "P".
    EXPECT_FALSE(matchingRule(rules, "grade_code", "PA"));
    EXPECT_EQ(matchingRule(rules, "function_code", "p")->at("id"), 1);
    // Conditions that are no list: the load fails rather than guessing.
    EXPECT_THROW(matchingRule(arr(R"([{"conditions":"grade_code=P"}])"), "grade_code", "P"), std::runtime_error);
}

// linkedValueText writes the tile of a linked rule, its second argument being the currency label.
// conditionLabel and valueLabel write the shorter texts of a rule.
TEST(PayrollRules, TileTexts) {
    EXPECT_EQ(linkedValueText(std::nullopt, QString("FC")), "Non défini");
    // A rate ignores the currency passed with it; without a stored rate, a dash stands before the
    // percent sign.
    EXPECT_EQ(linkedValueText(obj(R"({"value_type":"rate","rate":3.5})"), QString("FC")), "3.5 %");
    EXPECT_EQ(linkedValueText(obj(R"({"value_type":"rate"})"), std::nullopt), "— %");
    EXPECT_EQ(linkedValueText(obj(R"({"value_type":"formula","formula_expression":"a * 2"})"), std::nullopt), "a * 2");
    EXPECT_EQ(linkedValueText(obj(R"({"value_type":"formula"})"), std::nullopt), "Formule");
    EXPECT_EQ(linkedValueText(obj(R"({"value_type":"amount","amount":5000})"), QString("USD ($)")), "5000 USD ($)");
    // A rule without value_type is read as an amount, and without a currency no blank is left
    // after the number.
    EXPECT_EQ(linkedValueText(obj(R"({"amount":5000})"), std::nullopt), "5000");

    const JsonObject global = obj(R"({"name":"Montant fixe","scope":"global","conditions":[],"amount":50000.5})");
    EXPECT_EQ(conditionLabel(global), "global");
    EXPECT_EQ(valueLabel(global), "50000.5");
    const JsonObject grade =
        obj(R"({"scope":"grade","value_type":"rate","rate":2,"conditions":[{"field":"grade_code","value":"P"}]})");
    EXPECT_EQ(conditionLabel(grade), "grade_code=P");
    // Here the percent sign touches the number, whereas linkedValueText puts a blank between them.
    EXPECT_EQ(valueLabel(grade), "2%");
    EXPECT_EQ(valueLabel(obj(R"({"value_type":"amount"})")), "—");
}

// The maps are compared as text, so the order of the keys counts as well as their values.
TEST(PayrollRules, RulesSent) {
    EXPECT_EQ(
        str(overrideRule("grade", "P", "amount", "amount", Json(1000.5))),
        R"({"name":"Grade P","scope":"grade","priority":100,"value_type":"amount","amount":1000.5,"is_active":true,"conditions":[{"field":"grade_code","operator":"eq","value":"P"}]})");
    // The value goes under the key passed in, which may differ from the type: "formula" is stored
    // as "formula_expression". A function rule gets priority 50, a grade rule 100.
    EXPECT_EQ(
        str(overrideRule("function", "DIR", "formula", "formula_expression", Json("a * 2"))),
        R"({"name":"Fonction DIR","scope":"function","priority":50,"value_type":"formula","formula_expression":"a * 2","is_active":true,"conditions":[{"field":"function_code","operator":"eq","value":"DIR"}]})");
    // An update keeps what the rule was matched on: both of its conditions, its own name.
    const JsonObject stored = obj(R"({"id":7,"uuid":"r-7","name":"Grade P directeur","scope":"grade","priority":120,
        "value_type":"amount","amount":10,"is_active":true,
        "conditions":[{"field":"grade_code","operator":"eq","value":"P"},{"field":"function_code","operator":"eq","value":"DIR"}]})");
    // The old amount is dropped when the type turns to rate, id and uuid are left out, and the
    // stored priority of 120 stays instead of the default 100.
    EXPECT_EQ(
        str(updatedRule(stored, "rate", "rate", Json(std::int64_t(4)))),
        R"({"name":"Grade P directeur","scope":"grade","priority":120,"value_type":"rate","rate":4,"is_active":true,"conditions":[{"field":"grade_code","operator":"eq","value":"P"},{"field":"function_code","operator":"eq","value":"DIR"}]})");
    // An empty name is replaced by one built from the link and the code.
    EXPECT_EQ(
        str(associationRule("function", "RECTRICE", "", "rate", "rate", Json(std::int64_t(3)))),
        R"({"name":"Fonction RECTRICE","scope":"function","priority":50,"value_type":"rate","rate":3,"is_active":true,"conditions":[{"field":"function_code","operator":"eq","value":"RECTRICE"}]})");
    EXPECT_TRUE(
        str(associationRule("grade", "pa", "Prime PA", "amount", "amount", Json(std::int64_t(100))))
            .startsWith(R"({"name":"Prime PA","scope":"grade","priority":100,"value_type":"amount","amount":100)"));
}

TEST(PayrollRecords, UntouchedControlsSendTheStoredValues) {
    using namespace PayrollRecords;
    const JsonObject ruleBased = obj(R"({"calculation_type":"rule_based","is_taxable":1})");
    // The stored type is rule_based while the control says "fixed": the stored one goes back, so
    // saving an untouched form does not change the type.
    EXPECT_EQ(calculationTypeToSend(ruleBased, "fixed"), "rule_based");
    EXPECT_EQ(calculationTypeToSend(ruleBased, "formula"), "formula");
    EXPECT_EQ(calculationTypeToSend(obj(R"({"calculation_type":"derived"})"), "formula"), "formula");
    EXPECT_EQ(calculationTypeToSend(obj(R"({})"), "fixed"), "fixed");
    // Equal flags mean the control was not touched, and the stored 1 goes back as the number 1,
    // not as a boolean.
    EXPECT_EQ(str(flagToSend(ruleBased, "is_taxable", false, false)), "1");
    // The flags differ, so the control's new state is sent as a boolean in place of the stored 1.
    EXPECT_EQ(str(flagToSend(ruleBased, "is_taxable", true, false)), "true");
    // Nothing is stored under this key, so the state of the control is sent even though it was not
    // touched.
    EXPECT_EQ(str(flagToSend(ruleBased, "is_active", true, true)), "true");

    // One group for each case: a name with outer blanks, a code already taken, a missing name and
    // a missing code.
    const QList<JsonObject> groups{obj(R"({"code":"PR","name":" Primes "})"), obj(R"({"code":"PR","name":"Doublon"})"),
                                   obj(R"({"code":"RET"})"), obj(R"({"name":"Sans code"})")};
    const auto items = groupDropdownItems(groups, QString("OLD"));
    QStringList labels;
    for (const auto& [label, value] : items) labels << label + u'=' + value.value_or("null");
    // The first entry carries no value. " Primes " is trimmed, the second PR is dropped, RET is
    // labelled by its code, and the group without a code is left out. OLD, which no group has, is
    // added at the end so the current choice can still be shown.
    EXPECT_EQ(labels, QStringList({"Sans catégorie=null", "Primes=PR", "RET=RET", "OLD=OLD"}));
    // PR is among the groups, so nothing is added: the empty choice, PR and RET make three.
    EXPECT_EQ(groupDropdownItems(groups, QString("PR")).size(), 3);
}
