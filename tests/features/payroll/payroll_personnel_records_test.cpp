// What the personnel screens read from the server's records: the rows of the personnel list and
// what each agent misses, the amounts the mass entry prefills and sends, the deletion rules and
// money text of advances and loans, and the percentages of the pay split.
#include "features/payroll/domain/payroll_debts.h"
#include "features/payroll/domain/payroll_mass_entry.h"
#include "features/payroll/domain/payroll_personnel.h"
#include "features/payroll/presentation/widgets/payroll_person_detail.h"
#include "features/payroll/presentation/state/payroll_agent_debts_section_state.h"
#include "features/payroll/presentation/state/payroll_person_payment_section_state.h"
#include "features/payroll/presentation/widgets/payroll_person_payment_section.h"

#include "core/utils/json.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

// The parse result is dereferenced unchecked, so this is for literals known to hold a valid JSON
// object. It returns a copy, which outlives the parsed value.
JsonObject obj(const char* json) { return JsonText::parse(QByteArray(json))->as_object(); }
// Same for a JSON value of another kind, needed where a test passes a bare null, number or quoted
// string.
Json val(const char* json) { return *JsonText::parse(QByteArray(json)); }

TEST(PayrollPersonnelRows, AssignmentsAndProfiles_OneRowPerUser_MissingFirstThenByName) {
    // One record per shape the reader accepts: u-1 comes twice with its role under title and then
    // name, 7 has a numeric id and a name in two parts, u-3 has a flat user_id and only an email.
    // The last names no user and gives no row.
    const QList<JsonObject> assignments{
        obj(R"({"user":{"uuid":"u-1","person":{"full_name":"  Zoé Kasa "}},"role":{"title":"Enseignant"}})"),
        obj(R"({"user":{"uuid":"u-1"},"role":{"name":"prefet"}})"),
        obj(R"({"user":{"id":7,"person":{"last_name":"Mbala","first_name":"Ana"}},"role_name":"Caissier"})"),
        obj(R"({"user_id":"u-3","user":{"email":" x@e.test "}})"),
        obj(R"({"role_name":"sans utilisateur"})"),
    };
    // Only u-1 appears in both lists. Its function is given by payroll_function_id in a list and
    // its category by a numeric id, and both count as present. The profile without user_id gives
    // no row, so five assignments and three profiles end as four rows.
    const QList<JsonObject> profiles{
        obj(R"({"user_id":"u-1","grade":{"uuid":"g1"},"payroll_functions":[{"payroll_function_id":"f1"}],
                "staff_category":{"id":3},"family_status":"single","hire_date":"2015-03-05"})"),
        obj(R"({"user_id":"u-9","agent_name":"Sans Affectation"})"),
        obj(R"({"agent_name":"sans user_id"})"),
    };
    const QList<PayrollPersonnel::Row> rows = PayrollPersonnel::buildRows(assignments, profiles, "ds-1");
    QStringList names;
    for (const auto& r : rows) names << r.displayName;
    // A full name is trimmed, a split one is joined as last name then first name, and the email
    // stands in when there is no name. The three incomplete agents come first in name order, and
    // Zoé, the complete one, closes the list.
    EXPECT_EQ(names, QStringList({"Mbala Ana", "Sans Affectation", "x@e.test", "Zoé Kasa"}));
    const auto& zoe = rows.last();
    EXPECT_EQ(zoe.userId, "u-1");
    // The roles of both u-1 records are gathered on the one row, in the order of the assignments.
    EXPECT_EQ(zoe.roleLabels, QStringList({"Enseignant", "prefet"}));
    EXPECT_TRUE(zoe.isComplete());
    // A numeric id becomes text, so ids from either kind of record can be matched as strings.
    EXPECT_EQ(rows[0].userId, "7");
    // Without a profile the list opens with "Profil paie" and leaves out the hire date, whereas an
    // existing profile with a null hire date does report it.
    EXPECT_EQ(rows[0].missing, QStringList({"Profil paie", "Grade", "Fonction", "Catégorie", "État civil"}));
    // A profile without assignment gets a substitute agent record.
    EXPECT_EQ(JsonText::toString(rows[1].agent),
              R"({"user_id":"u-9","user":{"uuid":"u-9"},"degree_school_id":"ds-1"})");
}

TEST(PayrollPersonnelRows, Missing_EachFieldAndFlag) {
    struct Case {
        const char* profile;
        QStringList missing;
    };
    // An object or list entry counts only through a non-empty id: an empty uuid, a function with
    // just a name, or a bare string or array in place of the object is reported missing. The two
    // flags are reported only for a real JSON false, so the 0 and the "false" text of the last
    // case add nothing. The labels keep one fixed order.
    const QList<Case> cases{
        {R"({"grade":{"uuid":""},"payroll_function":{"uuid":"f"},"staff_category":{"uuid":"c"},"family_status":"x","hire_date":"2020-01-01"})",
         {"Grade"}},
        {R"({"grade":{"id":1},"payroll_functions":[{"name":"sans id"}],"staff_category":{"uuid":"c"},"family_status":"single","hire_date":"2020-01-01"})",
         {"Fonction"}},
        {R"({"grade":"g","payroll_functions":"f","staff_category":[],"family_status":"","hire_date":null,"is_payroll_eligible":false,"is_aligned":false})",
         {"Grade", "Fonction", "Catégorie", "État civil", "Date d’engagement", "Exclu de la paie", "Non aligné"}},
        {R"({"grade":{"uuid":"g"},"payroll_function":{"uuid":"f"},"staff_category":{"uuid":"c"},"family_status":"married","hire_date":"2020-01-01","is_aligned":0,"is_payroll_eligible":"false"})",
         {}},
    };
    for (const Case& c : cases) EXPECT_EQ(PayrollPersonnel::missingOf(obj(c.profile)), c.missing) << c.profile;
}

TEST(PayrollPersonnelRows, Filters_StatusCategorySearchByRoleAndMatricule) {
    // Alpha has a role but no profile and is incomplete. Beta has no role but a full profile, so
    // each filter below picks exactly one of them.
    const QList<JsonObject> assignments{
        obj(R"({"user":{"uuid":"a","person":{"full_name":"Alpha"}},"role":{"title":"Comptable"}})"),
        obj(R"({"user":{"uuid":"b","person":{"full_name":"Beta"}}})"),
    };
    const QList<JsonObject> profiles{obj(
        R"({"user_id":"b","matricule":"MAT-77","grade":{"uuid":"g"},"payroll_function":{"uuid":"f"},"staff_category":{"uuid":"cat-1"},"family_status":"single","hire_date":"2020-01-01"})")};
    const auto rows = PayrollPersonnel::buildRows(assignments, profiles, "ds");
    // The filter answers with positions in the list it was given, so they must be looked up in
    // that same list.
    const auto names = [&](const QList<int>& idx) {
        QStringList out;
        for (int i : idx) out << rows[i].displayName;
        return out;
    };
    // The search ignores case and also reads the role titles, not just the names.
    EXPECT_EQ(names(PayrollPersonnel::filter(rows, "all", {}, "comptable")), QStringList({"Alpha"}));
    // The search text is trimmed and may match a part: " mat-7" becomes "mat-7", which is found in
    // MAT-77.
    EXPECT_EQ(names(PayrollPersonnel::filter(rows, "all", {}, " mat-7")), QStringList({"Beta"}));
    EXPECT_EQ(names(PayrollPersonnel::filter(rows, "incomplete", {}, "")), QStringList({"Alpha"}));
    EXPECT_EQ(names(PayrollPersonnel::filter(rows, "complete", {}, "")), QStringList({"Beta"}));
    EXPECT_EQ(names(PayrollPersonnel::filter(rows, "all", QStringLiteral("cat-1"), "")), QStringList({"Beta"}));
}

TEST(PayrollPersonnelRows, CellTexts) {
    // The number of children is shown for a married agent, with a singular for 1, and may arrive
    // as text. For a single agent it is left out even when it is 3, and a status that is not known
    // gives a dash.
    const JsonObject married1 = obj(R"({"family_status":"married","children_count":1})");
    EXPECT_EQ(PayrollPersonnel::familySituationDisplay(&married1), "Marié(e), 1 enfant");
    const JsonObject married2 = obj(R"({"family_status":"married","children_count":"2"})");
    EXPECT_EQ(PayrollPersonnel::familySituationDisplay(&married2), "Marié(e), 2 enfants");
    const JsonObject single = obj(R"({"family_status":"single","children_count":3})");
    EXPECT_EQ(PayrollPersonnel::familySituationDisplay(&single), "Célibataire");
    const JsonObject unknown = obj(R"({"family_status":"pacs"})");
    EXPECT_EQ(PayrollPersonnel::familySituationDisplay(&unknown), "—");
    const JsonObject widowed = obj(R"({"family_status":"widowed"})");
    EXPECT_EQ(PayrollPersonnel::familySituationDisplay(&widowed), "Veuf/Veuve");
    // The first usable label wins. The blank name is passed over, the second entry has no name and
    // gives its code, and "Prof" is not added after it.
    const JsonObject functions = obj(R"({"payroll_functions":[{"name":"  "},{"code":"DIR"},{"name":"Prof"}]})");
    EXPECT_EQ(PayrollPersonnel::functionsLabel(&functions), "DIR");
    EXPECT_EQ(PayrollPersonnel::formatHire(QDate(2015, 3, 5)), "05/03/2015");
    // With no date the text is the prompt of the date button, not an empty string.
    EXPECT_EQ(PayrollPersonnel::formatHire(std::nullopt), "Choisir une date");
}

TEST(PayrollMassEntryRecords, PeriodsAgentsAndPrefill) {
    // The latest period comes first, by year and then month, and both may be numbers or text.
    // February 2025 thus precedes January 2025, which precedes December 2024.
    const auto periods =
        PayrollMassEntry::sortedPeriods({obj(R"({"uuid":"p1","year":2024,"month":12})"),
                                         obj(R"({"uuid":"p2","year":"2025","month":"1","status":"closed"})"),
                                         obj(R"({"uuid":"p3","year":2025,"month":2})")});
    EXPECT_EQ(JsonText::toString(periods[0].at("uuid")), R"("p3")");
    EXPECT_EQ(JsonText::toString(periods[1].at("uuid")), R"("p2")");
    // A draft period is preferred to a paid one placed before it. When the periods are all paid or
    // closed the choice falls back to the first.
    EXPECT_EQ(PayrollMassEntry::chosenPeriodIndex({obj(R"({"status":"paid"})"), obj(R"({"status":"draft"})")}), 1);
    EXPECT_EQ(PayrollMassEntry::chosenPeriodIndex({obj(R"({"status":"paid"})"), obj(R"({"status":"closed"})")}), 0);

    // Three of the six are dropped: c and d by a false flag, and one for its empty user_id. Agent
    // e has no name and is labelled by its matricule.
    const auto agents = PayrollMassEntry::payrollAgents(
        {obj(R"({"user_id":"b","agent_name":"bob"})"), obj(R"({"user_id":"a","agent_name":"Zed"})"),
         obj(R"({"user_id":"c","is_aligned":false})"), obj(R"({"user_id":"d","is_payroll_eligible":false})"),
         obj(R"({"user_id":"","agent_name":"A"})"), obj(R"({"user_id":"e","matricule":"M1"})")});
    QStringList ids;
    for (const auto& a : agents) ids << PayrollMassEntry::agentLabel(a);
    EXPECT_EQ(ids, QStringList({"M1", "Zed", "bob"}));  // plain order: capitals before small letters

    // The runs differ in where the HS amount comes from. For a it was typed in, under a lower-case
    // code_snapshot. For b the amount is 0 but the raw amount before eligibility is 3000, and that
    // one is prefilled. For c it comes from a formula and is not prefilled, and d names no source
    // and is taken as it stands.
    const QList<JsonObject> runs{
        obj(R"({"user_id":"a","items":[{"code_snapshot":"hs","amount":"2500.0","calculation_details":{"source":"input"}},
                                       {"code":"PRIME","amount":700,"calculation_details":{"source":"input"}},
                                       {"code":"BASE","amount":900,"calculation_details":{"source":"grade"}},
                                       {"code":"ZERO","amount":0,"calculation_details":{"source":"input"}}]})"),
        obj(R"({"user_id":"b","items":[{"code":"HS","amount":0,"calculation_details":{"source":"non_aligned_input_kept","raw_amount_before_eligibility":3000}}]})"),
        obj(R"({"user_id":"c","items":[{"code":"HS","amount":400,"calculation_details":{"source":"formula"}}]})"),
        obj(R"({"user_id":"d","items":[{"code":"HS","amount":12.5}]})"),
    };
    const auto cells = PayrollMassEntry::prefillAmounts(runs, "HS");
    // The text "2500.0" loses its empty decimal, while 12.5 below keeps its own.
    EXPECT_EQ(cells.value("a"), "2500");
    EXPECT_EQ(cells.value("b"), "3000");
    EXPECT_FALSE(cells.contains("c"));
    EXPECT_EQ(cells.value("d"), "12.5");
    // HS itself is left out because it is the column being edited, BASE because its source is the
    // grade, and ZERO because its amount is 0.
    EXPECT_EQ(JsonText::toString(PayrollMassEntry::otherInputs(runs, "a", "HS")), R"({"PRIME":700})");
}

TEST(PayrollMassEntryRecords, CellsAndKeptAmount) {
    EXPECT_EQ(JsonText::toString(*PayrollMassEntry::cellAmount(" 12,5 ")), "12.5");
    // A typed zero is an amount, not the same as an empty cell, which gives no value at all.
    EXPECT_EQ(JsonText::toString(*PayrollMassEntry::cellAmount("0")), "0");
    EXPECT_EQ(JsonText::toString(*PayrollMassEntry::cellAmount("5000")), "5000");
    // Hours, amounts or counts earned are never negative.
    EXPECT_FALSE(PayrollMassEntry::cellAmount("-250"));
    EXPECT_EQ(PayrollMassEntry::cellError("-3"), "Le montant ne peut pas être négatif");
    // Spaces group the thousands and the comma marks the decimals, so "1 500,50" reads as 1500.5.
    EXPECT_EQ(JsonText::toString(*PayrollMassEntry::cellAmount("1 500,50")), "1500.5");
    // Each text breaks one rule: nothing typed, a lone sign or separator, two separators, a value
    // above the maximum of 100 000 000 000, or three digits after the comma.
    for (const char* bad : {"", " ", "-", "1.2.3", "1,2,3", ".", "123456789012", "12,345"})
        EXPECT_FALSE(PayrollMassEntry::cellAmount(bad)) << bad;
    // A blank cell has no amount but is no error either, so an empty row of the entry shows no
    // message.
    EXPECT_EQ(PayrollMassEntry::cellError(" "), QString());
    EXPECT_EQ(PayrollMassEntry::cellError("123456789012"), "Montant trop élevé (maximum 100 000 000 000)");
    // The code is matched whatever its case and the amount may be text. It is not rounded, so a
    // later comparison sees 4999.995 and not 5000. Items that are no list give 0.
    EXPECT_DOUBLE_EQ(PayrollMassEntry::keptAmount(obj(R"({"items":[{"code":"hs","amount":"4999.995"}]})"), "HS"),
                     4999.995);
    EXPECT_DOUBLE_EQ(PayrollMassEntry::keptAmount(obj(R"({"items":"x"})"), "HS"), 0);
    // The kept amount is written with at least one decimal, "0.0" or "5000.0", while the requested
    // one is written as its JSON value prints, "5000" for the integer.
    EXPECT_EQ(PayrollMassEntry::notKeptMessage(0, Json(std::int64_t(5000))),
              "Montant non conservé (0.0 au lieu de 5000). Vérifiez Aligné / type saisie manuelle.");
    EXPECT_EQ(PayrollMassEntry::notKeptMessage(5000, Json(5000.5)),
              "Montant non conservé (5000.0 au lieu de 5000.5). Vérifiez Aligné / type saisie manuelle.");
}

TEST(PayrollDebtsRecords, MoneyText) {
    struct Case {
        const char* value;
        const char* text;
    };
    // Amounts are rounded to two decimals, and the decimals are shown only when they are not zero:
    // 1.999 rounds to 2.00 and prints "2", while 12.05 prints "12,05". Null and text that is no
    // number print "0".
    for (const Case& c :
         {Case{"1234567.5", "1 234 567,50"}, Case{"0", "0"}, Case{"-12.3", "-12,30"}, Case{"1.999", "2"},
          Case{R"("150000.00")", "150 000"}, Case{"null", "0"}, Case{"12.05", "12,05"}, Case{R"("abc")", "0"}})
        EXPECT_EQ(PayrollDebts::moneyText(val(c.value)), c.text) << c.value;
}

TEST(PayrollDebtsRecords, CanDelete_AdminAndOthersByStatus) {
    using K = PayrollDebtKind;
    struct Case {
        K kind;
        const char* record;
        bool admin;
        bool expected;
    };
    // An administrator may delete even an active loan with repayments, but not a cancelled one.
    // Others need a debt awaiting disbursement, with nothing deducted and no disbursement date.
    // For a loan the balance must still equal the principal within a small tolerance: a gap of
    // 0.005 passes, a gap of 0.01 does not.
    const QList<Case> cases{
        {K::loans, R"({"status":"cancelled"})", true, false},
        {K::loans, R"({"status":"active","principal_amount":100,"remaining_balance":40,"repayments":[{}]})", true,
         true},
        {K::advances, R"({"status":"awaiting_disbursement","amount_deducted":0})", false, true},
        {K::advances, R"({"status":"pending"})", false, false},
        {K::advances, R"({"status":"awaiting_disbursement","amount_deducted":5})", false, false},
        {K::loans, R"({"awaiting_disbursement":true,"principal_amount":100,"remaining_balance":99.995})", false, true},
        {K::loans, R"({"awaiting_disbursement":true,"principal_amount":100,"remaining_balance":99.99})", false, false},
        {K::loans, R"({"status":"awaiting_disbursement","disbursed_at":"2025-01-01"})", false, false},
        {K::advances, R"({"status":"other"})", false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PayrollDebts::canDelete(obj(c.record), c.kind, c.admin), c.expected)
            << c.record << " admin " << c.admin;
    // A status the table does not know is shown as received, and an absent one as a dash.
    EXPECT_EQ(PayrollDebts::statusLook(QStringLiteral("weird")).label, "weird");
    EXPECT_EQ(PayrollDebts::statusLook(std::nullopt).label, "—");
    // A dot and a comma together are refused instead of guessing which one marks the decimals.
    EXPECT_FALSE(PayrollDebts::typedAmount("1.000,50"));
    EXPECT_EQ(JsonText::toString(*PayrollDebts::typedAmount(" 1 000,50 ")), "1000.5");
}

TEST(PayrollPaymentSplitRecords, PercentTexts) {
    using S = PayrollPersonPaymentSectionState;
    // At most two decimals are kept and trailing zeros are dropped, so 33.333 gives "33.33" and
    // 0.001 gives "0".
    EXPECT_EQ(S::formatPercent(25), "25");
    EXPECT_EQ(S::formatPercent(12.5), "12.5");
    EXPECT_EQ(S::formatPercent(33.333), "33.33");
    EXPECT_EQ(S::formatPercent(0.001), "0");
    EXPECT_DOUBLE_EQ(S::parsePercent(" 12,5 "), 12.5);
    // Empty or unreadable text counts as 0 percent and raises no error here.
    EXPECT_DOUBLE_EQ(S::parsePercent(""), 0);
    EXPECT_DOUBLE_EQ(S::parsePercent("1.2.3"), 0);
    EXPECT_EQ(S::sumText(120), "120.0");
    // The sum is not cut to two decimals as a single percentage is, so a total just above 100 does
    // not read as 100.
    EXPECT_EQ(S::sumText(60 + 40.001), "100.001");
}

TEST(PayrollPersonDetailRecords, SeniorityAndHireDate) {
    // Only full years count: one day before the tenth anniversary is still 9. A hire date in the
    // future gives 0, not a negative number.
    EXPECT_EQ(PayrollPersonDetail::seniorityFrom(QDate(2015, 3, 5), QDate(2025, 3, 4)), 9);
    EXPECT_EQ(PayrollPersonDetail::seniorityFrom(QDate(2015, 3, 5), QDate(2025, 3, 5)), 10);
    EXPECT_EQ(PayrollPersonDetail::seniorityFrom(QDate(2030, 1, 1), QDate(2025, 3, 5)), 0);
    // The date part of an ISO timestamp is taken as written. The day/month/year form used on
    // screen is not read back from a record.
    EXPECT_EQ(PayrollPersonDetail::parseHireDate(val(R"("2015-03-05T00:00:00.000000Z")")), QDate(2015, 3, 5));
    EXPECT_EQ(PayrollPersonDetail::parseHireDate(val(R"("05/03/2015")")), std::nullopt);
    EXPECT_EQ(PayrollPersonDetail::parseHireDate(val("null")), std::nullopt);
}

}  // namespace

TEST(PayrollPaymentSplitRecords, State_OneActiveAccountPerChannel_TheSplitAndItsPayload) {
    PayrollPersonPaymentSectionState state;
    state.setChannels({obj(R"({"uuid":"ch-b","name":"Banque","type":"bank"})"),
                       obj(R"({"uuid":"ch-m","name":"M-Pesa","type":"mobile_money"})")},
                      obj(R"({"code":"USD","symbol":"$"})"));
    // Account a1 has no is_active and counts as active, and only a2 is switched off explicitly.
    // Each account is tied to its channel by treasury_account_id.
    state.hydrateFromProfile(obj(R"({"bank_accounts":[
        {"uuid":"a1","treasury_account_id":"ch-b","account_number":"001","account_name":"Awa"},
        {"uuid":"a2","treasury_account_id":"ch-b","account_number":"002","is_active":false}],
      "payment_splits":[{"destination_type":"agent_bank_account","destination_id":"a1","allocation_type":"percent",
                         "value":"40"}]})"));
    // The result holds positions in accounts(), not account ids.
    EXPECT_EQ(state.activeAccounts(), QList<int>{0});
    // This share is what the accounts leave over: 100 less the 40 of a1.
    EXPECT_DOUBLE_EQ(state.caissePercent(), 60);
    // A second active account on the channel of the first is refused; the first stays alone.
    EXPECT_FALSE(state.toggle(1));
    EXPECT_EQ(state.activeAccounts(), QList<int>{0});
    EXPECT_EQ(state.availableChannelsForAdd().size(), 1);  // M-Pesa only
    // Over 100 % the split cannot be saved; the payload carries the accounts and the active lines.
    state.setPercent(state.accountKey(state.accounts()[0]), QStringLiteral("120"));
    EXPECT_EQ(state.validate(),
              QStringLiteral("Chaque pourcentage doit être entre 0 et 100."));
    state.setPercent(state.accountKey(state.accounts()[0]), QStringLiteral("25,5"));
    // No message means the split is valid. The comma in the typed "25,5" is accepted.
    EXPECT_FALSE(state.validate());
    const JsonObject payload = state.toPayload();
    // The inactive account is still sent among the accounts, but it has no split line.
    EXPECT_EQ(payload.at("bank_accounts").as_array().size(), 2u);
    ASSERT_EQ(payload.at("payment_splits").as_array().size(), 1u);
    // The share leaves as a number, although it was read as the text "40" and typed with a comma.
    EXPECT_EQ(payload.at("payment_splits").as_array()[0].as_object().at("value").as_double(), 25.5);
    EXPECT_EQ(state.accountLabel(state.accounts()[0].data), QStringLiteral("Banque · 001 · (Awa) · USD ($)"));
}

TEST(PayrollDebtRecords, State_ACreateSendsWhatReads_InThePayrollCurrency) {
    PayrollAgentDebtsSectionState loans(PayrollDebtKind::loans, QStringLiteral("u-7"));
    loans.applySettings(obj(R"({"payroll_currency_id":"cur-usd","payroll_currency":{"code":"USD","symbol":"$","title":"Dollar"}})"));
    EXPECT_EQ(loans.currencyDescription(), QStringLiteral("USD ($) — Dollar"));
    EXPECT_EQ(loans.currencySuffix(), QStringLiteral("$"));
    // createFields returns either a refusal text or the fields to send. Asking for the text throws
    // if the input was accepted, so each pair must really be refused. An installment of 0 is
    // treated like a missing one.
    for (const auto& [amount, installment, refusal] :
         {std::tuple{"", "10", "Montant et mensualité requis"}, std::tuple{"100", "0", "Montant et mensualité requis"},
          std::tuple{"100", "150", "La mensualité ne peut pas dépasser le montant"}})
        EXPECT_EQ(std::get<QString>(loans.createFields(QString::fromUtf8(amount), QString::fromUtf8(installment), {})),
                  QString::fromUtf8(refusal))
            << amount << " / " << installment;
    const auto made = loans.createFields(QStringLiteral(" 1 000,50 "), QStringLiteral("100"), QStringLiteral(" Moto "));
    ASSERT_TRUE(std::holds_alternative<JsonObject>(made));
    // Both amounts are sent as numbers, the reason is trimmed, and the currency id comes from the
    // settings applied above.
    EXPECT_EQ(JsonText::toString(std::get<JsonObject>(made)),
              R"({"user_id":"u-7","currency_id":"cur-usd","principal_amount":1000.5,"monthly_installment":100,"reason":"Moto"})");
    // Settings naming no currency keep the one already known only when asked to.
    loans.applySettings(obj(R"({})"), true);
    EXPECT_EQ(loans.currencyId(), QStringLiteral("cur-usd"));
    loans.applySettings(obj(R"({})"));
    // The same empty settings without the flag clear the currency id.
    EXPECT_FALSE(loans.currencyId());
}
