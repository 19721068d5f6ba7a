// The treasury records as the server sends them: statuses, categories, transfer ends and
// directions, balances per currency, and amounts that are read as what they say, never as 0.
#include "features/treasury/data/models/treasury_models.h"

#include "core/utils/json.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <QList>

#include <optional>
#include <utility>

namespace {

// The parsed value is dereferenced without a check, so the literal must be valid JSON with an
// object at its top; as_object throws for an array or a scalar. The object is returned by value
// and so outlives the parsed temporary.
JsonObject obj(const char* json) { return JsonText::parse(QByteArray(json))->as_object(); }
// Turns an amount into its cents but keeps a missing one as nullopt, so a test can tell an
// unreadable amount from a real 0. Comparing the result with a plain number also fails when the
// amount is none, which spares the callers a separate has-value check.
std::optional<qint64> cents(const TreasuryAmount& a) { return a ? std::optional<qint64>(a->cents()) : std::nullopt; }

// Every status goes through all three predicates, so a row also proves which groups it does not
// belong to; "open" belongs to none of them. The first two rows set the limit of the normalising:
// case, outer blanks and an inner blank are tolerated, but a hyphen in the place of that blank is
// not.
TEST(TreasuryStatus, NormalisedKeyDecidesEveryTest) {
    struct Case {
        QString status;
        bool pending, approved, rejected;
    };
    const QList<Case> cases{
        {QStringLiteral(" Pending Validation "), true, false, false},
        {QStringLiteral("pending-validation"), false, false, false},
        {QStringLiteral("PENDING"), true, false, false},
        {QStringLiteral("COMPLETED"), false, true, false},
        {QStringLiteral("approved"), false, true, false},
        {QStringLiteral("Rejected"), false, false, true},
        {QStringLiteral("open"), false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(treasuryStatusIsPending(c.status), c.pending) << c.status.toStdString();
        EXPECT_EQ(treasuryStatusIsApproved(c.status), c.approved) << c.status.toStdString();
        EXPECT_EQ(treasuryStatusIsRejected(c.status), c.rejected) << c.status.toStdString();
    }
    // A cash-in that comes without a status counts as pending, so it is not taken for approved
    // money.
    EXPECT_TRUE(CashInModel::fromJson(obj("{}")).isPending());
    EXPECT_TRUE(LoanModel::fromJson(obj(R"({"status":" Open"})")).isOpen());
}

// The order of the rules matters as soon as a record fits two of them: the first row is both a
// loan repayment and a student payment, and the source wins with "credit". Entry types are not all
// compared alike: "student_payment" needs its exact case, while " Transfert " matches despite its
// blanks and capital.
TEST(CashInModel, CategoryByFirstMatchingRule) {
    const QList<std::pair<const char*, const char*>> cases{
        {R"({"source":"loan_repayment:","entry_type":"student_payment"})", "credit"},
        {R"({"entry_type":"student_payment"})", "eleve"},
        {R"({"entry_type":"Student_Payment"})", "entree"},  // exact match only
        {R"({"entry_type":" Transfert "})", "transfert"},
        {R"({"entry_type":"other","title":"TRANSFERT depuis banque"})", "transfert"},
        {R"({"entry_type":"other","title":"transfer"})", "entree"},
        {R"({"source":"bank_transfer"})", "transfert"},
        {R"({"title":"Don"})", "entree"},
    };
    // The JSON text is streamed into the failure message, because the loop gives all rows the same
    // source line.
    for (const auto& [json, category] : cases)
        EXPECT_EQ(CashInModel::fromJson(obj(json)).inCategory(), category) << json;

    // The prefix alone is enough for the credit category, even with nothing after the colon. The
    // loan id is then an empty string, whereas "loan_repayment:42" yields "42".
    const CashInModel repayment = CashInModel::fromJson(obj(R"({"source":"loan_repayment:"})"));
    EXPECT_EQ(repayment.loanRepaymentLoanId(), QString(""));
    EXPECT_EQ(repayment.inCategoryLabel(), "Remboursement crédit");
    EXPECT_EQ(CashInModel::fromJson(obj(R"({"source":"loan_repayment:42"})")).loanRepaymentLoanId(), QString("42"));
    EXPECT_EQ(CashInModel::fromJson(obj(R"({"entry_type":"student_payment"})")).inCategoryLabel(), "Paiement élève");
}

// Ids are judged before titles, and the advance id before the loan id, so a record with both reads
// "avance". A payroll period id gives "paie" even when the withdrawal flag is false. Titles are
// the fallback and need more than a keyword: "Avance Kabila" is an advance but "avance" alone is
// "autre", and "crédit agent" after "Remise" does not make a credit. Capitals with accents must
// fold too, as in "PRÊT AGENT".
TEST(CashOutModel, CategoryByFirstMatchingRule) {
    const QList<std::pair<const char*, const char*>> cases{
        {R"({"employee_advance_id":"a1","loan_id":"l1"})", "avance"},
        {R"({"employee_loan_id":"e1"})", "pret"},
        {R"({"loan_id":"l1"})", "credit"},
        {R"({"payroll_period_id":"p1","is_payroll_withdrawal":false})", "paie"},
        {R"({"payroll_id":"p1"})", "paie"},
        {R"({"exit_type":"TRANSFER"})", "transfert"},
        {R"({"title":"Paiement avance sur salaire mars"})", "avance"},
        {R"({"title":"Avance Kabila"})", "avance"},
        {R"({"title":"avance"})", "autre"},
        {R"({"title":"PRÊT AGENT Mbuyi"})", "pret"},
        {R"({"title":"CRÉDIT AGENT Ilunga"})", "credit"},
        {R"({"title":"Remise crédit agent"})", "autre"},
        {R"({"title":"Transfert vers banque"})", "transfert"},
        {R"({"title":"Fournitures"})", "autre"},
    };
    for (const auto& [json, category] : cases)
        EXPECT_EQ(CashOutModel::fromJson(obj(json)).outCategory(), category) << json;

    // An empty account id reads as no id. Kept as an empty string, it would make the cash-out look
    // as if it were paid from a treasury account.
    const CashOutModel emptyAccount = CashOutModel::fromJson(obj(R"({"treasury_account_id":""})"));
    EXPECT_FALSE(emptyAccount.treasuryAccountId);
    EXPECT_FALSE(emptyAccount.isTreasuryAccountSource());
    // The payroll id by itself marks the record as a payroll withdrawal, without the explicit
    // flag.
    EXPECT_TRUE(CashOutModel::fromJson(obj(R"({"payroll_id":"p"})")).isPayrollWithdrawal);
    // The number 1 is not taken for true here.
    EXPECT_FALSE(CashOutModel::fromJson(obj(R"({"is_payroll_tranche":1})")).isPayrollTranche);
}

TEST(TreasuryTransferModel, EndsAndDirectionForEachType) {
    // An end left as {} must be absent from the model, not merely ignored by the test.
    struct Case {
        const char* json;
        std::optional<QString> srcRegister, srcAccount, dstRegister, dstAccount;
    };
    // The same field changes sides with the type: cash_register_id is the source in a
    // caisse_to_compte transfer and the destination in a compte_to_caisse one. That is why the
    // ends have to be read through the type. The last row has no flat register id, so "R9" comes
    // from the uuid of the nested register.
    const QList<Case> cases{
        {R"({"cash_register_id":"R1","treasury_account_id":"A1"})", "R1", {}, {}, "A1"},  // type absent
        {R"({"type":"caisse_to_caisse","cash_register_id":"R1","to_cash_register_id":"R2"})", "R1", {}, "R2", {}},
        {R"({"type":"compte_to_caisse","from_treasury_account_id":"A1","cash_register_id":"R1"})", {}, "A1", "R1", {}},
        {R"({"type":"compte_to_compte","from_treasury_account_id":"A1","treasury_account_id":"A2"})",
         {},
         "A1",
         {},
         "A2"},
        {R"({"type":"caisse_to_compte","cash_register":{"uuid":"R9"},"treasury_account_id":"A1"})", "R9", {}, {}, "A1"},
    };
    // All four ends are compared for each transfer, so an id that leaks to the wrong side fails
    // even if the right side is also filled.
    for (const Case& c : cases) {
        const TreasuryTransferModel t = TreasuryTransferModel::fromJson(obj(c.json));
        EXPECT_EQ(t.sourceRegisterId(), c.srcRegister) << c.json;
        EXPECT_EQ(t.sourceAccountId(), c.srcAccount) << c.json;
        EXPECT_EQ(t.destRegisterId(), c.dstRegister) << c.json;
        EXPECT_EQ(t.destAccountId(), c.dstAccount) << c.json;
    }

    // In the direction calls the account comes first and the register second. For this transfer
    // from A to B, register A sees an outflow, register B an inflow, and an unrelated account
    // neither.
    const TreasuryTransferModel ab = TreasuryTransferModel::fromJson(
        obj(R"({"type":"caisse_to_caisse","cash_register_id":"A","to_cash_register_id":"B"})"));
    EXPECT_TRUE(ab.isOutflowFor({}, QString("A")));
    EXPECT_TRUE(ab.isInflowFor({}, QString("B")));
    EXPECT_FALSE(ab.isInflowFor(QString("ACC"), {}));
    EXPECT_FALSE(ab.isOutflowFor(QString("ACC"), {}));
    EXPECT_FALSE(ab.isOutflowFor(QString("A"), QString("B")));  // the register judges alone
    // With no id given there is no direction. This transfer has no source account either, so a
    // bare comparison of two absent values would wrongly match.
    EXPECT_FALSE(ab.isOutflowFor({}, {}));
    // Neither register carries a name here, so both ends fall back to the generic word.
    EXPECT_EQ(ab.sourceName(), "Caisse");
    EXPECT_EQ(ab.destinationName(), "Caisse");

    // The empty validated_at must not win over transferred_at: the confirmation date is the first
    // one that holds text, here "2026-03-01".
    const TreasuryTransferModel named = TreasuryTransferModel::fromJson(obj(
        R"({"type":"compte_to_caisse","from_treasury_account":{"name":"Banque"},"cash_register":{"name":"Principale"},
            "validated_at":"","transferred_at":"2026-03-01"})"));
    EXPECT_EQ(named.sourceName(), "Banque");
    EXPECT_EQ(named.destinationName(), "Principale");
    EXPECT_EQ(named.confirmationAt(), QString("2026-03-01"));
    EXPECT_FALSE(named.hasUuid());
    EXPECT_EQ(treasuryTransferTypeLabel("compte_to_caisse"), "Compte → Caisse");
    // A type the app does not know reads as the default direction, never as its code.
    EXPECT_EQ(treasuryTransferTypeLabel("virement_special"), "Caisse → Compte");
}

TEST(TreasuryBalances, PerCurrencyForRegistersAndAccounts) {
    // The list mixes a stray number with two real entries, one as text with a grouping blank and a
    // decimal comma, the other as a number. "1 500,50" gives 150050 cents and 12.5 gives 1250.
    const CashRegisterModel reg = CashRegisterModel::fromJson(obj(
        R"({"uuid":"R1","balances":[5,{"currency_id":"FC","balance":"1 500,50"},{"currency_id":"USD","balance":12.5}]})"));
    EXPECT_EQ(reg.balances.size(), 2);  // the number is dropped
    EXPECT_EQ(cents(reg.balanceForCurrency(QString("FC"))), 150050);
    EXPECT_EQ(cents(reg.balanceForCurrency(QString("USD"))), 1250);
    // A currency the register does not hold, or an empty one, gives a real 0 and not a missing
    // amount.
    EXPECT_EQ(cents(reg.balanceForCurrency(QString("EUR"))), 0);
    EXPECT_EQ(cents(reg.balanceForCurrency(QString())), 0);
    // An object in place of the array gives an empty list here instead of an exception.
    EXPECT_TRUE(CashRegisterModel::fromJson(obj(R"({"balances":{"currency_id":"FC"}})")).balances.isEmpty());
    // Numbers do not switch these flags: 0 leaves the register active, and 1 does not make it
    // primary.
    EXPECT_TRUE(CashRegisterModel::fromJson(obj(R"({"is_active":0})")).isActive);
    EXPECT_FALSE(CashRegisterModel::fromJson(obj(R"({"is_primary":1})")).isPrimary);

    // The account has its own balance beside the list. Asking without a currency returns that one,
    // 250 or 25000 cents, and not the 10 listed for FC; asking for USD gives 0 and does not fall
    // back to the 250.
    const TreasuryAccountModel acc = TreasuryAccountModel::fromJson(obj(
        R"({"balance":"250","balances":[{"currency_id":"FC","balance":10}],"currency":{"symbol":"","code":"FC"}})"));
    EXPECT_EQ(cents(acc.balanceForCurrency(std::nullopt)), 25000);
    EXPECT_EQ(cents(acc.balanceForCurrency(QString("USD"))), 0);
    EXPECT_EQ(acc.currencyLabel(), "");  // an empty symbol is kept, the code is not used
    EXPECT_EQ(TreasuryAccountModel::fromJson(obj("{}")).currencyLabel(), "");
}

// Three outcomes must stay apart: a readable text gives its cents, an absent or null amount gives
// 0, and a text that is no usable number gives none. "1e300" belongs to the last group, since its
// cents would not fit in 64 bits.
TEST(TreasuryAmounts, ServerTextsReadAsTheirAmountUnreadableIsNone) {
    const QList<std::pair<const char*, std::optional<qint64>>> cases{
        {R"({"amount":" 12.5 "})", 1250},
        {R"({"amount":"1 500"})", 150000},  // grouping blank: not 0
        {R"({"amount":"12,5"})", 1250},     // decimal comma: not 0
        {R"({"amount":1500})", 150000},
        {R"({})", 0},
        {R"({"amount":null})", 0},
        {R"({"amount":"abc"})", std::nullopt},
        {R"({"amount":"1e300"})", std::nullopt},
    };
    for (const auto& [json, expected] : cases)
        EXPECT_EQ(cents(CashOutModel::fromJson(obj(json)).amount), expected) << json;
    // A missing amount is written as a dash without the currency, so it cannot be mistaken for a
    // zero balance.
    EXPECT_EQ(TreasuryRead::amountText(std::nullopt, "FC"), "—");
    // Thousands are grouped again on output, and the single decimal stays as it is, without
    // padding to two digits.
    EXPECT_EQ(TreasuryRead::amountText(MoneyCents::parse("1500,5"), "FC"), "1 500,5 FC");
}

// A missing agent and a null name both fall back to "Agent", but an empty name sent by the server
// is kept as it is.
TEST(LoanModel, AgentNameAndIdentity) {
    EXPECT_EQ(LoanModel::fromJson(obj("{}")).agentName(), "Agent");
    EXPECT_EQ(LoanModel::fromJson(obj(R"({"agent":{"name":null}})")).agentName(), "Agent");
    EXPECT_EQ(LoanModel::fromJson(obj(R"({"agent":{"name":""}})")).agentName(), "");
    // A loan known by its uuid alone still needs a numeric id other than 0; its route uses the
    // uuid. Without a uuid the route falls back to the id, which may arrive as text, such as "17".
    const LoanModel byUuid = LoanModel::fromJson(obj(R"({"uuid":"0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0"})"));
    EXPECT_EQ(byUuid.routeId(), "0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0");
    EXPECT_NE(byUuid.id, 0);
    EXPECT_EQ(LoanModel::fromJson(obj(R"({"id":"17"})")).routeId(), "17");
    EXPECT_EQ(LoanModel::fromJson(obj(R"({"creator":{"name":"  Awa "}})")).registeredByName(), QString("Awa"));
    // A name made of blanks is empty once trimmed, and so counts as no name.
    EXPECT_FALSE(LoanModel::fromJson(obj(R"({"creator":{"name":"  "}})")).registeredByName());
}

TEST(FinancialDashboardModel, DefaultsAndMisshapenAgents) {
    // Null is accepted as an empty list of agents, and the counters that are absent start at 0.
    const FinancialDashboardModel empty = FinancialDashboardModel::fromJson(obj(R"({"agents_with_credit":null})"));
    EXPECT_EQ(empty.pendingValidations.cashIns, 0);
    EXPECT_TRUE(empty.agentsWithCredit.isEmpty());
    // Covers the lenient readings together: a count sent as the text "3", a currency without a
    // symbol that falls back to its code, and an agent entry without a name.
    const FinancialDashboardModel d = FinancialDashboardModel::fromJson(
        obj(R"({"cash_balance":"1 000","pending_validations":{"cash_outs":"3"},"currency":{"code":"FC"},
                "agents_with_credit":[{"total_remaining":5.5,"loans_count":2}]})"));
    EXPECT_EQ(cents(d.cashBalance), 100000);
    EXPECT_EQ(d.pendingValidations.cashOuts, 3);
    EXPECT_EQ(d.currencySymbol(), "FC");
    // This has to be an ASSERT, because the lines after it index the first entry.
    ASSERT_EQ(d.agentsWithCredit.size(), 1);
    EXPECT_EQ(d.agentsWithCredit[0].agentName, "Agent");
    EXPECT_EQ(cents(d.agentsWithCredit[0].totalRemaining), 550);
    // A list of the wrong shape throws, unlike null. An object in its place and an entry that is
    // not an object are both refused.
    EXPECT_THROW(FinancialDashboardModel::fromJson(obj(R"({"agents_with_credit":{}})")), std::invalid_argument);
    EXPECT_THROW(FinancialDashboardModel::fromJson(obj(R"({"agents_with_credit":[1]})")), std::invalid_argument);
}

TEST(TreasuryCashFlowModel, SidesTotalsAndShapeErrors) {
    // Each side holds a key that belongs to the other one: cash_out 9 among the inflows and
    // student_payments 8 among the outflows. Both must be dropped, so they read 0 below, while the
    // keys in their proper place give 125050 and 300 cents. The numeric label 7 becomes text, and
    // the empty second point is still kept.
    const TreasuryCashFlowModel flow = TreasuryCashFlowModel::fromJson(obj(
        R"({"from":"2026-03-01","points":[{"label":7,"inflows":{"student_payments":"1250.5","cash_out":9},
            "outflows":{"cash_out":3,"student_payments":8}},{}]})"));
    ASSERT_EQ(flow.points.size(), 2);
    EXPECT_EQ(flow.points[0].label, "7");
    EXPECT_EQ(cents(flow.points[0].inflows.studentPayments), 125050);
    EXPECT_EQ(cents(flow.points[0].inflows.cashOut), 0);
    EXPECT_EQ(cents(flow.points[0].outflows.studentPayments), 0);
    EXPECT_EQ(cents(flow.points[0].outflows.cashOut), 300);
    EXPECT_EQ(flow.points[1].label, "");
    EXPECT_EQ(cents(flow.net), 0);  // no totals
    EXPECT_EQ(cents(flow.inflows.total), 0);

    // The totals come from the server's own object: net 6 is read as 600 cents although there are
    // no points to add up.
    const TreasuryCashFlowModel totals =
        TreasuryCashFlowModel::fromJson(obj(R"({"totals":{"inflows":{"total":10},"outflows":{"total":4},"net":6}})"));
    EXPECT_EQ(cents(totals.net), 600);
    EXPECT_EQ(cents(totals.outflows.total), 400);
    // A wrong shape is refused at each level: the points, a single point, one side of a point, and
    // one side of the totals.
    EXPECT_THROW(TreasuryCashFlowModel::fromJson(obj(R"({"points":{}})")), std::invalid_argument);
    EXPECT_THROW(TreasuryCashFlowModel::fromJson(obj(R"({"points":[3]})")), std::invalid_argument);
    EXPECT_THROW(TreasuryCashFlowModel::fromJson(obj(R"({"points":[{"inflows":[]}]})")), std::invalid_argument);
    EXPECT_THROW(TreasuryCashFlowModel::fromJson(obj(R"({"totals":{"outflows":"x"}})")), std::invalid_argument);
}

}  // namespace
