// The money of the demo's treasury, computed from the records at each request: the balance of
// every register and account per currency, where a movement's money comes from, and the refusal
// of paying out more than a register or an account holds. Amounts are whole cents.
//
// A balance changes only by a movement that one list of the finance page shows, once: a student's
// payment (a cash-in "Paiement élève" of the register it was paid into), a validated cash-in (a
// credit's repayment is one), a validated cash-out (a credit lent, a salary advance, a payroll
// withdrawal are ones) and a validated transfer (listed for both its ends). So the lists of a
// register or an account add up to its balance, in each currency apart.
#pragma once

#include "core/utils/json.h"

#include <QHash>
#include <QMap>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

class DemoStore;

namespace DemoLedger {

qint64 cents(const JsonObject& row, const char* key);
// "1 250,5 $": the amount in French with the currency's symbol.
QString moneyText(qint64 cents, const DemoStore& store, qint64 currencyId);

// The currency a record names under `key`, by its id or its uuid; 0 when it names none.
qint64 currencyOf(const DemoStore& store, const JsonObject& row, const char* key = "currency_id");

// The register a section's student payments go to: the one marked for them (the primary one
// first), else the primary register; 0 without a register.
qint64 studentPaymentsRegister(const DemoStore& store, qint64 degreeSchool);
// The register salaries and salary advances are paid from: the primary one, else the one that
// takes the student payments; 0 without a register.
qint64 payrollRegister(const DemoStore& store, qint64 degreeSchool);

// The balances of a section's registers and accounts (every section's with 0), per currency, in
// cents: what each was opened with (its "balance" in its own currency), then every student
// payment (into the register it was paid into), every validated cash-in, cash-out and transfer.
struct Balances {
    QMap<qint64, QMap<qint64, qint64>> registers;  // register id -> currency id -> cents
    QMap<qint64, QMap<qint64, qint64>> accounts;
    qint64 of(qint64 registerId, qint64 accountId, qint64 currencyId) const;
};
Balances balances(const DemoStore& store, qint64 degreeSchool);

// The register a payment was paid into (the register that takes the section's payments when it
// names none).
qint64 registerOfPayment(const DemoStore& store, const JsonObject& payment);

// Student payments shown as the cash-ins of the register they were paid into: approved entries of
// type "student_payment" titled with the student and the tranche. Names are read once per answer.
class PaymentCashIns {
public:
    explicit PaymentCashIns(const DemoStore& store) : m_store(store) {}
    // The section's payments into `registerId` (any register when 0) in `currency` (any when 0).
    std::vector<JsonObject> of(qint64 degreeSchool, qint64 registerId, qint64 currency);
    // One payment as a cash-in row (its uuid, no id of its own: it is not a record of cash_ins).
    JsonObject cashIn(const JsonObject& payment);

private:
    QString studentName(qint64 student);
    QString trancheTitle(qint64 classInstallment);
    const DemoStore& m_store;
    QHash<qint64, QString> m_students, m_tranches, m_users;
    QHash<qint64, qint64> m_registers;  // section -> the register its payments go to
};

// --- agent credits ---------------------------------------------------------------------------------
// A credit's repayments are cash-ins whose source names it; what remains is what was lent less
// what they repaid, and an open credit with nothing left is closed.
QString repaymentSource(const JsonObject& loan);
struct LoanState {
    qint64 lent = 0, repaid = 0, remaining = 0;
    QString status;  // the stored one, "closed" for an open credit repaid in full
};
LoanState loanState(const DemoStore& store, const JsonObject& loan);
// The credit as the lists read it: what remains, its status, and its agent by name.
JsonObject presentLoan(const DemoStore& store, JsonObject loan);

// Where the money that leaves with `row` of `collection` ("cash_outs", "loans",
// "treasury_transfers") comes from: (register id, account id), one of them 0.
std::pair<qint64, qint64> sourceOf(const DemoStore& store, const QString& collection, const JsonObject& row);
// The French refusal of taking `amount` cents (the row's own amount when negative) out of the
// row's register or account, none when it holds them.
std::optional<QString> overdrawn(const DemoStore& store, const QString& collection, const JsonObject& row,
                                 qint64 amount = -1);

// --- the bounds a write keeps (the record as the write would leave it; `held`: before an edit) ---
// A payment takes its tranche no further than the tranche's amount, with what the student paid
// on it besides.
std::optional<QString> trancheOverpaid(const DemoStore& store, const JsonObject& payment, const JsonObject* held);
// A credit's repayment takes back no more than the credit still owes.
std::optional<QString> loanOverrepaid(const DemoStore& store, const JsonObject& cashIn, const JsonObject* held);
// Money leaving a register or an account ("cash_outs", "loans", "treasury_transfers"): no more
// than it holds in that currency (the currency of the register or account when the row names none).
std::optional<QString> sourceOverdrawn(const DemoStore& store, const QString& collection, const JsonObject& row,
                                       const JsonObject* held);
// The money a register or an account still holds, in its currencies: "185 000 FC".
std::optional<QString> placeHoldsMoney(const DemoStore& store, const QString& collection, const JsonObject& place);

// The French refusal of deleting a currency that anything uses (registers, accounts, fee
// tranches, movements, payments, the payroll), none when nothing does.
std::optional<QString> currencyInUse(const DemoStore& store, const JsonObject& currency);

// A payroll withdrawal's cash-out validated from the treasury's lists: the agent's payout it
// stands for is validated too.
void settleShareOf(DemoStore& store, const JsonObject& cashOut);

// What a withdrawal slip prints, for a payout named by its payment, its disbursement or its
// cash-out: the cash-out that paid it (with the share's agent, month and currency where the
// cash-out lacks them) and when the money was withdrawn. None when nothing is named so.
struct Payout {
    JsonObject record;
    QString kind;       // "Retrait de salaire", "Sortie de caisse"
    QString at;         // when the money left (ISO, UTC); when it was made available before that
    bool fromCashOut = false;  // the record is the cash-out (else the share, made available only)
};
std::optional<Payout> payoutOf(const DemoStore& store, const QString& paymentId, const QString& disbursementId,
                               const QString& cashOutId);

}  // namespace DemoLedger
