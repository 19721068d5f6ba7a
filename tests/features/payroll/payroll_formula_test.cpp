// The formula language: the tokenizer and serializer, and the validator's verdicts in the order of
// its checks, with the dry run's precedence, rounding and division rules.
#include "features/payroll/domain/payroll_formula.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

// One row of the validator's table. An empty known set turns the unknown-variable check off: "x"
// is valid with {} and refused with {a}.
struct Case {
    QString formula;
    QSet<QString> known;
    std::optional<QString> message;  // none: valid
};

const QString kDivZero = QStringLiteral("Division par zéro dans la formule.");
const QString kTrailing = QStringLiteral("Expression incomplète ou jetons inattendus.");
const QString kRoundDecimals = QStringLiteral("Le nombre de décimales de round() doit être compris entre 0 et 20.");

// Leaves out kinds and labels, so two formulas can be compared by their token values alone.
QStringList values(const QList<PayrollFormulaToken>& tokens) {
    QStringList out;
    for (const auto& t : tokens) out << t.value;
    return out;
}

}  // namespace

// The validator gives a verdict, not a result, so arithmetic is probed through a divisor: "a /
// round(0.4)" fails because the divisor rounds to 0, while "a / round(0.5)" passes because it
// rounds to 1. In the same way "a / 2 * 0" is valid only if read as (a / 2) * 0; read as a / (2 *
// 0) it would divide by zero.
TEST(PayrollFormula, Validator_CaseTable) {
    // A catalogue of one variable. It also shows that names match without regard to case, since
    // "A" is accepted against it.
    const QSet<QString> a{QStringLiteral("a")};
    // 400 digits exceed what a double can hold and read as infinity. Infinity minus infinity is
    // not a number, which is how a row below gets a decimals count that no range comparison would
    // catch by itself.
    const QString nines(400, u'9');
    // When a formula has several faults, the row fixes which is told first: "sqrt(a)" names the
    // unknown variable if there is a catalogue, and otherwise fails as leftover tokens. A divisor
    // of 1e-12 is accepted and 1e-13 counts as zero. "a / (b - c)" is refused because b and c have
    // the same value in the dry run.
    const QList<Case> cases{
        {"", {}, "La formule est vide."},
        {"   ", {}, "La formule est vide."},
        {"()", {}, "Expression invalide."},
        {"(a b)", {}, "Parenthèse fermante manquante."},
        {"min(1)", {}, "min() attend 2 arguments."},
        {"min(1, 2, 3)", {}, "Parenthèse fermante manquante pour min()."},
        {"round(2.345, 2)", {}, std::nullopt},
        {"round(a)", {}, std::nullopt},
        {"round(a b)", {}, "Parenthèse fermante manquante pour round()."},
        {"a + * b", {}, "Opérateurs consécutifs invalides."},
        {"a / * b", {}, "Opérateurs consécutifs invalides."},
        {"a * - b", {}, std::nullopt},
        {"a - - b", {}, std::nullopt},
        {"a + + b", {}, std::nullopt},
        {"- - a", {}, std::nullopt},
        {"x", a, "Variable inconnue : x"},
        {"A", a, std::nullopt},
        {"x", {}, std::nullopt},
        {"a +", {}, "La formule se termine par un opérateur."},
        {"a ,", {}, "La formule se termine par un opérateur."},
        {"* a", {}, "La formule commence par un opérateur invalide."},
        {", a", {}, "La formule commence par un opérateur invalide."},
        {"- a", {}, std::nullopt},
        {"+ a", {}, std::nullopt},
        {"a ) (", {}, "Parenthèse fermante en trop."},
        {"(a", {}, "Parenthèses non équilibrées."},
        {"floor a", {}, "La fonction floor() doit être suivie de parenthèses."},
        {"FLOOR(a)", {}, std::nullopt},
        {"sqrt(a)", a, "Variable inconnue : sqrt"},
        {"sqrt(a)", {}, kTrailing},
        {"a b", {}, kTrailing},
        {"2,5", {}, kTrailing},
        {"a / 0", {}, kDivZero},
        {"a / 0.0000000000001", {}, kDivZero},
        {"a / (b - c)", {}, kDivZero},
        {"a / 0.000000000001", {}, std::nullopt},
        {"1.2.3 + a", {}, std::nullopt},
        {"a / .", {}, kDivZero},
        {"a % b", {}, "Caractères non autorisés dans la formule."},
        {"é", {}, "Caractères non autorisés dans la formule."},
        // Rounding is half away from zero, floor and ceil go their own way.
        {"a / round(0.5)", {}, std::nullopt},
        {"a / round(0.4)", {}, kDivZero},
        {"a / round(-0.5)", {}, std::nullopt},
        {"a / floor(0.5)", {}, kDivZero},
        {"a / ceil(0.5)", {}, std::nullopt},
        {"a / round(0.005, 2)", {}, std::nullopt},
        {"a / round(0.004, 2)", {}, kDivZero},
        // Precedence and left association.
        {"a / (2 * 0)", {}, kDivZero},
        {"a / 2 * 0", {}, std::nullopt},
        {"a / 1 / 0", {}, kDivZero},
        // round's decimals: 0 to 20, and a count that is not a number at all is refused.
        {"round(a, 20)", {}, std::nullopt},
        {"round(a, 21)", {}, kRoundDecimals},
        {"round(a, -1)", {}, kRoundDecimals},
        {"round(a, " + nines + " - " + nines + ")", {}, kRoundDecimals},
        // Overflow reads as infinity (a valid divisor), underflow as 0.
        {"1 / 1" + QString(400, u'0'), {}, std::nullopt},
        {"1 / 0." + QString(400, u'0') + "1", {}, kDivZero},
        // Profile variables the catalogue does not offer are unknown.
        {"base_salary * 0.25", {"seniority_years", "children_count"}, "Variable inconnue : base_salary"},
        {"min(a, 2) * max(a, 3) + ceil(a / 3)", a, std::nullopt},
    };
    for (const Case& c : cases) {
        const PayrollFormulaValidation v = validatePayrollFormula(c.formula, false, c.known);
        // Flag and message must agree: a valid verdict carries no message, and a refusal carries
        // exactly the one in the row. The formula is cut to 60 characters so that the rows with
        // 400 digits stay readable in a failure.
        EXPECT_EQ(v.isValid, !c.message.has_value()) << c.formula.left(60).toStdString();
        EXPECT_EQ(v.message, c.message) << c.formula.left(60).toStdString();
    }
}

// Blanks and tabs alone count as empty, so the flag covers them too. With the flag off the same
// input gives "La formule est vide."
TEST(PayrollFormula, Validator_EmptyAllowed_IsValid) {
    EXPECT_EQ(validatePayrollFormula(QString(), true, {}), PayrollFormulaValidation::valid());
    EXPECT_EQ(validatePayrollFormula(QStringLiteral(" \t "), true, {}), PayrollFormulaValidation::valid());
}

// The order of the checks matters here. The nesting of 100,000 is also 200,001 characters long,
// past the length cap, yet the depth message is expected; and a surplus ")" is told before the
// depth of what follows it.
TEST(PayrollFormula, Validator_DeepOrLongFormula_RefusedWithoutCrash) {
    const auto nested = [](int depth) { return QString(depth, u'(') + QStringLiteral("a") + QString(depth, u')'); };
    EXPECT_TRUE(validatePayrollFormula(nested(kPayrollFormulaMaxDepth), false, {}).isValid);
    // One level past the cap, next to the last accepted depth, so a limit that is off by one fails
    // on one side or the other.
    const PayrollFormulaValidation tooDeep = validatePayrollFormula(nested(kPayrollFormulaMaxDepth + 1), false, {});
    EXPECT_EQ(tooDeep.message, "La formule est trop imbriquée (256 niveaux de parenthèses au plus).");
    // Functions nest through their own parentheses.
    QString functions;
    // The bound is inclusive, so this opens one function more than the cap allows; the string of
    // ")" below closes the same number, to keep the parentheses balanced.
    for (int i = 0; i <= kPayrollFormulaMaxDepth; ++i) functions += QStringLiteral("floor(");
    functions += QStringLiteral("a") + QString(kPayrollFormulaMaxDepth + 1, u')');
    EXPECT_EQ(validatePayrollFormula(functions, false, {}).message, tooDeep.message);

    // A 200 KB nesting is refused by the depth cap, a long flat formula by the length cap.
    EXPECT_EQ(validatePayrollFormula(nested(100'000), false, {}).message, tooDeep.message);
    // Grows by four characters from one, so with the cap of 10,000 it stops at 10,001, a single
    // character too long. It has no parentheses, which leaves length as the reason for the
    // refusal.
    QString flat = QStringLiteral("a");
    while (flat.size() <= kPayrollFormulaMaxLength) flat += QStringLiteral(" + a");
    EXPECT_EQ(validatePayrollFormula(flat, false, {}).message,
              "La formule est trop longue (10 000 caractères au plus).");
    // A ")" too many is reported where it stands, even with a deep nesting after it.
    EXPECT_EQ(validatePayrollFormula(QStringLiteral("a ) ") + nested(300), false, {}).message,
              "Parenthèse fermante en trop.");
    // A long run of signs is read in a loop, not by recursion.
    EXPECT_TRUE(
        validatePayrollFormula(QStringLiteral("a * ") + QString(9000, u'-') + QStringLiteral("a"), false, {}).isValid);
}

TEST(PayrollFormula, Numbers_ReadTheSameUnderACommaLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // A copy is needed because the text behind the pointer may be overwritten by the setlocale
    // calls that follow.
    const std::string saved = previous ? previous : "C";
    // Whichever comma-decimal locale the machine has; the test still runs (under "C") without one.
    for (const char* name : {"fr_FR.UTF-8", "fr_FR.utf8", "de_DE.UTF-8", "fr_FR"})
        if (std::setlocale(LC_NUMERIC, name)) break;
    EXPECT_EQ(validatePayrollFormula(QStringLiteral("a / 0.0000000000001"), false, {}).message, kDivZero);
    // A reader that obeys the locale would stop at the point and take 0.25 as 0, which would make
    // this a division by zero. The round(0.5) below would fail the same way.
    EXPECT_TRUE(validatePayrollFormula(QStringLiteral("a / 0.25"), false, {}).isValid);
    EXPECT_TRUE(validatePayrollFormula(QStringLiteral("a / round(0.5)"), false, {}).isValid);
    EXPECT_DOUBLE_EQ(payrollFormulaNumber(QStringLiteral("0.25")), 0.25);
    // The locale belongs to the whole process, so leaving it changed would alter later tests. The
    // checks above are EXPECT and not ASSERT, so this line is reached even when one fails.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

// Text that is not a number, such as "." or "1.2.3", reads as 0 instead of failing. That is why
// the validator's table calls "a / ." a division by zero and accepts "1.2.3 + a".
TEST(PayrollFormula, NumberToken_Forms) {
    const QList<std::pair<QString, double>> cases{
        {"1440", 1440},
        {"0.25", 0.25},
        {".5", 0.5},
        {"5.", 5},
        {".", 0},
        {"1.2.3", 0},
        {"0." + QString(400, u'0') + "1", 0},
    };
    for (const auto& [text, value] : cases) EXPECT_DOUBLE_EQ(payrollFormulaNumber(text), value) << text.toStdString();
    // Checked strictly because EXPECT_DOUBLE_EQ allows a few steps of difference and would take
    // the largest finite double for infinity.
    EXPECT_TRUE(std::isinf(payrollFormulaNumber("1" + QString(400, u'0'))));
}

TEST(PayrollFormula, Tokenizer_KindsValuesAndLabels) {
    // The key "B" is in capitals while the formula has "b": the label is found whatever the case,
    // and the token keeps the case that was typed.
    const QHash<QString, QString> labels{{"a", "Prime A (a)"}, {"B", "Bonus (B)"}};
    // One text for several rules: ROUND is lowered to the function name, c2 stays one variable,
    // "%" vanishes without a token, and "2x" splits into the number 2 and the variable x.
    const QList<PayrollFormulaToken> tokens = parseFormulaExpression(QStringLiteral(" ROUND(a*b, 2)/c2 % 2x "), labels);
    using K = PayrollFormulaTokenKind;
    // The third member is the label. A variable without an entry is labelled with its own code,
    // while functions, numbers and the comma have none.
    const QList<PayrollFormulaToken> expected{
        {K::function, "round", std::nullopt},
        {K::paren, "(", "("},
        {K::variable, "a", "Prime A (a)"},
        {K::operator_, "*", "×"},
        {K::variable, "b", "Bonus (B)"},
        {K::operator_, ",", std::nullopt},
        {K::number, "2", std::nullopt},
        {K::paren, ")", ")"},
        {K::operator_, "/", "÷"},
        {K::variable, "c2", "c2"},
        {K::number, "2", std::nullopt},
        {K::variable, "x", "x"},
    };
    EXPECT_EQ(tokens, expected);
    // The enumerator ends in an underscore because operator is a C++ keyword; the printed name
    // does not carry it.
    EXPECT_EQ(payrollFormulaTokenKindName(K::operator_), "PayrollFormulaTokenKind.operator");
}

// Operators get a space on both sides and a function one before its parenthesis, but the comma
// gets none: "max( a ,b )*2" becomes "max (a,b) * 2".
TEST(PayrollFormula, Serializer_SpacingAndFixedPoint) {
    const QList<std::pair<QString, QString>> cases{
        {"floor( a+b )", "floor (a + b)"}, {"min(a , b)", "min (a,b)"},        {"-x", "- x"},
        {"(a+b)*c", "(a + b) * c"},        {"max( a ,b )*2", "max (a,b) * 2"}, {"", ""},
    };
    for (const auto& [text, serialized] : cases) {
        const QString once = serializeFormulaTokens(parseFormulaExpression(text));
        EXPECT_EQ(once, serialized) << text.toStdString();
        // Writing must be stable: text that has already been serialized comes back unchanged, so
        // loading and saving a formula again does not alter it. The next check shows that spacing
        // is all that changed and no token was lost.
        EXPECT_EQ(serializeFormulaTokens(parseFormulaExpression(once)), once);
        EXPECT_EQ(values(parseFormulaExpression(once)), values(parseFormulaExpression(text)));
    }
}
