/*
 * Splits formula text into tokens, writes tokens back as text and judges whether a formula can be
 * accepted. Validation goes from cheap to costly: a scan of the raw characters, a walk over the
 * tokens, a look at neighbouring pairs, then a trial evaluation by `DryRun`. Each stage relies on
 * the earlier ones, the nesting cap above all, which must hold before the recursive evaluation
 * starts. `DryRun` reports a problem by throwing `DryRunFailure`, which the validator turns into
 * an ordinary verdict.
 */
#include "features/payroll/domain/payroll_formula.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace {

using Kind = PayrollFormulaTokenKind;

const QStringList& formulaFunctions() {
    static const QStringList values{QStringLiteral("floor"), QStringLiteral("ceil"), QStringLiteral("round"),
                                    QStringLiteral("min"), QStringLiteral("max")};
    return values;
}

bool isAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isIdentifierStart(QChar c) { return isAsciiLetter(c) || c == u'_'; }
bool isIdentifierPart(QChar c) { return isIdentifierStart(c) || isAsciiDigit(c); }
bool isArithmetic(const QString& v) { return v == u"+" || v == u"-" || v == u"*" || v == u"/"; }

// Letters, digits, "_", white space and + - * / ( ) . , — a table for ASCII, white space beyond.
constexpr std::array<bool, 128> kAllowedAscii = [] {
    std::array<bool, 128> table{};
    for (int c = 'a'; c <= 'z'; ++c) table[std::size_t(c)] = true;
    for (int c = 'A'; c <= 'Z'; ++c) table[std::size_t(c)] = true;
    for (int c = '0'; c <= '9'; ++c) table[std::size_t(c)] = true;
    for (const char c : {'_', '+', '-', '*', '/', '(', ')', '.', ',', ' ', '\t', '\n', '\v', '\f', '\r'})
        table[std::size_t(c)] = true;
    return table;
}();

// The tokenizer silently drops characters it does not know, so the validator must ask this first;
// otherwise "5$" would be judged as "5". The bound on `u` also protects the table lookup. Beyond
// ASCII only white space passes, such as a no-break space from pasted text.
bool isAllowedCharacter(QChar c) {
    const char16_t u = c.unicode();
    if (u < 128) return kAllowedAscii[u];
    return c.isSpace();
}

QString depthMessage() {
    return QStringLiteral("La formule est trop imbriquée (%1 niveaux de parenthèses au plus).")
        .arg(kPayrollFormulaMaxDepth);
}

// x rounded to n decimals, exact halves away from zero, as a fixed-notation text read back. The
// exact decimal expansion is cut at 60 digits: for n <= 20 that never moves a value across a half.
double roundToDecimals(double x, int n) {
    // From 1e21 up a double has no fractional part left to round. The limit also bounds the text
    // to 21 digits, a point and 60 decimals, well inside the buffer.
    if (!std::isfinite(x) || std::fabs(x) >= 1e21) return x;
    char buf[512];
    const auto written = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::fixed, 60);
    const std::string text(buf, written.ptr);
    const std::size_t dot = text.find('.');
    std::string digits = text.substr(0, dot) + text.substr(dot + 1, std::size_t(n));
    const bool up = text[dot + 1 + std::size_t(n)] >= '5';
    if (up) {
        // Carries through the trailing nines. For 9.96 at one decimal, "99" becomes "00", the
        // index runs off the front and a leading 1 gives "100", read back as 10.0.
        int i = int(digits.size()) - 1;
        while (i >= 0 && digits[std::size_t(i)] == '9') digits[std::size_t(i--)] = '0';
        if (i < 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[std::size_t(i)];
    }
    // Counted from the end, so the place stays right even when the carry has added a digit in
    // front.
    if (n > 0) digits.insert(digits.size() - std::size_t(n), 1, '.');
    double value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The work was done on the absolute value, which is why halves move away from zero on both
    // sides: -2.5 gives -3.
    return x < 0 ? -value : value;
}

// Thrown by `DryRun` and caught in `validatePayrollFormula`; it must not go further, as callers
// are promised functions that never throw.
struct DryRunFailure {
    QString message;
};

// Recursive descent over the tokens, every variable worth 1. Signs are read in a loop, not by
// recursion, and nesting is bounded, so no formula can exhaust the stack.
class DryRun {
public:
    explicit DryRun(const QList<PayrollFormulaToken>& tokens) : m_tokens(tokens) {}

    double run() {
        const double value = parseExpression();
        // A complete expression may be followed by leftovers: "2 3" stops after the 2 and is
        // refused here.
        if (m_pos < m_tokens.size()) fail(QStringLiteral("Expression incomplète ou jetons inattendus."));
        return value;
    }

private:
    [[noreturn]] static void fail(const QString& message) { throw DryRunFailure{message}; }

    // Null past the last token, so each match simply fails there and no caller needs its own
    // bounds check.
    const PayrollFormulaToken* current() const { return m_pos < m_tokens.size() ? &m_tokens[m_pos] : nullptr; }
    bool matchKind(Kind kind) {
        if (const auto* t = current(); t && t->kind == kind) {
            ++m_pos;
            return true;
        }
        return false;
    }
    // Compares the text and not the kind, so it serves for parentheses and the comma as well as
    // for arithmetic signs.
    bool matchOp(QStringView op) {
        if (const auto* t = current(); t && t->value == op) {
            ++m_pos;
            return true;
        }
        return false;
    }

    double parseExpression() {
        // The outermost expression counts as one level and each parenthesis or function argument
        // adds one. A formula at the cap of 256 reaches 257 and still passes; this is a second
        // barrier behind the validator's own count. The matching decrement is skipped on a throw,
        // which is harmless because the run is then abandoned.
        if (++m_depth > kPayrollFormulaMaxDepth + 2) fail(depthMessage());
        double value = parseTerm();
        // A loop rather than recursion on the right, which makes the operators left-associative: 8
        // - 3 - 2 is 3, not 7.
        for (;;) {
            if (matchOp(u"+"))
                value += parseTerm();
            else if (matchOp(u"-"))
                value -= parseTerm();
            else
                break;
        }
        --m_depth;
        return value;
    }

    double parseTerm() {
        double value = parseUnary();
        for (;;) {
            if (matchOp(u"*")) {
                value *= parseUnary();
            } else if (matchOp(u"/")) {
                const double divisor = parseUnary();
                // The divisor is judged after evaluation, so with variables at 1 the formula 10 /
                // (A - B) is refused just like 10 / 0. The tolerance also catches a rounding
                // residue such as 0.1 + 0.2 - 0.3.
                if (std::fabs(divisor) < 1e-12) fail(QStringLiteral("Division par zéro dans la formule."));
                value /= divisor;
            } else {
                break;
            }
        }
        return value;
    }

    // Signs bind to the factor that follows them, and each minus flips the result: "2 * --3" gives
    // 6.
    double parseUnary() {
        bool negate = false;
        for (;;) {
            if (matchOp(u"+")) continue;
            if (matchOp(u"-")) {
                negate = !negate;
                continue;
            }
            break;
        }
        const double value = parsePrimary();
        return negate ? -value : value;
    }

    double parsePrimary() {
        // `t` stays valid through the tests below, because a failed match does not move the
        // position.
        const PayrollFormulaToken* t = current();
        if (t && t->kind == Kind::number) {
            ++m_pos;
            return payrollFormulaNumber(t->value);
        }
        if (matchKind(Kind::variable)) return 1.0;
        if (t && t->kind == Kind::function) {
            ++m_pos;
            const QString name = t->value.toLower();
            if (!matchOp(u"(")) fail(QStringLiteral("Parenthèse ouvrante manquante pour %1().").arg(name));
            const QString closeMissing = QStringLiteral("Parenthèse fermante manquante pour %1().").arg(name);
            if (name == u"floor" || name == u"ceil") {
                const double x = parseExpression();
                if (!matchOp(u")")) fail(closeMissing);
                return name == u"floor" ? std::floor(x) : std::ceil(x);
            }
            if (name == u"round") {
                const double x = parseExpression();
                double n = 0;
                // The number of decimals is itself an expression, rounded to a whole number: 1.6
                // means 2. Without a second argument it stays 0.
                if (matchOp(u",")) n = std::round(parseExpression());
                if (!matchOp(u")")) fail(QStringLiteral("Parenthèse fermante manquante pour round()."));
                // Written so that NaN fails too.
                if (!(n >= 0 && n <= 20))
                    fail(QStringLiteral("Le nombre de décimales de round() doit être compris entre 0 et 20."));
                return roundToDecimals(x, int(n));
            }
            if (name == u"min" || name == u"max") {
                const double a = parseExpression();
                // Exactly two arguments are read; with a third, the parser meets a comma where it
                // needs the closing parenthesis.
                if (!matchOp(u",")) fail(QStringLiteral("%1() attend 2 arguments.").arg(name));
                const double b = parseExpression();
                if (!matchOp(u")")) fail(closeMissing);
                if (name == u"min") return a < b ? a : b;
                return a > b ? a : b;
            }
            fail(QStringLiteral("Fonction non autorisée : %1()").arg(name));
        }
        if (matchOp(u"(")) {
            const double x = parseExpression();
            if (!matchOp(u")")) fail(QStringLiteral("Parenthèse fermante manquante."));
            return x;
        }
        // Reached when no operand stands where one is due, as in "()" or at the end of the tokens.
        fail(QStringLiteral("Expression invalide."));
    }

    const QList<PayrollFormulaToken>& m_tokens;
    qsizetype m_pos = 0;
    int m_depth = 0;
};

}  // namespace

QString payrollFormulaTokenKindName(PayrollFormulaTokenKind kind) {
    switch (kind) {
        case Kind::variable:
            return QStringLiteral("PayrollFormulaTokenKind.variable");
        case Kind::operator_:
            return QStringLiteral("PayrollFormulaTokenKind.operator");
        case Kind::number:
            return QStringLiteral("PayrollFormulaTokenKind.number");
        case Kind::function:
            return QStringLiteral("PayrollFormulaTokenKind.function");
        case Kind::paren:
            return QStringLiteral("PayrollFormulaTokenKind.paren");
    }
    // Only for a value outside the enumeration; the switch has no default, so a compiler can warn
    // when a new kind lacks a name.
    return {};
}

double payrollFormulaNumber(const QString& text) {
    const QByteArray latin = text.toLatin1();
    const char* begin = latin.constData();
    const char* end = begin + latin.size();
    double value = 0;
    // The fixed format refuses exponents, which the formula language does not have.
    const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::fixed);
    // The same error code covers both overflow and underflow and leaves `value` untouched, so the
    // text has to tell them apart: a 1 followed by 400 zeros gives infinity, while "0." followed
    // by 400 zeros and a 1 gives 0.
    if (ec == std::errc::result_out_of_range) {
        // Too large when a digit other than 0 stands before the point, else too small.
        for (const char* p = begin; p != end && *p != '.'; ++p)
            if (*p >= '1' && *p <= '9') return HUGE_VAL;
        return 0.0;
    }
    if (ec != std::errc() || ptr != end) return 0.0;
    return value;
}

QList<PayrollFormulaToken> parseFormulaExpression(const QString& text, const QHash<QString, QString>& labels) {
    QList<PayrollFormulaToken> tokens;
    const QString s = text.trimmed();
    const qsizetype n = s.size();
    // The header has no increment: each branch must advance `i` itself, or the loop would never
    // end.
    for (qsizetype i = 0; i < n;) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == u'(' || c == u')') {
            const QString v = c == u'(' ? QStringLiteral("(") : QStringLiteral(")");
            tokens.append({Kind::paren, v, v});
            ++i;
            continue;
        }
        if (c == u'+' || c == u'-' || c == u'*' || c == u'/') {
            // Literals: a formula of thousands of signs does not allocate a text for each.
            const QString v = c == u'+'   ? QStringLiteral("+")
                              : c == u'-' ? QStringLiteral("-")
                              : c == u'*' ? QStringLiteral("*")
                                          : QStringLiteral("/");
            const QString display = c == u'*' ? QStringLiteral("×") : c == u'/' ? QStringLiteral("÷") : v;
            tokens.append({Kind::operator_, v, display});
            ++i;
            continue;
        }
        if (c == u',') {
            // The comma is classed as an operator, which lets the validator refuse a formula that
            // starts or ends with one through the same tests as for "*".
            tokens.append({Kind::operator_, QStringLiteral(","), std::nullopt});
            ++i;
            continue;
        }
        if (isAsciiDigit(c) || c == u'.') {
            // Takes digits and points greedily without judging them, so "1.2.3" is one token and
            // not three.
            qsizetype j = i + 1;
            while (j < n && (isAsciiDigit(s[j]) || s[j] == u'.')) ++j;
            tokens.append({Kind::number, s.mid(i, j - i), std::nullopt});
            i = j;
            continue;
        }
        if (isIdentifierStart(c)) {
            qsizetype j = i + 1;
            while (j < n && isIdentifierPart(s[j])) ++j;
            const QString identifier = s.mid(i, j - i);
            const QString lower = identifier.toLower();
            if (formulaFunctions().contains(lower)) {
                // Function names match in any case and are stored in lower case: "ROUND" comes
                // back as "round". One of these five names can therefore not serve as a variable
                // code.
                tokens.append({Kind::function, lower, std::nullopt});
            } else {
                QString display = identifier;
                if (auto it = labels.constFind(identifier); it != labels.constEnd())
                    display = *it;
                else if (auto up = labels.constFind(identifier.toUpper()); up != labels.constEnd())
                    display = *up;
                // The value keeps the case as typed; only the label lookup tries upper case.
                tokens.append({Kind::variable, identifier, display});
            }
            i = j;
            continue;
        }
        ++i;  // not part of the language: dropped
    }
    return tokens;
}

// The result reads back to the same token values, though not always to the same text:
// "round(A*2,1)" becomes "round (A * 2,1)", since a function name and its parenthesis are two
// tokens.
QString serializeFormulaTokens(const QList<PayrollFormulaToken>& tokens) {
    QString out;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const QString& v = tokens[i].value;
        if (i > 0) {
            const QString& previous = tokens[i - 1].value;
            const bool glued = previous == u"(" || previous == u"," || v == u")" || v == u",";
            if (!glued) out += u' ';
        }
        out += v;
    }
    return out.trimmed();
}

PayrollFormulaValidation validatePayrollFormula(const QString& text, bool allowEmpty,
                                                const QSet<QString>& knownVariables) {
    using V = PayrollFormulaValidation;
    const QString s = text.trimmed();
    if (s.isEmpty()) return allowEmpty ? V::valid() : V::invalid(QStringLiteral("La formule est vide."));
    // One pass over the characters: any character outside the language is reported first; then,
    // since every "(" is a token of its own, a nesting past the cap is known before tokenizing, so
    // a deep formula of any length is refused without building its tokens.
    int rawDepth = 0;
    // Only recorded here, not returned at once, so that a forbidden character further on is still
    // the problem reported.
    bool tooDeep = false;
    bool depthSettled = false;  // a ")" too many: the token walk reports it, at its place
    for (const QChar c : s) {
        if (!isAllowedCharacter(c)) return V::invalid(QStringLiteral("Caractères non autorisés dans la formule."));
        // The depth no longer matters, but the remaining characters must still be checked.
        if (depthSettled) continue;
        if (c == u'(') {
            if (++rawDepth > kPayrollFormulaMaxDepth) tooDeep = depthSettled = true;
        } else if (c == u')' && --rawDepth < 0) {
            depthSettled = true;
        }
    }
    if (tooDeep) return V::invalid(depthMessage());
    // Tested before tokenizing, so the token list never exceeds the character limit.
    if (s.size() > kPayrollFormulaMaxLength)
        return V::invalid(QStringLiteral("La formule est trop longue (10 000 caractères au plus)."));

    const QList<PayrollFormulaToken> tokens = parseFormulaExpression(s);
    // The checks below call `first()` and `last()`, which need a non-empty list.
    if (tokens.isEmpty()) return V::invalid(QStringLiteral("Formule vide ou illisible."));

    // The case-folded codes are built only when a variable is not found as written.
    QSet<QString> lookup;
    bool lookupBuilt = false;
    // Exact match first, then without regard to case: a known "Prime" is stored as "prime" and
    // "PRIME", so "pRIME" is found through its lower-case form.
    const auto isKnown = [&](const QString& name) {
        if (knownVariables.contains(name)) return true;
        if (!lookupBuilt) {
            for (const QString& code : knownVariables) {
                lookup.insert(code.toLower());
                lookup.insert(code.toUpper());
            }
            lookupBuilt = true;
        }
        return lookup.contains(name) || lookup.contains(name.toLower()) || lookup.contains(name.toUpper());
    };

    int depth = 0;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const PayrollFormulaToken& t = tokens[i];
        if (t.value == u"(") {
            if (++depth > kPayrollFormulaMaxDepth) return V::invalid(depthMessage());
        } else if (t.value == u")") {
            if (--depth < 0) return V::invalid(QStringLiteral("Parenthèse fermante en trop."));
        }
        if (t.kind == Kind::function) {
            if (!formulaFunctions().contains(t.value.toLower()))
                return V::invalid(QStringLiteral("Fonction non autorisée : %1()").arg(t.value));
            // The bound is tested before the next token is read, as a function name may be the
            // last one.
            if (i + 1 >= tokens.size() || tokens[i + 1].value != u"(")
                return V::invalid(QStringLiteral("La fonction %1() doit être suivie de parenthèses.").arg(t.value));
        }
        if (t.kind == Kind::variable && !knownVariables.isEmpty()) {
            if (!isKnown(t.value)) return V::invalid(QStringLiteral("Variable inconnue : %1").arg(t.value));
        }
    }
    // A negative depth has already returned, so what is left here is an opening parenthesis
    // without its closing one.
    if (depth != 0) return V::invalid(QStringLiteral("Parenthèses non équilibrées."));
    if (tokens.last().kind == Kind::operator_)
        return V::invalid(QStringLiteral("La formule se termine par un opérateur."));
    // A leading "+" or "-" is a sign and is allowed: "-A" passes, "* A" does not.
    if (tokens.first().kind == Kind::operator_ && tokens.first().value != u"+" && tokens.first().value != u"-")
        return V::invalid(QStringLiteral("La formule commence par un opérateur invalide."));

    for (qsizetype i = 0; i + 1 < tokens.size(); ++i) {
        const PayrollFormulaToken& a = tokens[i];
        const PayrollFormulaToken& b = tokens[i + 1];
        const auto isOpOrParen = [](const PayrollFormulaToken& t) {
            return t.kind == Kind::operator_ || t.kind == Kind::paren;
        };
        if (!isOpOrParen(a) || !isOpOrParen(b)) continue;
        if (a.value == u"(" || a.value == u")" || b.value == u"(" || b.value == u")") continue;
        // A "+" or "-" after another operator is read as a sign, so "2 * -3" passes while "2 + *
        // 3" is refused. Pairs with a comma, such as ", *", are left to the dry run.
        if (b.value == u"-" || b.value == u"+") continue;
        if (isArithmetic(a.value) && isArithmetic(b.value))
            return V::invalid(QStringLiteral("Opérateurs consécutifs invalides."));
    }

    // Catches what the pair checks cannot see: a wrong number of arguments, two operands side by
    // side, empty parentheses, a division by zero. It runs last because its recursion counts on
    // the depth checks above.
    try {
        DryRun(tokens).run();
    } catch (const DryRunFailure& failure) {
        return V::invalid(failure.message);
    }
    return V::valid();
}
