// Amounts as whole cents: typed text, server values and doubles read to the exact cents they
// show, sums never drift, and absurd values are refused instead of wrapping around.
#include "core/utils/money_cents.h"

#include <gtest/gtest.h>

#include <QList>

#include <optional>
#include <utility>

namespace {

// Keeps a refusal (none) apart from an amount of 0 and lets the tables state plain integers.
std::optional<qint64> centsOf(const std::optional<MoneyCents>& m) {
    return m ? std::optional<qint64>(m->cents()) : std::nullopt;
}

// Comma and dot both mark the decimals, and spaces, including the no-break ones, may only split
// the whole part into threes: "1 500,50" gives 1500 × 100 + 50 = 150050, while "15 00" and "1
// 5000" are refused. The bound is inclusive: 100000000000 × 100 is the last value read, and one
// cent more is refused.
TEST(MoneyCents, TypedText_ReadsToExactCentsOrNothing) {
    const QList<std::pair<QString, std::optional<qint64>>> cases{
        {QStringLiteral("1 500"), 150000},
        {QStringLiteral("1 500,50"), 150050},
        {QStringLiteral("12,5"), 1250},
        {QStringLiteral("12.5"), 1250},
        {QStringLiteral("1,500"), 150},  // decimal comma: 1,5, trailing zeros allowed
        {QStringLiteral("1\u00A0234\u202F567,89"), 123456789},
        {QStringLiteral("  -3,1 "), -310},
        {QStringLiteral("0,10"), 10},
        {QStringLiteral("000012"), 1200},
        {QStringLiteral("12,345"), std::nullopt},  // a sub-cent digit is not silently dropped
        {QStringLiteral("1 5000"), std::nullopt},
        {QStringLiteral("15 00"), std::nullopt},
        {QStringLiteral("1,2,3"), std::nullopt},
        {QStringLiteral("12,"), std::nullopt},
        {QStringLiteral("abc"), std::nullopt},
        {QStringLiteral("1e3"), std::nullopt},
        {QString(), std::nullopt},
        {QStringLiteral("100000000000"), 10'000'000'000'000LL},  // the bound itself reads
        {QStringLiteral("100000000000,01"), std::nullopt},
        {QStringLiteral(" 15011505011501202012020"), std::nullopt},  // used to wrap to LLONG_MIN
        {QStringLiteral("1e300"), std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(centsOf(MoneyCents::parse(text)), expected) << text.toStdString();
}

// An empty string means the text is valid. Empty input is a fault here, and a number past the
// bound gets its own message rather than the general one.
TEST(MoneyCents, ParseError_FrenchMessagePerFault) {
    EXPECT_EQ(MoneyCents::parseError(QStringLiteral("1 500,50")), QString());
    EXPECT_EQ(MoneyCents::parseError(QStringLiteral("abc")), QStringLiteral("Montant invalide"));
    EXPECT_EQ(MoneyCents::parseError(QString()), QStringLiteral("Montant invalide"));
    EXPECT_EQ(MoneyCents::parseError(QStringLiteral(" 15011505011501202012020")),
              QStringLiteral("Montant trop élevé (maximum 100 000 000 000)"));
}

// Server values are rounded where typed text is refused: "12.345" gives 1235 and "12.3449" gives
// 1234. Their bound is also wider, 10 000 000 000 000 units or 1 000 000 000 000 000 cents, still
// inclusive. Integers such as 9 × 10^18 fit 64 bits but their cents would not, so they must be
// refused rather than multiplied. Null, booleans and unreadable texts give none, so a caller can
// tell them from a real 0.
TEST(MoneyCents, ServerValues_NumbersAndTextsReadNeverAsZero) {
    const QList<std::pair<Json, std::optional<qint64>>> cases{
        {Json(1500), 150000},
        {Json(12.5), 1250},
        {Json(1.005), 101},  // the decimal the server wrote, half away from zero (not 1.00499… × 100)
        {Json(-2.675), -268},
        {Json(0.1), 10},
        {Json("1 500"), 150000},
        {Json("12,5"), 1250},
        {Json("150.00"), 15000},
        {Json("12.345"), 1235},
        {Json("12.3449"), 1234},
        {Json("abc"), std::nullopt},
        {Json(nullptr), std::nullopt},
        {Json(true), std::nullopt},
        {Json(1e300), std::nullopt},
        {Json(std::int64_t(9'000'000'000'000'000'000LL)), std::nullopt},
        {Json(std::uint64_t(18'000'000'000'000'000'000ULL)), std::nullopt},
        {Json("1e300"), std::nullopt},
        // Past what a user may type, still what the server computed: shown as it is, never as 0.
        {Json(123456789395.5), 12'345'678'939'550LL},
        {Json("123456789395.50"), 12'345'678'939'550LL},
        {Json(std::int64_t(10'000'000'000'000LL)), 1'000'000'000'000'000LL},
        {Json(std::int64_t(10'000'000'000'001LL)), std::nullopt},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(centsOf(MoneyCents::fromJson(value)), expected) << JsonText::serialize(value);
}

TEST(MoneyCents, Doubles_BoundAndNonFiniteRefused) {
    EXPECT_EQ(centsOf(MoneyCents::fromAmount(1500.5)), 150050);
    EXPECT_EQ(centsOf(MoneyCents::fromAmount(-0.0)), 0);
    // NaN compares false with any bound, so a plain range test written as "too big or too small"
    // would let it through.
    EXPECT_EQ(MoneyCents::fromAmount(std::nan("")), std::nullopt);
    // In cents this is far outside 64 bits, and converting such a double to an integer is
    // undefined in C++.
    EXPECT_EQ(MoneyCents::fromAmount(1.5e22), std::nullopt);
    // The bound itself is accepted, here on the negative side; one cent past it is refused on the
    // positive side.
    EXPECT_EQ(centsOf(MoneyCents::ofCents(-MoneyCents::kMaxRecordAbsCents)), -MoneyCents::kMaxRecordAbsCents);
    EXPECT_EQ(MoneyCents::ofCents(MoneyCents::kMaxRecordAbsCents + 1), std::nullopt);
}

// Adds 500 times 0,20 and 500 times 0,10, so 500 × 20 + 500 × 10 = 15000 cents. Neither amount has
// an exact binary form, so the double sum gathers rounding errors, while each amount turned into
// cents first is exact.
TEST(MoneyCents, Sums_ExactWhereDoublesDrift) {
    // The sum relies on a default MoneyCents being 0.
    MoneyCents total;
    double drifting = 0;
    for (int i = 0; i < 1000; ++i) {
        total += *MoneyCents::fromAmount(i % 2 ? 0.10 : 0.20);
        drifting += i % 2 ? 0.10 : 0.20;
    }
    EXPECT_EQ(total.cents(), 15000);
    EXPECT_NE(drifting, 150.0);  // the fault the cents avoid
    EXPECT_EQ(total.toDouble(), 150.0);
    EXPECT_EQ(*MoneyCents::parse(QStringLiteral("150")), total);
    EXPECT_LT(*MoneyCents::parse(QStringLiteral("149,99")), total);
}

// The display drops a trailing zero, so 150050 cents show as "1 500,5". The sign must survive a
// whole part of 0, as in -0,29, where dividing -29 by 100 as integers would lose it. Spaces around
// the symbol are trimmed, and without a symbol only the number is shown.
TEST(MoneyCents, Display_FrenchFormWithSymbol) {
    EXPECT_EQ(MoneyCents::parse(QStringLiteral("1500,5"))->format(), QStringLiteral("1 500,5"));
    EXPECT_EQ(MoneyCents::parse(QStringLiteral("-0,29"))->withSymbol(QStringLiteral(" FC ")), QStringLiteral("-0,29 FC"));
    EXPECT_EQ(MoneyCents().withSymbol(std::nullopt), QStringLiteral("0"));
    EXPECT_EQ(MoneyCents::parse(QStringLiteral("12,5"))->toDouble(), 12.5);
}

}  // namespace
