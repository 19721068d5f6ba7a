/*
 * Checks the sums behind the student finance views without any widget: totals per currency, the
 * next tranche to pay, and the key and label of a currency. Each test writes the student's data as
 * JSON and reads it into a context model, so the forms a field may take (number or text, id or
 * object) are tested along with the arithmetic. Totals are mostly compared as the formatted text
 * the user reads. The tests share no state, and where a due date matters, the day is passed in so
 * that the result does not depend on the clock.
 */
#include "features/fees/presentation/utils/student_payment_stats_helper.h"

#include "core/utils/json_parse.h"

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Reads the JSON through the model, as the views' tests do, and expects a valid object.
StudentPaymentContextModel context(const QByteArray& json) {
    return StudentPaymentContextModel::fromJson(JsonText::parse(json)->as_object());
}

}  // namespace

TEST(StudentPaymentStatsHelper, Compute_PerCurrencySortedByKey_PaymentsMatchedToTheirTranche) {
    // Given: two tranches in francs (one half paid), one in dollars found by its currency_id, and
    // a payment of a tranche that is not the student's.
    const StudentPaymentContextModel c = context(R"({
        "currencies":[{"id":2,"code":"USD","symbol":"$"}],
        "installments":[
          {"id":11,"amount":"100000","payment_installment":{"title":"Tranche 1","currency":{"uuid":"a-fc","symbol":"FC"}}},
          {"id":12,"amount":100000,"payment_installment":{"title":"Tranche 2","currency":{"uuid":"a-fc","symbol":"FC"}}},
          {"id":13,"amount":25.5,"payment_installment":{"title":"Uniforme","currency_id":"2"}}],
        "payments":[{"amount":"50000","class_installment_id":12},{"amount":999,"class_installment_id":77}]})");

    // When
    const StudentPaymentCurrencyTotals totals = StudentPaymentStatsHelper::compute(c);

    // Then: "id:2" sorts before "uuid:a-fc", whatever the labels.
    EXPECT_EQ(totals.formatTotalToPay(), QStringLiteral("25,5 $ · 200 000 FC"));
    // The 999 paid on tranche 77 is in no total, as no tranche here has that id. The dollars stay
    // listed with 0, so the three texts show the same currencies in the same order.
    EXPECT_EQ(totals.formatTotalPaid(), QStringLiteral("0 $ · 50 000 FC"));
    EXPECT_EQ(totals.formatRemainingToPay(), QStringLiteral("25,5 $ · 150 000 FC"));
    // The tranche names its currency as the text "2" and the list has the number 2; they match,
    // and the key is built from the currency found.
    EXPECT_EQ(totals.labelByCurrency.value(QStringLiteral("id:2")), QStringLiteral("$"));
}

// One tranche or none per case, so each expected text comes from a single rule.
TEST(StudentPaymentStatsHelper, Compute_EdgeCases) {
    struct Case {
        const char* name;
        QByteArray json;
        QString toPay, paid, remaining;
    };
    // When overpaid, paid still shows the full 15 while the remainder stops at 0, so the amounts
    // need not add up. "12,5" with a comma is not read as a number and counts as 0. Identifiers
    // match whatever their case, and blanks around them are ignored: " c-1 " finds "C-1". That
    // currency has neither symbol nor code, so its title becomes the label.
    const Case cases[] = {
        {"no tranches", "{}", "0", "0", "0"},
        {"amounts all 0", R"({"installments":[{"id":1,"amount":0,"payment_installment":{"currency":{"code":"FC"}}}]})",
         "0 FC", "0 FC", "0 FC"},
        {"overpaid: the remainder is 0, not negative",
         R"({"installments":[{"id":1,"amount":10,"payment_installment":{"currency":{"code":"CDF"}}}],
             "payments":[{"amount":15,"class_installment_id":1}]})",
         "10 CDF", "15 CDF", "0 CDF"},
        {"unknown currency: amounts marked, never written in another's",
         R"({"installments":[{"id":1,"amount":1500,"payment_installment":{"currency_id":"inconnue"}}]})",
         "1 500 (devise inconnue)", "0 (devise inconnue)", "1 500 (devise inconnue)"},
        {"unreadable amount counts as 0", R"({"installments":[{"id":1,"amount":"12,5"}]})", "0 (devise inconnue)",
         "0 (devise inconnue)", "0 (devise inconnue)"},
        {"payment naming its tranche by UUID in capitals",
         R"({"installments":[{"uuid":"5f0c9a52-1b2c-4d3e-8f4a-0b1c2d3e4f5a","amount":10,
             "payment_installment":{"currency":{"code":"$"}}}],
             "payments":[{"amount":10,"class_installment_id":"5F0C9A52-1B2C-4D3E-8F4A-0B1C2D3E4F5A"}]})",
         "10 $", "10 $", "0 $"},
        {"currency found by the uuid of a currency_id object",
         R"({"currencies":[{"id":8,"uuid":"C-2"},{"id":7,"uuid":"C-1","title":"Franc"}],
             "installments":[{"id":1,"amount":5,"payment_installment":{"currency_id":{"uuid":" c-1 "}}}]})",
         "5 Franc", "0 Franc", "5 Franc"},
    };
    for (const Case& c : cases) {
        const StudentPaymentCurrencyTotals totals = StudentPaymentStatsHelper::compute(context(c.json));
        EXPECT_EQ(totals.formatTotalToPay(), c.toPay) << c.name;
        EXPECT_EQ(totals.formatTotalPaid(), c.paid) << c.name;
        EXPECT_EQ(totals.formatRemainingToPay(), c.remaining) << c.name;
    }
    // A tranche that does not read as a class installment fails the computation.
    EXPECT_THROW(StudentPaymentStatsHelper::compute(context(R"({"installments":[{"id":1,"level":"6e"}]})")),
                 std::invalid_argument);
    // nextDue() reads the tranches just as strictly: an array where an object belongs makes it
    // throw instead of skipping the tranche.
    EXPECT_THROW(StudentPaymentStatsHelper::nextDue(context(R"({"installments":[{"payment_installment":[1]}]})")),
                 std::invalid_argument);
}

TEST(StudentPaymentStatsHelper, Currency_KeyAndLabelRules) {
    auto map = [](const char* json) { return std::optional<JsonObject>(JsonText::parse(QByteArray(json))->as_object()); };
    // A fixed key stands for "no currency", so such amounts form a group of their own and are not
    // added to a real currency.
    EXPECT_EQ(StudentPaymentStatsHelper::currencyKey(std::nullopt), QStringLiteral("_unknown"));
    // The key takes the first usable of uuid, id and code. The blank uuid is passed over and the
    // id wins over the code.
    EXPECT_EQ(StudentPaymentStatsHelper::currencyKey(map(R"({"uuid":" ","id":3,"code":"CDF"})")), QStringLiteral("id:3"));
    EXPECT_EQ(StudentPaymentStatsHelper::currencyKey(map(R"({"code":"CDF"})")), QStringLiteral("code:CDF"));
    // A title is good enough for a label but not for a key, so two currencies known only by title
    // share the unknown key.
    EXPECT_EQ(StudentPaymentStatsHelper::currencyKey(map(R"({"title":"Franc"})")), QStringLiteral("_unknown"));
    // The label has its own order: symbol, then code, then title, with empty ones skipped.
    EXPECT_EQ(StudentPaymentStatsHelper::currencyLabel(map(R"({"symbol":"","code":"CDF","title":"Franc"})")),
              QStringLiteral("CDF"));
    EXPECT_EQ(StudentPaymentStatsHelper::currencyLabel(map(R"({"symbol":5})")), QStringLiteral("5"));
    EXPECT_EQ(StudentPaymentStatsHelper::currencyLabel(std::nullopt), QString());
}

// Runs each case against 10 March 2025.
TEST(StudentPaymentStatsHelper, NextDue_OverdueFirstThenEarliest) {
    const QDate today(2025, 3, 10);
    // No title means that no tranche is expected at all; an empty title means that one is
    // expected, with a blank name.
    struct Case {
        const char* name;
        QByteArray installments;
        QByteArray payments;
        std::optional<QString> title;
        bool overdue;
    };
    // Overdue tranches come first, and within each group the earliest date wins, undated ones
    // last. An end date of "2025-03" gives no full date, yet counts as overdue and loses only to
    // the dated one. On equal dates the first in the list stays. Up to 0.005 left counts as
    // settled: 10.005 - 10 gives nothing due. Without a payment installment the tranche's own end
    // date is used and the title falls back to "Échéance", while a title that is present but blank
    // is left empty.
    const Case cases[] = {
        {"two overdue: the earlier end date",
         R"([{"id":1,"amount":10,"payment_installment":{"title":"B","end_date":"2025-02-20"}},
             {"id":2,"amount":10,"payment_installment":{"title":"A","end_date":"2025-01-15"}}])",
         "[]", QStringLiteral("A"), true},
        {"an overdue one beats a later one not overdue",
         R"([{"id":1,"amount":10,"payment_installment":{"title":"Futur","end_date":"2025-04-01"}},
             {"id":2,"amount":10,"payment_installment":{"title":"Retard","end_date":"2025-03-01"}}])",
         "[]", QStringLiteral("Retard"), true},
        {"an overdue one without a date loses to an overdue one with a date",
         R"([{"id":1,"amount":10,"payment_installment":{"title":"Sans date","end_date":"2025-03"}},
             {"id":2,"amount":10,"payment_installment":{"title":"Daté","end_date":"2025-03-01"}}])",
         "[]", QStringLiteral("Daté"), true},
        {"not overdue: the earliest date, undated last",
         R"([{"id":1,"amount":10,"payment_installment":{"title":"Sans date"}},
             {"id":2,"amount":10,"payment_installment":{"title":"Mai","end_date":"2025-05-01"}},
             {"id":3,"amount":10,"payment_installment":{"title":"Avril","end_date":"2025-04-01T00:00:00Z"}}])",
         "[]", QStringLiteral("Avril"), false},
        {"ties keep the first", R"([{"id":1,"amount":10,"payment_installment":{"title":"Un","end_date":"2025-04-01"}},
             {"id":2,"amount":10,"payment_installment":{"title":"Deux","end_date":"2025-04-01"}}])",
         "[]", QStringLiteral("Un"), false},
        {"due today is not overdue",
         R"([{"id":1,"amount":10,"payment_installment":{"title":"Aujourd'hui","end_date":"2025-03-10"}}])", "[]",
         QStringLiteral("Aujourd'hui"), false},
        {"0.005 left is settled", R"([{"id":1,"amount":10.005,"payment_installment":{"title":"X"}}])",
         R"([{"amount":10,"class_installment_id":1}])", std::nullopt, false},
        {"all paid", R"([{"id":1,"amount":10,"payment_installment":{"title":"X"}}])",
         R"([{"amount":10,"class_installment_id":1}])", std::nullopt, false},
        {"amount 0", R"([{"id":1,"amount":0,"payment_installment":{"title":"X"}}])", "[]", std::nullopt, false},
        {"no payment installment at all", R"([{"id":1,"amount":10,"end_date":"2025-01-01"}])", "[]",
         QStringLiteral("Échéance"), true},
        {"a blank title stays blank", R"([{"id":1,"amount":10,"payment_installment":{"title":"  "}}])", "[]",
         QString(), false},
    };
    for (const Case& c : cases) {
        // The two arrays are pasted into one object, so each must be a complete JSON array, "[]"
        // when empty.
        const auto due = StudentPaymentStatsHelper::nextDue(
            context(R"({"installments":)" + c.installments + R"(,"payments":)" + c.payments + "}"), today);
        if (!c.title) {
            EXPECT_FALSE(due) << c.name;
            // Moves on to the next case, as there is no result to look into below.
            continue;
        }
        ASSERT_TRUE(due) << c.name;
        EXPECT_EQ(due->title, *c.title) << c.name;
        EXPECT_EQ(due->isOverdue, c.overdue) << c.name;
    }
}

TEST(StudentPaymentStatsHelper, NextDue_RemainderWithCurrencyLabelAndDate) {
    // The payment names its tranche by an object holding the id, which is matched like a bare id:
    // 150 000 - 50 000 leaves 100 000.
    const auto due = StudentPaymentStatsHelper::nextDue(
        context(R"({"installments":[{"id":1,"amount":"150000","payment_installment":{"title":" Tranche 2 ",
            "end_date":"2025-04-30T00:00:00Z","currency":{"code":"CDF","symbol":"FC"}}}],
            "payments":[{"amount":50000,"class_installment_id":{"id":1}}]})"),
        QDate(2025, 3, 10));
    ASSERT_TRUE(due);
    EXPECT_EQ(due->title, QStringLiteral("Tranche 2"));
    EXPECT_EQ(due->amountLabel, QStringLiteral("100 000 FC"));
    // The day is taken as written in the text, whatever the local time zone.
    EXPECT_EQ(due->dueDate, QDate(2025, 4, 30));
    EXPECT_FALSE(due->isOverdue);
    // A student without tranches has nothing due.
    EXPECT_FALSE(StudentPaymentStatsHelper::nextDue(context("{}")));
}

TEST(StudentPaymentStatsHelper, Compute_ManySmallPaymentsSettleExactly) {
    // Given: a tranche of 0,30 $ paid as 0,10 + 0,20 (0.1 + 0.2 is not 0.3 in binary reals).
    const StudentPaymentContextModel c = context(R"({
        "installments":[{"id":1,"amount":"0.30","payment_installment":{"currency":{"code":"USD","symbol":"$"}}}],
        "payments":[{"amount":0.1,"class_installment_id":1},{"amount":0.2,"class_installment_id":1}]})");

    // When
    const StudentPaymentCurrencyTotals totals = StudentPaymentStatsHelper::compute(c);

    // Then: nothing is left and the tranche is not "due" by a rounding crumb.
    EXPECT_EQ(totals.remainingByCurrency.value(QStringLiteral("code:USD")), 0.0);
    // An exact comparison on purpose: added as plain doubles, 0.1 + 0.2 gives 0.30000000000000004
    // and would fail. It also proves that the key exists, which the check for 0.0 cannot, as
    // value() gives 0.0 for a missing key too.
    EXPECT_EQ(totals.paidByCurrency.value(QStringLiteral("code:USD")), 0.3);
    EXPECT_EQ(StudentPaymentStatsHelper::nextDue(c), std::nullopt);
}
