/*
 * Works out where the demo school's money lies and whether a write may move more of it, reading
 * the store's records afresh instead of keeping running totals. Amounts become whole cents and
 * currencies numeric ids before they are added or compared. The overdraft checks rest on
 * balances(), the repayment check on loanState(). A check returns nothing when it has no objection
 * and a French text when it has one; a new record must be checked before it is stored, or it would
 * count against itself. Only settleShareOf() changes the store.
 */
#include "demo_server/demo_ledger.h"

#include "demo_server/demo_api.h"
#include "demo_server/demo_store.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>

#include <boost/json.hpp>

#include <cmath>

namespace DemoLedger {

namespace {

// Only a JSON true counts: a missing key, a null, a 1 or the text "true" all read as false.
bool flag(const JsonObject& r, const char* key) {
    const Json* v = r.if_contains(key);
    return v && v->is_bool() && v->as_bool();
}
// Two statuses mean validated money; with another one, or none, a movement stays out of the
// balances and a repayment out of its loan.
bool approved(const JsonObject& r) {
    const QString status = DemoJson::text(r, "status");
    return status == QLatin1String("approved") || status == QLatin1String("completed");
}

}  // namespace

// Rounds rather than cuts: 1.15 * 100 comes out just under 115 as a double, and a plain cast would
// lose a cent.
qint64 cents(const JsonObject& row, const char* key) { return qint64(std::llround(DemoJson::number(row, key) * 100)); }

// Accepts a number, a number written as text, or another text key such as a uuid. Given " 3 " it
// answers 3 without checking that currency 3 exists; other text is looked up. 0 stands for no
// currency or an unknown one.
qint64 currencyOf(const DemoStore& store, const JsonObject& row, const char* key) {
    const Json* v = row.if_contains(key);
    if (!v || v->is_null()) return 0;
    if (!v->is_string()) return DemoJson::id(row, key);
    const QString given = JsonValue::toQString(v->get_string()).trimmed();
    if (given.isEmpty()) return 0;
    bool numeric = false;
    const qint64 id = given.toLongLong(&numeric);
    if (numeric) return id;
    const auto currency = store.find(QStringLiteral("currencies"), given);
    return currency ? DemoJson::id(*currency) : 0;
}

// A marked register that is also primary beats a marked one, which beats a primary one without the
// mark. With A marked, B marked and primary, C marked: A is taken, B replaces it, C can't replace
// B. 0 means the section has neither kind.
qint64 studentPaymentsRegister(const DemoStore& store, qint64 degreeSchool) {
    qint64 marked = 0, primary = 0;
    for (const JsonObject& r : store.select(QStringLiteral("cash_registers"), [degreeSchool](const JsonObject& c) {
             return DemoJson::id(c, "degree_school_id") == degreeSchool;
         })) {
        const bool isPrimary = flag(r, "is_primary");
        if (flag(r, "receives_student_payments") && (!marked || isPrimary)) marked = DemoJson::id(r);
        if (isPrimary && !primary) primary = DemoJson::id(r);
    }
    return marked ? marked : primary;
}

// The first primary register, whether or not it takes student payments; without one the choice
// falls back to the register for those payments, and may still be 0.
qint64 payrollRegister(const DemoStore& store, qint64 degreeSchool) {
    for (const JsonObject& r : store.select(QStringLiteral("cash_registers"), [degreeSchool](const JsonObject& c) {
             return DemoJson::id(c, "degree_school_id") == degreeSchool && flag(c, "is_primary");
         }))
        return DemoJson::id(r);
    return studentPaymentsRegister(store, degreeSchool);
}

// A nonzero account wins and the register is then ignored. An unknown place or currency reads as 0
// and adds no entry.
qint64 Balances::of(qint64 registerId, qint64 accountId, qint64 currencyId) const {
    return accountId ? accounts.value(accountId).value(currencyId) : registers.value(registerId).value(currencyId);
}

// The register written on the payment comes first, the section's own second. balances() and
// PaymentCashIns::of() apply the same rule with a cache, so the three have to change together.
qint64 registerOfPayment(const DemoStore& store, const JsonObject& payment) {
    if (const qint64 reg = DemoJson::id(payment, "cash_register_id")) return reg;
    return studentPaymentsRegister(store, DemoJson::id(payment, "degree_school_id"));
}

// Rebuilds the balances from opening amounts and movements, in cents, per place and per currency;
// nothing is converted between currencies and a result may be negative. Section 0 takes in all
// sections.
Balances balances(const DemoStore& store, qint64 degreeSchool) {
    Balances b;
    const auto inSection = [&](const JsonObject& r) {
        return degreeSchool == 0 || DemoJson::id(r, "degree_school_id") == degreeSchool;
    };
    // Cash-ins, cash-outs and transfers need a validated status; opening balances and student
    // payments go through inSection alone.
    const auto validated = [&](const JsonObject& r) { return inSection(r) && approved(r); };
    for (const JsonObject& r : store.select(QStringLiteral("cash_registers"), inSection))
        if (const qint64 opening = cents(r, "balance")) b.registers[DemoJson::id(r)][currencyOf(store, r)] += opening;
    for (const JsonObject& a : store.select(QStringLiteral("treasury_accounts"), inSection))
        if (const qint64 opening = cents(a, "balance")) b.accounts[DemoJson::id(a)][currencyOf(store, a)] += opening;
    for (const JsonObject& m : store.select(QStringLiteral("cash_ins"), validated))
        if (const qint64 reg = DemoJson::id(m, "cash_register_id"))
            b.registers[reg][currencyOf(store, m)] += cents(m, "amount");
    QHash<qint64, qint64> studentRegister;  // section -> the register its payments go to
    for (const JsonObject& p : store.select(QStringLiteral("payments"), inSection)) {
        qint64 reg = DemoJson::id(p, "cash_register_id");
        if (!reg) {
            const qint64 ds = DemoJson::id(p, "degree_school_id");
            // Finding the register scans a whole collection, so it is done once per section.
            // contains() makes a 0 answer count as found too, so it isn't searched again.
            if (!studentRegister.contains(ds)) studentRegister.insert(ds, studentPaymentsRegister(store, ds));
            reg = studentRegister.value(ds);
        }
        // A payment for which no register is found is left out rather than booked on a register 0.
        if (reg) b.registers[reg][currencyOf(store, p)] += cents(p, "amount");
    }
    for (const JsonObject& m : store.select(QStringLiteral("cash_outs"), validated)) {
        const qint64 currency = currencyOf(store, m);
        // A cash-out drains one place: if it names both an account and a register, only the
        // account pays.
        if (const qint64 acc = DemoJson::id(m, "treasury_account_id"))
            b.accounts[acc][currency] -= cents(m, "amount");
        else if (const qint64 reg = DemoJson::id(m, "cash_register_id"))
            b.registers[reg][currency] -= cents(m, "amount");
    }
    for (const JsonObject& t : store.select(QStringLiteral("treasury_transfers"), validated)) {
        const QString type =
            DemoJson::text(t, "type").isEmpty() ? QStringLiteral("caisse_to_compte") : DemoJson::text(t, "type");
        const qint64 currency = currencyOf(store, t), amount = cents(t, "amount");
        // Each end is read from its own half of the type. A compte_to_caisse of 50 takes 5000
        // cents from from_treasury_account_id and adds them to cash_register_id.
        const bool fromRegister = type.startsWith(QLatin1String("caisse_"));
        const bool toRegister = type.endsWith(QLatin1String("_caisse"));
        if (fromRegister)
            b.registers[DemoJson::id(t, "cash_register_id")][currency] -= amount;
        else
            b.accounts[DemoJson::id(t, "from_treasury_account_id")][currency] -= amount;
        // cash_register_id is the destination of a transfer from an account but the source of one
        // between registers, hence the separate key there: with one key for both ends, the sum
        // would leave and return to the same register.
        if (toRegister)
            b.registers[DemoJson::id(
                t, type == QLatin1String("caisse_to_caisse") ? "to_cash_register_id" : "cash_register_id")][currency] +=
                amount;
        else
            b.accounts[DemoJson::id(t, "treasury_account_id")][currency] += amount;
    }
    return b;
}

// --- student payments as cash-ins ----------------------------------------------------------------

std::vector<JsonObject> PaymentCashIns::of(qint64 degreeSchool, qint64 registerId, qint64 currency) {
    // Register and currency narrow the list only when above 0. The section must match exactly: 0
    // doesn't mean all sections here, as it does in balances().
    std::vector<JsonObject> out;
    for (const JsonObject& p : m_store.select(QStringLiteral("payments"), [&](const JsonObject& r) {
             return DemoJson::id(r, "degree_school_id") == degreeSchool;
         })) {
        if (currency > 0 && currencyOf(m_store, p) != currency) continue;
        if (registerId > 0) {
            qint64 reg = DemoJson::id(p, "cash_register_id");
            // Settled the way balances() does it, so that the rows listed for a register are the
            // payments its balance includes.
            if (!reg) {
                const qint64 ds = DemoJson::id(p, "degree_school_id");
                if (!m_registers.contains(ds)) m_registers.insert(ds, studentPaymentsRegister(m_store, ds));
                reg = m_registers.value(ds);
            }
            if (reg != registerId) continue;
        }
        out.push_back(cashIn(p));
    }
    return out;
}

// Builds a row shaped like a cash-in without storing it. It has to stay out of cash_ins:
// balances() adds the payments themselves, and a stored copy would count the money twice.
JsonObject PaymentCashIns::cashIn(const JsonObject& payment) {
    const QString uuid = DemoJson::text(payment, "uuid");
    const QString tranche = trancheTitle(DemoJson::id(payment, "class_installment_id"));
    QString reason = tranche;
    // With tranche "T1" and reference "A7" the reason reads "T1 · reçu A7"; without a tranche the
    // separator goes too, leaving "reçu A7".
    if (const QString receipt = DemoJson::text(payment, "reference"); !receipt.isEmpty())
        reason += (reason.isEmpty() ? QString() : QStringLiteral(" · ")) + QStringLiteral("reçu ") + receipt;
    // The "payment:" prefix keeps these rows apart from loan repayments, which are found by their
    // own prefix. The fixed approved status agrees with balances(), which counts a payment
    // whatever its status.
    JsonObject row{{"uuid", DemoJson::str(uuid)},
                   {"title", DemoJson::str(QStringLiteral("Paiement élève — ") +
                                           studentName(DemoJson::id(payment, "student_id")))},
                   {"reason", DemoJson::str(reason)},
                   {"amount", double(cents(payment, "amount")) / 100.0},
                   {"source", DemoJson::str(QStringLiteral("payment:") + uuid)},
                   {"entry_type", "student_payment"},
                   {"status", "approved"},
                   {"degree_school_id", DemoJson::id(payment, "degree_school_id")},
                   {"currency_id", currencyOf(m_store, payment)},
                   {"cash_register_id", registerOfPayment(m_store, payment)},
                   {"payment_id", DemoJson::str(uuid)}};
    for (const char* key : {"created_at", "updated_at"})
        if (payment.contains(key)) row[key] = payment.at(key);
    if (payment.contains("created_at")) row["validated_at"] = payment.at("created_at");
    if (const qint64 user = DemoJson::id(payment, "user_id")) {
        row["user_id"] = user;
        // An unknown user is kept as an empty name: the store is asked once per user, and the row
        // then has no creator.
        if (!m_users.contains(user)) {
            const auto u = m_store.findById(QStringLiteral("users"), user);
            m_users.insert(user, u ? DemoJson::text(*u, "name") : QString());
        }
        if (!m_users.value(user).isEmpty()) row["creator"] = JsonObject{{"name", DemoJson::str(m_users.value(user))}};
    }
    return row;
}

// Tries the person's full name, then the linked user's name, then a general word, so that the
// title doesn't end on nothing. The answer is kept, so a later rename doesn't show through the
// same object.
QString PaymentCashIns::studentName(qint64 student) {
    if (const auto it = m_students.constFind(student); it != m_students.cend()) return *it;
    QString name;
    if (const auto row = m_store.findById(QStringLiteral("students"), student)) {
        if (const JsonObject* person = DemoJson::object(*row, "person")) name = DemoJson::text(*person, "full_name");
        if (name.isEmpty())
            if (const auto user = m_store.findById(QStringLiteral("users"), DemoJson::id(*row, "user_id")))
                name = DemoJson::text(*user, "name");
    }
    if (name.isEmpty()) name = QStringLiteral("élève");
    m_students.insert(student, name);
    return name;
}

// Goes from the class's instalment to the payment instalment that holds the title. A break in that
// chain gives an empty title, which is kept too and which cashIn() leaves out of the reason.
QString PaymentCashIns::trancheTitle(qint64 classInstallment) {
    if (const auto it = m_tranches.constFind(classInstallment); it != m_tranches.cend()) return *it;
    QString title;
    if (const auto ci = m_store.findById(QStringLiteral("class_installments"), classInstallment))
        if (const auto pi =
                m_store.findById(QStringLiteral("payment_installments"), DemoJson::id(*ci, "payment_installment_id")))
            title = DemoJson::text(*pi, "title");
    m_tranches.insert(classInstallment, title);
    return title;
}

// --- agent credits ---------------------------------------------------------------------------------

QString repaymentSource(const JsonObject& loan) {
    // This text is the link between a loan and its repayments: loanState() compares it whole and
    // loanOverrepaid() cuts the prefix off, so a change here must reach both.
    return QStringLiteral("loan_repayment:") + DemoJson::text(loan, "uuid");
}

// Derives the state from validated repayments. With 200 lent and 50 and 150 paid back, 0 remains
// and an open loan reads as closed; if the 150 loses its validation, a loan stored as closed reads
// as open again.
LoanState loanState(const DemoStore& store, const JsonObject& loan) {
    LoanState s;
    s.lent = cents(loan, "amount");
    const QString source = repaymentSource(loan);
    for (const JsonObject& in : store.select(QStringLiteral("cash_ins"), [&](const JsonObject& r) {
             return DemoJson::text(r, "source") == source && approved(r);
         }))
        s.repaid += cents(in, "amount");
    // When more came back than was lent, the rest stops at 0 while repaid keeps the full sum.
    s.remaining = std::max<qint64>(0, s.lent - s.repaid);
    s.status = DemoJson::text(loan, "status");
    // Only open and closed are corrected; another status passes unchanged. The two lines can't
    // both apply, since one needs a rest of 0 and the other a rest above it.
    if (s.status == QLatin1String("open") && s.remaining == 0) s.status = QStringLiteral("closed");
    if (s.status == QLatin1String("closed") && s.remaining > 0) s.status = QStringLiteral("open");
    return s;
}

// Works on its own copy of the loan, so the computed fields go into the answer and not into the
// store.
JsonObject presentLoan(const DemoStore& store, JsonObject loan) {
    const LoanState s = loanState(store, loan);
    loan["remaining_amount"] = double(s.remaining) / 100.0;
    loan["repaid_amount"] = double(s.repaid) / 100.0;
    loan["status"] = DemoJson::str(s.status);
    // The agent who borrowed, by name: the agent's user, else the borrower as written.
    QString name = DemoJson::text(loan, "borrower");
    // The written borrower comes first; the user is looked up only when that text is empty.
    if (name.isEmpty())
        if (const auto user = store.findById(QStringLiteral("users"), DemoJson::id(loan, "user_id")))
            name = DemoJson::text(*user, "name");
    if (!name.isEmpty()) loan["agent"] = JsonObject{{"name", DemoJson::str(name)}};
    return loan;
}

// --- where money leaves from -----------------------------------------------------------------------

std::pair<qint64, qint64> sourceOf(const DemoStore& store, const QString& collection, const JsonObject& row) {
    // The pair is register first, account second, with at most one of them nonzero. In a transfer
    // treasury_account_id is the destination, so it mustn't be read as the source; an empty type
    // counts as leaving a register, as in balances().
    if (collection == QLatin1String("treasury_transfers")) {
        const QString type = DemoJson::text(row, "type");
        if (type.startsWith(QLatin1String("compte_"))) return {0, DemoJson::id(row, "from_treasury_account_id")};
        return {DemoJson::id(row, "cash_register_id"), 0};
    }
    if (const qint64 acc = DemoJson::id(row, "treasury_account_id")) return {0, acc};
    if (const qint64 reg = DemoJson::id(row, "cash_register_id")) return {reg, 0};
    // A movement naming no place is taken to leave its section's register for student payments.
    // That may be 0, and overdrawn() then raises no objection.
    return {studentPaymentsRegister(store, DemoJson::id(row, "degree_school_id")), 0};
}

// Decimals show only when there are cents: 2000 gives "20", 150050 gives "1 500,50". An unknown
// currency leaves the amount without a symbol.
QString moneyText(qint64 c, const DemoStore& store, qint64 currency) {
    QString symbol;
    if (const auto cur = store.findById(QStringLiteral("currencies"), currency))
        symbol = DemoJson::text(*cur, "symbol");
    QString amount = QLocale(QLocale::French).toString(double(c) / 100.0, 'f', c % 100 ? 2 : 0);
    // French number formatting groups thousands with a narrow or a normal no-break space; both
    // become plain spaces, so the text doesn't depend on which one the locale uses.
    amount.replace(QChar(0x202F), u' ').replace(QChar(0x00A0), u' ');
    return symbol.isEmpty() ? amount : amount + u' ' + symbol;
}

// A negative amount stands for the one on the row; sourceOverdrawn() passes a figure of its own
// when only part of it is new. Taking all that is held is allowed: with 5000 cents there, 5000
// passes and 5001 is refused.
std::optional<QString> overdrawn(const DemoStore& store, const QString& collection, const JsonObject& row,
                                 qint64 amount) {
    const auto [reg, acc] = sourceOf(store, collection, row);
    if (!reg && !acc) return std::nullopt;
    const qint64 currency = currencyOf(store, row);
    const qint64 held = balances(store, DemoJson::id(row, "degree_school_id")).of(reg, acc, currency);
    if (amount < 0) amount = cents(row, "amount");
    if (amount <= held) return std::nullopt;
    QString name;
    if (const auto place = store.findById(acc ? QStringLiteral("treasury_accounts") : QStringLiteral("cash_registers"),
                                          acc ? acc : reg))
        name = DemoJson::text(*place, "name");
    return QStringLiteral("Solde insuffisant : %1 demandé, « %2 » ne dispose que de %3.")
        .arg(moneyText(amount, store, currency), name, moneyText(held, store, currency));
}

// --- the bounds a write keeps ----------------------------------------------------------------------

namespace {

// The record a key names by its id or its uuid.
std::optional<JsonObject> named(const DemoStore& store, const char* collection, const JsonObject& row, const char* key) {
    // An empty key and "0" both mean that nothing is named, so neither is looked up.
    const QString given = DemoJson::text(row, key).trimmed();
    if (given.isEmpty() || given == QLatin1String("0")) return std::nullopt;
    return store.find(QString::fromLatin1(collection), given);
}

}  // namespace

// Weighs the student's other payments on the tranche plus this one against the amount due. With
// 100 due, 80 paid and 30 offered, 11000 cents exceed 10000 and the message gives a rest of 20. An
// unknown tranche or student raises no objection.
std::optional<QString> trancheOverpaid(const DemoStore& store, const JsonObject& payment, const JsonObject* held) {
    const auto tranche = named(store, "class_installments", payment, "class_installment_id");
    const auto student = named(store, "students", payment, "student_id");
    if (!tranche || !student) return std::nullopt;
    const qint64 trancheId = DemoJson::id(*tranche), studentId = DemoJson::id(*student);
    // The payment being edited is left out of the sum because its new amount is added below;
    // counting both would refuse an unchanged edit on a fully paid tranche.
    const qint64 self = held ? DemoJson::id(*held) : 0;
    qint64 paid = 0;
    for (const JsonObject& p : store.select(QStringLiteral("payments"), [&](const JsonObject& r) {
             return DemoJson::id(r) != self && DemoJson::id(r, "student_id") == studentId &&
                    DemoJson::id(r, "class_installment_id") == trancheId;
         }))
        paid += cents(p, "amount");
    const qint64 due = cents(*tranche, "amount");
    if (paid + cents(payment, "amount") <= due) return std::nullopt;
    // If the other payments already exceed the amount due, the message says 0 and not a negative
    // rest.
    const qint64 rest = std::max<qint64>(0, due - paid);
    // The amount in the tranche's currency, as the app writes amounts ("20 $", "1 500,50 FC").
    qint64 currency = 0;
    if (const auto fee = store.findById(QStringLiteral("payment_installments"), DemoJson::id(*tranche, "payment_installment_id")))
        currency = DemoJson::id(*fee, "currency_id");
    return QStringLiteral("Le montant dépasse le reste à payer (%1).").arg(moneyText(rest, store, currency));
}

// Binds only cash-ins whose source names a loan that is found. With 100 lent and 60 paid back, 20
// of it by the record under edit, the rest is 40 and the edit may go up to 60.
std::optional<QString> loanOverrepaid(const DemoStore& store, const JsonObject& cashIn, const JsonObject* held) {
    const QString source = DemoJson::text(cashIn, "source");
    if (!source.startsWith(QLatin1String("loan_repayment:"))) return std::nullopt;
    // 15 is the length of "loan_repayment:", so what remains is the uuid that repaymentSource()
    // put there.
    const auto loan = store.find(QStringLiteral("loans"), source.mid(15));
    if (!loan) return std::nullopt;
    // What this repayment took back already, once validated, is owed again while it is edited.
    const qint64 allowed = loanState(store, *loan).remaining + (held && approved(*held) ? cents(*held, "amount") : 0);
    if (cents(cashIn, "amount") <= allowed) return std::nullopt;
    return QStringLiteral("Le remboursement dépasse le reste dû : au plus %1 sur ce crédit.")
        .arg(moneyText(allowed, store, currencyOf(store, *loan)));
}

// Reduces the amount to what is newly taken before asking overdrawn(). Raising a validated
// cash-out from 50 to 70 asks the place for 20; lowering it asks for nothing and passes.
std::optional<QString> sourceOverdrawn(const DemoStore& store, const QString& collection, const JsonObject& row,
                                       const JsonObject* held) {
    JsonObject out = row;
    // A row without a currency takes that of the place it leaves; otherwise the balance would be
    // read under currency 0. This must come before the comparison with the held record, which uses
    // the currency.
    if (!currencyOf(store, out)) {
        const auto [reg, acc] = sourceOf(store, collection, out);
        if (const auto place =
                store.findById(acc ? QStringLiteral("treasury_accounts") : QStringLiteral("cash_registers"), acc ? acc : reg))
            out["currency_id"] = currencyOf(store, *place);
    }
    // The old sum is deducted only if place and currency are unchanged: a movement shifted to
    // another register needs its full amount there.
    qint64 amount = cents(out, "amount");
    // A validated movement edited: what it took out already is the place's again.
    if (held && approved(*held) && sourceOf(store, collection, *held) == sourceOf(store, collection, out) &&
        currencyOf(store, *held) == currencyOf(store, out))
        amount -= cents(*held, "amount");
    return amount > 0 ? overdrawn(store, collection, out, amount) : std::nullopt;
}

// Lists what the place holds by currency, such as "20 $, 1 500 FC". A negative balance counts as
// well, and opposite amounts in two currencies don't cancel out.
std::optional<QString> placeHoldsMoney(const DemoStore& store, const QString& collection, const JsonObject& place) {
    const Balances all = balances(store, DemoJson::id(place, "degree_school_id"));
    const QMap<qint64, qint64> held =
        (collection == QLatin1String("cash_registers") ? all.registers : all.accounts).value(DemoJson::id(place));
    QStringList amounts;
    for (auto it = held.cbegin(); it != held.cend(); ++it)
        if (it.value() != 0) amounts << moneyText(it.value(), store, it.key());
    if (amounts.isEmpty()) return std::nullopt;
    return amounts.join(QStringLiteral(", "));
}

// --- a currency's uses -----------------------------------------------------------------------------

std::optional<QString> currencyInUse(const DemoStore& store, const JsonObject& currency) {
    const qint64 id = DemoJson::id(currency);
    const QString uuid = DemoJson::text(currency, "uuid");
    // A record may name the currency by numeric id, by that id as text or by uuid. All three must
    // be recognised, or a currency in use would seem free to delete.
    const auto names = [&](const JsonObject& r, const char* key) {
        const Json* v = r.if_contains(key);
        if (!v || v->is_null()) return false;
        if (v->is_string()) {
            const QString given = JsonValue::toQString(v->get_string()).trimmed();
            return given == uuid || given == QString::number(id);
        }
        return DemoJson::id(r, key) == id;
    };
    // What may name a currency, with its French name for one and for many (the feminine ones
    // first: the sentence lists them in this order).
    struct Use {
        const char* collection;
        const char* key;
        const char* one;
        const char* many;
    };
    // A collection that gains a currency key needs a row here, or its records won't hold back the
    // deletion. payroll_settings stands apart below because its phrase carries no count.
    static const Use uses[] = {
        {"cash_registers", "currency_id", "caisse", "caisses"},
        {"treasury_accounts", "currency_id", "compte", "comptes"},
        {"payment_installments", "currency_id", "tranche de frais", "tranches de frais"},
        {"payments", "currency_id", "paiement d'élève", "paiements d'élèves"},
        {"cash_ins", "currency_id", "entrée de caisse", "entrées de caisse"},
        {"cash_outs", "currency_id", "sortie de caisse", "sorties de caisse"},
        {"loans", "currency_id", "crédit agent", "crédits agents"},
        {"treasury_transfers", "currency_id", "transfert", "transferts"},
        {"payroll_advances", "currency_id", "avance sur salaire", "avances sur salaire"},
        {"payroll_loans", "currency_id", "prêt agent", "prêts agents"},
    };
    QStringList parts;
    for (const Use& u : uses) {
        const int n =
            store.count(QString::fromLatin1(u.collection), [&](const JsonObject& r) { return names(r, u.key); });
        if (n > 0) parts << QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n == 1 ? u.one : u.many));
    }
    if (store.count(QStringLiteral("payroll_settings"),
                    [&](const JsonObject& r) { return names(r, "payroll_currency_id"); }) > 0)
        parts << QStringLiteral("la paie (devise de paie)");
    if (parts.isEmpty()) return std::nullopt;
    // Two registers, one payment and the payroll setting read "2 caisses, 1 paiement d'élève et la
    // paie (devise de paie)"; a single part stands alone, without "et".
    const QString list = parts.size() == 1 ? parts.front()
                                           : parts.mid(0, parts.size() - 1).join(QStringLiteral(", ")) +
                                                 QStringLiteral(" et ") + parts.back();
    return QStringLiteral("La devise « %1 » ne peut pas être supprimée : elle est utilisée par %2.")
        .arg(DemoJson::text(currency, "code"), list);
}

// --- payroll payouts -------------------------------------------------------------------------------

void settleShareOf(DemoStore& store, const JsonObject& cashOut) {
    // A cash-out without a payroll share changes nothing. Otherwise the share is settled at the
    // cash-out's validation time, or at the current UTC time if it has none.
    const qint64 share = DemoJson::id(cashOut, "payroll_disbursement_id");
    if (share <= 0) return;
    QString at = DemoJson::text(cashOut, "validated_at");
    if (at.isEmpty()) at = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    store.update(QStringLiteral("payroll_disbursements"), QString::number(share),
                 {{"status", "settled"}, {"settled_at", JsonValue::fromQString(at)}});
}

// Finds both halves of a payout from whichever id is given. The first id that finds a share wins,
// and the share leads to its cash-out; the cash-out id is tried only when no share was found, and
// leads back to the share.
std::optional<Payout> payoutOf(const DemoStore& store, const QString& paymentId, const QString& disbursementId,
                               const QString& cashOutId) {
    std::optional<JsonObject> share, cashOut;
    for (const QString& id : {paymentId, disbursementId})
        if (!share && !id.isEmpty()) share = store.find(QStringLiteral("payroll_disbursements"), id);
    if (share) {
        cashOut = store.findById(QStringLiteral("cash_outs"), DemoJson::id(*share, "cash_out_id"));
    } else if (!cashOutId.isEmpty()) {
        cashOut = store.find(QStringLiteral("cash_outs"), cashOutId);
        if (cashOut)
            if (const qint64 s = DemoJson::id(*cashOut, "payroll_disbursement_id"))
                share = store.findById(QStringLiteral("payroll_disbursements"), s);
    }
    if (!share && !cashOut) return std::nullopt;
    Payout p;
    // One payout is one movement of money: its cash-out, whichever way it is asked.
    p.record = cashOut ? *cashOut : *share;
    // The share only fills gaps: a value the cash-out already has stays, and a missing or null one
    // is taken from the share.
    if (cashOut && share) {
        for (const char* key : {"currency_id", "degree_school_id", "payroll_period_id"})
            if (const Json* given = share->if_contains(key);
                given && (!p.record.contains(key) || p.record.at(key).is_null()))
                p.record[key] = *given;
        if (DemoJson::text(p.record, "beneficiary").isEmpty())
            p.record["beneficiary"] = DemoJson::str(DemoJson::text(*share, "agent_name"));
    }
    p.fromCashOut = cashOut.has_value();
    // The order decides: the first date that isn't empty is kept, from the cash-out's validation
    // down to its creation as a last resort.
    for (const auto& [row, key] : {std::pair{cashOut, "validated_at"}, std::pair{share, "settled_at"},
                                   std::pair{share, "confirmed_at"}, std::pair{cashOut, "created_at"}})
        if (p.at.isEmpty() && row) p.at = DemoJson::text(*row, key);
    const JsonObject& r = p.record;
    // The narrow cases come first: an advance or a loan may also have a share or a payroll period,
    // and would be called a salary withdrawal if that were tested before.
    if (!DemoJson::text(r, "employee_advance_id").isEmpty())
        p.kind = QStringLiteral("Avance sur salaire");
    else if (!DemoJson::text(r, "employee_loan_id").isEmpty())
        p.kind = QStringLiteral("Prêt agent");
    else if (share || DemoJson::text(r, "exit_type") == QLatin1String("payroll") ||
             !DemoJson::text(r, "payroll_period_id").isEmpty())
        p.kind = QStringLiteral("Retrait de salaire");
    else
        p.kind = QStringLiteral("Sortie de caisse");
    return p;
}

}  // namespace DemoLedger
