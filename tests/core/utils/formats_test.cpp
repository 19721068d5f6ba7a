/*
 * Pins the text that TimeFormat, DateTimeFormat and MoneyFormat give for times, dates and amounts,
 * and what they do with input they cannot read. The parse and money cases are tables run through
 * parameterized tests; the others are direct calls. The text() helper wraps literals as optionals,
 * so present and absent values go through the same parameters. A test that converts between zones
 * needs a FixedZone alive while it runs, because the expected hour depends on the TZ of the
 * process.
 */
#include "core/utils/date_time_format.h"
#include "core/utils/money_format.h"
#include "core/utils/time_format.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <cstdlib>
#include <ctime>

namespace {

struct ParseCase {
    const char* text;
    std::optional<TimeOfDay> expected;
};

struct MoneyCase {
    double amount;
    const char* expected;
};

// GoogleTest finds these overloads by argument-dependent lookup, so they must stay in the
// namespace of the case types. Without them a parameter is printed as raw bytes.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
void PrintTo(const MoneyCase& c, std::ostream* os) { *os << c.amount; }

// Runs a test in a fixed time zone (UTC+1, no daylight saving) and restores the machine's.
class FixedZone {
public:
    // Both members read the environment before the body overwrites TZ. m_had tells an unset
    // variable from one set to an empty text, so that the destructor can unset it again and not
    // leave an empty TZ behind.
    FixedZone() : m_old(qgetenv("TZ")), m_had(qEnvironmentVariableIsSet("TZ")) {
        // POSIX counts the offset westwards, so "WAT-1" is one hour ahead of UTC. tzset() then
        // makes the C library take up the new value.
        qputenv("TZ", "WAT-1");
        tzset();
    }
    ~FixedZone() {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray m_old;
    bool m_had;
};

std::optional<QString> text(const char* s) { return QString::fromUtf8(s); }

}  // namespace

class TimeParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(TimeParseTest, Parse_Text_GivesTimeOfDayOrNone) {
    const auto& c = GetParam();
    EXPECT_EQ(TimeFormat::parse(text(c.text)), c.expected) << c.text;
}

// Seconds that are not a number are dropped ("08:30:xx" gives 08:30:00), but seconds out of range
// refuse the whole text ("12:00:60"). A date in front is skipped and a trailing Z is not
// converted: "2025-03-05T14:07:09.000000Z" stays 14:07:09.
INSTANTIATE_TEST_SUITE_P(
    Texts, TimeParseTest,
    ::testing::Values(ParseCase{"08:30", TimeOfDay{8, 30, 0}}, ParseCase{"8:5", TimeOfDay{8, 5, 0}},
                      ParseCase{" 08:30:15 ", TimeOfDay{8, 30, 15}}, ParseCase{"08:30:xx", TimeOfDay{8, 30, 0}},
                      ParseCase{"2025-03-05T14:07:09.000000Z", TimeOfDay{14, 7, 9}},
                      ParseCase{"2025-03-05 14:07:00", TimeOfDay{14, 7, 0}},
                      ParseCase{"23:59:59", TimeOfDay{23, 59, 59}}, ParseCase{"24:00", std::nullopt},
                      ParseCase{"12:60", std::nullopt}, ParseCase{"12:00:60", std::nullopt},
                      ParseCase{"0830", std::nullopt}, ParseCase{"ab:30", std::nullopt}, ParseCase{"08:", std::nullopt},
                      ParseCase{"", std::nullopt}, ParseCase{"   ", std::nullopt}));

TEST(TimeFormat, Parse_None_None) { EXPECT_EQ(TimeFormat::parse(std::nullopt), std::nullopt); }

TEST(TimeFormat, Formats_ParsedOrFallback) {
    EXPECT_EQ(TimeFormat::formatHm(text("8:5")), QStringLiteral("08:05"));
    // Text that is no time comes back trimmed even when a fallback is given; the fallback serves
    // only blank or absent input.
    EXPECT_EQ(TimeFormat::formatHm(text(" abc "), QStringLiteral("-")), QStringLiteral("abc"));
    EXPECT_EQ(TimeFormat::formatHm(text("  "), QStringLiteral("-")), QStringLiteral("-"));
    EXPECT_EQ(TimeFormat::formatHm(std::nullopt, QStringLiteral("-")), QStringLiteral("-"));
    EXPECT_EQ(TimeFormat::formatHmFrench(text("08:05:00")), QStringLiteral("08H05"));
    EXPECT_EQ(TimeFormat::formatHms(text("8:5:9")), QStringLiteral("08:05:09"));
    EXPECT_EQ(TimeFormat::formatHms(text(" x ")), QStringLiteral("x"));
    EXPECT_EQ(TimeFormat::formatHms(std::nullopt), QString());
    EXPECT_EQ(TimeFormat::formatHmsFromParts(7, 5), QStringLiteral("07:05:00"));
}

TEST(TimeFormat, FormatRangeFrench_OneOrBothSides) {
    EXPECT_EQ(TimeFormat::formatRangeFrench(text("08:00"), text("10:00:00")), QStringLiteral("08H00-10H00"));
    EXPECT_EQ(TimeFormat::formatRangeFrench(text("08:00"), std::nullopt), QStringLiteral("08H00"));
    // A blank side counts as absent, so the other one stands alone without a dash.
    EXPECT_EQ(TimeFormat::formatRangeFrench(text(""), text("9:0")), QStringLiteral("09H00"));
    EXPECT_EQ(TimeFormat::formatRangeFrench(std::nullopt, std::nullopt), QString());
}

TEST(TimeFormat, Compare_TimesByValueOtherwiseByText) {
    EXPECT_LT(TimeFormat::compare(text("09:00"), text("10:00")), 0);
    // By text "10:00" would come before "9:59:59", as '1' < '9'; the positive result shows that
    // the parsed times are compared.
    EXPECT_GT(TimeFormat::compare(text("10:00"), text("9:59:59")), 0);
    EXPECT_EQ(TimeFormat::compare(text("9:00"), text("09:00:00")), 0);
    // "abc" does not parse: the two texts are compared ("09:00" < "abc")
    EXPECT_LT(TimeFormat::compare(text("09:00"), text("abc")), 0);
    EXPECT_GT(TimeFormat::compare(text("abc"), std::nullopt), 0);
    // Absent and empty rank as equal, both below any other text such as "abc" above.
    EXPECT_EQ(TimeFormat::compare(std::nullopt, text("")), 0);
}

TEST(DateTimeFormat, FormatDate_DateOrTextOrEmpty) {
    EXPECT_EQ(DateTimeFormat::formatDate(text("2025-03-05")), QStringLiteral("05/03/2025"));
    EXPECT_EQ(DateTimeFormat::formatDate(text(" 2025-03-05 14:07:00 ")), QStringLiteral("05/03/2025"));
    EXPECT_EQ(DateTimeFormat::formatDate(text("  pas une date ")), QStringLiteral("pas une date"));
    // The text has the shape of a date but February has no 30th day, so it is returned as it came
    // and not rolled over into March.
    EXPECT_EQ(DateTimeFormat::formatDate(text("2025-02-30")), QStringLiteral("2025-02-30"));
    EXPECT_EQ(DateTimeFormat::formatDate(std::nullopt), QString());
    EXPECT_EQ(DateTimeFormat::formatDate(QDateTime()), QString());
}

TEST(DateTimeFormat, Format_ZoneOrOffset_ShownInLocalTime) {
    FixedZone zone;  // local time is UTC+1
    EXPECT_EQ(DateTimeFormat::format(text("2025-03-05T13:07:00.000000Z")), QStringLiteral("05/03/2025 14:07"));
    // 23:30 UTC is 00:30 in the fixed zone, so the day changes as well as the hour.
    EXPECT_EQ(DateTimeFormat::format(text("2025-03-05T23:30:00+00:00")), QStringLiteral("06/03/2025 00:30"));
    // Without a zone or offset the text is already local time and is not shifted; the seconds are
    // cut, not rounded, so 14:07:59 shows 14:07.
    EXPECT_EQ(DateTimeFormat::format(text("2025-03-05 14:07:59")), QStringLiteral("05/03/2025 14:07"));
    // 14:07 at two and a half hours behind UTC is 16:37 UTC, hence 17:37 local.
    EXPECT_EQ(DateTimeFormat::format(text("2025-03-05T14:07:00-0230")), QStringLiteral("05/03/2025 17:37"));
    EXPECT_EQ(DateTimeFormat::formatDate(text("2025-03-05T23:30:00Z")), QStringLiteral("06/03/2025"));
    EXPECT_EQ(DateTimeFormat::format(text("2025-03-05")), QStringLiteral("05/03/2025 00:00"));
    EXPECT_EQ(DateTimeFormat::format(QDateTime(QDate(2025, 3, 5), QTime(13, 7), Qt::UTC)),
              QStringLiteral("05/03/2025 14:07"));
    EXPECT_EQ(DateTimeFormat::format(text(" demain ")), QStringLiteral("demain"));
    EXPECT_EQ(DateTimeFormat::format(std::nullopt), QString());
}

class MoneyFormatTest : public ::testing::TestWithParam<MoneyCase> {};

TEST_P(MoneyFormatTest, Format_Amount_FrenchText) {
    const auto& c = GetParam();
    EXPECT_EQ(MoneyFormat::format(c.amount), QString::fromUtf8(c.expected)) << c.amount;
}

INSTANTIATE_TEST_SUITE_P(
    Amounts, MoneyFormatTest,
    ::testing::Values(MoneyCase{0, "0"}, MoneyCase{100, "100"}, MoneyCase{999, "999"}, MoneyCase{1000, "1 000"},
                      MoneyCase{1500, "1 500"}, MoneyCase{123456, "123 456"}, MoneyCase{1000000, "1 000 000"},
                      MoneyCase{1234567.891, "1 234 567,89"}, MoneyCase{12.5, "12,5"}, MoneyCase{0.5, "0,5"},
                      MoneyCase{999.999, "1 000"}, MoneyCase{0.004, "0"}, MoneyCase{-3.1, "-3,1"},
                      MoneyCase{-1500, "-1 500"}, MoneyCase{-1234.56, "-1 234,56"}, MoneyCase{2.999999999999, "3"},
                      MoneyCase{12.125, "12,13"}, MoneyCase{0.125, "0,13"}, MoneyCase{1.005, "1"},
                      MoneyCase{10.10, "10,1"},
                      // rounds to nothing: no "-0"
                      MoneyCase{-0.004, "0"}, MoneyCase{-0.0, "0"}, MoneyCase{1e15, "1 000 000 000 000 000"}));

TEST(MoneyFormat, WithSymbol_TrimmedSymbolAfterASpace) {
    EXPECT_EQ(MoneyFormat::withSymbol(1500, QStringLiteral(" FC ")), QStringLiteral("1 500 FC"));
    // A symbol that is blank once trimmed must not leave a space after the amount.
    EXPECT_EQ(MoneyFormat::withSymbol(1500, QStringLiteral("  ")), QStringLiteral("1 500"));
    EXPECT_EQ(MoneyFormat::withSymbol(12.5, std::nullopt), QStringLiteral("12,5"));
    // plain spaces only, never the narrow no-break space of the French locale
    EXPECT_FALSE(MoneyFormat::withSymbol(1234567, QStringLiteral("$")).contains(QChar(0x202F)));
}
