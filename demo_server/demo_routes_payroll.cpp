// A payroll month from calculation to the cashier's last payout. Calculating gives every agent
// included in payroll a payslip of lines (base by grade, transport, seniority, overtime typed in,
// social contribution withheld) and splits its net between the main cash register and the
// section's first account; validating hands it to the cashier. Making a destination's pay
// available (all of it or a tranche) records each agent's share and a pending cash-out of the
// register or account; validating that withdrawal (from "Paies à confirmer" or from "Sorties")
// takes the money out, so the register's balance and its cash-outs follow every payout.
// Statuses of months and payslips are read from what was paid, never kept apart from it.
#include "demo_server/demo_api.h"
#include "demo_server/demo_ledger.h"
#include "demo_server/demo_routes.h"
#include "demo_server/demo_store.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QMap>
#include <QSet>

#include <boost/json.hpp>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

namespace DemoRoutes {

namespace {

using DemoJson::str;
using DemoLedger::cents;

const QString kRuns = QStringLiteral("payroll_runs");
const QString kPeriods = QStringLiteral("payroll_periods");
// A row here is one agent's share of one tranche at one destination. It holds the numeric ids of
// its payslip, its month and its cash-out, and the selects below compare those numbers. The uuids
// that the app uses are swapped in when a row is presented.
const QString kShares = QStringLiteral("payroll_disbursements");
const QString kCashOuts = QStringLiteral("cash_outs");

// Money is held as whole hundredths in qint64 and becomes a decimal number when it is written into
// JSON, so 29750 gives 297.5. Sums and comparisons are made on the integers, which keeps
// floating-point drift from deciding whether a share is fully paid.
double units(qint64 c) { return double(c) / 100.0; }
// UTC, with milliseconds and a closing Z. debtLines reads the first ten characters of such a stamp
// as a date, so the year-month-day start of the format matters.
QString now() { return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs); }
bool isTrue(const JsonObject& row, const char* key, bool otherwise) {
    // A key that is absent, null or not a boolean gives the caller's default, so a flag stored as
    // the number 1 is read as the default and not as true. Profiles and rules rely on this to
    // count as active when the flag was not stored.
    const Json* v = row.if_contains(key);
    return v && v->is_bool() ? v->as_bool() : otherwise;
}
QString statusOf(const JsonObject& row) { return DemoJson::text(row, "status"); }
// True for a status the cashier may act on. It is asked of stored statuses and of computed ones:
// the routes here store "validated", while runStatus and periodStatus work out the two paid forms,
// so all three must be accepted. "closed" is left out on purpose of this test; handedOver adds it
// where it matters.
bool handedToCashier(const QString& status) {
    return status == QLatin1String("validated") || status == QLatin1String("partially_paid") ||
           status == QLatin1String("paid");
}

// --- the section's places and currency -----------------------------------------------------------

struct Place {
    // True for the cash register and false for a treasury account. It decides which argument of
    // the ledger's balance takes the row's id and which foreign key a cash-out receives.
    bool cash = true;
    JsonObject row;  // the register or the account
    // The same text is stored as destination_key on the shares, and payments are matched to
    // payslip lines by comparing it. Changing the format would cut stored shares off from their
    // payslips.
    QString key;     // "caisse:main", "treasury_account:<uuid>"
};

// Gives nothing both when the section has no payroll register (id 0) and when the id leads to no
// row. The key does not carry the register's id, so it stays equal to the key placeKeyOf builds
// from a payslip line without reading the store.
std::optional<Place> mainRegister(const DemoStore& store, qint64 ds) {
    const qint64 id = DemoLedger::payrollRegister(store, ds);
    const auto row = id ? store.findById(QStringLiteral("cash_registers"), id) : std::nullopt;
    if (!row) return std::nullopt;
    return Place{true, *row, QStringLiteral("caisse:main")};
}

std::optional<JsonObject> firstAccount(const DemoStore& store, qint64 ds) {
    // "First" is the order in which the store returns the rows; nothing is sorted here. payslip
    // gives part of the net to this account, so the order decides which account receives money.
    const auto accounts = store.select(QStringLiteral("treasury_accounts"),
                                       [ds](const JsonObject& a) { return DemoJson::id(a, "degree_school_id") == ds; });
    if (accounts.empty()) return std::nullopt;
    return accounts.front();
}

// The destination a payslip line names: "caisse" the main register, else an account's uuid.
std::optional<Place> placeOfLine(const DemoStore& store, qint64 ds, const QString& lineKey) {
    if (lineKey.startsWith(QLatin1String("caisse"))) return mainRegister(store, ds);
    // The key is built again from the found row's uuid. placeKeyOf builds it straight from the
    // line's key without a lookup, and the two agree because payslip writes the account's uuid as
    // the line's key.
    const auto account = store.find(QStringLiteral("treasury_accounts"), lineKey);
    if (!account) return std::nullopt;
    return Place{false, *account, QStringLiteral("treasury_account:") + DemoJson::text(*account, "uuid")};
}

qint64 payrollCurrency(const DemoStore& store, qint64 ds) {
    // The first setting of the section whose currency is really found wins; a setting naming an
    // unknown currency is passed over. After that comes the currency with code USD, and 0 means
    // that neither was found.
    for (const JsonObject& s : store.select(QStringLiteral("payroll_settings"),
                                            [ds](const JsonObject& r) { return DemoJson::id(r, "degree_school_id") == ds; }))
        if (const auto c = store.find(QStringLiteral("currencies"), DemoJson::text(s, "payroll_currency_id")))
            return DemoJson::id(*c);
    for (const JsonObject& c : store.select(QStringLiteral("currencies")))
        if (DemoJson::text(c, "code") == QLatin1String("USD")) return DemoJson::id(c);
    return 0;
}

QString symbolOf(const DemoStore& store, qint64 currency) {
    const auto c = store.findById(QStringLiteral("currencies"), currency);
    // An unknown currency and a currency without a symbol both end as "$", so the amounts in
    // messages are not left without a sign.
    const QString symbol = c ? DemoJson::text(*c, "symbol") : QString();
    return symbol.isEmpty() ? QStringLiteral("$") : symbol;
}

// As the app writes amounts: the shortest form, thousands apart by a plain space ("297,5 $", "7 567 $").
QString amountText(qint64 c, const QString& symbol) {
    // The shortest form drops trailing zeros: 29750 becomes "297,5" and 756700 becomes "7 567"
    // with no decimals.
    QString text = QLocale(QLocale::French).toString(units(c), 'f', QLocale::FloatingPointShortest);
    // Qt's French locale groups thousands with a no-break space, narrow or ordinary depending on
    // its locale data. Both are turned into a plain space so that the text is the same either way.
    text.replace(QChar(0x202F), u' ').replace(QChar(0x00A0), u' ');
    return text + u' ' + symbol;
}

// --- the pay engine ------------------------------------------------------------------------------

JsonObject line(const char* code, const QString& label, const char* type, qint64 amount, const QString& formula,
                JsonObject details) {
    // Builds one payslip line. The amount is positive for deductions too, and "type" says which
    // way it counts. "code" is read back when a payslip is made again and when deductions are put
    // in columns, and "debt_id" inside the details links a line to its advance or loan.
    return JsonObject{{"code", code},
                      {"code_snapshot", code},
                      {"label_snapshot", str(label)},
                      {"type", type},
                      {"amount", units(amount)},
                      {"formula_snapshot", str(formula)},
                      {"calculation_details", std::move(details)}};
}

// --- an agent's salary advances and loans -------------------------------------------------------
// HR records them; each waits as a cash-out of the register that pays the salaries until the
// cashier pays it; from then on every payslip withholds its monthly installment until it is
// repaid. What was withheld, what remains and the status are read from the payslips.

struct DebtKind {
    // One row of this table describes a kind of debt completely, so the routes and calculations
    // below serve advances and loans with the same code. The pointers refer to string literals,
    // which live as long as the program, so copying a DebtKind into a route handler is enough to
    // keep it usable.
    const char* collection;
    const char* path;
    const char* amountKey;     // what was granted
    const char* remainingKey;  // what remains to repay
    const char* cashOutKey;    // the key naming it on its cash-out
    const char* code;          // its payslip line
    const char* label;
    bool loan;
};
// The order counts: debtLines walks this table from the top and takes from what is left of the
// pay, so when the pay is short an advance is served before a loan.
const DebtKind kDebts[] = {
    {"payroll_advances", "/payroll/advances", "amount", "remaining_amount", "employee_advance_id", "AVANCE", "Avance sur salaire", false},
    {"payroll_loans", "/payroll/loans", "principal_amount", "remaining_balance", "employee_loan_id", "PRET", "Prêt agent", true},
};

// A closed payslip has still withheld its installments. Without "closed" here, those amounts would
// drop out of what was repaid and the debt would seem to grow again.
bool handedOver(const QString& status) { return handedToCashier(status) || status == QLatin1String("closed"); }

std::optional<JsonObject> cashOutOf(const DemoStore& store, const DebtKind& kind, const JsonObject& debt) {
    // The debt and its cash-out point at each other. The direct id is tried first, then the
    // cash-out that carries the debt's uuid. Nothing is returned when neither leads to a row, for
    // example after the cash-out was removed, and debtState reads that as a cancelled debt.
    if (const auto out = store.findById(kCashOuts, DemoJson::id(debt, "cash_out_id"))) return out;
    const QString uuid = DemoJson::text(debt, "uuid");
    const auto outs = store.select(kCashOuts, [&](const JsonObject& r) { return DemoJson::text(r, kind.cashOutKey) == uuid; });
    if (outs.empty()) return std::nullopt;
    return outs.front();
}

// What one payslip withholds for a debt.
qint64 withheldBy(const JsonObject& run, const QString& debtUuid) {
    // Adds up the lines whose details name this debt, whatever the payslip's status; the callers
    // decide which payslips count. A payslip without an items array gives 0.
    qint64 sum = 0;
    if (const Json* items = run.if_contains("items"); items && items->is_array())
        for (const Json& i : items->as_array())
            if (const JsonObject* item = i.if_object())
                if (const JsonObject* details = DemoJson::object(*item, "calculation_details");
                    details && DemoJson::text(*details, "debt_id") == debtUuid)
                    sum += cents(*item, "amount");
    return sum;
}

// A snapshot worked out from the cash-out and the payslips each time it is needed. "withheld"
// counts payslips handed to the cashier or closed, and "planned" is what a payslip not yet
// validated takes or, failing that, what the next one is expected to take.
struct DebtState {
    qint64 granted = 0, installment = 0, withheld = 0, planned = 0, remaining = 0;
    bool disbursed = false, cancelled = false;
    QString disbursedAt;  // when the cashier paid it
    JsonArray repayments;
};
DebtState debtState(const DemoStore& store, const DebtKind& kind, const JsonObject& debt) {
    DebtState s;
    s.granted = cents(debt, kind.amountKey);
    s.installment = cents(debt, "monthly_installment");
    const auto out = cashOutOf(store, kind, debt);
    // The cashier's decision is read from the cash-out's own status: "approved" means that the
    // agent has the money, "rejected" or no cash-out at all means that the debt was dropped, and
    // other statuses leave it waiting.
    s.disbursed = out && DemoJson::text(*out, "status") == QLatin1String("approved");
    s.cancelled = !out || DemoJson::text(*out, "status") == QLatin1String("rejected");
    if (s.disbursed) s.disbursedAt = DemoJson::text(*out, "validated_at");
    const QString uuid = DemoJson::text(debt, "uuid");
    const qint64 user = DemoJson::id(debt, "user_id");
    for (const JsonObject& run : store.select(kRuns, [user](const JsonObject& r) { return DemoJson::id(r, "user_id") == user; })) {
        const qint64 amount = withheldBy(run, uuid);
        if (amount <= 0) continue;
        // An amount on a payslip that may still be recalculated is shown as due but not counted as
        // repaid, so recalculating or unvalidating the payslip leaves no false repayment behind.
        if (!handedOver(statusOf(run))) {
            s.planned = amount;  // calculated, not validated yet
            continue;
        }
        s.withheld += amount;
        QString at = DemoJson::text(run, "validated_at");
        // Validating a whole month stamps validated_at, while the route that validates a single
        // payslip changes the status alone. The date of the calculation stands in when there is no
        // validation date.
        if (at.isEmpty()) at = DemoJson::text(run, "calculated_at");
        // remaining_after is a running figure. With 300.00 granted and two payslips of 100.00
        // each, the entries read 200.00 and then 100.00. The order is the one in which the store
        // returns the payslips.
        s.repayments.push_back(JsonObject{{"amount", units(amount)},
                                          {"remaining_after", units(std::max<qint64>(0, s.granted - s.withheld))},
                                          {"created_at", str(at)}});
    }
    s.remaining = std::max<qint64>(0, s.granted - s.withheld);
    // With no calculated payslip holding an installment, the next one is forecast as the smaller
    // of the installment and the rest. For 250.00 granted at 100.00 a month with 200.00 withheld,
    // the forecast is 50.00. An installment of 0 stands for the whole rest.
    if (s.planned == 0 && s.disbursed && s.remaining > 0) s.planned = std::min(s.installment > 0 ? s.installment : s.remaining, s.remaining);
    return s;
}

// A debt as the agent's advances and loans panel reads it.
JsonObject presentDebt(const DemoStore& store, const DebtKind& kind, JsonObject debt) {
    // The state must be read before user_id is replaced further down, because debtState finds the
    // payslips by the numeric user id. The row was passed by value, so the changes made here stay
    // out of the store.
    const DebtState s = debtState(store, kind, debt);
    QString status;
    if (s.disbursed) {
        // The two kinds use different words for the same situation. With 100.00 granted and 40.00
        // withheld, an advance is "partial" and a loan "active"; with nothing withheld yet, an
        // advance is "pending" and a loan still "active"; fully repaid, they are "deducted" and
        // "completed".
        if (s.remaining == 0) status = kind.loan ? QStringLiteral("completed") : QStringLiteral("deducted");
        else if (s.withheld > 0) status = kind.loan ? QStringLiteral("active") : QStringLiteral("partial");
        else status = kind.loan ? QStringLiteral("active") : QStringLiteral("pending");
    } else {
        status = s.cancelled ? QStringLiteral("cancelled") : QStringLiteral("awaiting_disbursement");
    }
    debt["status"] = str(status);
    debt["awaiting_disbursement"] = !s.disbursed && !s.cancelled;
    debt["disbursed_at"] = s.disbursed ? Json(str(s.disbursedAt)) : Json(nullptr);
    debt[kind.remainingKey] = units(s.remaining);
    debt["due_this_period"] = units(s.disbursed ? s.planned : 0);
    if (!kind.loan) debt["amount_deducted"] = units(s.withheld);
    debt["repayments"] = s.repayments;
    // Read while currency_id still holds the stored value; the next lines overwrite it with the
    // uuid that the app expects.
    const qint64 currency = DemoLedger::currencyOf(store, debt);
    if (const auto c = store.findById(QStringLiteral("currencies"), currency)) {
        debt["currency_id"] = str(DemoJson::text(*c, "uuid"));
        debt["currency"] = JsonObject{{"uuid", str(DemoJson::text(*c, "uuid"))}, {"code", str(DemoJson::text(*c, "code"))},
                                      {"symbol", str(DemoJson::text(*c, "symbol"))}};
    }
    // The lookup uses the stored cash_out_id, and the same key then receives the cash-out's uuid.
    // Calling cashOutOf again on this presented row would no longer start from the stored id.
    if (const auto out = cashOutOf(store, kind, debt)) debt["cash_out_id"] = str(DemoJson::text(*out, "uuid"));
    if (const auto user = store.findById(QStringLiteral("users"), DemoJson::id(debt, "user_id")))
        debt["user_id"] = str(DemoJson::text(*user, "uuid"));  // the app knows agents by their user uuid
    return debt;
}

// The installments a payslip of `period` withholds from the agent's debts the cashier has paid
// (before the month ended), within what the net leaves and what each debt still owes.
JsonArray debtLines(const DemoStore& store, const JsonObject& period, qint64 user, qint64 available) {
    JsonArray lines;
    const qint64 ds = DemoJson::id(period, "degree_school_id");
    // The month's last day decides which debts count. A debt paid on that very day is withheld,
    // and one paid the day after waits for a later month. If either date cannot be read, the
    // comparison is skipped and the debt is withheld.
    const QDate end = QDate::fromString(DemoJson::text(period, "end_date"), Qt::ISODate);
    for (const DebtKind& kind : kDebts)
        for (const JsonObject& debt : store.select(QString::fromLatin1(kind.collection), [&](const JsonObject& d) {
                 return DemoJson::id(d, "user_id") == user && DemoJson::id(d, "degree_school_id") == ds;
             })) {
            const auto out = cashOutOf(store, kind, debt);
            if (!out || DemoJson::text(*out, "status") != QLatin1String("approved")) continue;
            const QDate paid = QDate::fromString(DemoJson::text(*out, "validated_at").left(10), Qt::ISODate);
            if (end.isValid() && paid.isValid() && paid > end) continue;  // paid after that month: not yet withheld
            const QString uuid = DemoJson::text(debt, "uuid");
            qint64 before = 0;  // withheld by the payslips of the other months
            for (const JsonObject& run : store.select(kRuns, [&](const JsonObject& r) {
                     // The payslip being made again is left out by its month, otherwise its own
                     // earlier deduction would count as already repaid and each recalculation
                     // would withhold less. Payslips of other months count whatever their status,
                     // so a month calculated after another one sees what that one already planned
                     // to take.
                     return DemoJson::id(r, "user_id") == user && DemoJson::id(r, "payroll_period_id") != DemoJson::id(period);
                 }))
                before += withheldBy(run, uuid);
            const qint64 left = cents(debt, kind.amountKey) - before;
            const qint64 installment = cents(debt, "monthly_installment");
            // The smallest of three limits. With 150.00 available, an advance with 30.00 left at
            // 100.00 a month takes 30.00; a loan at 200.00 a month then finds 120.00 available and
            // takes 120.00. Whatever could not be taken stays owed, since the rest is worked out
            // from the lines really written.
            const qint64 take = std::min({installment > 0 ? installment : left, left, available});
            if (take <= 0) continue;
            available -= take;
            // debt_id is the link that withheldBy searches for. A line without it would still
            // lower the net but would not be seen as a repayment.
            lines.push_back(line(kind.code, QString::fromUtf8(kind.label), "deduction", take, QStringLiteral("min(mensualité, reste)"),
                                 JsonObject{{"debt_id", str(uuid)}, {"mensualite", units(installment)}, {"reste_avant", units(left)},
                                            {"montant", units(take)}}));
        }
    return lines;
}

// Finds the amount of a pay component for a grade. A rule with a condition on this grade wins
// wherever it stands in the list, because it returns at once, while a global rule is kept as the
// fallback. An unknown component, or one with no matching active rule, gives 0.
qint64 ruleAmount(const DemoStore& store, qint64 ds, const char* componentCode, const QString& gradeCode) {
    const auto component = store.select(QStringLiteral("payroll_components"), [&](const JsonObject& c) {
        return DemoJson::id(c, "degree_school_id") == ds && DemoJson::text(c, "code") == QLatin1String(componentCode);
    });
    if (component.empty()) return 0;
    qint64 global = 0;
    for (const JsonObject& rule : store.select(QStringLiteral("payroll_rules"), [&](const JsonObject& r) {
             return DemoJson::id(r, "component_id") == DemoJson::id(component.front()) && isTrue(r, "is_active", true);
         })) {
        // Remembered and not returned, because a later rule may still name the grade.
        if (DemoJson::text(rule, "scope") == QLatin1String("global")) global = cents(rule, "amount");
        const Json* conditions = rule.if_contains("conditions");
        if (!conditions || !conditions->is_array()) continue;
        for (const Json& c : conditions->as_array())
            if (const JsonObject* cond = c.if_object(); cond && DemoJson::text(*cond, "field") == QLatin1String("grade_code") &&
                                                        DemoJson::text(*cond, "value") == gradeCode)
                return cents(rule, "amount");
    }
    return global;
}

// One agent's payslip for the month.
JsonObject payslip(const DemoStore& store, const JsonObject& period, const JsonObject& profile,
                   const std::optional<JsonObject>& held) {
    // Builds the payslip as a new JSON object and stores nothing; calculate and the single-agent
    // route decide whether to insert it or put it in place of another. "held" supplies the typed
    // amounts, and the other lines are worked out afresh.
    const qint64 ds = DemoJson::id(period, "degree_school_id");
    const qint64 user = DemoJson::id(profile, "user_id");
    const auto person = store.findById(QStringLiteral("users"), user);
    const auto grade = store.find(QStringLiteral("payroll_grades"), DemoJson::text(profile, "payroll_grade_id"));
    const QString gradeCode = grade ? DemoJson::text(*grade, "code") : QString();
    QDate start = QDate::fromString(DemoJson::text(period, "start_date"), Qt::ISODate);
    // Seniority is counted up to the first day of the month being paid, so recalculating an old
    // month later gives the same number of years. Today's date is used just when the period has no
    // readable start.
    if (!start.isValid()) start = QDate::currentDate();
    const QDate hired = QDate::fromString(DemoJson::text(profile, "hire_date"), Qt::ISODate);
    // Whole years of 365 days. Hired on 2017-01-01 with a month starting 2024-03-01, there are
    // 2616 days, which gives 7 years. A hire date after the start would be negative and is raised
    // to 0, as is an unreadable one.
    const int years = hired.isValid() ? std::max(0, int(hired.daysTo(start) / 365)) : 0;

    JsonArray items;
    const qint64 base = ruleAmount(store, ds, "BASE", gradeCode);
    // The base line is written even when its amount is 0, unlike the transport and seniority
    // lines, so a payslip has a base line to show even when no rule fits the grade.
    items.push_back(line("BASE", QStringLiteral("Salaire de base"), "earning", base,
                         QStringLiteral("Barème du grade %1").arg(gradeCode.isEmpty() ? QStringLiteral("—") : gradeCode),
                         JsonObject{{"source", "grade"}, {"grade", str(gradeCode)}, {"montant", units(base)}}));
    const qint64 transport = ruleAmount(store, ds, "TRANSP", QString());
    if (transport > 0)
        items.push_back(line("TRANSP", QStringLiteral("Prime de transport"), "earning", transport, QStringLiteral("Montant fixe"),
                             JsonObject{{"source", "règle globale"}, {"montant", units(transport)}}));
    // Integer division steps the bonus every three full years, by 700 hundredths, which is the 7
    // of the formula text. Seven years give 2 steps and 14.00; two years give none, and the line
    // is left out.
    const qint64 seniority = qint64(years / 3) * 700;
    if (seniority > 0)
        items.push_back(line("ANC", QStringLiteral("Prime d’ancienneté"), "earning", seniority,
                             QStringLiteral("floor(seniority_years / 3) * 7"),
                             JsonObject{{"seniority_years", years}, {"montant", units(seniority)}}));
    // The amounts typed for the section's input components (the mass entry's), each a line of its
    // own, of the component's type, as the contract marks them ("source": "input").
    qint64 typedEarnings = 0, typedDeductions = 0;
    JsonArray typedLines;
    // The previous payslip is the place where typed amounts are kept, so making a payslip again
    // carries them over from here. A first calculation has no previous payslip and so no typed
    // lines.
    if (held)
        if (const Json* old = held->if_contains("items"); old && old->is_array())
            for (const Json& i : old->as_array()) {
                const JsonObject* item = i.if_object();
                if (!item) continue;
                const QString code = DemoJson::text(*item, "code");
                // Just the codes that belong to an "input" component of this section are taken
                // over. This filter keeps the old calculated lines from being copied next to their
                // new versions and counted twice.
                const auto component = store.select(QStringLiteral("payroll_components"), [&](const JsonObject& c) {
                    return DemoJson::id(c, "degree_school_id") == ds && DemoJson::text(c, "code") == code &&
                           DemoJson::text(c, "calculation_type") == QLatin1String("input");
                });
                const qint64 amount = cents(*item, "amount");
                // An amount of 0 drops the line, which is how a typed amount is cleared. A code
                // whose component no longer exists in the section is dropped as well.
                if (component.empty() || amount == 0) continue;
                // Type and name come from the component as it is now and not from the old line, so
                // a component that was renamed or changed from earning to deduction takes effect
                // at the next calculation.
                const QString type = DemoJson::text(component.front(), "type");
                const bool deduction = type == QLatin1String("deduction");
                (deduction ? typedDeductions : typedEarnings) += amount;
                // Keeps the UTF-8 bytes alive while line() reads them through a plain pointer.
                // Calling constData() on a temporary stored in a pointer variable would leave that
                // pointer dangling.
                const QByteArray codeBytes = code.toUtf8();
                typedLines.push_back(line(codeBytes.constData(), DemoJson::text(component.front(), "name"),
                                          deduction ? "deduction" : "earning", amount, QStringLiteral("Saisie manuelle"),
                                          JsonObject{{"source", "input"}, {"montant", units(amount)}}));
            }
    for (const Json& typed : typedLines) items.push_back(typed);
    const qint64 gross = base + transport + seniority + typedEarnings;
    // Taken on the base alone and not on the gross, then rounded to a whole hundredth: a base of
    // 123.45 is 12345, times 0.05 is 617.25, which becomes 617 or 6.17.
    const qint64 social = qint64(std::llround(double(base) * 0.05));
    items.push_back(line("CNSS", QStringLiteral("Cotisation sociale"), "deduction", social, QStringLiteral("BASE * 0.05"),
                         JsonObject{{"base", units(base)}, {"taux", 0.05}, {"montant", units(social)}}));
    qint64 deductions = social + typedDeductions;
    for (const Json& debt : debtLines(store, period, user, std::max<qint64>(0, gross - social))) {
        // The lines come back as JSON, so their amounts are read into hundredths again before they
        // are added to the deductions.
        deductions += cents(debt.as_object(), "amount");
        items.push_back(debt);
    }
    const qint64 net = gross - deductions;

    // The net between the main register and the first account (a fixed part on the account).
    JsonArray split;
    const auto account = firstAccount(store, ds);
    // Up to 100.00 goes to the account and the rest to the register. A net of 269.00 gives 100.00
    // and 169.00; a net of 80.00 goes wholly to the account and leaves a register line of 0, which
    // linesOf later skips. Without an account the whole net is paid at the register.
    const qint64 toAccount = account ? std::min<qint64>(10000, net) : 0;
    // The keys written here, "caisse" or the account's uuid, are what placeOfLine and placeKeyOf
    // translate into a destination, so the three must change together.
    split.push_back(JsonObject{{"key", "caisse"}, {"label", "Caisse principale"}, {"amount", units(net - toAccount)}});
    if (toAccount > 0)
        split.push_back(JsonObject{{"key", str(DemoJson::text(*account, "uuid"))},
                                   {"label", str(DemoJson::text(*account, "name"))},
                                   {"amount", units(toAccount)}});
    // The payslip always leaves here as "calculated"; callers refuse or skip validated ones
    // beforehand, because storing this object over one would undo its validation. The ids are
    // numeric, as the selects expect, and the agent's name and matricule are copied so that the
    // payslip keeps them as they were.
    return JsonObject{{"payroll_period_id", DemoJson::id(period)},
                      {"user_id", user},
                      {"degree_school_id", ds},
                      {"status", "calculated"},
                      {"is_aligned_snapshot", true},
                      {"gross_salary", units(gross)},
                      {"total_deductions", units(deductions)},
                      {"net_pay", units(net)},
                      {"items", items},
                      {"payment_distribution", split},
                      {"matricule", str(DemoJson::text(profile, "matricule"))},
                      {"agent_name_snapshot", str(person ? DemoJson::text(*person, "name") : QStringLiteral("Agent"))}};
}

// --- what was paid ---------------------------------------------------------------------------------

// The shares made available of one month, read once per answer.
struct Shares {
    // Holds the month's shares in memory so that payslips can be summed without searching the
    // store for each line. It is a copy: shares added or removed after it was read do not show up
    // in it.
    std::vector<JsonObject> rows;
    QHash<qint64, QList<int>> byRun;  // run id -> indexes into rows
    static Shares of(const DemoStore& store, qint64 periodId) {
        Shares s;
        s.rows = store.select(kShares, [periodId](const JsonObject& r) { return DemoJson::id(r, "payroll_period_id") == periodId; });
        // Indexes are kept and not pointers, so the lists stay valid when the Shares object is
        // copied or moved.
        for (int i = 0; i < int(s.rows.size()); ++i) s.byRun[DemoJson::id(s.rows[size_t(i)], "payroll_run_id")] << i;
        return s;
    }
    struct Sum {
        // "available" counts what was released to the agent, withdrawn or not, and is the sum of
        // "pending" and "settled". With 100.00 withdrawn and 50.00 waiting, it is 150.00.
        qint64 available = 0, pending = 0, settled = 0;
        int tranches = 0;
        QStringList pendingIds;
        QString lastId;
    };
    // Sums one payslip's shares at one destination. A payslip without shares gives zeros, since
    // value() on the hash returns an empty list and adds no entry.
    Sum of(qint64 runId, const QString& placeKey) const {
        Sum sum;
        for (int i : byRun.value(runId)) {
            const JsonObject& r = rows[size_t(i)];
            if (DemoJson::text(r, "destination_key") != placeKey) continue;
            const qint64 c = cents(r, "amount");
            sum.available += c;
            if (statusOf(r) == QLatin1String("settled"))
                sum.settled += c;
            else {
                sum.pending += c;
                sum.pendingIds << DemoJson::text(r, "uuid");
            }
            // The highest tranche number and not a count of shares: an agent who was left out of
            // tranche 1 and received something in tranche 2 has the number 2. The next tranche is
            // numbered from this value.
            sum.tranches = std::max(sum.tranches, int(DemoJson::id(r, "tranche")));
            sum.lastId = DemoJson::text(r, "uuid");
        }
        return sum;
    }
};

struct RunLine {
    QString key;  // the line's own key ("caisse", an account uuid)
    QString label;
    qint64 amount = 0;
};
// Reads the split back from a payslip, leaving out entries of 0 or less. Such a line has nothing
// to pay, so it must not appear as a destination that is still waiting.
QList<RunLine> linesOf(const JsonObject& run) {
    QList<RunLine> out;
    if (const Json* split = run.if_contains("payment_distribution"); split && split->is_array())
        for (const Json& e : split->as_array())
            if (const JsonObject* entry = e.if_object(); entry && cents(*entry, "amount") > 0)
                out << RunLine{DemoJson::text(*entry, "key"), DemoJson::text(*entry, "label"), cents(*entry, "amount")};
    return out;
}
// Gives the same key as placeOfLine without looking in the store, so a payslip's status can be
// computed even when its account cannot be found.
QString placeKeyOf(const QString& lineKey) {
    return lineKey.startsWith(QLatin1String("caisse")) ? QStringLiteral("caisse:main")
                                                       : QStringLiteral("treasury_account:") + lineKey;
}

// A handed-over payslip is paid once every line is made available and withdrawn, partly paid
// once anything was made available.
QString runStatus(const JsonObject& run, const Shares& shares) {
    const QString stored = statusOf(run);
    // Draft, calculated, closed and cancelled are returned as stored. Payments are looked at for
    // payslips in the cashier's hands.
    if (!handedToCashier(stored)) return stored;
    qint64 due = 0, available = 0, settled = 0;
    for (const RunLine& l : linesOf(run)) {
        const Shares::Sum s = shares.of(DemoJson::id(run), placeKeyOf(l.key));
        due += l.amount;
        available += s.available;
        settled += s.settled;
    }
    // The test is on what was made available, the final one on what was withdrawn. For lines of
    // 169.00 and 100.00: nothing released gives "validated"; 269.00 released with 169.00 withdrawn
    // gives "partially_paid"; 269.00 withdrawn gives "paid".
    if (available == 0) return QStringLiteral("validated");
    return settled >= due ? QStringLiteral("paid") : QStringLiteral("partially_paid");
}

}  // namespace

// The French label shown for a status. The map is built at the first call and reused, and a status
// it does not know is returned unchanged, so it still appears as its raw word.
QString runStatusLabel(const QString& status) {
    static const QMap<QString, QString> labels{{QStringLiteral("draft"), QStringLiteral("Brouillon")},
                                               {QStringLiteral("calculated"), QStringLiteral("Calculée")},
                                               {QStringLiteral("validated"), QStringLiteral("Validée RH")},
                                               {QStringLiteral("partially_paid"), QStringLiteral("Partiellement payée")},
                                               {QStringLiteral("paid"), QStringLiteral("Payée")},
                                               {QStringLiteral("closed"), QStringLiteral("Clôturée")},
                                               {QStringLiteral("cancelled"), QStringLiteral("Annulée")}};
    return labels.value(status, status);
}

namespace {

std::vector<JsonObject> runsOf(const DemoStore& store, qint64 periodId) {
    return store.select(kRuns, [periodId](const JsonObject& r) { return DemoJson::id(r, "payroll_period_id") == periodId; });
}

QString periodStatus(const DemoStore& store, const JsonObject& period) {
    const QString stored = statusOf(period);
    if (!handedToCashier(stored)) return stored;
    const Shares shares = Shares::of(store, DemoJson::id(period));
    // "any" becomes true when one payslip has had something made available, and "all" stays true
    // while the payslips seen are fully paid. Of three payslips, one paid and two still validated
    // give "partially_paid".
    bool any = false, all = true;
    for (const JsonObject& run : runsOf(store, DemoJson::id(period))) {
        const QString s = runStatus(run, shares);
        // Payslips not handed to the cashier say nothing about payment, so they change neither
        // flag.
        if (!handedToCashier(s)) continue;
        any = any || s != QLatin1String("validated");
        all = all && s == QLatin1String("paid");
    }
    if (!any) return QStringLiteral("validated");
    return all ? QStringLiteral("paid") : QStringLiteral("partially_paid");
}

// Works on its own copy of the row: the computed status is put over the stored one for the answer,
// and the store keeps the plain "validated" from which it is worked out.
JsonObject presentPeriod(const DemoStore& store, JsonObject period) {
    const QString status = periodStatus(store, period);
    period["status"] = str(status);
    period["status_label"] = str(runStatusLabel(status));
    period["payrolls_count"] = int(runsOf(store, DemoJson::id(period)).size());
    return period;
}

// A payslip as the runs table reads it: the agent named by their user uuid, its status read from
// what was paid, and how far each destination was paid out.
JsonObject presentRun(const DemoStore& store, JsonObject run, const Shares& shares, bool withItems) {
    if (const auto user = store.findById(QStringLiteral("users"), DemoJson::id(run, "user_id")))
        run["user_id"] = str(DemoJson::text(*user, "uuid"));
    const QString status = runStatus(run, shares);
    run["status"] = str(status);
    run["status_label"] = str(runStatusLabel(status));
    if (!withItems) run.erase("items");
    // A payslip that is not in the cashier's hands gets no disbursement_summary, so readers must
    // be ready for the key to be absent.
    if (!handedToCashier(status)) return run;
    qint64 available = 0, settled = 0, remaining = 0, pending = 0;
    int confirmed = 0, partial = 0;
    JsonArray destinations;
    for (const RunLine& l : linesOf(run)) {
        const Shares::Sum s = shares.of(DemoJson::id(run), placeKeyOf(l.key));
        available += s.available;
        settled += s.settled;
        pending += s.pending;
        // Stays in step with "available": reverting a share removes its row, which lowers what is
        // available and raises what remains by the same amount.
        remaining += l.amount - s.available;
        // A line is whole once its full amount was released, even if the agent has not collected
        // it. For a line of 169.00 with 100.00 released, the status is "partial" and 69.00
        // remains.
        const bool whole = s.available >= l.amount;
        if (whole) ++confirmed;
        else if (s.available > 0) ++partial;
        destinations.push_back(JsonObject{{"key", str(l.key)},
                                          {"status", whole ? "confirmed" : (s.available > 0 ? "partial" : "pending")},
                                          {"amount", units(l.amount)},
                                          {"paid_amount", units(s.available)},
                                          {"withdrawn_amount", units(s.settled)},
                                          {"remaining_amount", units(l.amount - s.available)},
                                          {"tranches_count", s.tranches},
                                          {"settled", whole && s.settled >= l.amount}});
    }
    // paid_amount repeats what was made available; the money that really left is in
    // withdrawn_amount. Code that needs cash actually handed out must read the second.
    run["disbursement_summary"] = JsonObject{{"made_available_amount", units(available)},
                                             {"paid_amount", units(available)},
                                             {"withdrawn_amount", units(settled)},
                                             {"remaining_amount", units(remaining)},
                                             {"pending_amount", units(pending)},
                                             {"confirmed_count", confirmed},
                                             {"partial_count", partial},
                                             {"destinations", destinations}};
    return run;
}

// --- what the cashier sees -----------------------------------------------------------------------

struct Destination {
    // The totals of one register or account over the payslips of a month. Objects are built with
    // values in field order, so a field added in the middle would shift the numbers given in
    // destinationsOf.
    Place place;
    JsonArray agents;
    qint64 due = 0, available = 0, settled = 0, pending = 0;
    int agentsCount = 0, pendingAgents = 0, tranches = 0;
};

// What a register or account has made available and not yet paid out, all months together.
qint64 reservedAt(const DemoStore& store, const QString& placeKey) {
    qint64 sum = 0;
    // These amounts are promised but have not left yet, so they must be taken off the balance
    // before more is released; without that, two months could promise the same money twice.
    for (const JsonObject& r : store.select(kShares, [&](const JsonObject& s) {
             return DemoJson::text(s, "destination_key") == placeKey && statusOf(s) != QLatin1String("settled");
         }))
        sum += cents(r, "amount");
    return sum;
}

// The destinations of a handed-over month, in the order the payslips name them.
QList<Destination> destinationsOf(const DemoStore& store, const JsonObject& period, const Shares& shares) {
    const qint64 ds = DemoJson::id(period, "degree_school_id");
    QList<Destination> out;
    QHash<QString, int> index;
    for (const JsonObject& run : runsOf(store, DemoJson::id(period))) {
        // The stored status is enough here: the paid forms are worked out from "validated", so
        // every payslip the cashier handles passes this test.
        if (!handedToCashier(statusOf(run))) continue;
        const auto profile = store.select(QStringLiteral("payroll_profiles"), [&](const JsonObject& p) {
            return DemoJson::id(p, "user_id") == DemoJson::id(run, "user_id") && DemoJson::id(p, "degree_school_id") == ds;
        });
        for (const RunLine& l : linesOf(run)) {
            const std::optional<Place> place = placeOfLine(store, ds, l.key);
            // A line whose register or account cannot be found is left out of the cashier's view,
            // since there is no balance to pay it from.
            if (!place) continue;
            // The hash keeps the position in the list, so the destinations come out in the order
            // the payslips first name them. A position also stays valid when the list grows and
            // moves its elements, which a stored pointer would not.
            if (!index.contains(place->key)) {
                index.insert(place->key, int(out.size()));
                out << Destination{*place, {}, 0, 0, 0, 0, 0, 0, 0};
            }
            // Taken after the possible append above, because appending may move the list's
            // elements and leave an earlier reference dangling.
            Destination& d = out[index.value(place->key)];
            const Shares::Sum s = shares.of(DemoJson::id(run), place->key);
            const qint64 remaining = l.amount - s.available;
            JsonArray pendingIds;
            for (const QString& id : s.pendingIds) pendingIds.push_back(str(id));
            // This object is more than an answer for the app: confirm-destination reads
            // due_amount, remaining_amount, payroll_id, agent_name and matricule from it to plan a
            // tranche, so those keys must keep their names and meaning.
            JsonObject agent{{"agent_name", str(DemoJson::text(run, "agent_name_snapshot"))},
                             {"matricule", str(profile.empty() ? QString() : DemoJson::text(profile.front(), "matricule"))},
                             {"user_id", str(DemoJson::text(run, "user_id"))},
                             {"payroll_id", str(DemoJson::text(run, "uuid"))},
                             {"due_amount", units(l.amount)},
                             {"made_available_amount", units(s.available)},
                             {"paid_amount", units(s.available)},
                             {"remaining_amount", units(remaining)},
                             {"pending_withdrawal_amount", units(s.pending)},
                             {"withdrawn_amount", units(s.settled)},
                             {"tranches_count", s.tranches},
                             {"status", remaining <= 0 && s.pending == 0 ? "paid" : (s.available > 0 ? "partial" : "pending")},
                             {"pending_payment_ids", pendingIds}};
            if (!place->cash) {
                agent["agent_account_label"] = str(DemoJson::text(place->row, "name"));
                // The user id is padded with zeros to four digits and put after the account's
                // number, so user 42 ends in "-0042". A longer id is written in full.
                agent["agent_account_number"] = str(QStringLiteral("%1-%2").arg(DemoJson::text(place->row, "account_number"))
                                                        .arg(DemoJson::id(run, "user_id"), 4, 10, QLatin1Char('0')));
            }
            if (!s.lastId.isEmpty()) agent["disbursement_id"] = str(s.lastId);
            if (const auto user = store.findById(QStringLiteral("users"), DemoJson::id(run, "user_id")))
                agent["user_id"] = str(DemoJson::text(*user, "uuid"));  // the app knows agents by their user uuid
            d.agents.push_back(std::move(agent));
            d.due += l.amount;
            d.available += s.available;
            d.settled += s.settled;
            d.pending += s.pending;
            d.tranches = std::max(d.tranches, s.tranches);
            ++d.agentsCount;
            // Counts agents who still have something to be released here, and not those who merely
            // have not collected it.
            if (remaining > 0) ++d.pendingAgents;
        }
    }
    return out;
}

// Groups one destination's shares back into tranches. The map is sorted by number, so the history
// comes out in ascending order. Date, mode, reason and name come from the first row met, which is
// enough because one confirmation writes the same values on the rows it makes.
JsonArray historyOf(const Shares& shares, const QString& placeKey, const QString& symbol) {
    QMap<int, JsonObject> byTranche;
    QMap<int, qint64> amounts;
    QMap<int, QSet<qint64>> agents, withdrawn, available;
    for (const JsonObject& r : shares.rows) {
        if (DemoJson::text(r, "destination_key") != placeKey) continue;
        const int n = int(DemoJson::id(r, "tranche"));
        if (!byTranche.contains(n))
            byTranche.insert(n, JsonObject{{"number", n},
                                           {"confirmed_at", str(DemoJson::text(r, "confirmed_at"))},
                                           {"mode_label", str(DemoJson::text(r, "mode_label"))},
                                           {"motif", str(DemoJson::text(r, "motif"))},
                                           {"confirmed_by_name", str(DemoJson::text(r, "confirmed_by_name"))}});
        amounts[n] += cents(r, "amount");
        // Sets of payslip ids make the counts count agents. A share is either withdrawn or
        // available, so the two sets together cover the tranche.
        agents[n].insert(DemoJson::id(r, "payroll_run_id"));
        (statusOf(r) == QLatin1String("settled") ? withdrawn : available)[n].insert(DemoJson::id(r, "payroll_run_id"));
    }
    JsonArray out;
    for (auto it = byTranche.begin(); it != byTranche.end(); ++it) {
        JsonObject t = it.value();
        t["amount"] = units(amounts.value(it.key()));
        t["agents_count"] = int(agents.value(it.key()).size());
        t["withdrawn_count"] = int(withdrawn.value(it.key()).size());
        t["available_count"] = int(available.value(it.key()).size());
        // Reverting a share deletes its row, so a reverted one leaves no trace here that could be
        // counted.
        t["reverted_count"] = 0;
        (void)symbol;
        out.push_back(std::move(t));
    }
    return out;
}

JsonObject destinationMap(const DemoStore& store, const Destination& d, const Shares& shares, qint64 currency,
                          const QString& symbol) {
    const qint64 ds = DemoJson::id(d.place.row, "degree_school_id");
    const DemoLedger::Balances balances = DemoLedger::balances(store, ds);
    // The ledger's balance takes a register id or an account id, and the other place is filled
    // with 0.
    const qint64 held = d.place.cash ? balances.of(DemoJson::id(d.place.row), 0, currency)
                                     : balances.of(0, DemoJson::id(d.place.row), currency);
    const qint64 reserved = reservedAt(store, d.place.key);
    const qint64 remaining = d.due - d.available;
    // With a balance of 1000.00 and 300.00 already promised, 700.00 can be released. If 900.00 is
    // still to be released for this month, the shortfall shown is 200.00. confirm-destination
    // makes the same subtraction before it accepts a tranche.
    const qint64 spendable = held - reserved;
    // The status follows what was made available. A destination can be "confirmed" while
    // withdrawals are still pending; the progress label shows how much of it was really taken.
    const QString status = remaining <= 0 ? QStringLiteral("confirmed")
                           : d.available > 0 ? QStringLiteral("partial")
                                             : QStringLiteral("pending");
    JsonObject m{{"key", str(d.place.key)},
                 {"label", str(DemoJson::text(d.place.row, "name"))},
                 {"destination_type", d.place.cash ? "caisse" : "treasury_account"},
                 {"destination_id", str(DemoJson::text(d.place.row, "uuid"))},
                 {"due_amount", units(d.due)},
                 {"remaining_amount", units(remaining)},
                 {"paid_amount", units(d.available)},
                 {"withdrawn_amount", units(d.settled)},
                 {"pending_withdrawal_amount", units(d.pending)},
                 {"withdrawal_progress_label",
                  str(QStringLiteral("%1 sur %2 %3").arg(amountText(d.settled, symbol), amountText(d.available, symbol),
                                                         d.place.cash ? QStringLiteral("retirés") : QStringLiteral("virés")))},
                 {"balance", units(held)},
                 {"reserved_amount", units(reserved)},
                 {"available_balance", units(spendable)},
                 {"shortfall", units(std::max<qint64>(0, remaining - spendable))},
                 {"agents_count", d.agentsCount},
                 {"pending_agents_count", d.pendingAgents},
                 {"tranches_count", d.tranches},
                 {"status", str(status)},
                 {"status_label", status == QLatin1String("confirmed") ? "Mise à disposition complète"
                                  : status == QLatin1String("partial") ? "Partiellement mise à disposition"
                                                                        : "En attente"},
                 {"can_confirm", remaining > 0},
                 {"can_notify_remaining", remaining > 0},
                 {"can_settle", true},
                 {"agents", d.agents},
                 {"history", historyOf(shares, d.place.key, symbol)}};
    return m;
}

// Gathers a month's destinations into the row the cashier reads. The shares are loaded once and
// passed down, so the destinations and their histories describe the same moment. The shorter
// confirmations route takes some of these keys out again with at(), which throws if one is
// renamed.
JsonObject confirmationRow(const DemoStore& store, const JsonObject& period) {
    const qint64 ds = DemoJson::id(period, "degree_school_id");
    const qint64 currency = payrollCurrency(store, ds);
    const QString symbol = symbolOf(store, currency);
    const Shares shares = Shares::of(store, DemoJson::id(period));
    JsonArray destinations;
    int pendingDestinations = 0;
    qint64 due = 0, available = 0, settled = 0, pending = 0;
    for (const Destination& d : destinationsOf(store, period, shares)) {
        // A destination counts as pending while part of its pay has not been released, even if a
        // first tranche was.
        if (d.due - d.available > 0) ++pendingDestinations;
        due += d.due;
        available += d.available;
        settled += d.settled;
        pending += d.pending;
        destinations.push_back(destinationMap(store, d, shares, currency, symbol));
    }
    const QString status = periodStatus(store, period);
    return JsonObject{{"period", JsonObject{{"uuid", str(DemoJson::text(period, "uuid"))},
                                            {"id", DemoJson::id(period)},
                                            {"name", str(DemoJson::text(period, "name"))},
                                            {"status", str(status)},
                                            {"status_label", str(runStatusLabel(status))}}},
                      {"currency_symbol", str(symbol)},
                      {"pending_destinations_count", pendingDestinations},
                      {"can_confirm", true},
                      {"can_notify_remaining", due > available},
                      {"total_due", units(due)},
                      {"total_remaining", units(due - available)},
                      {"total_paid", units(available)},
                      {"total_withdrawn", units(settled)},
                      {"total_pending_withdrawal", units(pending)},
                      {"destinations", destinations}};
}

// The payslips' deduction lines of a month, one column per kind.
JsonObject deductionsState(const DemoStore& store, const JsonObject& period, int page, int perPage) {
    // Colours are given by column position and start again after the fourth, so a fifth kind of
    // deduction has the colour of the first.
    static const QStringList colours{QStringLiteral("#1E88E5"), QStringLiteral("#8E24AA"), QStringLiteral("#F4511E"),
                                     QStringLiteral("#43A047")};
    QStringList codes;
    QHash<QString, QString> labels;
    struct Row {
        QString name;
        QHash<QString, qint64> amounts;
        qint64 total = 0;
    };
    QList<Row> rows;
    const Shares shares = Shares::of(store, DemoJson::id(period));
    for (const JsonObject& run : runsOf(store, DemoJson::id(period))) {
        const QString status = runStatus(run, shares);
        // Drafts and cancelled payslips are left out; calculated, handed-over and closed ones are
        // counted.
        if (status != QLatin1String("calculated") && !handedToCashier(status) && status != QLatin1String("closed")) continue;
        Row r{DemoJson::text(run, "agent_name_snapshot"), {}, 0};
        if (const Json* items = run.if_contains("items"); items && items->is_array())
            for (const Json& i : items->as_array()) {
                const JsonObject* item = i.if_object();
                if (!item || DemoJson::text(*item, "type") != QLatin1String("deduction")) continue;
                const QString code = DemoJson::text(*item, "code");
                // Columns keep the order in which the codes are first met, before the rows are
                // sorted. The label is overwritten at each line, so the last payslip read gives
                // the column's name.
                if (!codes.contains(code)) codes << code;
                labels.insert(code, DemoJson::text(*item, "label_snapshot"));
                // Lines with the same code on one payslip are added together, for instance two
                // loans, which share the code PRET.
                r.amounts[code] += cents(*item, "amount");
                r.total += cents(*item, "amount");
            }
        rows << r;
    }
    // Sorted before paging, so the number in front of an agent and the page they are on follow the
    // name order of the whole month.
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.name.localeAwareCompare(b.name) < 0; });
    JsonArray columns;
    for (int i = 0; i < codes.size(); ++i)
        columns.push_back(JsonObject{{"code", str(codes[i])}, {"label", str(labels.value(codes[i]))},
                                     {"color", str(colours[i % colours.size()])}});
    // Bounds the page size before it is used as a divisor below; text that is not a number arrives
    // as 0 and becomes 1.
    perPage = std::clamp(perPage, 1, 100);
    const int total = int(rows.size());
    // Rounds up: 53 rows at 25 per page give (53 + 24) / 25 = 3 pages. Page 3 then shows rows 51
    // to 53, and a request for page 9 is brought back to 3. A month without rows still has one
    // page, with "from" and "to" at 0.
    const int last = std::max(1, (total + perPage - 1) / perPage);
    page = std::clamp(page, 1, last);
    JsonArray shown;
    QHash<QString, qint64> sums;
    qint64 grand = 0;
    for (int i = 0; i < total; ++i) {
        const Row& r = rows[i];
        // Added before the page test, so the totals cover the month and not just the page shown.
        for (auto it = r.amounts.cbegin(); it != r.amounts.cend(); ++it) sums[it.key()] += it.value();
        grand += r.total;
        if (i < (page - 1) * perPage || i >= page * perPage) continue;
        JsonObject amounts;
        for (auto it = r.amounts.cbegin(); it != r.amounts.cend(); ++it) amounts[it.key().toStdString()] = units(it.value());
        shown.push_back(JsonObject{{"no", i + 1}, {"agent_name", str(r.name)}, {"amounts", amounts}, {"total", units(r.total)}});
    }
    JsonObject totalAmounts;
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) totalAmounts[it.key().toStdString()] = units(it.value());
    totalAmounts["TOTAL"] = units(grand);
    const int from = total ? (page - 1) * perPage + 1 : 0;
    return JsonObject{{"columns", columns},
                      {"rows", shown},
                      {"totals", JsonObject{{"amounts", totalAmounts}, {"total", units(grand)}, {"count", total}}},
                      {"meta", JsonObject{{"current_page", page}, {"last_page", last}, {"per_page", perPage}, {"total", total},
                                          {"from", from}, {"to", total ? std::min(total, page * perPage) : 0}}}};
}

// Every included agent's payslip of the month, made again unless already validated; the month is
// then "calculated" (a validated one keeps its status). Gives (made, kept).
std::pair<int, int> calculate(DemoStore& store, const JsonObject& period, const QString& at) {
    const qint64 periodId = DemoJson::id(period), ds = DemoJson::id(period, "degree_school_id");
    int done = 0, kept = 0;
    for (const JsonObject& profile : store.select(QStringLiteral("payroll_profiles"), [ds](const JsonObject& p) {
             // A profile without these flags is included; an agent is left out when one of them is
             // stored as false.
             return DemoJson::id(p, "degree_school_id") == ds && isTrue(p, "is_aligned", true) &&
                    isTrue(p, "is_payroll_eligible", true);
         })) {
        const qint64 user = DemoJson::id(profile, "user_id");
        const auto held = store.select(kRuns, [periodId, user](const JsonObject& r) {
            return DemoJson::id(r, "payroll_period_id") == periodId && DemoJson::id(r, "user_id") == user;
        });
        // The earlier payslip has two uses: its status decides whether it may be replaced, and its
        // typed lines are carried into the new one by payslip().
        const std::optional<JsonObject> old = held.empty() ? std::nullopt : std::optional(held.front());
        // A payslip already validated stays as it was validated.
        if (old && handedToCashier(statusOf(*old))) {
            ++kept;
            continue;
        }
        JsonObject fields = payslip(store, period, profile, old);
        fields["calculated_at"] = str(at);
        // The existing row is replaced under its own id, so calculating the month again does not
        // give the agent a second payslip.
        if (old)
            store.replace(kRuns, DemoJson::id(*old), fields);
        else
            store.insert(kRuns, fields);
        ++done;
    }
    if (!handedToCashier(statusOf(period))) store.update(kPeriods, QString::number(periodId), {{"status", "calculated"}});
    return {done, kept};
}

QString monthName(int month, int year) {
    // The month written out in French with its year, for example "mars 2025". The day is there
    // because a QDate needs one.
    return QLocale(QLocale::French).toString(QDate(year, month, 1), QStringLiteral("MMMM yyyy"));
}

}  // namespace

// The handlers keep references to api and its store, so both must outlive the registered routes.
// sectionOf and the debt kinds are copied into the handlers because they are local to this
// function.
void registerPayrollMonth(DemoApi& api) {
    DemoStore& store = api.store();
    const auto sectionOf = [&api](const DemoRequest& req, const QString& given) {
        // The section named in the request is used when it resolves to an id; otherwise the
        // request's own section applies.
        const qint64 ds = api.idOf(QStringLiteral("degree_schools"), given);
        return ds ? ds : DemoApi::degreeSchoolId(req);
    };

    api.on("POST", QStringLiteral("/payroll/bootstrap/*"), [&store, sectionOf](const DemoRequest& req) {
        const qint64 ds = sectionOf(req, req.param(0));
        JsonArray channels;
        for (const JsonObject& a : store.select(QStringLiteral("treasury_accounts"),
                                                [ds](const JsonObject& r) { return DemoJson::id(r, "degree_school_id") == ds; }))
            channels.push_back(JsonObject{{"uuid", str(DemoJson::text(a, "uuid"))}, {"id", DemoJson::id(a)},
                                          {"name", str(DemoJson::text(a, "name"))}});
        JsonObject data{{"payment_channels", channels}};
        const auto settings = store.select(QStringLiteral("payroll_settings"),
                                           [ds](const JsonObject& r) { return DemoJson::id(r, "degree_school_id") == ds; });
        if (!settings.empty()) {
            data["payroll_currency_id"] = str(DemoJson::text(settings.front(), "payroll_currency_id"));
            // Looked up with find because a setting may lack the key; the answer then simply goes
            // without payroll_currency.
            if (const auto it = settings.front().find("payroll_currency"); it != settings.front().end())
                data["payroll_currency"] = it->value();
        }
        return DemoApi::ok(data);
    });

    // --- salary advances and loans ------------------------------------------------------------
    for (const DebtKind& kind : kDebts) {
        const QString collection = QString::fromLatin1(kind.collection), path = QString::fromLatin1(kind.path);
        // HR records it; it waits as a cash-out of the register that pays the salaries.
        api.on("POST", path, [&api, &store, sectionOf, kind, collection](const DemoRequest& req) {
            // Must come first, since the lines below dereference req.json.
            if (!req.json) return DemoApi::invalid({{QStringLiteral("body"), QStringLiteral("Le corps de la requête doit être un objet JSON.")}});
            const qint64 ds = sectionOf(req, req.field("degree_school_id"));
            const auto user = store.find(QStringLiteral("users"), req.field("user_id"));
            if (!user) return DemoApi::invalid({{QStringLiteral("user_id"), QStringLiteral("L'agent sélectionné n'existe pas.")}});
            // Both amounts are turned into hundredths before they are tested, so a value that
            // comes to 0 is refused. They are written back through units() further down, and the
            // stored row holds the amounts that were checked.
            const qint64 amount = cents(*req.json, kind.amountKey), installment = cents(*req.json, "monthly_installment");
            if (amount <= 0 || installment <= 0)
                return DemoApi::invalid({{QString::fromLatin1(kind.amountKey), QStringLiteral("Montant et mensualité requis")}});
            if (installment > amount)
                return DemoApi::invalid({{QStringLiteral("monthly_installment"), QStringLiteral("La mensualité ne peut pas dépasser le montant")}});
            qint64 currency = DemoLedger::currencyOf(store, *req.json);
            // A currency that was sent but does not exist is refused, while one that was not given
            // falls back on the payroll currency. Telling the two cases apart keeps a mistyped
            // currency from being silently replaced.
            if (!req.field("currency_id").isEmpty() && !store.findById(QStringLiteral("currencies"), currency))
                return DemoApi::invalid({{QStringLiteral("currency_id"), QStringLiteral("La devise sélectionnée n'existe pas.")}});
            if (!currency) currency = payrollCurrency(store, ds);
            const qint64 reg = DemoLedger::payrollRegister(store, ds);
            // Tested before anything is inserted, so a refusal leaves no debt without the cash-out
            // that would pay it.
            if (!reg)
                return DemoApi::invalid({{QStringLiteral("cash_register_id"),
                                          QStringLiteral("Aucune caisse pour la décaisser : créez la caisse principale dans « Config. caisses & comptes ».")}});
            JsonObject row = *req.json;
            // These keys are worked out from the cash-out and the payslips. Removing them from the
            // request keeps a client from storing a status or a link of its own next to the
            // computed one.
            for (const char* key : {"status", "awaiting_disbursement", "disbursed_at", "repayments", "amount_deducted", "cash_out_id"}) row.erase(key);
            row["degree_school_id"] = ds;
            row["user_id"] = DemoJson::id(*user);
            row["currency_id"] = currency;
            row[kind.amountKey] = units(amount);
            row["monthly_installment"] = units(installment);
            if (req.user) row["created_by"] = DemoJson::id(*req.user);
            // Linking takes three steps: the debt is inserted to obtain its uuid, the cash-out is
            // inserted carrying that uuid, and the debt is then updated with the cash-out's id.
            // The order cannot be turned round without one of the links missing its target.
            const JsonObject debt = store.insert(collection, row).record;
            const QString name = DemoJson::text(*user, "name");
            const auto profile = store.select(QStringLiteral("payroll_profiles"), [&](const JsonObject& p) {
                return DemoJson::id(p, "user_id") == DemoJson::id(*user) && DemoJson::id(p, "degree_school_id") == ds;
            });
            // Paid to the agent at the register as a payroll payout is: the cashier validates it.
            JsonObject out{{"title", str(QStringLiteral("%1 — %2").arg(QString::fromUtf8(kind.label), name))},
                           {"amount", units(amount)},
                           {"reason", str(req.field("reason"))},
                           {"beneficiary", str(name)},
                           {"agent_matricule", str(profile.empty() ? QString() : DemoJson::text(profile.front(), "matricule"))},
                           {"exit_type", kind.loan ? "employee_loan" : "employee_advance"},
                           {kind.cashOutKey, str(DemoJson::text(debt, "uuid"))},
                           {"is_payroll_tranche", true},
                           {"cash_register_id", reg},
                           {"currency_id", currency},
                           {"degree_school_id", ds},
                           {"status", "pending"}};
            // On the cash-out, user_id is the person who recorded it; the agent who receives the
            // money appears as beneficiary and matricule.
            if (req.user) out["user_id"] = DemoJson::id(*req.user);
            const JsonObject cashOut = store.insert(kCashOuts, out).record;
            const auto saved = store.update(collection, QString::number(DemoJson::id(debt)), {{"cash_out_id", DemoJson::id(cashOut)}});
            return DemoApi::created(presentDebt(store, kind, *saved),
                                    kind.loan ? QStringLiteral("Prêt créé — en attente de décaissement caisse")
                                              : QStringLiteral("Avance créée — en attente de décaissement caisse"));
        });
        api.on("GET", path, [&api, &store, kind, collection](const DemoRequest& req) {
            const DemoApi::ListOptions options;
            return api.listAnswer(collection, api.filtered(collection, req, options), req, options,
                                  [&](const JsonObject& row) { return presentDebt(store, kind, row); });
        });
        api.on("GET", path + QStringLiteral("/*"), [&store, kind, collection](const DemoRequest& req) {
            const auto row = store.find(collection, req.param(0));
            if (!row) return DemoApi::notFound();
            return DemoApi::ok(presentDebt(store, kind, *row));
        });
        // Deleting it takes its cash-out with it (the register's balance follows).
        api.on("DELETE", path + QStringLiteral("/*"), [&store, kind, collection](const DemoRequest& req) {
            const auto row = store.find(collection, req.param(0));
            if (!row) return DemoApi::notFound();
            // The cash-out goes first, found through the debt's row. It is removed whatever its
            // status, so the amount stops counting against the register even if it had been paid.
            if (const auto out = cashOutOf(store, kind, *row)) store.remove(kCashOuts, QString::number(DemoJson::id(*out)));
            store.remove(collection, QString::number(DemoJson::id(*row)));
            return DemoApi::ok(Json(nullptr), kind.loan ? QStringLiteral("Prêt supprimé") : QStringLiteral("Avance supprimée"));
        });
    }

    // --- months ----------------------------------------------------------------------------------
    api.on("GET", QStringLiteral("/payroll/periods"), [&api, &store](const DemoRequest& req) {
        const DemoApi::ListOptions options;
        std::vector<JsonObject> rows = api.filtered(kPeriods, req, options);
        std::sort(rows.begin(), rows.end(), [](const JsonObject& a, const JsonObject& b) {
            // Year times 100 plus month gives one number to compare, 202503 against 202412, and
            // the greater one comes first, so the newest month leads the list.
            return DemoJson::id(a, "year") * 100 + DemoJson::id(a, "month") > DemoJson::id(b, "year") * 100 + DemoJson::id(b, "month");
        });
        return api.listAnswer(kPeriods, rows, req, options, [&store](const JsonObject& row) { return presentPeriod(store, row); });
    });
    // A month is made once per section: asking for one that exists (and is not cancelled) is refused.
    api.on("POST", QStringLiteral("/payroll/periods"), [&store, sectionOf](const DemoRequest& req) {
        if (!req.json) return DemoApi::invalid({{QStringLiteral("body"), QStringLiteral("Le corps de la requête doit être un objet JSON.")}});
        const qint64 ds = sectionOf(req, req.field("degree_school_id"));
        // Text that is not a number becomes 0 and is refused by the range test below.
        const int month = req.field("month").toInt(), year = req.field("year").toInt();
        if (month < 1 || month > 12 || year < 2000 || year > 2100)
            return DemoApi::invalid({{QStringLiteral("month"), QStringLiteral("Le mois ou l'année est invalide.")}});
        const auto held = store.select(kPeriods, [&](const JsonObject& p) {
            return DemoJson::id(p, "degree_school_id") == ds && DemoJson::id(p, "month") == month &&
                   DemoJson::id(p, "year") == year && statusOf(p) != QLatin1String("cancelled");
        });
        const QString name = monthName(month, year);
        if (!held.empty())
            return DemoApi::invalid({{QStringLiteral("month"), QStringLiteral("Le mois de paie « %1 » existe déjà.").arg(name)}});
        // A cancelled month of the same name gives way to the new one.
        for (const JsonObject& p : store.select(kPeriods, [&](const JsonObject& p) {
                 return DemoJson::id(p, "degree_school_id") == ds && DemoJson::id(p, "month") == month && DemoJson::id(p, "year") == year;
             }))
            store.remove(kPeriods, QString::number(DemoJson::id(p)));
        const QDate first(year, month, 1);
        JsonObject row{{"degree_school_id", ds},
                       {"month", month},
                       {"year", year},
                       {"name", str(name)},
                       {"title", str(QStringLiteral("Paie de %1").arg(name))},
                       {"start_date", str(first.toString(Qt::ISODate))},
                       {"end_date", str(first.addMonths(1).addDays(-1).toString(Qt::ISODate))},
                       {"status", "draft"}};
        const JsonObject saved = store.insert(kPeriods, row).record;
        return DemoApi::created(presentPeriod(store, saved), QStringLiteral("Mois de paie créé"));
    });
    api.on("GET", QStringLiteral("/payroll/periods/*"), [&store](const DemoRequest& req) {
        const auto period = store.find(kPeriods, req.param(0));
        if (!period) return DemoApi::notFound();
        return DemoApi::ok(presentPeriod(store, *period));
    });
    // Deleting a month takes its payslips with it; a month already paid out keeps its money.
    api.on("DELETE", QStringLiteral("/payroll/periods/*"), [&store](const DemoRequest& req) {
        const auto period = store.find(kPeriods, req.param(0));
        if (!period) return DemoApi::notFound();
        const qint64 id = DemoJson::id(*period);
        for (const JsonObject& share : store.select(kShares, [id](const JsonObject& s) { return DemoJson::id(s, "payroll_period_id") == id; })) {
            // A cash-out not yet withdrawn goes with its share, otherwise the cashier could still
            // pay for a month that no longer exists. That of a settled share stays, because its
            // money has left and the balance must keep showing it.
            if (statusOf(share) != QLatin1String("settled"))
                store.remove(kCashOuts, QString::number(DemoJson::id(share, "cash_out_id")));
            store.remove(kShares, QString::number(DemoJson::id(share)));
        }
        for (const JsonObject& run : runsOf(store, id)) store.remove(kRuns, QString::number(DemoJson::id(run)));
        store.remove(kPeriods, QString::number(id));
        return DemoApi::ok(JsonObject{}, QStringLiteral("Mois de paie supprimé"));
    });

    // --- payslips --------------------------------------------------------------------------------
    api.on("GET", QStringLiteral("/payroll/runs"), [&api, &store](const DemoRequest& req) {
        const qint64 period = api.idOf(kPeriods, req.query.value(QStringLiteral("payroll_period_id")));
        // A value of whatever kind in with_items asks for the payslips' lines; without it they are
        // left out to keep the list light.
        const bool items = !req.query.value(QStringLiteral("with_items")).isEmpty();
        // Read once before the loop and shared by the payslips of the month.
        const Shares shares = Shares::of(store, period);
        JsonArray rows;
        for (const JsonObject& run : runsOf(store, period)) rows.push_back(presentRun(store, run, shares, items));
        return DemoApi::ok(rows);
    });
    api.on("GET", QStringLiteral("/payroll/runs/*"), [&store](const DemoRequest& req) {
        const auto run = store.find(kRuns, req.param(0));
        if (!run) return DemoApi::notFound();
        return DemoApi::ok(presentRun(store, *run, Shares::of(store, DemoJson::id(*run, "payroll_period_id")), true));
    });
    api.on("POST", QStringLiteral("/payroll/runs/calculate-all"), [&store](const DemoRequest& req) {
        const auto period = store.find(kPeriods, req.field("payroll_period_id"));
        if (!period) return DemoApi::notFound();
        const QString status = statusOf(*period);
        if (status == QLatin1String("closed") || status == QLatin1String("cancelled"))
            return DemoApi::invalid({{QStringLiteral("payroll_period_id"), QStringLiteral("Ce mois est clôturé ou annulé : il ne peut plus être calculé.")}});
        // The counts are payslips made and payslips left alone because they were already
        // validated. Typed amounts of the payslips made again are carried over.
        const auto [done, kept] = calculate(store, *period, now());
        return DemoApi::ok(JsonObject{{"success_count", done}, {"failed_count", 0}, {"skipped_count", kept}},
                           QStringLiteral("%1 bulletin(s) calculé(s)").arg(done));
    });
    // One agent's payslip (the mass entry's "Calculer"), calculated as the month's calculation
    // calculates each agent: the grade's scale, the fixed rules, seniority, the social share and
    // the advances and loans withheld; the manual amounts sent take the place of the stored ones.
    api.on("POST", QStringLiteral("/payroll/runs/calculate"), [&api, &store](const DemoRequest& req) {
        if (!req.json) return DemoApi::invalid({{QStringLiteral("body"), QStringLiteral("Le corps de la requête doit être un objet JSON.")}});
        const auto period = store.find(kPeriods, req.field("payroll_period_id"));
        const qint64 user = api.idOf(QStringLiteral("users"), req.field("user_id"));
        if (!period || !user) return DemoApi::notFound();
        const QString status = statusOf(*period);
        if (status == QLatin1String("closed") || status == QLatin1String("cancelled"))
            return DemoApi::invalid({{QStringLiteral("payroll_period_id"), QStringLiteral("Ce mois est clôturé ou annulé : il ne peut plus être calculé.")}});
        const qint64 periodId = DemoJson::id(*period), ds = DemoJson::id(*period, "degree_school_id");
        const auto profiles = store.select(QStringLiteral("payroll_profiles"), [ds, user](const JsonObject& p) {
            return DemoJson::id(p, "degree_school_id") == ds && DemoJson::id(p, "user_id") == user;
        });
        if (profiles.empty())
            return DemoApi::invalid({{QStringLiteral("user_id"), QStringLiteral("Cet agent n'a pas de profil de paie dans cette section.")}});
        const auto held = store.select(kRuns, [periodId, user](const JsonObject& r) {
            return DemoJson::id(r, "payroll_period_id") == periodId && DemoJson::id(r, "user_id") == user;
        });
        std::optional<JsonObject> old = held.empty() ? std::nullopt : std::optional(held.front());
        // Refused and not skipped as in the month's calculation, since the caller asked for this
        // one payslip and must learn that it did not change.
        if (old && handedToCashier(statusOf(*old)))
            return DemoApi::invalid({{QStringLiteral("status"), QStringLiteral("Ce bulletin est déjà validé : il ne peut plus être recalculé.")}});
        // The amounts typed take the place of the stored manual lines.
        if (const auto it = req.json->find("inputs"); it != req.json->end() && it->value().is_object()) {
            JsonArray typed;
            for (const auto& entry : it->value().as_object())
                typed.push_back(JsonObject{{"code", entry.key()}, {"amount", entry.value()}});
            // The typed amounts are dressed up as the lines of an earlier payslip, because
            // payslip() looks for typed amounts there. The list sent replaces the stored one
            // entirely: a code left out, or sent as 0, disappears. Without "inputs" in the request
            // the stored amounts are kept.
            JsonObject base = old.value_or(JsonObject{});
            base["items"] = typed;
            old = base;
        }
        JsonObject fields = payslip(store, *period, profiles.front(), old);
        fields["calculated_at"] = str(now());
        // "held" and not "old" tells whether a row exists, because "old" may have just been made
        // up from the typed amounts for an agent with no payslip yet.
        const JsonObject saved = held.empty() ? store.insert(kRuns, fields).record
                                              : store.replace(kRuns, DemoJson::id(held.front()), fields).value_or(fields);
        if (!handedToCashier(status)) store.update(kPeriods, QString::number(periodId), {{"status", "calculated"}});
        return DemoApi::ok(presentRun(store, saved, Shares::of(store, periodId), true), QStringLiteral("Paie calculée"));
    });
    // Makes the handler for one change of a payslip's status. "from" and "to" are kept as plain
    // pointers, which works because the callers pass string literals.
    const auto setRunStatus = [&api, &store](const char* from, const char* to, const QString& done) {
        return [&api, &store, from, to, done](const DemoRequest& req) {
            const auto run = store.find(kRuns, req.param(0));
            if (!run) return DemoApi::notFound();
            // The stored status must be exactly the starting one, so validating twice, or
            // validating a closed payslip, is refused.
            if (statusOf(*run) != QLatin1String(from))
                return DemoApi::invalid({{QStringLiteral("status"), QStringLiteral("Ce bulletin n'est pas « %1 ».").arg(runStatusLabel(QLatin1String(from)))}});
            // Going back to "calculated" would allow the amounts to change, so it is refused once
            // a share exists for the payslip, pending or withdrawn. Reverting a pending share
            // removes it and lifts the refusal.
            if (qstrcmp(to, "calculated") == 0 && !Shares::of(store, DemoJson::id(*run, "payroll_period_id")).byRun.value(DemoJson::id(*run)).isEmpty())
                return DemoApi::invalid({{QStringLiteral("status"), QStringLiteral("La caisse a déjà mis cette paie à disposition.")}});
            const auto saved = store.update(kRuns, req.param(0), {{"status", to}});
            const auto period = store.findById(kPeriods, DemoJson::id(*saved, "payroll_period_id"));
            // Validating a first payslip hands its month over too. The cashier's list selects
            // months by their stored status, so without this the payslip would stay out of sight.
            if (period && qstrcmp(to, "validated") == 0 && !handedToCashier(statusOf(*period)))
                store.update(kPeriods, QString::number(DemoJson::id(*period)), {{"status", "validated"}});
            (void)api;
            return DemoApi::ok(*saved, done);
        };
    };
    api.on("POST", QStringLiteral("/payroll/runs/*/validate"),
           setRunStatus("calculated", "validated", QStringLiteral("Paie validée RH — en attente de confirmation caisse.")));
    api.on("POST", QStringLiteral("/payroll/runs/*/unvalidate"),
           setRunStatus("validated", "calculated", QStringLiteral("Validation RH annulée — paie remise en « Calculée »")));

    // --- validation --------------------------------------------------------------------------------
    api.on("POST", QStringLiteral("/payroll/periods/*/validate"), [&store](const DemoRequest& req) {
        const auto period = store.find(kPeriods, req.param(0));
        if (!period) return DemoApi::notFound();
        int validated = 0;
        for (const JsonObject& run : runsOf(store, DemoJson::id(*period)))
            if (statusOf(run) == QLatin1String("calculated")) {
                // The moment is stored with the status, and advances and loans show it as the date
                // of the repayment.
                store.update(kRuns, QString::number(DemoJson::id(run)), {{"status", "validated"}, {"validated_at", str(now())}});
                ++validated;
            }
        // Refused when there was nothing to validate, so an empty or already validated month does
        // not change status.
        if (validated == 0)
            return DemoApi::invalid({{QStringLiteral("status"), QStringLiteral("Aucun bulletin « Calculée » à valider.")}});
        store.update(kPeriods, QString::number(DemoJson::id(*period)), {{"status", "validated"}});
        return DemoApi::ok(JsonObject{{"validated", validated}},
                           QStringLiteral("%1 bulletin(s) validé(s) — en attente de confirmation caisse").arg(validated));
    });
    api.on("POST", QStringLiteral("/payroll/periods/*/unvalidate"), [&store](const DemoRequest& req) {
        const auto period = store.find(kPeriods, req.param(0));
        if (!period) return DemoApi::notFound();
        // Read before the loop; the loop changes payslips and not shares, so it stays right
        // throughout.
        const Shares shares = Shares::of(store, DemoJson::id(*period));
        int back = 0, kept = 0;
        for (const JsonObject& run : runsOf(store, DemoJson::id(*period))) {
            if (statusOf(run) != QLatin1String("validated")) continue;
            // A payslip with a share, even one not withdrawn, stays validated because the cashier
            // has already acted on its amounts.
            if (!shares.byRun.value(DemoJson::id(run)).isEmpty()) {
                ++kept;
                continue;
            }
            store.update(kRuns, QString::number(DemoJson::id(run)), {{"status", "calculated"}});
            ++back;
        }
        // The month goes back only if no payslip was held up. With 10 validated payslips of which
        // 3 have shares, 7 go back, 3 are kept and the month stays with the cashier so that those
        // 3 can be finished.
        if (kept == 0) store.update(kPeriods, QString::number(DemoJson::id(*period)), {{"status", "calculated"}});
        return DemoApi::ok(JsonObject{{"reverted", back}, {"kept", kept}},
                           kept ? QStringLiteral("%1 bulletin(s) remis en « Calculée » ; %2 déjà mis à disposition par la caisse.").arg(back).arg(kept)
                                : QStringLiteral("Validation RH annulée : %1 bulletin(s) remis en « Calculée ».").arg(back));
    });
    // A month closed, or cancelled (its payslips no longer used), while it may still change; the
    // pay the cashier already made available is not cancelled with it.
    for (const auto& [action, to, done] :
         {std::tuple{"close", "closed", "Mois de paie clôturé"}, std::tuple{"cancel", "cancelled", "Mois de paie annulé"}}) {
        api.on("POST", QStringLiteral("/payroll/periods/*/") + QLatin1String(action),
               [&store, to = QString::fromLatin1(to), done = QString::fromUtf8(done)](const DemoRequest& req) {
                   const auto period = store.find(kPeriods, req.param(0));
                   if (!period) return DemoApi::notFound();
                   const QString status = statusOf(*period);
                   if (status == QLatin1String("closed") || status == QLatin1String("cancelled") || status == QLatin1String("paid"))
                       return DemoApi::invalid({{QStringLiteral("status"),
                                                 QStringLiteral("Ce mois de paie est « %1 » : il ne change plus.").arg(runStatusLabel(status))}});
                   // One share is enough to refuse a cancellation, whether or not it was
                   // withdrawn. Closing has no such condition.
                   if (to == QLatin1String("cancelled") && !Shares::of(store, DemoJson::id(*period)).byRun.isEmpty())
                       return DemoApi::invalid({{QStringLiteral("status"),
                                                 QStringLiteral("La caisse a déjà mis une part de ce mois à disposition : il ne peut plus être annulé.")}});
                   const auto saved = store.update(kPeriods, QString::number(DemoJson::id(*period)), {{"status", str(to)}});
                   return DemoApi::ok(*saved, done);
               });
    }
    // How far the cashier has paid a month out, per destination.
    api.on("GET", QStringLiteral("/payroll/periods/*/confirmations"), [&store](const DemoRequest& req) {
        const auto period = store.find(kPeriods, req.param(0));
        if (!period) return DemoApi::notFound();
        // Builds the cashier's full row and keeps the few keys that show progress, leaving out the
        // agents, the balances and the history.
        const JsonObject row = confirmationRow(store, *period);
        JsonArray destinations;
        for (const Json& dv : row.at("destinations").as_array()) {
            const JsonObject& d = dv.as_object();
            destinations.push_back(JsonObject{{"label", d.at("label")},
                                              {"status", d.at("status")},
                                              {"status_label", d.at("status_label")},
                                              {"paid_amount", d.at("paid_amount")},
                                              {"remaining_amount", d.at("remaining_amount")},
                                              {"pending_agents_count", d.at("pending_agents_count")},
                                              {"tranches_count", d.at("tranches_count")}});
        }
        return DemoApi::ok(JsonObject{{"destinations", destinations}, {"currency_symbol", row.at("currency_symbol")}});
    });
    api.on("GET", QStringLiteral("/payroll/periods/*/deductions-state"), [&store](const DemoRequest& req) {
        const auto period = store.find(kPeriods, req.param(0));
        if (!period) return DemoApi::notFound();
        // A missing parameter gives page 1 and 25 rows; deductionsState bounds the values that
        // come in.
        const int page = req.query.value(QStringLiteral("page"), QStringLiteral("1")).toInt();
        const int perPage = req.query.value(QStringLiteral("per_page"), QStringLiteral("25")).toInt();
        return DemoApi::ok(deductionsState(store, *period, page, perPage));
    });

    // --- the cashier -------------------------------------------------------------------------------
    api.on("GET", QStringLiteral("/payroll/confirmations"), [&store, sectionOf](const DemoRequest& req) {
        const qint64 ds = sectionOf(req, req.query.value(QStringLiteral("degree_school_id")));
        const bool all = !req.query.value(QStringLiteral("include_completed")).isEmpty();
        JsonArray rows;
        for (const JsonObject& period : store.select(kPeriods, [ds](const JsonObject& p) {
                 // Chosen by the stored status, so months that are closed, cancelled or not yet
                 // validated do not reach the cashier's list.
                 return DemoJson::id(p, "degree_school_id") == ds && handedToCashier(statusOf(p));
             })) {
            JsonObject row = confirmationRow(store, period);
            // The computed status is tested here. A month leaves the list when its pay was
            // withdrawn, not when it was merely made available, unless completed months are asked
            // for.
            const bool settled = DemoJson::text(row.at("period").as_object(), "status") == QLatin1String("paid");
            if (all || !settled) rows.push_back(std::move(row));
        }
        return DemoApi::ok(rows);
    });
    // Makes a destination's pay available, all of it or a tranche: each agent's share and a pending
    // cash-out of the register or account; refused above what it can spend.
    api.on("POST", QStringLiteral("/payroll/periods/*/confirm-destination"), [&store](const DemoRequest& req) {
        const auto period = store.find(kPeriods, req.param(0));
        if (!period || !req.json) return DemoApi::notFound();
        const qint64 ds = DemoJson::id(*period, "degree_school_id");
        const qint64 currency = payrollCurrency(store, ds);
        const QString symbol = symbolOf(store, currency);
        const QString mode = req.field("mode");
        const double value = DemoJson::number(*req.json, "value");
        const Shares shares = Shares::of(store, DemoJson::id(*period));
        // This list must live until the end of the handler, because the destination found below is
        // an iterator into it.
        const QList<Destination> all = destinationsOf(store, *period, shares);
        const auto d = std::find_if(all.cbegin(), all.cend(), [&](const Destination& x) {
            return DemoJson::text(x.place.row, "uuid") == req.field("destination_id") ||
                   QString::number(DemoJson::id(x.place.row)) == req.field("destination_id");
        });
        if (d == all.cend()) return DemoApi::notFound(QStringLiteral("Destination introuvable"));
        struct Share {
            JsonObject agent;
            qint64 amount;
        };
        // The tranche is planned in full before anything is written: the shares are gathered,
        // their total is compared with the money at hand, and rows are inserted after that. A
        // refusal therefore leaves no half-made tranche.
        QList<Share> plan;
        qint64 total = 0;
        for (const Json& av : d->agents) {
            const JsonObject& a = av.as_object();
            const qint64 remaining = cents(a, "remaining_amount");
            if (remaining <= 0) continue;
            // A percentage is taken on the full amount due and not on what remains. With 200.00
            // due and 150.00 already released, 50 percent is 100.00, which the cap below brings
            // down to 50.00. "fixed" gives each agent the same sum, and another mode releases the
            // whole rest.
            qint64 share = mode == QLatin1String("percent") ? qint64(std::llround(double(cents(a, "due_amount")) * value / 100.0))
                           : mode == QLatin1String("fixed") ? qint64(std::llround(value * 100))
                                                            : remaining;
            share = std::min(share, remaining);
            // A share of 0 or less, for instance from a negative value, is left out of the plan.
            if (share <= 0) continue;
            plan << Share{a, share};
            total += share;
        }
        if (total <= 0) return DemoApi::invalid({{QStringLiteral("mode"), QStringLiteral("Aucun montant à mettre à disposition.")}});
        const DemoLedger::Balances balances = DemoLedger::balances(store, ds);
        // The balance less what is already promised at this destination, over the months together.
        // With 1000.00 held and 300.00 waiting to be withdrawn, a tranche of 800.00 is refused.
        const qint64 spendable = (d->place.cash ? balances.of(DemoJson::id(d->place.row), 0, currency)
                                                : balances.of(0, DemoJson::id(d->place.row), currency)) -
                                 reservedAt(store, d->place.key);
        if (total > spendable)
            return DemoApi::invalid({{QStringLiteral("amount"), QStringLiteral("Solde insuffisant : %1 demandés, « %2 » ne dispose que de %3.")
                                                                   .arg(amountText(total, symbol), DemoJson::text(d->place.row, "name"),
                                                                        amountText(std::max<qint64>(0, spendable), symbol))}});
        // One number for the shares of this confirmation, one above the highest so far at this
        // destination; historyOf groups by it. The time is also read once, so the rows of a
        // tranche carry the same moment.
        const int tranche = d->tranches + 1;
        const QString modeLabel = mode == QLatin1String("percent") ? QStringLiteral("%1 %").arg(QLocale(QLocale::French).toString(value))
                                  : mode == QLatin1String("fixed") ? QStringLiteral("%1 par agent").arg(amountText(qint64(std::llround(value * 100)), symbol))
                                                                   : QStringLiteral("Tout (100 %)");
        const QString by = req.user ? DemoJson::text(*req.user, "name") : QString();
        const QString when = now();
        for (const Share& s : plan) {
            const auto run = store.find(kRuns, DemoJson::text(s.agent, "payroll_id"));
            if (!run) continue;
            const QString agentName = DemoJson::text(s.agent, "agent_name");
            // The cash-out stays "pending" and names the month and payslip by uuid, while the
            // share below refers to them by numeric id. It is the settle step that approves it.
            JsonObject out{{"title", str(QStringLiteral("Paie %1 — %2").arg(DemoJson::text(*period, "name"), agentName))},
                           {"amount", units(s.amount)},
                           {"beneficiary", str(agentName)},
                           {"reason", str(req.field("motif"))},
                           {"exit_type", "payroll"},
                           {"is_payroll_tranche", true},
                           {"is_payroll_withdrawal", true},
                           {"payroll_id", str(DemoJson::text(*run, "uuid"))},
                           {"payroll_period_id", str(DemoJson::text(*period, "uuid"))},
                           {"payroll_period_name", str(DemoJson::text(*period, "name"))},
                           {"agent_matricule", str(DemoJson::text(s.agent, "matricule"))},
                           {"degree_school_id", ds},
                           {"currency_id", currency},
                           {"status", "pending"},
                           {"created_at", str(when)}};
            if (d->place.cash) {
                out["cash_register_id"] = DemoJson::id(d->place.row);
                out["treasury_account_id"] = nullptr;
            } else {
                out["treasury_account_id"] = DemoJson::id(d->place.row);
                out["source_label"] = str(DemoJson::text(d->place.row, "name"));
            }
            const JsonObject cashOut = store.insert(kCashOuts, out).record;
            // What the withdrawal slip prints: the agent, the month's currency and section.
            const JsonObject share = store.insert(kShares, {{"payroll_run_id", DemoJson::id(*run)},
                                                            {"payroll_period_id", DemoJson::id(*period)},
                                                            {"user_id", DemoJson::id(*run, "user_id")},
                                                            {"agent_name", str(agentName)},
                                                            {"degree_school_id", ds},
                                                            {"currency_id", currency},
                                                            {"label", str(QStringLiteral("Paie %1").arg(DemoJson::text(*period, "name")))},
                                                            {"destination_key", str(d->place.key)},
                                                            {"amount", units(s.amount)},
                                                            {"status", "pending"},
                                                            {"tranche", tranche},
                                                            {"mode_label", str(modeLabel)},
                                                            {"motif", str(req.field("motif"))},
                                                            {"confirmed_at", str(when)},
                                                            {"confirmed_by_name", str(by)},
                                                            {"cash_out_id", DemoJson::id(cashOut)}}).record;
            store.update(kCashOuts, QString::number(DemoJson::id(cashOut)), {{"payroll_disbursement_id", DemoJson::id(share)}});
        }
        return DemoApi::ok(JsonObject{{"amount", units(total)}, {"tranche", tranche}, {"agents", int(plan.size())}},
                           QStringLiteral("Tranche %1 mise à disposition : %2 pour %3 agent(s)").arg(tranche).arg(amountText(total, symbol)).arg(plan.size()));
    });
    // The agent took their share: the pending cash-out is validated and the money leaves.
    api.on("POST", QStringLiteral("/payroll/disbursement-payments/*/settle"), [&store](const DemoRequest& req) {
        const auto share = store.find(kShares, req.param(0));
        if (!share) return DemoApi::notFound();
        // A second request is answered as a success without touching anything, so pressing the
        // button twice does not approve the cash-out again.
        if (statusOf(*share) == QLatin1String("settled")) return DemoApi::ok(*share, QStringLiteral("Retrait déjà validé"));
        const auto cashOut = store.findById(kCashOuts, DemoJson::id(*share, "cash_out_id"));
        if (cashOut) {
            // The balance is checked again at withdrawal, since it may have changed after the
            // tranche was released. The ledger gives a message when it refuses, and the answer is
            // sent before the cash-out or the share is altered.
            if (const std::optional<QString> refused = DemoLedger::overdrawn(store, kCashOuts, *cashOut))
                return DemoApi::invalid({{QStringLiteral("amount"), *refused}});
            JsonObject change{{"status", "approved"}, {"validated_at", str(now())}};
            if (req.user) change["validated_by"] = DemoJson::id(*req.user);
            store.update(kCashOuts, QString::number(DemoJson::id(*cashOut)), change);
        }
        // The share is settled after its cash-out is approved. These are the two sides of one
        // payout: the cash-out moves the balance, and the share moves the status of the payslip
        // and the month.
        const auto saved = store.update(kShares, req.param(0), {{"status", "settled"}, {"settled_at", str(now())}});
        // True when the money came from a treasury account, which picks the wording for a transfer
        // instead of a cash withdrawal.
        const auto place = cashOut && DemoJson::id(*cashOut, "treasury_account_id") > 0;
        return DemoApi::ok(*saved, place ? QStringLiteral("Virement validé — compte débité") : QStringLiteral("Retrait validé"));
    });
    // What was made available and not taken goes back to what remains to pay.
    api.on("POST", QStringLiteral("/payroll/disbursement-payments/*/revert"), [&store](const DemoRequest& req) {
        const auto share = store.find(kShares, req.param(0));
        if (!share) return DemoApi::notFound();
        if (statusOf(*share) == QLatin1String("settled"))
            return DemoApi::invalid({{QStringLiteral("status"), QStringLiteral("Ce retrait est déjà validé : il ne peut plus être annulé.")}});
        // Removing both rows is all it takes. What remains to pay, the amount reserved and the
        // statuses are worked out from the shares, so they return to what they were before this
        // release.
        store.remove(kCashOuts, QString::number(DemoJson::id(*share, "cash_out_id")));
        store.remove(kShares, req.param(0));
        return DemoApi::ok(JsonObject{}, QStringLiteral("Mise à disposition annulée."));
    });
    api.on("POST", QStringLiteral("/payroll/periods/*/notify-remaining"), [&store](const DemoRequest& req) {
        const auto period = store.find(kPeriods, req.param(0));
        if (!period) return DemoApi::notFound();
        return DemoApi::ok(JsonObject{{"notified_at", str(now())}}, QStringLiteral("Agents notifiés."));
    });
}

void validateSeedMonth(DemoStore& store, qint64 periodId) {
    const auto period = store.findById(kPeriods, periodId);
    if (!period) return;
    // The month's last day at 16:00 UTC, for example 2025-03-31T16:00:00Z. It dates both
    // calculation and validation, so a prepared month looks as if it was handled at its own end
    // and does not depend on when the program runs.
    const QString at = DemoJson::text(*period, "end_date") + QStringLiteral("T16:00:00Z");
    calculate(store, *period, at);
    // Read again after calculate(), which wrote the payslips to the store. Payslips already
    // validated are passed over and keep their own date, and the month is marked validated at the
    // end for the cashier's list to show it.
    for (const JsonObject& run : runsOf(store, periodId))
        if (statusOf(run) == QLatin1String("calculated"))
            store.update(kRuns, QString::number(DemoJson::id(run)), {{"status", "validated"}, {"validated_at", str(at)}});
    store.update(kPeriods, QString::number(periodId), {{"status", "validated"}});
}

}  // namespace DemoRoutes
