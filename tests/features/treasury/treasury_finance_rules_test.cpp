// The rules of the finance page on values: the context and its storage, the period's date
// window, the agents of the credit form, the rows' menus by right and record, totals exact to the
// cent, the cash-flow charts' plan and the payroll badge sum.
#include "features/treasury/presentation/utils/treasury_agent_utils.h"
#include "features/treasury/presentation/utils/treasury_context.h"
#include "features/treasury/presentation/utils/treasury_movement_rows.h"
#include "features/treasury/presentation/widgets/treasury_cash_flow_tab.h"
#include "features/treasury/presentation/widgets/treasury_context_selector.h"
#include "features/treasury/presentation/widgets/treasury_movement_list.h"
#include "features/treasury/presentation/widgets/treasury_period_filter_bar.h"

#include "shell/agent_permissions.h"
#include "shell/treasury_payroll_hooks.h"

#include "core/utils/json.h"
#include "core/utils/preferences.h"
#include "support/test_support.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QRandomGenerator>
#include <QTabBar>

namespace {

// Checks the finance page's rules on plain values: small builders turn literals and JSON into
// models, the row classes turn these into cards or list entries, and the tests compare the texts,
// menus and sums that come out. A shared row context fixes the rights, the register R1 and the
// current day, so the results do not depend on the clock. Each card's menu is flattened to one
// string, which lets tables of cases state rights and record on one line. The storage test
// redirects the preferences to a temporary file before it writes. The tab strip test is the one
// that shows a real widget, because it measures laid-out geometry.
JsonObject obj(const char* json) { return JsonText::parse(QByteArray(json))->as_object(); }

// The three flags are independent: active, taking student payments and primary. The tests set them
// against each other to find which one decides. Only the uuid is filled in as identifier, and it
// is the value expected back as the id of a selection.
CashRegisterModel reg(const char* uuid, const char* name, bool active, bool students, bool primary = false) {
    CashRegisterModel r;
    r.uuid = QString::fromLatin1(uuid);
    r.name = QString::fromLatin1(name);
    r.isActive = active;
    r.receivesStudentPayments = students;
    r.isPrimary = primary;
    return r;
}

// The default type "bank" is the one the selector writes as "Banque"; "mobile_money" gives "Mobile
// money".
TreasuryAccountModel account(const char* uuid, const char* name, const char* type = "bank") {
    TreasuryAccountModel a;
    a.uuid = QString::fromLatin1(uuid);
    a.name = QString::fromLatin1(name);
    a.type = QString::fromLatin1(type);
    return a;
}

// The flags are filled by position, so their order here must follow that of the fields: validate,
// manage, admin. The register R1 is the one the transfer records name, which decides their
// direction, and the fixed day decides which loans are overdue.
TreasuryRowContext ctx(bool validate, bool manage, bool admin) {
    TreasuryRowContext c;
    c.flags = {validate, manage, admin};
    c.registerId = QStringLiteral("R1");
    c.currencyLabel = QStringLiteral("FC");
    c.today = QDate(2026, 3, 15);
    return c;
}

// What a row offers: its menu entries, else its hint in brackets, else nothing.
QString offered(const TreasuryMovementCardData& card) {
    // The order keeps three outcomes apart: "-" for no menu at all, "[hint]" for a menu without
    // entries, and "a,b" for the entries in their order. A menu with neither entries nor hint
    // would read "[]", so a lost hint still fails a comparison.
    if (!card.showMenu()) return QStringLiteral("-");
    const QStringList values = card.menuValues();
    if (values.isEmpty()) return QStringLiteral("[") + card.unavailableHint.value_or(QString()) + u']';
    return values.join(u',');
}

}  // namespace

// The choice by default is tested first, then the resolution of a stored selection against the
// registers and accounts now listed.
TEST(TreasuryContext, PrincipalRegisterIsTheActiveOneTakingStudentPayments) {
    // A carries the primary flag and comes first, yet B is chosen because it takes student
    // payments: the primary flag does not decide.
    const QList<CashRegisterModel> ab{reg("A", "A", true, false, true), reg("B", "B", true, true)};
    EXPECT_EQ(TreasuryContextSelection::principalCashRegister(ab)->id, QStringLiteral("B"));
    // When no active register takes student payments, the first active one is used, here A.
    const QList<CashRegisterModel> none{reg("A", "A", true, false), reg("B", "B", true, false)};
    EXPECT_EQ(TreasuryContextSelection::principalCashRegister(none)->id, QStringLiteral("A"));
    // Being active comes before taking student payments: X takes them but is inactive, so Y is
    // chosen.
    const QList<CashRegisterModel> inactive{reg("X", "X", false, true), reg("Y", "Y", true, false)};
    EXPECT_EQ(TreasuryContextSelection::principalCashRegister(inactive)->id, QStringLiteral("Y"));
    // With inactive registers only there is no principal register, so a caller must be ready for
    // an empty result.
    EXPECT_FALSE(TreasuryContextSelection::principalCashRegister({reg("X", "X", false, true)}));

    // A stored register still listed wins, inactive or not, with its current name; a vanished one
    // falls back to the principal register; an account is never chosen by default.
    const QList<CashRegisterModel> regs{reg("A", "Caisse A", false, false), reg("B", "Caisse B", true, true)};
    // An account is listed in each resolution below, so the results that give B also show that it
    // is not picked as a fallback.
    const QList<TreasuryAccountModel> accounts{account("K", "Banque")};
    // The stored label is out of date on purpose: the result must read "Caisse A", taken from the
    // list, and not "ancien".
    TreasuryContextSelection stored{TreasuryContextKind::cashRegister, QStringLiteral("A"), QStringLiteral("ancien")};
    EXPECT_EQ(TreasuryContextSelection::resolve(stored, regs, accounts)->label, QStringLiteral("Caisse A"));
    stored.id = QStringLiteral("gone");
    EXPECT_EQ(TreasuryContextSelection::resolve(stored, regs, accounts)->id, QStringLiteral("B"));
    // A stored account that is still listed is kept as an account, although registers are
    // available too.
    const TreasuryContextSelection acc{TreasuryContextKind::treasuryAccount, QStringLiteral("K"), {}};
    EXPECT_TRUE(TreasuryContextSelection::resolve(acc, regs, accounts)->isAccount());
    // With nothing stored, the result is the same principal register as for a vanished one.
    EXPECT_EQ(TreasuryContextSelection::resolve(std::nullopt, regs, accounts)->id, QStringLiteral("B"));
}

// Save and load are checked as a round trip, then the stored values are damaged one at a time to
// show what load refuses.
TEST(TreasuryContext, StorageKeysPerSection_OnlyKnownKindsWithAnIdLoad) {
    // The preferences are one shared instance, so the file must be set before the first save;
    // otherwise the test would write to whatever file was in use.
    Preferences::instance().setFilePath(TestSupport::tempDir() + QStringLiteral("/prefs.ini"));
    // The section id holds a slash, which must reach the key unchanged.
    const QString section = QStringLiteral("9b2f/4c1e");
    EXPECT_TRUE(TreasuryContextStorage::save(
        section, {TreasuryContextKind::treasuryAccount, QStringLiteral("K1"), QStringLiteral("Banque")}));
    // The key and the value are spelled out here rather than built with kindKey, because they are
    // what is stored on disk. Changing either would make selections already saved unreadable, and
    // this line would fail.
    EXPECT_EQ(Preferences::instance().getString(QStringLiteral("treasury_ctx_kind_v2_9b2f/4c1e")),
              QStringLiteral("treasury_account"));
    // The label is stored along with kind and id, so a loaded selection has a name to show before
    // it is resolved against the lists.
    const std::optional<TreasuryContextSelection> loaded = TreasuryContextStorage::load(section);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->isAccount());
    EXPECT_EQ(loaded->label, QStringLiteral("Banque"));

    // The kind is valid here and only the id is empty, so the refusal can come from nothing but
    // the id.
    Preferences::instance().setString(TreasuryContextStorage::kindKey(section), QStringLiteral("cash_register"));
    Preferences::instance().setString(TreasuryContextStorage::idKey(section), QString());
    EXPECT_FALSE(TreasuryContextStorage::load(section));
    // Now the id is filled and the kind is a word load does not know. It gives nothing rather than
    // guessing a register.
    Preferences::instance().setString(TreasuryContextStorage::kindKey(section), QStringLiteral("caisse"));
    Preferences::instance().setString(TreasuryContextStorage::idKey(section), QStringLiteral("X"));
    EXPECT_FALSE(TreasuryContextStorage::load(section));
    // A section never saved loads nothing, even though another section has values: the keys do not
    // overlap.
    EXPECT_FALSE(TreasuryContextStorage::load(QStringLiteral("autre")));
}

// The window ends on the given day, and its start depends on the granularity. The day is passed
// in, so the expected dates are constant.
TEST(TreasuryPeriod, ListWindowOnTheFifteenthOfMarch2026) {
    const QDate today(2026, 3, 15);
    struct Case {
        TreasuryPeriodGranularity g;
        const char* from;
    };
    // The current unit counts as one of the window's units. Days go back 29, from 15 March to 14
    // February, which makes 30 days with both ends. Weeks go back 77 days, eleven weeks, to 28
    // December. Months go back eleven and start on the 1st, in April 2025. Years go back four and
    // start on 1 January 2022.
    for (const Case& c :
         {Case{TreasuryPeriodGranularity::day, "2026-02-14"}, Case{TreasuryPeriodGranularity::week, "2025-12-28"},
          Case{TreasuryPeriodGranularity::month, "2025-04-01"}, Case{TreasuryPeriodGranularity::year, "2022-01-01"}}) {
        const auto [from, to] = TreasuryPeriodSelection{c.g, {}, {}}.listDateRange(today);
        EXPECT_EQ(from, QString::fromLatin1(c.from)) << TreasuryPeriodSelection::apiValue(c.g).toStdString();
        EXPECT_EQ(to, QStringLiteral("2026-03-15"));
    }
    // January counts back into the year before.
    EXPECT_EQ(TreasuryPeriodSelection{}.listDateRange(QDate(2026, 1, 10)).first, QStringLiteral("2025-02-01"));
    // A custom range needs both ends; it survives a switch to another granularity.
    TreasuryPeriodSelection custom{TreasuryPeriodGranularity::custom, QDate(2026, 1, 1), {}};
    // Only the start is set here, so the window is empty: a half-filled range must not filter the
    // list.
    EXPECT_FALSE(custom.listDateRange(today).first);
    EXPECT_EQ(TreasuryPeriodFilterBar::rangeText(custom), QString());
    // The empty second argument means "keep the start already set", not "clear it": the text below
    // still begins with 01/01/26. The text is written day first, so 01/02/26 is 1 February.
    custom = custom.copyWith(TreasuryPeriodGranularity::custom, std::nullopt, QDate(2026, 2, 1));
    EXPECT_EQ(custom.listDateRange(today).second, QStringLiteral("2026-02-01"));
    EXPECT_EQ(TreasuryPeriodFilterBar::rangeText(custom), QStringLiteral("01/01/26 — 01/02/26"));
    const TreasuryPeriodSelection month = custom.copyWith(TreasuryPeriodGranularity::month);
    EXPECT_EQ(month.customFrom, QDate(2026, 1, 1));
    // The dates are still held, but no range text is shown while the granularity is not custom.
    EXPECT_EQ(TreasuryPeriodFilterBar::rangeText(month), QString());
}

// Each item's value carries its kind as a prefix, "r:" or "a:", before the uuid. This lets
// registers and accounts share one list, and selectionFor reads the kind back from it.
TEST(TreasuryContextSelector, ItemsRegistersThenAccounts) {
    // The flags are crossed on purpose. "Centrale" is inactive and not flagged primary but takes
    // student payments, and gets the "(principale)" mark; "Annexe" is active and flagged primary,
    // and gets none. An inactive register is still listed.
    const QList<TreasuryContextSelector::Item> items =
        TreasuryContextSelector::items({reg("A", "Centrale", false, true), reg("B", "Annexe", true, false, true)},
                                       {account("K", "Rawbank"), account("M", "M-Pesa", "mobile_money")});
    QStringList texts;
    for (const auto& i : items) texts << i.value + u'=' + i.text;
    EXPECT_EQ(texts,
              (QStringList{QStringLiteral("r:A=Caisse · Centrale (principale)"), QStringLiteral("r:B=Caisse · Annexe"),
                           QStringLiteral("a:K=Banque · Rawbank"), QStringLiteral("a:M=Mobile money · M-Pesa")}));
    // An account id that is not in the list still gives a selection, with the general label
    // "Compte", while an unknown prefix gives none.
    EXPECT_EQ(TreasuryContextSelector::selectionFor(QStringLiteral("a:zz"), {}, {})->label, QStringLiteral("Compte"));
    EXPECT_FALSE(TreasuryContextSelector::selectionFor(QStringLiteral("x:zz"), {}, {}));
}

// The records cover the shapes an assignment may have: a nested user with a uuid or a numeric id,
// a bare user_id, and no identity at all.
TEST(TreasuryAgentUtils, IdNameAndDeduplication) {
    // Six records give four agents. The third has the same id as the first once " u2 " is trimmed,
    // so it is dropped and the first one's name stays. The fifth has no id and is left out.
    const QList<JsonObject> raw{obj(R"({"user":{"uuid":" u2 ","person":{"first_name":"Zoé","last_name":"Kabila"}}})"),
                                obj(R"({"user":{"id":7,"name":"awa"}})"),
                                obj(R"({"user":{"uuid":"u2","name":"Doublon"}})"),
                                obj(R"({"user_id":"u9"})"),
                                obj(R"({"role":"x"})"),
                                obj(R"({"user":{"uuid":"u3","person":{"full_name":"Bruno"}}})")};
    // The id is trimmed before use. Without this, " u2 " and "u2" would count as two agents.
    EXPECT_EQ(TreasuryAgentUtils::agentRouteIdFromAssignment(raw[0]), QStringLiteral("u2"));
    // A numeric id comes out as text, so ids of both forms can be compared.
    EXPECT_EQ(TreasuryAgentUtils::agentRouteIdFromAssignment(raw[1]), QStringLiteral("7"));
    EXPECT_FALSE(TreasuryAgentUtils::agentRouteIdFromAssignment(raw[4]));
    // A record without an id still has a name to show, "Agent". One with only a user_id shows that
    // id as its name, hence "u9" in the list below.
    EXPECT_EQ(TreasuryAgentUtils::agentDisplayName(raw[4]), QStringLiteral("Agent"));
    QStringList names;
    for (const JsonObject& a : TreasuryAgentUtils::deduplicateAgentAssignments(raw))
        names << TreasuryAgentUtils::agentDisplayName(a);
    // Lower-cased code order: "awa" < "bruno" < "u9" < "zoé kabila".
    EXPECT_EQ(names, (QStringList{QStringLiteral("awa"), QStringLiteral("Bruno"), QStringLiteral("u9"),
                                  QStringLiteral("Zoé Kabila")}));
}

// The menu depends on the record's status and origin as well as on the rights. The manage right is
// on for the whole table, so only the validate and admin rights vary there.
TEST(TreasuryRows, CashInMenusByRightAndRecord) {
    const auto in = [](const char* json) { return CashInModel::fromJson(obj(json)); };
    const CashInModel pending = in(R"({"uuid":"c1","title":"Don","status":"pending_validation"})");
    // The status is written with capitals and a space here and with an underscore above; the
    // statuses come in both forms.
    const CashInModel student =
        in(R"({"uuid":"c2","title":"Minerval","entry_type":"student_payment","status":"Pending Validation"})");
    // The origin is read from the source text, where "loan_repayment:" precedes the loan's id.
    const CashInModel repayment = in(R"({"uuid":"c3","title":"R","source":"loan_repayment:L1","status":"approved"})");
    const CashInModel rejected = in(R"({"uuid":"c4","title":"X","status":"rejected"})");
    const CashInModel approved = in(R"({"uuid":"c5","title":"Y","status":"approved"})");
    struct Case {
        CashInModel record;
        bool validate, admin;
        const char* expected;
    };
    // A student payment stays closed even to an administrator who validates, so its origin is
    // decided before the rights. Approve and reject need the validate right. An approved entry can
    // be deleted by an administrator only, but an approved loan repayment may still be edited
    // without that right. A rejected entry can be deleted by any manager.
    const QList<Case> cases{
        {pending, true, false, "approve,reject,edit,delete"},
        {pending, false, false, "edit,delete"},
        {student, true, true, "[Paiement élève — supprimez-le depuis les paiements]"},
        {repayment, false, false, "edit"},
        {repayment, false, true, "edit,delete"},
        {rejected, false, false, "delete"},
        {approved, true, false, "[Action impossible pour cette entrée]"},
        {approved, false, true, "delete"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(offered(TreasuryCashInRows::card(c.record, ctx(c.validate, true, c.admin))),
                  QString::fromUtf8(c.expected))
            << c.record.title.toStdString() << " admin=" << c.admin;
    // Without the manage right no row shows a menu, even to a validator.
    EXPECT_EQ(offered(TreasuryCashInRows::card(pending, ctx(true, false, true))), QStringLiteral("-"));
}

// Cash-outs linked to a loan, an advance or a payroll tranche follow their own rules, and each
// hint tells the user where to act instead.
TEST(TreasuryRows, CashOutMenusPrintAndDetailLine) {
    const auto out = [](const char* json) { return CashOutModel::fromJson(obj(json)); };
    const CashOutModel ordinaryPending = out(R"({"uuid":"o1","title":"Achat","status":"pending_validation"})");
    const CashOutModel ordinaryApproved = out(R"({"uuid":"o2","title":"Achat","status":"approved"})");
    const CashOutModel loanLinked = out(R"({"uuid":"o3","title":"Prêt","status":"approved","loan_id":"L1"})");
    const CashOutModel advance =
        out(R"({"uuid":"o4","title":"Avance","status":"approved","employee_advance_id":"E1"})");
    const CashOutModel trancheP =
        out(R"({"uuid":"o5","title":"Paie","status":"pending_validation","is_payroll_tranche":true})");
    const CashOutModel trancheA = out(R"({"uuid":"o6","title":"Paie","status":"approved","is_payroll_tranche":true})");
    const CashOutModel trancheR = out(R"({"uuid":"o7","title":"Paie","status":"rejected","is_payroll_tranche":true})");
    struct Case {
        CashOutModel record;
        bool admin;
        const char* expected;
    };
    // An approved tranche is closed even to an administrator, whereas an approved ordinary or
    // loan-linked cash-out opens to one. A pending tranche offers approve and reject but no edit;
    // an ordinary pending one offers edit instead.
    const QList<Case> cases{
        {ordinaryPending, false, "edit,delete"},
        {ordinaryApproved, false, "[Opération validée — seul un administrateur peut supprimer définitivement]"},
        {ordinaryApproved, true, "edit,delete"},
        {loanLinked, false, "[Liée à un crédit — supprimez le crédit]"},
        {loanLinked, true, "edit,delete"},
        {trancheP, false, "approve,reject,delete"},
        {trancheA, true, "[Retrait de paie validé — non modifiable]"},
        {trancheR, false, "delete"},
    };
    // The validate right is off in each case, so the approve and reject entries of the pending
    // tranche come from the manage right alone.
    for (const Case& c : cases)
        EXPECT_EQ(offered(TreasuryCashOutRows::card(c.record, ctx(false, true, c.admin), true)),
                  QString::fromUtf8(c.expected))
            << c.record.uuid->toStdString() << " admin=" << c.admin;
    // An advance has its own hint, because it is removed from the agent's record and not from the
    // credits.
    EXPECT_EQ(offered(TreasuryCashOutRows::card(advance, ctx(false, true, false), true)),
              QStringLiteral("[Liée à une avance / prêt RH — supprimez depuis la fiche agent]"));
    // The slip prints for an approved tranche only, and only with a printer registered.
    EXPECT_TRUE(TreasuryCashOutRows::card(trancheA, ctx(false, true, false), true).canPrint);
    // The last argument says whether a printer is registered; without one, the same approved
    // tranche loses its print action.
    EXPECT_FALSE(TreasuryCashOutRows::card(trancheA, ctx(false, true, false), false).canPrint);
    // All else allows printing here, the printer included, so the pending status alone blocks it.
    EXPECT_FALSE(TreasuryCashOutRows::card(trancheP, ctx(true, true, false), true).canPrint);

    // The sign "∅" stands for a missing line, so that a missing line and an empty one do not look
    // the same in a failure.
    const auto meta = [&](const char* json) {
        return TreasuryCashOutRows::meta(out(json)).value_or(QStringLiteral("∅"));
    };
    // The beneficiary is trimmed, then joined to the account part with " · ". The account's name
    // comes from the source label here, and from the destination label in the next check, where
    // there is no source.
    EXPECT_EQ(meta(R"({"treasury_account_id":"K","beneficiary":" Awa ","source_label":"Rawbank"})"),
              QStringLiteral("Awa · Compte Rawbank"));
    EXPECT_EQ(meta(R"({"treasury_account_id":"K","destination_label":"M-Pesa"})"), QStringLiteral("Compte M-Pesa"));
    // With an account id but no label, the word "Compte" stands alone, with no trailing space.
    EXPECT_EQ(meta(R"({"treasury_account_id":"K"})"), QStringLiteral("Compte"));
    // A record with neither beneficiary nor category still gets a second line, "Autre", and not a
    // blank one.
    EXPECT_EQ(TreasuryCashOutRows::card(ordinaryPending, ctx(false, true, false), true).secondLine(),
              QStringLiteral("Autre"));
    // A payroll tranche paid from an account has its own wording, which says that the account was
    // debited. The account id in the record selects it.
    EXPECT_EQ(TreasuryCashOutRows::approvedText(out(R"({"is_payroll_tranche":true,"treasury_account_id":"K"})")),
              QStringLiteral("Virement de paie validé — compte débité"));
}

// Loans add two rules to the menus: which amount a row shows, and whether its due date has passed.
TEST(TreasuryRows, CreditMenusAmountsAndDueFilter) {
    const auto loan = [](const char* json) { return LoanModel::fromJson(obj(json)); };
    // The remaining amount is 0 although nothing has been repaid, as the loan is still waiting for
    // approval.
    const LoanModel pending =
        loan(R"({"uuid":"l1","title":"T","amount":1000,"remaining_amount":0,"status":"pending_validation"})");
    const LoanModel open = loan(
        R"({"uuid":"l2","title":"T","amount":1000,"remaining_amount":400,"status":"open","repayment_date":"2026-03-14"})");
    const LoanModel dueToday = loan(R"({"uuid":"l3","title":"T","status":"open","repayment_date":"2026-03-15"})");
    const LoanModel noDate = loan(R"({"uuid":"l4","title":"T","status":"open"})");
    const LoanModel closed = loan(R"({"uuid":"l5","title":"T","status":"closed"})");
    struct Case {
        LoanModel record;
        bool admin;
        const char* expected;
    };
    // Each case has the validate and manage rights, so approve and reject vanish once a loan is
    // open because of its status. Repay is offered for an open loan only, and deleting an open or
    // closed loan takes an administrator.
    for (const Case& c : QList<Case>{{pending, false, "approve,reject,edit,delete"},
                                     {open, false, "repay"},
                                     {open, true, "repay,delete"},
                                     {closed, false, "[Action impossible pour ce crédit]"},
                                     {closed, true, "delete"}})
        EXPECT_EQ(offered(TreasuryLoanRows::card(c.record, ctx(true, true, c.admin))), QString::fromUtf8(c.expected));
    // A pending loan stands at its full 1000. Reading the remaining amount here would show 0 for a
    // loan that was just requested.
    EXPECT_EQ(TreasuryLoanRows::standingAmount(pending), MoneyCents::parse(QStringLiteral("1000")));
    const TreasuryMovementCardData openCard = TreasuryLoanRows::card(open, ctx(true, true, false));
    // Once open, the row shows the 400 still due and not the 1000 lent, and the caption says so.
    EXPECT_EQ(openCard.amount, MoneyCents::parse(QStringLiteral("400")));
    EXPECT_EQ(openCard.amountCaption, QStringLiteral("Reste dû"));
    EXPECT_TRUE(openCard.secondLine().startsWith(QStringLiteral("Échéance 14/03/2026")));
    // The context's day is 15 March: a loan due on the 14th is overdue, but one due on the 15th is
    // still upcoming, as the due day itself is not late. An open loan without a date counts as
    // upcoming, and a pending loan gets no value, so it belongs to neither side of the filter.
    EXPECT_EQ(TreasuryLoanRows::entry(open, ctx(true, true, false)).extra, QStringLiteral("overdue"));
    EXPECT_EQ(TreasuryLoanRows::entry(dueToday, ctx(true, true, false)).extra, QStringLiteral("upcoming"));
    EXPECT_EQ(TreasuryLoanRows::entry(noDate, ctx(true, true, false)).extra, QStringLiteral("upcoming"));
    EXPECT_FALSE(TreasuryLoanRows::entry(pending, ctx(true, true, false)).extra);
    LoanModel half = open;
    // The decimal comma is accepted on input, while the repayment text uses a point and two
    // decimals: "12,5" is 1250 cents and comes out as "12.50".
    half.remainingAmount = MoneyCents::parse(QStringLiteral("12,5"));
    EXPECT_EQ(TreasuryLoanRows::repaymentText(half), QStringLiteral("12.50"));
}

// A transfer has no direction of its own: it is an entry or not depending on the register being
// looked at, R1 here.
TEST(TreasuryRows, TransferDirectionTitlesAndActions) {
    const auto tr = [](const char* json) { return TreasuryTransferModel::fromJson(obj(json)); };
    const TreasuryTransferModel in = tr(R"({"uuid":"t1","type":"compte_to_caisse","cash_register_id":"R1",
        "from_treasury_account":{"uuid":"K","name":"Rawbank"},"status":"pending_validation","amount":5})");
    // Source and destination are both R1, so either direction would fit; the incoming side is
    // chosen and the title is "Entrée".
    const TreasuryTransferModel self = tr(R"({"uuid":"t2","type":"caisse_to_caisse","cash_register_id":"R1",
        "to_cash_register_id":"R1","cash_register":{"name":"Centrale"},"status":"approved"})");
    // No side names R1, so the title is the neutral "Transfert", yet the row still needs a kind
    // and takes that of a cash-out.
    const TreasuryTransferModel elsewhere = tr(R"({"uuid":"t3","type":"compte_to_compte","status":"approved"})");
    const TreasuryTransferModel noUuid =
        tr(R"({"type":"caisse_to_compte","cash_register_id":"R1","status":"pending"})");
    const TreasuryRowContext c = ctx(true, true, false);
    EXPECT_EQ(TreasuryTransferRows::card(in, c).title, QStringLiteral("Entrée"));
    // The counterpart is the other side: for money coming into the register, the account it left.
    EXPECT_EQ(TreasuryTransferRows::counterpart(in, c), QStringLiteral("Rawbank"));
    EXPECT_EQ(TreasuryTransferRows::card(self, c).title, QStringLiteral("Entrée"));
    EXPECT_EQ(TreasuryTransferRows::card(elsewhere, c).title, QStringLiteral("Transfert"));
    EXPECT_EQ(TreasuryTransferRows::card(elsewhere, c).kind, TreasuryMovementKind::cashOut);
    // A pending transfer can be approved, rejected or deleted, but not edited, unlike a pending
    // cash-in.
    EXPECT_EQ(offered(TreasuryTransferRows::card(in, c)), QStringLiteral("approve,reject,delete"));
    // An approved transfer: nothing for a validator without the manage right, nor for a manager
    // who is no administrator; an administrator may delete it.
    EXPECT_EQ(offered(TreasuryTransferRows::card(self, ctx(true, false, false))), QStringLiteral("-"));
    EXPECT_EQ(offered(TreasuryTransferRows::card(self, ctx(false, true, false))), QStringLiteral("-"));
    EXPECT_EQ(offered(TreasuryTransferRows::card(self, ctx(false, true, true))), QStringLiteral("delete"));
    // A transfer without uuid can be named by no request: no action at all.
    EXPECT_EQ(offered(TreasuryTransferRows::card(noUuid, ctx(true, true, true))), QStringLiteral("-"));
    // The options are the rows' counterparts in the order first met, each once: the first transfer
    // is passed twice and gives one option. Where no name is known, the type is written out as
    // "Compte → Compte", so the row can still be filtered.
    const TreasuryListToolbarConfig config = TreasuryTransferRows::config({in, self, elsewhere, in}, c);
    QStringList options;
    for (const TlOption& o : config.destinationOptions) options << o.value;
    EXPECT_EQ(options,
              (QStringList{QStringLiteral("Rawbank"), QStringLiteral("Centrale"), QStringLiteral("Compte → Compte")}));
}

// Small text helpers shared by the rows: status labels, stamp lines, filter options and tab
// badges.
TEST(TreasuryRows, StatusPillStampsAndDistinctOptions) {
    EXPECT_EQ(treasuryStatusLabel(QStringLiteral("Pending Validation")), QStringLiteral("En attente"));
    EXPECT_EQ(treasuryStatusColor(QStringLiteral("Pending Validation")), QColor(0xE6, 0x51, 0x00));
    // Case does not matter, and "completed" reads the same as approved.
    EXPECT_EQ(treasuryStatusLabel(QStringLiteral("COMPLETED")), QStringLiteral("Validé"));
    // An unknown status is shown as it came, so a new one stays visible instead of turning blank.
    EXPECT_EQ(treasuryStatusLabel(QStringLiteral("Bizarre")), QStringLiteral("Bizarre"));
    EXPECT_EQ(treasuryStatusRank(QStringLiteral("closed")), 3);
    EXPECT_EQ(treasuryStampLine(std::nullopt, QStringLiteral(" Awa "), QStringLiteral("Enregistré")),
              QStringLiteral("Enregistré par Awa"));
    // With neither date nor author there is nothing to stamp, so the line is empty rather than a
    // lone "Confirmé".
    EXPECT_EQ(treasuryStampLine(std::nullopt, std::nullopt, QStringLiteral("Confirmé")), QString());
    // Only the beginning is compared; what follows the date is left open.
    EXPECT_TRUE(treasuryStampLine(QStringLiteral("2026-03-05T10:00:00"), std::nullopt, QStringLiteral("Enregistré"))
                    .startsWith(QStringLiteral("Enregistré 05/03/2026")));
    QStringList values;
    // Values are trimmed before they are compared, so " Mars " and "Mars" make one option. Absent
    // and blank values are dropped. Case counts, which keeps "mars" as a second option.
    for (const TlOption& o : treasuryDistinctOptions({QStringLiteral(" Mars "), std::nullopt, QStringLiteral("  "),
                                                      QStringLiteral("Mars"), QStringLiteral("mars")}))
        values << o.value;
    EXPECT_EQ(values, (QStringList{QStringLiteral("Mars"), QStringLiteral("mars")}));
    // The flag caps the text: 99 is still written in full, and 100 becomes "99+". Without it, 150
    // is written as it is. A count of 0 gives an empty text and so no badge text at all.
    EXPECT_EQ(TreasuryTabStrip::badgeTextFor(99, true), QStringLiteral("99"));
    EXPECT_EQ(TreasuryTabStrip::badgeTextFor(100, true), QStringLiteral("99+"));
    EXPECT_EQ(TreasuryTabStrip::badgeTextFor(150, false), QStringLiteral("150"));
    EXPECT_EQ(TreasuryTabStrip::badgeTextFor(0, true), QString());
}

// The expected sums are kept in whole cents, apart from the code under test, so a rounding error
// in any of the rows would show in the final label.
TEST(TreasuryRows, TenThousandCashInsTotalsToTheCentAgainstAnIndependentSum) {
    // The seed is fixed, so each run uses the same amounts and a failure can be repeated.
    QRandomGenerator random(45);
    QList<TreasuryMovementEntry> rows;
    qint64 approved = 0;
    qint64 pending = 0;
    const char* statuses[] = {"approved", "pending_validation", "rejected", "completed"};
    for (int i = 0; i < 10000; ++i) {
        // Amounts like 0.10 and 0.20 that drift as doubles, and whole thousands.
        const qint64 cents = i % 3 == 0 ? 10 + 10 * (i % 2) : qint64(random.bounded(1, 500000));
        const char* status = statuses[i % 4];
        JsonObject json;
        json["uuid"] = boost::json::string(QStringLiteral("c%1").arg(i).toStdString());
        json["title"] = "Paiement";
        json["status"] = status;
        // The amount goes in as a floating-point number, as JSON carries it: 20 cents become 0.2.
        // The model must bring it back to exactly 20 cents.
        json["amount"] = double(cents) / 100.0;
        rows.append(TreasuryCashInRows::entry(CashInModel::fromJson(json), ctx(true, true, false)));
        // Statuses repeat every four rows: 0 is approved and 3 completed, which count together; 1
        // is pending; 2 is rejected and enters neither sum.
        if (i % 4 == 0 || i % 4 == 3) approved += cents;
        if (i % 4 == 1) pending += cents;
    }
    // The label is built with the same money formatting as the rows, so this comparison tests the
    // sums and the wording, not the number format.
    const QString expected =
        QStringLiteral("Validé ") + MoneyCents::ofCents(approved)->withSymbol(QStringLiteral("FC")) +
        QStringLiteral(" · En attente ") + MoneyCents::ofCents(pending)->withSymbol(QStringLiteral("FC"));
    EXPECT_EQ(treasuryTotalsLabel(rows, false, QStringLiteral("FC")), expected);
    // No rows give no label, which differs from a label showing zero.
    EXPECT_FALSE(treasuryTotalsLabel({}, false, QStringLiteral("FC")));
    // Rejected rows only: "Validé" and a zero sum.
    QList<TreasuryMovementEntry> rejected;
    // Starting at 2 in steps of 4 picks the rejected rows: 2, 6, and so on up to 38, ten in all.
    for (int i = 2; i < 40; i += 4) rejected << rows[i];
    EXPECT_EQ(treasuryTotalsLabel(rejected, false, QStringLiteral("FC")), QStringLiteral("Validé 0 FC"));

    TreasuryMovementListModel model;
    // The tester is attached before the rows are set, so it watches that change too. In fatal mode
    // a broken model contract stops the run.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setRows(rows.mid(0, 50));
    // Rows are marked busy by their item's key and not by position, so the mark can follow a
    // record when the list changes.
    model.setBusyKeys({rows[3].item->key});
    EXPECT_TRUE(model.data(model.index(3), TreasuryMovementListModel::BusyRole).toBool());
    // Fifty rows were set, so index 49 is the last.
    EXPECT_TRUE(model.data(model.index(49), TreasuryMovementListModel::LastRole).toBool());
}

// The plan is worked out from the points and a chosen series, without drawing anything.
TEST(TreasuryCashFlowPlan, MarkersUpToTwelvePoints_LabelsCut_YRange) {
    QList<TreasuryCashFlowPointModel> points;
    for (int i = 0; i < 13; ++i) {
        TreasuryCashFlowPointModel p;
        p.label = QStringLiteral("Semaine %1").arg(i);
        // One peak of 500.00 at the fifth point lies within the first twelve, so the shorter list
        // used below still has data.
        p.inflows.studentPayments = MoneyCents::ofCents(i == 4 ? 50000 : 0);
        p.outflows.cashOut = MoneyCents::ofCents(-100);
        points << p;
    }
    // The peak of 500 gives a top of 600, a fifth above it, and grid lines a third of the peak
    // apart, about 166.67.
    const auto twelve = TreasuryCashFlowTab::plan(points.mid(0, 12), &TreasuryCashFlowTab::studentPayments);
    EXPECT_TRUE(twelve.markers);
    EXPECT_TRUE(twelve.hasData);
    EXPECT_DOUBLE_EQ(twelve.maxY, 600.0);
    EXPECT_DOUBLE_EQ(twelve.gridInterval, 500.0 / 3.0);
    // The same series with a thirteenth point loses its markers, so twelve is the last count that
    // has them.
    EXPECT_FALSE(TreasuryCashFlowTab::plan(points, &TreasuryCashFlowTab::studentPayments).markers);
    // Each value of this series is -1.00, so nothing is positive and it counts as no data. The top
    // falls back to 1, which keeps the axis from having zero height.
    const auto negative = TreasuryCashFlowTab::plan(points, &TreasuryCashFlowTab::cashOut);
    EXPECT_FALSE(negative.hasData);
    EXPECT_DOUBLE_EQ(negative.maxY, 1.0);
    // Whole labels (the chart elides to its slot); a year is written on two digits.
    for (const auto& [label, shown] : {std::pair{"Semaine 10", "Semaine 10"}, std::pair{"Mars", "Mars"},
                                       std::pair{"juil. 2026", "juil. 26"}, std::pair{"Décembre 2025", "Décembre 25"},
                                       std::pair{"S12 2026", "S12 26"}})
        EXPECT_EQ(TreasuryCashFlowTab::bottomLabel(QString::fromUtf8(label)), QString::fromUtf8(shown)) << label;
}

// The count may come as a number or as text, and a malformed one must not spoil the sum for the
// others.
TEST(TreasuryPayrollHooks, PendingCountSumsWholeNumbers) {
    const QList<JsonObject> confirmations{
        obj(R"({"pending_destinations_count":2})"),     obj(R"({"pending_destinations_count":1.9})"),
        obj(R"({"pending_destinations_count":" 3 "})"), obj(R"({"pending_destinations_count":"2.5"})"),
        obj(R"({"pending_destinations_count":true})"),  obj(R"({})")};
    // The sum is 2 + 1 + 3: 1.9 is cut to 1 and " 3 " is trimmed and read, while the text "2.5",
    // the boolean and the missing key add nothing.
    EXPECT_EQ(TreasuryPayrollHooks::pendingCount(confirmations), 6);
}

// The row menus depend on these three flags, so this is where role names turn into rights: a
// cashier manages without being an administrator, an owner administrator has all three, and a
// visitor can neither manage nor validate.
TEST(TreasuryRoleFlags, FromPermissions) {
    const TreasuryRoleFlags cashier =
        TreasuryRoleFlags::from(AgentPermissions::fromRoleNames({QStringLiteral("caissier")}));
    EXPECT_TRUE(cashier.canManage);
    EXPECT_FALSE(cashier.isAdmin);
    const TreasuryRoleFlags admin =
        TreasuryRoleFlags::from(AgentPermissions::schoolOwnerAdmin({QStringLiteral("admin")}));
    EXPECT_TRUE(admin.canManage && admin.canValidate && admin.isAdmin);
    const TreasuryRoleFlags visitor =
        TreasuryRoleFlags::from(AgentPermissions::fromRoleNames({QStringLiteral("visiteur")}));
    EXPECT_FALSE(visitor.canManage || visitor.canValidate);
}

// Widths are compared before and after the badge grows from one digit to two, on the third tab.
TEST(TreasuryTabStrip, ABadgeThatGrowsWidensItsTab_TheLabelStaysUncovered) {
    TreasuryTabStrip strip(true);
    for (const char* label : {"Tableau de bord", "Entrées", "Sorties", "Crédits"})
        strip.addTab(QString::fromUtf8(label), new QWidget);
    strip.resize(900, 300);
    // The strip must be shown and its events processed before measuring, or the tab rectangles
    // might not reflect the final layout.
    strip.show();
    strip.setBadge(2, 1);
    QApplication::processEvents();
    QTabBar* bar = strip.bar();
    // The width is taken with the one-digit badge in place, so the later growth comes from the
    // second digit and not from the badge's arrival.
    const int narrow = bar->tabRect(2).width();
    strip.setBadge(2, 23);
    QApplication::processEvents();
    auto* badge = bar->tabButton(2, QTabBar::RightSide);
    // Stops here if the tab has no badge widget, as its geometry is read below.
    ASSERT_TRUE(badge);
    EXPECT_EQ(strip.badgeText(2), QStringLiteral("23"));
    EXPECT_GT(bar->tabRect(2).width(), narrow);
    // The badge stands after the label's text, inside its own tab.
    const int textEnd = bar->tabRect(2).left() + bar->fontMetrics().horizontalAdvance(bar->tabText(2));
    EXPECT_GE(badge->geometry().left(), textEnd);
    EXPECT_LE(badge->geometry().right(), bar->tabRect(2).right());
}

// A transfer is written in its own currency, found by its nested currency or by the id it names;
// one whose currency is not known (removed since) is never written in the page's currency nor
// added to its totals: it reads "(devise inconnue)" and the totals say it was left out.
TEST(TreasuryRows, TransferOfAnUnknownCurrency_MarkedAndLeftOutOfTheTotals) {
    const auto tr = [](const char* json) { return TreasuryTransferModel::fromJson(obj(json)); };
    TreasuryRowContext c = ctx(true, true, false);
    // The table links each known currency id to its symbol; the page itself stays in FC.
    c.currencies = {{QStringLiteral("6a1f2c0e-0000-4000-8000-000000000001"), QStringLiteral("FC")},
                    {QStringLiteral("6a1f2c0e-0000-4000-8000-000000000002"), QStringLiteral("$")}};
    const TreasuryTransferModel nested = tr(R"({"uuid":"t1","type":"compte_to_caisse","cash_register_id":"R1",
        "status":"approved","amount":100,"currency":{"uuid":"6a1f2c0e-0000-4000-8000-000000000001","symbol":"FC"}})");
    const TreasuryTransferModel byId = tr(R"({"uuid":"t2","type":"compte_to_caisse","cash_register_id":"R1",
        "status":"approved","amount":7,"currency_id":"6a1f2c0e-0000-4000-8000-000000000002"})");
    // This id is not in the table, as when a currency has been removed, whereas the next record
    // names no currency at all. Both must end up marked the same way.
    const TreasuryTransferModel gone = tr(R"({"uuid":"t3","type":"compte_to_caisse","cash_register_id":"R1",
        "status":"approved","amount":20000,"currency_id":"6a1f2c0e-0000-4000-8000-0000000000ff"})");
    const TreasuryTransferModel none = tr(R"({"uuid":"t4","type":"compte_to_caisse","cash_register_id":"R1",
        "status":"pending","amount":5})");
    // The nested currency and the bare id lead to the same kind of text, and the 7 stays in
    // dollars although the page is in FC.
    EXPECT_EQ(TreasuryTransferRows::card(nested, c).amountText(), QStringLiteral("100 FC"));
    EXPECT_EQ(TreasuryTransferRows::card(byId, c).amountText(), QStringLiteral("7 $"));
    EXPECT_EQ(TreasuryTransferRows::card(gone, c).amountText(), QStringLiteral("20 000 (devise inconnue)"));
    EXPECT_EQ(TreasuryTransferRows::card(none, c).amountText(), QStringLiteral("5 (devise inconnue)"));
    const QList<TreasuryMovementEntry> rows{TreasuryTransferRows::entry(nested, c), TreasuryTransferRows::entry(byId, c),
                                            TreasuryTransferRows::entry(gone, c), TreasuryTransferRows::entry(none, c)};
    // Only the 100 FC enters the total. The 7 $ is in neither the total nor the note, which counts
    // unknown currencies only. The pending 5 is in the note and so does not bring up an "En
    // attente" part.
    EXPECT_EQ(treasuryTotalsLabel(rows, false, c.currencyLabel),
              QStringLiteral("Validé 100 FC · 2 montants en devise inconnue, non comptés"));
    // Without the last row a single unknown amount is left, and the note turns to the singular.
    EXPECT_EQ(treasuryTotalsLabel(rows.mid(0, 3), false, c.currencyLabel),
              QStringLiteral("Validé 100 FC · 1 montant en devise inconnue, non compté"));
    // amounts of no known currency are never added together, even on a page whose own currency
    // is not known
    EXPECT_EQ(treasuryTotalsLabel(rows.mid(2), false, std::nullopt),
              QStringLiteral("Validé 0 (devise inconnue) · 2 montants en devise inconnue, non comptés"));
}
