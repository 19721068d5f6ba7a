// Amounts typed in the app's own form read back to the number they show; anything else reads as
// nothing, never as 0.
#include "core/utils/money_format.h"

#include <gtest/gtest.h>

#include <QList>

#include <optional>
#include <utility>

namespace {

TEST(MoneyFormatParse, TypedTexts_ReadAsTheirAmountOrNothing) {
    const QList<std::pair<QString, std::optional<double>>> cases{
        {QStringLiteral("1500"), 1500.0},
        {QStringLiteral("1 500"), 1500.0},
        {QStringLiteral("1\u00A0500,50"), 1500.5},
        {QStringLiteral("1\u202F234\u202F567,89"), 1234567.89},
        {QStringLiteral("  12,5 "), 12.5},
        {QStringLiteral("12.5"), 12.5},
        {QStringLiteral("-3,1"), -3.1},
        {QStringLiteral("0"), 0.0},
        {QString(), std::nullopt},
        {QStringLiteral("abc"), std::nullopt},
        {QStringLiteral("12a"), std::nullopt},
        {QStringLiteral("1,500"), std::nullopt},  // three decimals: a thousands comma, not 1.5
        {QStringLiteral("15 00"), std::nullopt},
        {QStringLiteral("1 5000"), std::nullopt},
        {QStringLiteral("1,2,3"), std::nullopt},
        {QStringLiteral("12,"), std::nullopt},
        {QStringLiteral(" 500"), 500.0},
        {QStringLiteral("1  500"), std::nullopt},
        // the bound of the money type: 100 000 000 000 reads, a cent more or a longer text does not
        {QStringLiteral("100 000 000 000"), 100000000000.0},
        {QStringLiteral("100000000000,01"), std::nullopt},
        {QStringLiteral("-100000000001"), std::nullopt},
        {QStringLiteral(" 15011505011501202012020"), std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        const std::optional<double> read = MoneyFormat::parse(text);
        ASSERT_EQ(read.has_value(), expected.has_value()) << text.toStdString();
        if (expected) {
            EXPECT_DOUBLE_EQ(*read, *expected) << text.toStdString();
        }
    }
}

TEST(MoneyFormatParse, FormattedAmounts_ReadBackToTheSameValue) {
    for (double amount : {0.0, 7.0, 1500.0, 1500.5, 1234567.89, -25.5})
        EXPECT_DOUBLE_EQ(MoneyFormat::parse(MoneyFormat::format(amount)).value_or(-1e9), amount) << amount;
}

}  // namespace
