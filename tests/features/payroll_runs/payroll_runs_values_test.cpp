// The figures behind the payroll screens, on whole cents: the tranche a cashier makes available
// (every mode, the cap, the shortfall, the messages and the button), the summary of a month's
// validation per destination, the runs table's destination columns, and the deductions grid's
// columns, range text and geometry.
#include "features/payroll_runs/domain/payroll_deductions_state.h"
#include "features/payroll_runs/domain/payroll_run_values.h"
#include "features/payroll_runs/domain/payroll_tranche.h"
#include "features/payroll_runs/presentation/widgets/payroll_withdrawal_slip_printer.h"

#include "core/utils/json.h"

#include <gtest/gtest.h>

namespace {

// The parse result is dereferenced without a check, so the argument must be a literal holding a
// valid JSON object; an array or a bare value does not fit here either.
JsonObject obj(const char* json) { return JsonText::parse(QByteArray(json))->as_object(); }

// Amounts are compared as integer cents, so that an expectation such as 15000 is exact and no
// floating-point tolerance is needed.
qint64 c(const MoneyCents& m) { return m.cents(); }

// A cash register with the given available balance and agents (remaining, due).
JsonObject destination(std::optional<double> available, const QList<std::pair<double, double>>& agents) {
    // The balance is left out of this base object on purpose, because a register that gives no
    // balance is a case of its own.
    JsonObject d = obj(R"({"label":"Caisse principale","destination_type":"caisse","paid_amount":0})");
    // With nullopt the key stays absent instead of being written as 0. The "unknown balance" row
    // and the balanceKnown check depend on that difference.
    if (available) d["available_balance"] = *available;
    JsonArray list;
    int i = 0;
    for (const auto& [remaining, due] : agents) {
        JsonObject a;
        // The counter is incremented before use, so names start at "Agent 1".
        a["agent_name"] = JsonValue::fromQString(QStringLiteral("Agent %1").arg(++i));
        a["due_amount"] = due;
        // What was already paid is derived so that the three figures of a line agree: the pair
        // (150, 300) gives due 300, remaining 150 and paid 150.
        a["paid_amount"] = due - remaining;
        a["remaining_amount"] = remaining;
        list.push_back(a);
    }
    d["agents"] = list;
    return d;
}

}  // namespace

// Each row is one call of PayrollTranche::compute with its full set of expected figures. To cover
// a new rule, add a row; the loop at the end needs no change.
TEST(PayrollTranche, CaseTable) {
    // The destination and the typed value are in currency units, while the expected figures are in
    // cents: a typed "80" appears as 8000 in the amounts.
    struct Case {
        const char* name;
        JsonObject destination;
        // The value is the raw text of the field, not a number, so that spaces, a decimal comma,
        // letters and an empty field go through the same parsing as what a user types.
        QString mode, value, motif;
        QList<qint64> amounts;  // cents per line
        // The tranche is the sum of the line amounts, remainingAfter is what the agents are still
        // owed once it is paid, and shortfall is the part of the tranche above the balance, 0 when
        // the balance covers it or is unknown.
        qint64 tranche, remainingAfter, shortfall;
        // Two rules hold in every row: partial is true exactly when remainingAfter is not 0, and
        // canConfirm is true exactly when the message is empty. A new row that breaks either one
        // changes the contract of the screen.
        bool partial, canConfirm;
        QString message;
        // This is the error tied to the typed value, separate from the general message. For "abc"
        // in percent mode the message asks for a percentage while this one quotes the input; for
        // an empty field the message is set but this stays nullopt, hence the default.
        std::optional<QString> valueError = std::nullopt;
    };
    const QString noMotif;
    // Line amounts are capped to what each agent is still owed. With "fixed 80" and agents owed 50
    // and 120, the lines are 50 and 80, the tranche is 130 and 40 remains. With 50 percent of a
    // due of 300, an agent owed 150 and one owed 300 both get 150, so 150 remains. In mode "full",
    // 150 to pay against a balance of 120 gives a shortfall of 30. An agent with nothing remaining
    // yields no line, whereas an unusable value keeps the line with an amount of 0.
    const QList<Case> cases{
        {"full, balance covers",
         destination(200, {{100, 100}, {50, 50}}),
         "full",
         "",
         noMotif,
         {10000, 5000},
         15000,
         0,
         0,
         false,
         true,
         ""},
        {"full, shortfall 30",
         destination(120, {{100, 100}, {50, 50}}),
         "full",
         "",
         noMotif,
         {10000, 5000},
         15000,
         0,
         3000,
         false,
         false,
         QStringLiteral("Solde insuffisant : manque 30 $.")},
        {"percent 50 of the due, capped to the remaining",
         destination(1000, {{150, 300}, {300, 300}}),
         "percent",
         "50",
         noMotif,
         {15000, 15000},
         30000,
         15000,
         0,
         true,
         false,
         QStringLiteral("Motif obligatoire pour un paiement partiel.")},
        {"percent 50 with a motif",
         destination(1000, {{150, 300}, {300, 300}}),
         "percent",
         "50",
         "Fonds insuffisants",
         {15000, 15000},
         30000,
         15000,
         0,
         true,
         true,
         ""},
        {"percent 60 capped",
         destination(1000, {{150, 300}}),
         "percent",
         "60",
         noMotif,
         {15000},
         15000,
         0,
         0,
         false,
         true,
         ""},
        {"fixed 80",
         destination(1000, {{50, 50}, {120, 120}}),
         "fixed",
         "80",
         "Avance",
         {5000, 8000},
         13000,
         4000,
         0,
         true,
         true,
         ""},
        {"fixed with a plain thousands space",
         destination(1e6, {{2000, 2000}}),
         "fixed",
         "1 500,50",
         "x",
         {150050},
         150050,
         49950,
         0,
         true,
         true,
         ""},
        {"fixed with a narrow no-break space",
         destination(1e6, {{2000, 2000}}),
         "fixed",
         QStringLiteral("1\u202F500,50"),
         "x",
         {150050},
         150050,
         49950,
         0,
         true,
         true,
         ""},
        {"fixed with a no-break space",
         destination(1e6, {{2000, 2000}}),
         "fixed",
         QStringLiteral("1\u00A0500,50"),
         "x",
         {150050},
         150050,
         49950,
         0,
         true,
         true,
         ""},
        // A tranche of 0 leaves everything to pay ("partial"); the value's message comes first.
        {"letters in percent",
         destination(1000, {{100, 100}}),
         "percent",
         "abc",
         noMotif,
         {0},
         0,
         10000,
         0,
         true,
         false,
         QStringLiteral("Saisissez un pourcentage."),
         QStringLiteral("« abc » n'est pas un nombre")},
        {"letters in fixed",
         destination(1000, {{100, 100}}),
         "fixed",
         "abc",
         noMotif,
         {0},
         0,
         10000,
         0,
         true,
         false,
         QStringLiteral("Saisissez un montant par agent."),
         QStringLiteral("« abc » n'est pas un montant")},
        {"percent 0",
         destination(1000, {{100, 100}}),
         "percent",
         "0",
         noMotif,
         {0},
         0,
         10000,
         0,
         true,
         false,
         QStringLiteral("Entre 0 (exclu) et 100"),
         QStringLiteral("Entre 0 (exclu) et 100")},
        {"percent 100",
         destination(1000, {{100, 100}}),
         "percent",
         "100",
         noMotif,
         {10000},
         10000,
         0,
         0,
         false,
         true,
         ""},
        {"percent 100.01",
         destination(1000, {{100, 100}}),
         "percent",
         "100.01",
         noMotif,
         {0},
         0,
         10000,
         0,
         true,
         false,
         QStringLiteral("Entre 0 (exclu) et 100"),
         QStringLiteral("Entre 0 (exclu) et 100")},
        {"fixed 0",
         destination(1000, {{100, 100}}),
         "fixed",
         "0",
         noMotif,
         {0},
         0,
         10000,
         0,
         true,
         false,
         QStringLiteral("Doit être > 0"),
         QStringLiteral("Doit être > 0")},
        {"empty percent field",
         destination(1000, {{100, 100}}),
         "percent",
         "",
         noMotif,
         {0},
         0,
         10000,
         0,
         true,
         false,
         QStringLiteral("Saisissez un pourcentage.")},
        {"no agents",
         destination(1000, {}),
         "full",
         "",
         noMotif,
         {},
         0,
         0,
         0,
         false,
         false,
         QStringLiteral("Aucun montant à mettre à disposition.")},
        {"nothing remaining",
         destination(1000, {{0, 100}}),
         "full",
         "",
         noMotif,
         {},
         0,
         0,
         0,
         false,
         false,
         QStringLiteral("Aucun montant à mettre à disposition.")},
        {"blank motif on a partial tranche",
         destination(1000, {{100, 100}}),
         "percent",
         "50",
         "   ",
         {5000},
         5000,
         5000,
         0,
         true,
         false,
         QStringLiteral("Motif obligatoire pour un paiement partiel.")},
        // A balance the server did not give is not 0: the client skips its check, the server decides.
        {"unknown balance",
         destination(std::nullopt, {{100, 100}, {50, 50}}),
         "full",
         "",
         noMotif,
         {10000, 5000},
         15000,
         0,
         0,
         false,
         true,
         ""},
        // Halves away from zero on the exact decimal: 33.5 % of 0.03 is 0.01005 -> 0.01.
        {"half cent rounds away from zero",
         destination(1000, {{10.05, 10.05}}),
         "percent",
         "50",
         "x",
         {503},
         503,
         502,
         0,
         true,
         true,
         ""},
    };
    for (const Case& k : cases) {
        // The expectations below do not stop the loop when they fail, so the row's name must
        // accompany each failure to tell which case it came from.
        SCOPED_TRACE(k.name);
        const PayrollTrancheFigures f = PayrollTranche::compute(k.destination, k.mode, k.value, k.motif, "$");
        QList<qint64> amounts;
        // Reducing the lines to a list of cents lets one comparison check their number, their
        // order and their amounts together.
        for (const PayrollTrancheLine& line : f.lines) amounts << line.amount.cents();
        EXPECT_EQ(amounts, k.amounts);
        EXPECT_EQ(c(f.tranche), k.tranche);
        EXPECT_EQ(c(f.remainingAfter), k.remainingAfter);
        EXPECT_EQ(c(f.shortfall), k.shortfall);
        EXPECT_EQ(f.partial, k.partial);
        EXPECT_EQ(f.canConfirm, k.canConfirm);
        EXPECT_EQ(f.message, k.message);
        // An expected nullopt does not match an empty string: a row without a value error requires
        // that there be none at all, not a blank one.
        EXPECT_EQ(f.valueError, k.valueError);
    }
}

// Covers what the table leaves out: the balance figures, the mode a destination opens in, and the
// choice built from the computed figures.
TEST(PayrollTranche, BalanceRowsAndChoice) {
    const PayrollTrancheFigures known =
        PayrollTranche::compute(destination(200, {{100, 100}, {50, 50}}), "full", "", "", "$");
    EXPECT_TRUE(known.balanceKnown);
    // In cents, 20000 available less a tranche of 15000 leaves 5000.
    EXPECT_EQ(c(known.available) - c(known.tranche), 5000);  // "Disponible après confirmation" 50
    EXPECT_EQ(known.agentsConcerned, 2);
    // A missing balance has to be reported by the flag, since an amount alone could not be told
    // apart from a real balance of 0.
    EXPECT_FALSE(PayrollTranche::compute(destination(std::nullopt, {{1, 1}}), "full", "", "", "$").balanceKnown);

    // A destination with a shortfall opens in percentage mode.
    JsonObject shortDest = destination(10, {{100, 100}});
    // The figure matches the rest of the object: 100 remaining against a balance of 10 leaves 90
    // uncovered.
    shortDest["shortfall"] = 90;
    EXPECT_EQ(PayrollTranche::initialMode(shortDest), "percent");
    // Here the balance of 10 covers the 1 owed and no shortfall key is present, so the full amount
    // is proposed.
    EXPECT_EQ(PayrollTranche::initialMode(destination(10, {{1, 1}})), "full");

    // The choice carries the typed value, never a blank motif, and no value in mode "full".
    const auto partial = PayrollTranche::compute(destination(1000, {{100, 100}}), "percent", "50", "  Fonds  ", "$");
    // The mode and the motif are passed again beside the figures, so they must be the ones the
    // figures were computed with.
    const PayrollTrancheChoice choice = PayrollTranche::choice("percent", partial, "  Fonds  ");
    EXPECT_EQ(choice.mode, "percent");
    // Fatal on purpose, because the value is dereferenced on the next line.
    ASSERT_TRUE(choice.value);
    EXPECT_DOUBLE_EQ(*choice.value, 50.0);
    // The motif is trimmed on its way into the choice, while the spaces around it did not prevent
    // it from counting as given.
    EXPECT_EQ(choice.motif, std::optional<QString>(QStringLiteral("Fonds")));
    const auto full = PayrollTranche::compute(destination(1000, {{100, 100}}), "full", "", "   ", "$");
    // Three spaces stand for a motif field that was touched but not filled; after trimming nothing
    // is left, so the choice has no motif.
    const PayrollTrancheChoice fullChoice = PayrollTranche::choice("full", full, "   ");
    EXPECT_FALSE(fullChoice.value);
    EXPECT_FALSE(fullChoice.motif);
}

// Runs still to validate are grouped by where their money goes, and validated ones are merely
// counted.
TEST(PayrollRunValues, ValidationSummaryPerDestination) {
    // Four shapes of run: r1 is split between two destinations, r2 has no distribution, r3 has a
    // distribution whose one amount is 0, and r4 is already validated, with a net of 999 that
    // would be obvious in any total it leaked into.
    const QList<JsonObject> runs{
        obj(R"({"uuid":"r1","status":"calculated","net_pay":100,"payment_distribution":[
              {"key":"caisse","amount":60},{"key":"acc-b","label":"Banque","amount":40}]})"),
        obj(R"({"uuid":"r2","status":"calculated","net_pay":50})"),
        obj(R"({"uuid":"r3","status":"calculated","net_pay":70,"payment_distribution":[
              {"key":"acc-c","label":"Airtel","amount":0}]})"),
        obj(R"({"uuid":"r4","status":"validated","net_pay":999})"),
    };
    const PayrollRunValues::ValidationSummary s = PayrollRunValues::validationSummary(runs);
    ASSERT_EQ(s.toValidate.size(), 3);
    EXPECT_EQ(s.alreadyValidated, 1);
    // 100 + 50 + 70 = 220, without the 999 of r4.
    EXPECT_EQ(s.netTotal.cents(), 22000);
    // The 0 for "Airtel" opens no entry. The net of r3 therefore counts in netTotal but in no
    // destination: the entries add up to 150, not 220.
    ASSERT_EQ(s.entries.size(), 2);
    // The "caisse" line of r1 carries no label in the data, so this name is supplied by the
    // summary itself.
    EXPECT_EQ(s.entries[0].label, "Caisse principale");
    EXPECT_EQ(s.entries[0].agents, 2);
    // 60 from r1 plus the whole 50 of r2, since a run without a distribution goes entirely to the
    // register. That is also why two agents are counted here.
    EXPECT_EQ(s.entries[0].amount.cents(), 11000);
    EXPECT_EQ(s.entries[1].label, "Banque");
    EXPECT_EQ(s.entries[1].agents, 1);
    EXPECT_EQ(s.entries[1].amount.cents(), 4000);
}

// A net the server computed from a pay line nobody should have typed (123456789012) is still the
// server's: the table's cell and the month's total show it, never 0 or a total without it.
TEST(PayrollRunValues, NetPastTheTypingBound_ShownAndSummedAsTheServerComputedIt) {
    // The two nets arrive in different JSON types, a number and a string, and both have to be read
    // and summed.
    const QList<JsonObject> runs{
        obj(R"({"uuid":"r1","status":"calculated","net_pay":123456789395.5,
               "payment_distribution":[{"key":"caisse","amount":123456789395.5}]})"),
        obj(R"({"uuid":"r2","status":"calculated","net_pay":"10919.00"})"),
    };
    // The decimal part is a comma followed by the digits needed, so one half reads ",5" and not
    // ",50".
    EXPECT_EQ(PayrollRunValues::netPay(runs[0]).format(), "123 456 789 395,5");
    EXPECT_EQ(PayrollRunValues::distributionCell(runs[0], "caisse", "$").amount, "123 456 789 395,5 $");
    const PayrollRunValues::ValidationSummary s = PayrollRunValues::validationSummary(runs);
    // 123456789395.5 + 10919 = 123456800314.5, exact to the cent.
    EXPECT_EQ(s.netTotal.withSymbol(QStringLiteral("$")), "123 456 800 314,5 $");
    // The second run has no distribution and falls to the register, where the first one already
    // is, hence a single entry.
    ASSERT_EQ(s.entries.size(), 1);
    // The total in cents is far beyond 32 bits, so cents must stay in a 64-bit integer from end to
    // end.
    EXPECT_EQ(s.entries[0].amount.cents(), 12'345'680'031'450LL);
}

TEST(PayrollRunValues, ColumnsAndAmounts) {
    // Channels sorted by name, "Caisse" first; a channel without uuid is no column.
    const JsonObject boot = obj(R"({"payment_channels":[{"uuid":"b","name":"Banque"},{"uuid":"a","name":"airtel"},
                                    {"name":"Sans identifiant"},{"uuid":"z","name":"  "}]})");
    // Channels are first extracted from the start-up data, then turned into columns; the filtering
    // and the order are checked on the result of both steps.
    const auto columns = PayrollRunValues::distributionColumns(PayrollRunValues::paymentChannels(boot));
    QStringList labels;
    for (const auto& col : columns) labels << col.label;
    // "Caisse" and "Compte" come first although the data names neither. The order of the others
    // ignores case: a plain character comparison would put "Banque" before "airtel". The channel
    // whose name is blank gets no column even though it has a uuid.
    EXPECT_EQ(labels, (QStringList{"Caisse", "Compte", "airtel", "Banque"}));
    // "payment_channels" present but null falls back on "treasury_payment_accounts", as when absent.
    const JsonObject nullChannels =
        obj(R"({"payment_channels":null,"treasury_payment_accounts":[{"uuid":"m","name":"M-Pesa"}]})");
    // Fatal on purpose, because first() on an empty list is not allowed.
    ASSERT_EQ(PayrollRunValues::paymentChannels(nullChannels).size(), 1);
    EXPECT_EQ(PayrollRunValues::paymentChannels(nullChannels).first().at("uuid").as_string(), "m");

    // Pairs a raw JSON value, whatever its type, with the cents expected from it.
    struct Read {
        Json value;
        qint64 cents;
    };
    // Numbers and text are both accepted, with either decimal separator and with plain or narrow
    // no-break spaces between thousands. The half cent in "150.005" rounds up to 15001, and text
    // that is no number, like null, reads as 0 instead of failing.
    for (const Read& r : QList<Read>{{Json(150.0), 15000},
                                     {Json("1 500,50"), 150050},
                                     {JsonValue::fromQString(QStringLiteral("1\u202F500,50")), 150050},
                                     {Json("150.005"), 15001},
                                     {Json("abc"), 0},
                                     {Json(nullptr), 0}})
        EXPECT_EQ(PayrollRunValues::money(r.value).cents(), r.cents) << JsonText::toString(r.value).toStdString();
}

TEST(PayrollDeductions, ColumnsRangeAndGeometry) {
    // The total column is awkward on purpose: its code is "total" in the columns but "TOTAL" in
    // the row's amounts, where it is 0, and the totals object has no entry for it.
    const JsonObject answer = obj(R"({"columns":[{"code":"cnss","label":"CNSS","color":"#1E88E5"},
        {"code":"ipr","label":"IPR"},{"code":"total","label":"Total"}],
        "rows":[{"no":26,"agent_name":"<b>Agent</b>","amounts":{"cnss":12.5,"ipr":2,"TOTAL":0}}],
        "totals":{"amounts":{"cnss":100,"ipr":40}},
        "meta":{"current_page":2,"last_page":3,"per_page":25,"total":73,"from":26,"to":50}})");
    const PayrollDeductions::State state = PayrollDeductions::read(answer, 2);
    QStringList codes;
    for (const auto& col : state.columns) codes << col.label;
    // Despite its name the list holds labels. Three, not four, shows that the server's own total
    // column is replaced and not added to.
    EXPECT_EQ(codes.size(), 3);
    EXPECT_EQ(codes.last(), "TOTAL");
    EXPECT_FALSE(codes.contains("Total"));
    EXPECT_TRUE(state.columns.last().total);
    EXPECT_EQ(state.rangeLabel, QStringLiteral("26–50 sur 73 agent(s)"));
    EXPECT_EQ(state.lastPage, 3);
    // Fatal on purpose, because the row is indexed just below.
    ASSERT_EQ(state.rows.size(), 1);
    EXPECT_EQ(state.rows[0].values.last(), std::optional<double>(14.5));  // the row's sum when TOTAL is 0
    // The footer's total follows the rows shown, 14.5 for this single row, and not the 100 + 40 =
    // 140 of the answer's totals.
    EXPECT_EQ(state.footer.last(), std::optional<double>(14.5));

    struct G {
        double available;
        int columns;
        double name, amount, grid;
    };
    // In each row the grid is the name column plus the amount columns plus 56: 288 + 4 × 160 + 56
    // = 984, 247.52 + 20 × 72 + 56 = 1743.52, and 424 + 160 + 56 = 640. The last two exceed the
    // available width, so the grid may be wider than its space and is not squeezed into it.
    for (const G& g : QList<G>{{1000, 4, 288, 160, 984}, {900, 20, 247.52, 72, 1743.52}, {500, 1, 424, 160, 640}}) {
        const auto geo = PayrollDeductions::geometry(g.available, g.columns);
        // Widths are floating-point and one expectation is 247.52, so they are compared within a
        // small tolerance; the trace value is the available width, which differs in each row.
        EXPECT_NEAR(geo.nameWidth, g.name, 1e-6) << g.available;
        EXPECT_NEAR(geo.amountWidth, g.amount, 1e-6) << g.available;
        EXPECT_NEAR(geo.gridWidth, g.grid, 1e-6) << g.available;
    }
}

// The name ends up in a file name, so it has to be reduced to plain characters and must never
// leave an empty part.
TEST(PayrollWithdrawalSlip, FileName_TheAgentsNameCleaned_AgentWithoutOne) {
    // Outer spaces are trimmed, and both the inner space and the accented letter become a hyphen:
    // "é" is replaced, not turned into "e", which gives "B-atrice".
    EXPECT_EQ(PayrollWithdrawalSlipPrinter::fileNameFor(QStringLiteral(" Béatrice Kasongo ")),
              "Fiche-retrait-B-atrice-Kasongo.pdf");
    EXPECT_EQ(PayrollWithdrawalSlipPrinter::fileNameFor(std::nullopt), "Fiche-retrait-agent.pdf");
    // A blank name is treated like a missing one, so the fallback word is used and no trailing
    // hyphen is left.
    EXPECT_EQ(PayrollWithdrawalSlipPrinter::fileNameFor(QStringLiteral("  ")), "Fiche-retrait-agent.pdf");
}
