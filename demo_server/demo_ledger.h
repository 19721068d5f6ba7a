// The money of the demo's treasury, computed from the records at each request: the balance of
// every register and account per currency, where a movement's money comes from, and the refusal
// of paying out more than a register or an account holds. Amounts are whole cents.
#pragma once

#include "core/utils/json.h"

#include <QMap>
#include <QString>

#include <optional>
#include <utility>

class DemoStore;

namespace DemoLedger {

qint64 cents(const JsonObject& row, const char* key);
// "1 250,5 $": the amount in French with the currency's symbol.
QString moneyText(qint64 cents, const DemoStore& store, qint64 currencyId);

// The register a section's student payments go to: the one marked for them (the primary one
// first), else the primary register; 0 without a register.
qint64 studentPaymentsRegister(const DemoStore& store, qint64 degreeSchool);

// The balances of a section's registers and accounts (every section's with 0), per currency, in
// cents: what each was opened with (its "balance" in its own currency), then every student
// payment (into the register that takes them), every approved cash-in, cash-out and transfer, and
// the agent credits lent from a register less what was repaid. Validating a transfer moves the
// money of both ends; validating a payroll withdrawal takes it out of its register or account.
struct Balances {
    QMap<qint64, QMap<qint64, qint64>> registers;  // register id -> currency id -> cents
    QMap<qint64, QMap<qint64, qint64>> accounts;
    qint64 of(qint64 registerId, qint64 accountId, qint64 currencyId) const;
};
Balances balances(const DemoStore& store, qint64 degreeSchool);

// Where the money that leaves with `row` of `collection` ("cash_outs", "loans",
// "treasury_transfers") comes from: (register id, account id), one of them 0.
std::pair<qint64, qint64> sourceOf(const DemoStore& store, const QString& collection, const JsonObject& row);
// The French refusal of taking `amount` cents (the row's own amount when negative) out of the
// row's register or account, none when it holds them.
std::optional<QString> overdrawn(const DemoStore& store, const QString& collection, const JsonObject& row,
                                 qint64 amount = -1);

// A payroll withdrawal's cash-out validated from the treasury's lists: the agent's payout it
// stands for is validated too.
void settleShareOf(DemoStore& store, const JsonObject& cashOut);

}  // namespace DemoLedger
