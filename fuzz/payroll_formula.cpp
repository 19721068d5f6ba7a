// Payroll formulas: stored ones come from the server, typed ones from the user. Whatever the
// bytes, the validator gives a verdict without throwing or crashing, a valid formula stays valid
// once written back by the serializer, and writing back is a fixed point.
#include "fuzz_support.h"

#include "features/payroll/domain/payroll_formula.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = FuzzSupport::text(data, size);
    static const QSet<QString> known{QStringLiteral("a"), QStringLiteral("base_salary"), QStringLiteral("PRIME_X")};
    for (const bool allowEmpty : {false, true}) {
        for (const QSet<QString>* codes : {static_cast<const QSet<QString>*>(nullptr), &known}) {
            const QSet<QString> set = codes ? *codes : QSet<QString>();
            const PayrollFormulaValidation verdict = validatePayrollFormula(text, allowEmpty, set);
            FuzzSupport::check(verdict.isValid != verdict.message.has_value(), "a verdict has a message iff invalid",
                               [&] { return text.left(200); });
            if (!verdict.isValid) continue;
            const QString written = serializeFormulaTokens(parseFormulaExpression(text));
            // Written back with spaces, a formula may pass the length limit; below it, the verdict holds.
            if (written.size() <= kPayrollFormulaMaxLength)
                FuzzSupport::check(validatePayrollFormula(written, allowEmpty, set).isValid,
                                   "a valid formula stays valid once serialized", [&] { return text.left(200); });
        }
    }
    QHash<QString, QString> labels{{QStringLiteral("a"), QStringLiteral("Prime (a)")}};
    const QString once = serializeFormulaTokens(parseFormulaExpression(text, labels));
    const QString twice = serializeFormulaTokens(parseFormulaExpression(once));
    FuzzSupport::check(once == twice, "serialize(parse(s)) is a fixed point", [&] { return text.left(200); });
    return 0;
}
