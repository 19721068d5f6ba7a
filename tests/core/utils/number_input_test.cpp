// The one reader of typed numbers: each kind reads what it should and refuses the rest with its
// French message, naming the text as typed ("« 1o0 » n'est pas un montant"); a field keeps every
// character typed into a number, a code only its digits.
#include "core/utils/number_input.h"

#include <gtest/gtest.h>

#include <QList>

#include <optional>
#include <tuple>

namespace {

// One text read under one spec. Several rows share a spec, so a failure is told apart by label and
// text together.
struct Case {
    // A label for failure output only; the rules applied come from numeric.
    const char* spec;
    NumericSpec numeric;
    QString text;
    std::optional<double> value;  // none: refused
    QString error;                // checked when not empty
};

// The fault named depends on what is wrong first: a text that is no number of the kind is quoted
// back, a negative one gets the sign message, and one out of range gets the bound. A count too
// long for 64 bits, 99999999999999999999, must still be called too high and not unreadable.
TEST(NumberInput, Read_EveryKindReadsOrNamesTheFault) {
    // Accepts 0 and refuses negatives; signedAmount() is the one that lets "-3" through.
    const NumericSpec amount = NumericSpec::amount();
    // Refuses 0 as well as negatives. withMax sets an inclusive cap with its own message: 150
    // reads, 150,01 does not.
    const NumericSpec repay = NumericSpec::positiveAmount().withMax(150, QStringLiteral("Au plus le reste : 150 $"));
    // count() takes the maximum first and an optional minimum second, so count(10, 1) runs from 1
    // to 10.
    const NumericSpec children = NumericSpec::count(99);
    const NumericSpec score = NumericSpec::score(20);
    // decimal() takes the minimum before the maximum, the reverse of count(). As its range goes
    // below 0, "-91" gets the minimum message and not the one about negative values.
    const NumericSpec latitude = NumericSpec::decimal(-90, 90, 8);
    const QList<Case> cases{
        {"amount", amount, QStringLiteral("1 500,50"), 1500.5, {}},
        {"amount", amount, QStringLiteral("12.5"), 12.5, {}},
        {"amount", amount, QStringLiteral("0"), 0.0, {}},
        {"amount", amount, QStringLiteral("abc"), std::nullopt, QStringLiteral("« abc » n'est pas un montant")},
        {"amount", amount, QStringLiteral("1o0"), std::nullopt, QStringLiteral("« 1o0 » n'est pas un montant")},
        {"amount", amount, QStringLiteral("1e5"), std::nullopt, QStringLiteral("« 1e5 » n'est pas un montant")},
        {"amount", amount, QStringLiteral("15OO"), std::nullopt, QStringLiteral("« 15OO » n'est pas un montant")},
        {"amount", amount, QStringLiteral("12,5,0"), std::nullopt, QStringLiteral("« 12,5,0 » n'est pas un montant")},
        {"amount", amount, QStringLiteral("1.000,50"), std::nullopt,
         QStringLiteral("« 1.000,50 » n'est pas un montant")},
        {"amount", amount, QStringLiteral("-3"), std::nullopt, QStringLiteral("Le montant ne peut pas être négatif")},
        {"amount", amount, QStringLiteral("123456789012"), std::nullopt,
         QStringLiteral("Montant trop élevé (maximum 100 000 000 000)")},
        {"amount", amount, QStringLiteral("100000000000"), 1e11, {}},
        {"amount", amount, QStringLiteral("12,345"), std::nullopt, {}},
        {"signed", NumericSpec::signedAmount(), QStringLiteral("-3"), -3.0, {}},
        {"repay", repay, QStringLiteral("150"), 150.0, {}},
        {"repay", repay, QStringLiteral("150,01"), std::nullopt, QStringLiteral("Au plus le reste : 150 $")},
        {"repay", repay, QStringLiteral("200"), std::nullopt, QStringLiteral("Au plus le reste : 150 $")},
        {"repay", repay, QStringLiteral("0"), std::nullopt, QStringLiteral("Le montant doit être supérieur à 0")},
        {"count", children, QStringLiteral("12"), 12.0, {}},
        {"count", children, QStringLiteral("12x"), std::nullopt, QStringLiteral("« 12x » n'est pas un nombre entier")},
        {"count", children, QStringLiteral("2,5"), std::nullopt, QStringLiteral("« 2,5 » n'est pas un nombre entier")},
        {"count", children, QStringLiteral("-3"), std::nullopt, QStringLiteral("La valeur ne peut pas être négative")},
        {"count", children, QStringLiteral("100"), std::nullopt, QStringLiteral("Valeur trop élevée (maximum 99)")},
        {"count", children, QStringLiteral("123456789012"), std::nullopt, QStringLiteral("Valeur trop élevée (maximum 99)")},
        {"count", children, QStringLiteral("99999999999999999999"), std::nullopt,
         QStringLiteral("Valeur trop élevée (maximum 99)")},
        {"count", NumericSpec::count(10, 1), QStringLiteral("0"), std::nullopt,
         QStringLiteral("Valeur trop petite (minimum 1)")},
        {"score", score, QStringLiteral("12,5"), 12.5, {}},
        {"score", score, QStringLiteral("20"), 20.0, {}},
        {"score", score, QStringLiteral("20,5"), std::nullopt, QStringLiteral("Valeur trop élevée (maximum 20)")},
        {"score", score, QStringLiteral("1,255"), std::nullopt, QStringLiteral("« 1,255 » n'est pas une note")},
        {"hours", NumericSpec::decimal(0, 24, 1), QStringLiteral("1o"), std::nullopt,
         QStringLiteral("« 1o » n'est pas un nombre")},
        {"latitude", latitude, QStringLiteral("-4.321"), -4.321, {}},
        {"latitude", latitude, QStringLiteral("91"), std::nullopt, QStringLiteral("Valeur trop élevée (maximum 90)")},
        {"latitude", latitude, QStringLiteral("-91"), std::nullopt, QStringLiteral("Valeur trop petite (minimum -90)")},
    };
    for (const Case& c : cases) {
        const NumberRead r = NumberInput::read(c.numeric, c.text);
        const std::string where = std::string(c.spec) + " « " + c.text.toStdString() + " »";
        // Compares optionals, so a refusal must match a refusal. The doubles are compared exactly:
        // "-4.321" must read to the same double as the literal.
        EXPECT_EQ(r.value, c.value) << where;
        EXPECT_EQ(r.ok(), c.value.has_value()) << where;
        // Holds for rows that pin no wording too: "12,345" as an amount must be refused with some
        // message, whatever it says.
        if (!c.value) {
            EXPECT_FALSE(r.error.isEmpty()) << where;
        }
        if (!c.error.isEmpty()) {
            EXPECT_EQ(r.error, c.error) << where;
        }
    }
}

// An amount fills money beside value, so "0,10" is available as exactly 10 cents. Blank text is a
// third outcome, neither read nor faulty: ok() is false but error is empty, so a caller has to
// look at empty before treating a failed ok() as a mistake to show.
TEST(NumberInput, Read_AmountKeepsExactCentsAndEmptyIsNoValueNoError) {
    const NumberRead r = NumberInput::read(NumericSpec::amount(), QStringLiteral("0,10"));
    // Stops here when no money was read, since the next line dereferences it.
    ASSERT_TRUE(r.money);
    EXPECT_EQ(r.money->cents(), 10);
    const NumberRead blank = NumberInput::read(NumericSpec::amount(), QStringLiteral("   "));
    EXPECT_TRUE(blank.empty);
    EXPECT_TRUE(blank.error.isEmpty());
    EXPECT_FALSE(blank.ok());
}

// A code is kept as text in digits, because as a number "012345" would lose its leading zero. For
// a code, typeable() already refuses a sign or a seventh digit, so such text is stopped before
// read() would judge it.
TEST(NumberInput, DigitCode_DigitsOnlyAndItsLength) {
    const NumericSpec code = NumericSpec::digitCode(6);
    EXPECT_EQ(NumberInput::read(code, QStringLiteral("012345")).digits, QStringLiteral("012345"));
    EXPECT_FALSE(NumberInput::read(code, QStringLiteral("12a")).ok());
    EXPECT_FALSE(NumberInput::read(code, QStringLiteral("1234567")).ok());
    EXPECT_FALSE(NumberInput::typeable(code, QStringLiteral("-3")));
    EXPECT_FALSE(NumberInput::typeable(code, QStringLiteral("1234567")));
}

// Even a count lets "12,5,0" or "12 $" be typed. The refusal is left to read(), which can then
// quote the whole text; dropping characters while typing would turn a mistake into another valid
// number.
TEST(NumberInput, Typeable_ANumberKeepsEveryCharacterACodeItsDigits) {
    // Nothing typed into a number changes meaning unseen ("1o0" never becomes 10, "-3" never 3):
    // read() names what is not a number of the kind.
    for (const NumericSpec& spec : {NumericSpec::amount(), NumericSpec::count(99), NumericSpec::score(20)})
        for (const QString& text : {QStringLiteral("1o0"), QStringLiteral("1e5"), QStringLiteral("-3"),
                                    QStringLiteral("12,5,0"), QStringLiteral("12 $")})
            EXPECT_TRUE(NumberInput::typeable(spec, text)) << spec.kindName().toStdString() << " « " << text.toStdString() << " »";
}

}  // namespace
