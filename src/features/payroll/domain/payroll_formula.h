// The small arithmetic language of formula salary components: numbers (point as decimal
// separator), variable codes, + - * /, parentheses, the argument comma and floor, ceil, round,
// min, max. The server computes pay with it; the app only edits and checks the text before
// sending it, so these functions are pure, never throw and hold no state.
#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// `operator` is a keyword: the operator kind is spelt with a trailing underscore.
enum class PayrollFormulaTokenKind { variable, operator_, number, function, paren };

QString payrollFormulaTokenKindName(PayrollFormulaTokenKind kind);

struct PayrollFormulaToken {
    PayrollFormulaTokenKind kind = PayrollFormulaTokenKind::variable;
    QString value;                   // as written in formula text ("*", never "×")
    std::optional<QString> display;  // what a chip shows instead of `value`

    QString shown() const { return display ? *display : value; }
    bool operator==(const PayrollFormulaToken&) const = default;
};
// Moved as bytes when a list of tokens grows.
Q_DECLARE_TYPEINFO(PayrollFormulaToken, Q_RELOCATABLE_TYPE);

// A variable a formula may use: its code as written, and the label shown for it.
struct PayrollFormulaVariableOption {
    QString code;
    QString label;
    bool operator==(const PayrollFormulaVariableOption&) const = default;
};

struct PayrollFormulaValidation {
    bool isValid = true;
    std::optional<QString> message;  // the first problem found, in French; none when valid

    static PayrollFormulaValidation valid() { return {}; }
    static PayrollFormulaValidation invalid(const QString& text) { return {false, text}; }
    bool operator==(const PayrollFormulaValidation&) const = default;
};

// Limits of what the validator reads: a stored formula comes from the server, and a deep nesting
// must be refused before it reaches the recursive dry run.
inline constexpr int kPayrollFormulaMaxLength = 10'000;
inline constexpr int kPayrollFormulaMaxDepth = 256;

// Tokens of the text; characters the language does not know are dropped. A variable's display is
// labels[code], else labels[CODE upper-cased], else the code.
QList<PayrollFormulaToken> parseFormulaExpression(const QString& text, const QHash<QString, QString>& labels = {});

// The values joined by single spaces, none after "(" or "," nor before ")" or ",".
QString serializeFormulaTokens(const QList<PayrollFormulaToken>& tokens);

// The verdict on a formula: ordered syntax checks, then a dry run with every variable worth 1.
// An empty `knownVariables` switches the unknown-variable check off.
PayrollFormulaValidation validatePayrollFormula(const QString& text, bool allowEmpty,
                                                const QSet<QString>& knownVariables);

// The number a `number` token stands for, read without regard to the process locale: 0 when it
// does not read ("." or "1.2.3"), infinity when too large, 0 when too small.
double payrollFormulaNumber(const QString& text);
