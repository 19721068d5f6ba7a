#include "demo_server/demo_ledger.h"

#include "demo_server/demo_api.h"
#include "demo_server/demo_store.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>

#include <cmath>

namespace DemoLedger {

qint64 cents(const JsonObject& row, const char* key) { return qint64(std::llround(DemoJson::number(row, key) * 100)); }

qint64 studentPaymentsRegister(const DemoStore& store, qint64 degreeSchool) {
    qint64 marked = 0, primary = 0;
    for (const JsonObject& r : store.select(QStringLiteral("cash_registers"), [degreeSchool](const JsonObject& c) {
             return DemoJson::id(c, "degree_school_id") == degreeSchool;
         })) {
        const bool isPrimary = r.contains("is_primary") && r.at("is_primary").is_bool() && r.at("is_primary").as_bool();
        const bool takes = r.contains("receives_student_payments") && r.at("receives_student_payments").is_bool() &&
                           r.at("receives_student_payments").as_bool();
        if (takes && (!marked || isPrimary)) marked = DemoJson::id(r);
        if (isPrimary && !primary) primary = DemoJson::id(r);
    }
    return marked ? marked : primary;
}

qint64 Balances::of(qint64 registerId, qint64 accountId, qint64 currencyId) const {
    return accountId ? accounts.value(accountId).value(currencyId) : registers.value(registerId).value(currencyId);
}

Balances balances(const DemoStore& store, qint64 degreeSchool) {
    Balances b;
    const auto inSection = [&](const JsonObject& r) {
        return degreeSchool == 0 || DemoJson::id(r, "degree_school_id") == degreeSchool;
    };
    const auto approved = [&](const JsonObject& r) {
        return inSection(r) && DemoJson::text(r, "status") == QLatin1String("approved");
    };
    for (const JsonObject& r : store.select(QStringLiteral("cash_registers"), inSection))
        b.registers[DemoJson::id(r)][DemoJson::id(r, "currency_id")] += cents(r, "balance");
    for (const JsonObject& a : store.select(QStringLiteral("treasury_accounts"), inSection))
        b.accounts[DemoJson::id(a)][DemoJson::id(a, "currency_id")] += cents(a, "balance");
    for (const JsonObject& m : store.select(QStringLiteral("cash_ins"), approved))
        if (const qint64 reg = DemoJson::id(m, "cash_register_id"))
            b.registers[reg][DemoJson::id(m, "currency_id")] += cents(m, "amount");
    QHash<qint64, qint64> studentRegister;  // section -> the register its payments go to
    const auto registerFor = [&](const JsonObject& m) {
        if (const qint64 reg = DemoJson::id(m, "cash_register_id")) return reg;
        const qint64 ds = DemoJson::id(m, "degree_school_id");
        if (!studentRegister.contains(ds)) studentRegister.insert(ds, studentPaymentsRegister(store, ds));
        return studentRegister.value(ds);
    };
    for (const JsonObject& p : store.select(QStringLiteral("payments"), inSection))
        if (const qint64 reg = registerFor(p)) b.registers[reg][DemoJson::id(p, "currency_id")] += cents(p, "amount");
    for (const JsonObject& l : store.select(QStringLiteral("loans"), inSection)) {
        const QString status = DemoJson::text(l, "status");
        if (status != QLatin1String("open") && status != QLatin1String("closed")) continue;
        if (const qint64 reg = registerFor(l))
            b.registers[reg][DemoJson::id(l, "currency_id")] -= cents(l, "remaining_amount");  // lent less repaid
    }
    for (const JsonObject& m : store.select(QStringLiteral("cash_outs"), approved)) {
        const qint64 currency = DemoJson::id(m, "currency_id");
        if (const qint64 acc = DemoJson::id(m, "treasury_account_id"))
            b.accounts[acc][currency] -= cents(m, "amount");
        else if (const qint64 reg = DemoJson::id(m, "cash_register_id"))
            b.registers[reg][currency] -= cents(m, "amount");
    }
    for (const JsonObject& t : store.select(QStringLiteral("treasury_transfers"), approved)) {
        const QString type =
            DemoJson::text(t, "type").isEmpty() ? QStringLiteral("caisse_to_compte") : DemoJson::text(t, "type");
        const qint64 currency = DemoJson::id(t, "currency_id"), amount = cents(t, "amount");
        const bool fromRegister = type.startsWith(QLatin1String("caisse_"));
        const bool toRegister = type.endsWith(QLatin1String("_caisse"));
        if (fromRegister)
            b.registers[DemoJson::id(t, "cash_register_id")][currency] -= amount;
        else
            b.accounts[DemoJson::id(t, "from_treasury_account_id")][currency] -= amount;
        if (toRegister)
            b.registers[DemoJson::id(
                t, type == QLatin1String("caisse_to_caisse") ? "to_cash_register_id" : "cash_register_id")][currency] +=
                amount;
        else
            b.accounts[DemoJson::id(t, "treasury_account_id")][currency] += amount;
    }
    return b;
}

std::pair<qint64, qint64> sourceOf(const DemoStore& store, const QString& collection, const JsonObject& row) {
    if (collection == QLatin1String("treasury_transfers")) {
        const QString type = DemoJson::text(row, "type");
        if (type.startsWith(QLatin1String("compte_"))) return {0, DemoJson::id(row, "from_treasury_account_id")};
        return {DemoJson::id(row, "cash_register_id"), 0};
    }
    if (const qint64 acc = DemoJson::id(row, "treasury_account_id")) return {0, acc};
    if (const qint64 reg = DemoJson::id(row, "cash_register_id")) return {reg, 0};
    return {studentPaymentsRegister(store, DemoJson::id(row, "degree_school_id")), 0};
}

QString moneyText(qint64 c, const DemoStore& store, qint64 currency) {
    QString symbol;
    if (const auto cur = store.findById(QStringLiteral("currencies"), currency)) symbol = DemoJson::text(*cur, "symbol");
    const QString amount = QLocale(QLocale::French).toString(double(c) / 100.0, 'f', c % 100 ? 2 : 0);
    return symbol.isEmpty() ? amount : amount + u' ' + symbol;
}

std::optional<QString> overdrawn(const DemoStore& store, const QString& collection, const JsonObject& row,
                                 qint64 amount) {
    const auto [reg, acc] = sourceOf(store, collection, row);
    if (!reg && !acc) return std::nullopt;
    const qint64 currency = DemoJson::id(row, "currency_id");
    const qint64 held = balances(store, DemoJson::id(row, "degree_school_id")).of(reg, acc, currency);
    if (amount < 0) amount = cents(row, "amount");
    if (amount <= held) return std::nullopt;
    QString name;
    if (const auto place = store.findById(acc ? QStringLiteral("treasury_accounts") : QStringLiteral("cash_registers"), acc ? acc : reg))
        name = DemoJson::text(*place, "name");
    return QStringLiteral("Solde insuffisant : %1 demandé, « %2 » ne dispose que de %3.")
        .arg(moneyText(amount, store, currency), name, moneyText(held, store, currency));
}

void settleShareOf(DemoStore& store, const JsonObject& cashOut) {
    const qint64 share = DemoJson::id(cashOut, "payroll_disbursement_id");
    if (share <= 0) return;
    store.update(QStringLiteral("payroll_disbursements"), QString::number(share),
                 {{"status", "settled"},
                  {"settled_at", JsonValue::fromQString(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs))}});
}

}  // namespace DemoLedger
