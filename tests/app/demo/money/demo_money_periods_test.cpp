// The finance page against the demo back end follows the period chosen: for each of two months
// picked as a range, every total of the dashboard, the transfers listed and the cash flow's totals
// are the sums of that month's movements, as the server holds them (read without a period and
// summed here by the day each movement is dated).
#include "support/demo_walk_parts.h"
#include "support/app_run.h"
#include "support/demo_menu_walk.h"
#include "support/demo_page_walk.h"
#include "support/demo_server_process.h"
#include "support/test_support.h"

#include "core/network/api_client.h"
#include "core/network/api_endpoints.h"
#include "core/storage/token_storage.h"
#include "core/utils/json_parse.h"
#include "core/utils/money_cents.h"
#include "core/utils/money_format.h"
#include "features/treasury/presentation/pages/financial_treasury_page.h"
#include "features/treasury/data/models/treasury_models.h"
#include "features/treasury/presentation/widgets/treasury_dashboard_tab.h"
#include "features/treasury/presentation/widgets/treasury_period_filter_bar.h"
#include "shell/menu_id.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QMainWindow>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>

namespace {


// The day a movement is dated, as the server dates it: its own date, else its payment's, else
// when it was recorded.
QDate dayOf(const JsonObject& row) {
    // The first non-empty key decides, even if its text is no date: the result is then an invalid
    // day and the later keys are not tried. Ten characters are kept, so "2024-05-31T22:10:00"
    // gives 31 May, with no time zone conversion.
    for (const char* key : {"date", "payment_date", "created_at"})
        if (const std::optional<QString> when = JsonParse::asText(row, key); when && !when->isEmpty())
            return QDate::fromString(when->left(10), Qt::ISODate);
    // An invalid day, which Month::contains refuses, so an undated row enters no sum.
    return {};
}

// Sums are kept in whole cents so that they can be compared exactly. A missing or unreadable
// amount counts as 0.
qint64 centsOf(const JsonObject& row) {
    const std::optional<QString> text = JsonParse::asText(row, "amount");
    const std::optional<MoneyCents> cents = text ? MoneyCents::fromServerText(*text) : std::nullopt;
    return cents ? cents->cents() : 0;
}

// Uses the app's own rule for an approved status; a missing status is passed to it as an empty
// text.
bool approved(const JsonObject& row) { return treasuryStatusIsApproved(JsonParse::asText(row, "status").value_or(QString())); }

// Reads the rows under "data" in the answer. Anything but an array there gives an empty list, and
// entries that are not objects are skipped.
QList<JsonObject> rowsOf(const ApiResponse& answer) {
    QList<JsonObject> out;
    const Json& data = JsonParse::field(JsonParse::asObjectMap(answer.data), "data");
    if (const JsonArray* rows = data.if_array())
        for (const Json& row : *rows)
            if (const JsonObject* o = row.if_object()) out << *o;
    return out;
}

// Both ends are included, and an invalid day belongs to no month.
struct Month {
    QDate first, last;
    bool contains(const QDate& day) const { return day.isValid() && day >= first && day <= last; }
};

class DemoMoneyPeriodsTest : public ::testing::Test, protected DemoWalkParts {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start()) << server.output().toStdString();
        AppRun::begin(server.baseUrl());
    }
    void TearDown() override { AppRun::end(window); }

    FinancialTreasuryPage* openTreasury() {
        // Gives null when the sidebar has no treasury entry or when it opens another kind of page.
        for (const MenuEntry& entry : walk.entries(MenuSurface::sidebar))
            if (entry.menuIndex == MenuIds::index(MenuId::treasury)) {
                auto* page = qobject_cast<FinancialTreasuryPage*>(walk.open(entry));
                // The result of this wait is not checked: after 30 seconds the page is returned as
                // it is, so the caller asserts on what it needs from it.
                if (page) TestSupport::waitUntil([&] { return !page->isBusy() && page->dashboard(); }, 30'000);
                return page;
            }
        return nullptr;
    }

    // The whole list of a route of the section, without a period.
    QList<JsonObject> all(const QString& path, const ApiQuery& query) {
        return rowsOf(TestSupport::await(ApiClient().get(path, query)));
    }
};

TEST_F(DemoMoneyPeriodsTest, TwoMonthsPicked_EveryTotalTransferAndFlowIsThatMonthsSum) {
    ASSERT_TRUE(pages.signIn(DemoAccounts::of(DemoAccount::Role::administrator)));
    FinancialTreasuryPage* page = openTreasury();
    ASSERT_TRUE(page && page->context() && page->currencyUuid()) << ScreenState::describe().toStdString();
    // Read after the sign-in and the opening of the page; the routes below are built from it.
    const QString section = TokenStorage::degreeSchoolUuid().value_or(QString());
    ASSERT_FALSE(section.isEmpty());
    const QString currency = *page->currencyUuid();
    const QString registerId = page->context()->cashRegisterId().value_or(QString());
    ASSERT_FALSE(registerId.isEmpty());

    // Two scopes are needed: the dashboard's totals are compared with the register's movements,
    // the cash flow's with those of the whole section.
    const ApiQuery ofRegister{{QStringLiteral("currency_id"), currency}, {QStringLiteral("cash_register_id"), registerId}};
    const ApiQuery ofSection{{QStringLiteral("currency_id"), currency}};
    const QList<JsonObject> cashIns = all(ApiEndpoints::cashInsByDegreeSchool(section), ofRegister);
    const QList<JsonObject> cashOuts = all(ApiEndpoints::cashOutsByDegreeSchool(section), ofRegister);
    const QList<JsonObject> sectionIns = all(ApiEndpoints::cashInsByDegreeSchool(section), ofSection);
    const QList<JsonObject> sectionOuts = all(ApiEndpoints::cashOutsByDegreeSchool(section), ofSection);
    const QList<JsonObject> transfers =
        all(ApiEndpoints::treasuryTransfers(), ApiQuery{{QStringLiteral("degree_school_id"), section},
                                                        {QStringLiteral("cash_register_id"), registerId}});

    // The two latest months with approved money in and out of the register.
    QSet<QDate> withIns, withOuts;
    // Each day is brought back to the first of its month, so that 14 March and 30 March give the
    // same entry and the two sets can be intersected by month.
    for (const JsonObject& r : cashIns)
        if (approved(r) && dayOf(r).isValid()) withIns.insert(QDate(dayOf(r).year(), dayOf(r).month(), 1));
    for (const JsonObject& r : cashOuts)
        if (approved(r) && dayOf(r).isValid()) withOuts.insert(QDate(dayOf(r).year(), dayOf(r).month(), 1));
    // A set has no order, hence the sort, latest first: months[0] is the most recent month.
    QList<QDate> months = (withIns & withOuts).values();
    std::sort(months.begin(), months.end(), std::greater<>());
    ASSERT_GE(months.size(), 2) << "le jeu de démonstration n'a pas deux mois de mouvements";

    // The second round starts from a page already showing a range, so it also checks that the
    // earlier month's figures are replaced.
    for (const QDate& start : {months[0], months[1]}) {
        // One month on, less a day, gives the last day whatever the month's length: 1 February
        // leads to 1 March, then 28 or 29 February. For the current month the end is today, so on
        // 10 March the range is 1 to 10 March and later movements are left out of the sums.
        const Month month{start, std::min(start.addMonths(1).addDays(-1), QDate::currentDate())};
        const std::string where = start.toString(QStringLiteral("MM/yyyy")).toStdString();
        qint64 students = 0, others = 0, out = 0, flowIn = 0, flowOut = 0;
        // The conditional picks which of the two sums receives the amount; a row with no entry
        // type goes to the others.
        for (const JsonObject& r : cashIns)
            if (approved(r) && month.contains(dayOf(r)))
                (JsonParse::asText(r, "entry_type") == QStringLiteral("student_payment") ? students : others) += centsOf(r);
        // Outs that carry a treasury account are left out of the dashboard's total, whereas the
        // section's sum below keeps them.
        for (const JsonObject& r : cashOuts)
            if (approved(r) && month.contains(dayOf(r)) && JsonParse::asText(r, "treasury_account_id").value_or("").isEmpty())
                out += centsOf(r);
        for (const JsonObject& r : sectionIns)
            if (approved(r) && month.contains(dayOf(r))) flowIn += centsOf(r);
        for (const JsonObject& r : sectionOuts)
            if (approved(r) && month.contains(dayOf(r))) flowOut += centsOf(r);
        // Transfers are matched by uuid, whatever their order, and without a test of their status,
        // unlike the movements above.
        QSet<QString> transfersOfMonth;
        for (const JsonObject& r : transfers)
            if (month.contains(dayOf(r))) transfersOfMonth.insert(JsonParse::asText(r, "uuid").value_or(QString()));

        // The user picks "Intervalle" with the month as its range.
        auto* bar = page->findChild<TreasuryPeriodFilterBar*>();
        // The bar's callback is called directly, so it must be set; an empty one would throw.
        ASSERT_TRUE(bar && bar->onChanged);
        // Starts from the current selection, so that only the granularity and the two dates
        // change.
        TreasuryPeriodSelection range = bar->selection();
        range.granularity = TreasuryPeriodGranularity::custom;
        range.customFrom = month.first;
        range.customTo = month.last;
        bar->onChanged(range);
        ASSERT_TRUE(TestSupport::waitUntil(
            [&] {
                // The start date is compared because the page may look idle with the previous
                // range still loaded. The cash flow has its own loading flag, so it is waited for
                // separately.
                return !page->isBusy() && page->dashboard() && page->period().customFrom == month.first &&
                       page->cashFlow() && !page->isCashFlowLoading();
            },
            30'000))
            << where;

        // Taken again in each round, after the wait, since the page has loaded another period by
        // then.
        const FinancialDashboardModel& dashboard = *page->dashboard();
        // An absent total reads as 0 and so agrees with a month that has no such movement.
        EXPECT_EQ(dashboard.totalStudentPayments.value_or(MoneyCents()).cents(), students) << where;
        EXPECT_EQ(dashboard.totalOtherCashIn.value_or(MoneyCents()).cents(), others) << where;
        EXPECT_EQ(dashboard.totalCashIn.value_or(MoneyCents()).cents(), students + others) << where;
        EXPECT_EQ(dashboard.totalCashOut.value_or(MoneyCents()).cents(), out) << where;
        // What the cards read is those figures.
        QMap<QString, QString> cards;
        // Indexed by label: a card that is missing gives an empty text below and fails the
        // comparison.
        for (const auto& [label, value] : page->dashboardView()->cardTexts()) cards.insert(label, value);
        const QString symbol = page->currencySymbol().value_or(QString());
        // The cents are turned back into units before formatting: 123450 becomes 1234.5.
        EXPECT_EQ(cards.value(QStringLiteral("Total entrées")),
                  MoneyFormat::withSymbol(double(students + others) / 100.0, symbol))
            << where;
        EXPECT_EQ(cards.value(QStringLiteral("Total sorties")), MoneyFormat::withSymbol(double(out) / 100.0, symbol))
            << where;

        QSet<QString> shownTransfers;
        for (const TreasuryTransferModel& t : page->transfers()) shownTransfers.insert(t.uuid.value_or(QString()));
        // Equal sets mean that no transfer of the month is missing and that none from another
        // month is listed.
        EXPECT_EQ(shownTransfers, transfersOfMonth) << where;

        const TreasuryCashFlowModel& flow = *page->cashFlow();
        // Compared with the section's sums, not the register's, as the cash flow covers more than
        // the one register.
        EXPECT_EQ(flow.inflows.total.value_or(MoneyCents()).cents(), flowIn) << where;
        EXPECT_EQ(flow.outflows.total.value_or(MoneyCents()).cents(), flowOut) << where;

    }
}

}  // namespace
