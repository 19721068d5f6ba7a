// Fees and payments (with what remains to pay), the treasury and the payroll.
#include "demo_server/demo_api.h"
#include "demo_server/demo_ledger.h"
#include "demo_server/demo_route_options.h"
#include "demo_server/demo_routes.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QUuid>

#include <boost/json.hpp>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace DemoRoutes {

namespace {

using Paging = DemoApi::ListOptions::Paging;
using DemoJson::str;

const QString kPayments = QStringLiteral("payments");

// This area's writes take the degree school of the request unless told otherwise.
DemoApi::WriteOptions needs(std::initializer_list<std::pair<const char*, const char*>> fields, bool scoped = true) { return writeNeeds(fields, scoped); }

// Amounts in whole cents, so that sums of payments never drift.
qint64 cents(const JsonObject& row, const char* key) { return qint64(std::llround(DemoJson::number(row, key) * 100)); }
QString amountText(qint64 c) { return QStringLiteral("%1.%2").arg(c / 100).arg(c % 100, 2, 10, QLatin1Char('0')); }

// What the payments of one answer share, read from the store once per answer rather than once
// per payment: each student's payments per tranche, and each student's enrolments. A list asked
// "with" some relations nests those only (the class's fees tab asks for none: it reads the
// section's payments by the hundred).
class PaymentShapes {
public:
    PaymentShapes(const DemoApi& api, DemoStore& store, std::optional<QSet<QString>> asked = std::nullopt)
        : m_api(api), m_store(store), m_asked(std::move(asked)) {}

    // A payment as the lists read it, with what remains of its tranche for that student.
    JsonObject answer(const JsonObject& payment) {
        load();
        JsonObject out = m_api.present(kPayments, payment, 3, m_asked ? &*m_asked : nullptr, &m_shown);
        const qint64 student = DemoJson::id(payment, "student_id"), tranche = DemoJson::id(payment, "class_installment_id");
        // The student's enrolments with their class: the receipt prints the class of the payment's year.
        if (wantsEnrolments())
            if (JsonObject* nested = out.contains("student") ? out["student"].if_object() : nullptr)
                (*nested)["registrations"] = enrolments(student);
        qint64 due = 0;
        if (const auto ci = m_store.findById(QStringLiteral("class_installments"), tranche)) due = cents(*ci, "amount");
        qint64 paid = 0;
        for (const auto& [id, amount] : m_paid.value({student, tranche}))
            if (id <= DemoJson::id(payment)) paid += amount;
        out["remaining_amount"] = double(std::max<qint64>(0, due - paid)) / 100.0;
        return out;
    }

private:
    bool wantsEnrolments() const { return !m_asked || m_asked->contains(QStringLiteral("student.registrations")); }

    void load() {
        if (m_loaded) return;
        m_loaded = true;
        // One pass over each collection; nothing is copied but the keys a payment's answer needs.
        m_store.count(kPayments, [this](const JsonObject& p) {
            m_paid[{DemoJson::id(p, "student_id"), DemoJson::id(p, "class_installment_id")}].append({DemoJson::id(p), cents(p, "amount")});
            return false;
        });
        if (!wantsEnrolments()) return;
        m_store.count(QStringLiteral("registrations"), [this](const JsonObject& r) {
            m_registrations[DemoJson::id(r, "student_id")].append(DemoJson::id(r));
            return false;
        });
    }
    JsonArray enrolments(qint64 student) {
        JsonArray out;
        for (const qint64 id : m_registrations.value(student)) {
            const std::optional<JsonObject> r = m_store.findById(QStringLiteral("registrations"), id);
            if (!r) continue;
            JsonObject item = m_api.present(QStringLiteral("registrations"), *r, 2, nullptr, &m_shown);
            item.erase("student");
            out.push_back(std::move(item));
        }
        return out;
    }

    const DemoApi& m_api;
    DemoStore& m_store;
    std::optional<QSet<QString>> m_asked;
    DemoApi::ShownRecords m_shown;
    bool m_loaded = false;
    QHash<QPair<qint64, qint64>, QList<QPair<qint64, qint64>>> m_paid;  // (student, tranche): (payment id, cents)
    QHash<qint64, QList<qint64>> m_registrations;                        // student: registration ids
};

JsonObject paymentAnswer(const DemoApi& api, DemoStore& store, const JsonObject& payment) {
    return PaymentShapes(api, store).answer(payment);
}

DemoResponse paymentList(const DemoApi& api, DemoStore& store, const DemoRequest& req, const DemoApi::ListOptions& options) {
    auto shapes = std::make_shared<PaymentShapes>(api, store, DemoApi::askedRelations(req));
    return api.listAnswerFromStore(kPayments, req, options, [shapes](const JsonObject& row) { return shapes->answer(row); });
}

// One balance per currency as the set-up page reads it: the currency's uuid, code and symbol.
JsonArray balanceList(const DemoStore& store, const QMap<qint64, qint64>& perCurrency) {
    JsonArray out;
    for (auto it = perCurrency.cbegin(); it != perCurrency.cend(); ++it) {
        const auto currency = store.findById(QStringLiteral("currencies"), it.key());
        if (!currency) continue;
        JsonObject entry;
        entry["currency_id"] = str(DemoJson::text(*currency, "uuid"));
        entry["currency_code"] = str(DemoJson::text(*currency, "code"));
        entry["currency_symbol"] = str(DemoJson::text(*currency, "symbol"));
        entry["balance"] = double(it.value()) / 100.0;
        out.push_back(std::move(entry));
    }
    return out;
}

// A transfer's ends named by the uuids of their registers and accounts, as the app compares them.
void endsByUuid(const DemoStore& store, JsonObject& transfer) {
    for (const auto& [key, collection] :
         {std::pair{"cash_register_id", "cash_registers"}, std::pair{"to_cash_register_id", "cash_registers"},
          std::pair{"treasury_account_id", "treasury_accounts"},
          std::pair{"from_treasury_account_id", "treasury_accounts"}}) {
        const qint64 id = DemoJson::id(transfer, key);
        if (id <= 0) continue;
        if (const auto row = store.findById(QString::fromLatin1(collection), id))
            transfer[key] = str(DemoJson::text(*row, "uuid"));
    }
}

void statusAction(DemoApi& api, const QString& path, const QString& collection, const char* status) {
    api.on("POST", path, [&api, collection, status](const DemoRequest& req) {
        JsonObject change;
        change["status"] = status;
        const auto row = api.store().update(collection, req.param(0), change);
        if (!row) return DemoApi::notFound();
        return DemoApi::ok(api.present(collection, *row), QStringLiteral("Opération enregistrée"));
    });
}

}  // namespace

void registerFinance(DemoApi& api) {
    DemoStore& store = api.store();

    api.resource(QStringLiteral("/fee-types"), QStringLiteral("fee_types"), {}, needs({{"title", "intitulé"}}));
    api.resource(QStringLiteral("/payment-installments"), QStringLiteral("payment_installments"), {}, needs({{"title", "intitulé"}}));
    api.list(QStringLiteral("/payment-installments/fee-type/*"), QStringLiteral("payment_installments"), byPath({"fee_type_id"}));
    api.resource(QStringLiteral("/class-installments"), QStringLiteral("class_installments"), {}, needs({{"amount", "montant"}}));
    api.list(QStringLiteral("/class-installments/payment-installment/*"), QStringLiteral("class_installments"),
             byPath({"payment_installment_id"}, Paging::Never));
    // The amounts of one tranche for many levels and options at once: each pair's amount is
    // updated when the tranche has one, created otherwise.
    api.on("POST", QStringLiteral("/class-installments"), [&api, &store](const DemoRequest& req) {
        if (auto refused = DemoApi::missing(req, {{QStringLiteral("payment_installment_id"), QStringLiteral("tranche")}})) return *refused;
        const Json* list = req.json->if_contains("installments");
        if (!list || !list->is_array())
            return DemoApi::invalid({{QStringLiteral("installments"), QStringLiteral("Le champ montants est obligatoire.")}});
        const QString kCollection = QStringLiteral("class_installments");
        const JsonObject common = api.normalizeKeys(kCollection, *req.json);
        JsonArray saved;
        for (const Json& item : list->get_array()) {
            if (!item.is_object()) continue;
            JsonObject row = api.normalizeKeys(kCollection, item.get_object());
            for (const char* key : {"payment_installment_id", "school_year_id", "degree_school_id"})
                if (common.contains(key)) row[key] = common.at(key);
            const auto held = store.select(kCollection, [&](const JsonObject& r) {
                return DemoJson::id(r, "payment_installment_id") == DemoJson::id(row, "payment_installment_id") &&
                       DemoJson::id(r, "level_id") == DemoJson::id(row, "level_id") &&
                       DemoJson::id(r, "option_id") == DemoJson::id(row, "option_id");
            });
            if (!held.empty()) {
                JsonObject change;
                change["amount"] = row.contains("amount") ? row.at("amount") : Json(0);
                saved.push_back(api.present(kCollection, *store.update(kCollection, QString::number(DemoJson::id(held.front())), change)));
            } else {
                saved.push_back(api.present(kCollection, store.insert(kCollection, row).record));
            }
        }
        return DemoApi::ok(saved, QStringLiteral("Montants enregistrés avec succès"));
    });

    DemoApi::ListOptions paged;
    paged.paging = Paging::Always;
    api.on("GET", QStringLiteral("/payments"), [&api, &store, paged](const DemoRequest& req) { return paymentList(api, store, req, paged); });
    const DemoApi::ListOptions byStudent = byPath({"student_id"});
    api.on("GET", QStringLiteral("/payments/student/*"), [&api, &store, byStudent](const DemoRequest& req) {
        DemoRequest r = req;
        r.params = {QString::number(api.idOf(QStringLiteral("students"), req.param(0)))};
        return paymentList(api, store, r, byStudent);
    });
    const DemoApi::ListOptions byTranche = byPath({"class_installment_id"});
    api.on("GET", QStringLiteral("/payments/class-installment/*"), [&api, &store, byTranche](const DemoRequest& req) {
        DemoRequest r = req;
        r.params = {QString::number(api.idOf(QStringLiteral("class_installments"), req.param(0)))};
        return paymentList(api, store, r, byTranche);
    });
    // A payment is refused above what remains of its tranche; a replayed uuid answers the first.
    api.on("POST", QStringLiteral("/payments"), [&api, &store](const DemoRequest& req) {
        if (auto refused = DemoApi::missing(req, {{QStringLiteral("amount"), QStringLiteral("montant")},
                                                  {QStringLiteral("student_id"), QStringLiteral("élève")},
                                                  {QStringLiteral("class_installment_id"), QStringLiteral("tranche")}}))
            return *refused;
        if (const QString uuid = req.field("uuid"); !uuid.isEmpty())
            if (const auto held = store.find(kPayments, uuid)) return DemoApi::created(paymentAnswer(api, store, *held));
        const qint64 student = api.idOf(QStringLiteral("students"), req.field("student_id"));
        const auto tranche = store.find(QStringLiteral("class_installments"), req.field("class_installment_id"));
        if (!student) return DemoApi::invalid({{QStringLiteral("student_id"), QStringLiteral("L'élève sélectionné n'existe pas.")}});
        if (!tranche) return DemoApi::invalid({{QStringLiteral("class_installment_id"), QStringLiteral("La tranche sélectionnée n'existe pas.")}});
        JsonObject row = *req.json;
        const qint64 amount = cents(row, "amount");
        if (amount <= 0) return DemoApi::invalid({{QStringLiteral("amount"), QStringLiteral("Le montant doit être supérieur à zéro.")}});
        qint64 paid = 0;
        for (const JsonObject& p : store.select(kPayments, [&](const JsonObject& r) {
                 return DemoJson::id(r, "student_id") == student && DemoJson::id(r, "class_installment_id") == DemoJson::id(*tranche);
             }))
            paid += cents(p, "amount");
        if (paid + amount > cents(*tranche, "amount"))
            return DemoApi::invalid({{QStringLiteral("amount"),
                                      QStringLiteral("Le montant dépasse le reste à payer (%1).").arg(amountText(cents(*tranche, "amount") - paid))}});
        row["amount"] = str(amountText(amount));
        row["student_id"] = student;
        row["class_installment_id"] = DemoJson::id(*tranche);
        row["degree_school_id"] = DemoJson::id(*tranche, "degree_school_id");
        row["school_year_id"] = DemoJson::id(*tranche, "school_year_id");
        row["user_id"] = DemoJson::id(*req.user);
        // Paid in the tranche's currency, into the register that takes the section's student
        // payments: the dashboards count it there, in that currency only.
        if (const auto fee = store.findById(QStringLiteral("payment_installments"), DemoJson::id(*tranche, "payment_installment_id")))
            if (const qint64 currency = DemoJson::id(*fee, "currency_id")) row["currency_id"] = currency;
        if (const qint64 reg = DemoLedger::studentPaymentsRegister(store, DemoJson::id(*tranche, "degree_school_id"))) row["cash_register_id"] = reg;
        if (!row.contains("reference")) row["reference"] = str(QStringLiteral("REC-%1").arg(store.count(kPayments) + 100001));
        const auto put = store.insert(kPayments, row);
        return DemoApi::created(paymentAnswer(api, store, put.record), QStringLiteral("Paiement enregistré avec succès"));
    });
    api.update(QStringLiteral("/payments/*"), kPayments);
    api.remove(QStringLiteral("/payments/*"), kPayments);

    // --- treasury --------------------------------------------------------------------------------
    api.resource(QStringLiteral("/cash-registers"), QStringLiteral("cash_registers"), {}, needs({{"name", "nom"}}));
    api.on("POST", QStringLiteral("/cash-registers/*/mark-primary"), [&api, &store](const DemoRequest& req) {
        const auto row = store.find(QStringLiteral("cash_registers"), req.param(0));
        if (!row) return DemoApi::notFound();
        for (const JsonObject& r : store.select(QStringLiteral("cash_registers"), [&](const JsonObject& c) {
                 return DemoJson::id(c, "degree_school_id") == DemoJson::id(*row, "degree_school_id");
             }))
            store.update(QStringLiteral("cash_registers"), QString::number(DemoJson::id(r)), {{"is_primary", DemoJson::id(r) == DemoJson::id(*row)}});
        return DemoApi::ok(api.present(QStringLiteral("cash_registers"), *store.findById(QStringLiteral("cash_registers"), DemoJson::id(*row))));
    });
    api.resource(QStringLiteral("/treasury-accounts"), QStringLiteral("treasury_accounts"), {}, needs({{"name", "nom"}}));
    struct Movement {
        const char* path;
        const char* collection;
    };
    for (const Movement& m : {Movement{"/cash-ins", "cash_ins"}, Movement{"/cash-outs", "cash_outs"}, Movement{"/loans", "loans"},
                              Movement{"/treasury-transfers", "treasury_transfers"}}) {
        const QString path = QString::fromLatin1(m.path), collection = QString::fromLatin1(m.collection);
        api.resource(path, collection, {}, needs({{"amount", "montant"}}));
        // A register's list holds what went through that register, an account's what went
        // through that account: a movement that does not name the asked one is not theirs.
        const DemoApi::ListOptions sectionList = byPath({"degree_school_id"});
        api.on("GET", path + QStringLiteral("/degree-school/*"), [&api, collection, sectionList](const DemoRequest& req) {
            const qint64 reg = api.idOf(QStringLiteral("cash_registers"), req.query.value(QStringLiteral("cash_register_id")));
            const qint64 acc = api.idOf(QStringLiteral("treasury_accounts"), req.query.value(QStringLiteral("treasury_account_id")));
            std::vector<JsonObject> rows;
            for (JsonObject& r : api.filtered(collection, req, sectionList)) {
                if (acc > 0 && DemoJson::id(r, "treasury_account_id") != acc) continue;
                if (reg > 0 && (DemoJson::id(r, "cash_register_id") != reg || DemoJson::id(r, "treasury_account_id") > 0)) continue;
                rows.push_back(std::move(r));
            }
            return api.listAnswer(collection, std::move(rows), req, sectionList);
        });
        // A validated credit is open until repaid. Money that leaves a register or an account
        // (a cash-out, a credit, a transfer) is refused above what it holds.
        if (collection == QLatin1String("cash_ins"))
            statusAction(api, path + QStringLiteral("/*/approve"), collection, "approved");
        else
            api.on("POST", path + QStringLiteral("/*/approve"), [&api, &store, collection](const DemoRequest& req) {
                const auto row = store.find(collection, req.param(0));
                if (!row) return DemoApi::notFound();
                const QString status = DemoJson::text(*row, "status");
                if (!status.isEmpty() && status != QLatin1String("pending") && status != QLatin1String("pending_validation"))
                    return DemoApi::invalid({{QStringLiteral("status"), QStringLiteral("Ce mouvement n'est plus en attente.")}});
                if (const std::optional<QString> refused = DemoLedger::overdrawn(store, collection, *row)) return DemoApi::invalid({{QStringLiteral("amount"), *refused}});
                JsonObject change;
                change["status"] = collection == QLatin1String("loans") ? "open" : "approved";
                change["validated_at"] = str(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
                if (req.user) change["validated_by"] = DemoJson::id(*req.user);
                const auto saved = store.update(collection, req.param(0), change);
                // A payroll withdrawal validated here is the agent's line validated too.
                if (collection == QLatin1String("cash_outs")) DemoLedger::settleShareOf(store, *saved);
                return DemoApi::ok(api.present(collection, *saved), QStringLiteral("Opération enregistrée"));
            });
        statusAction(api, path + QStringLiteral("/*/reject"), collection, "rejected");
    }
    api.on("POST", QStringLiteral("/loans/*/repay"), [&api, &store](const DemoRequest& req) {
        const auto loan = store.find(QStringLiteral("loans"), req.param(0));
        if (!loan) return DemoApi::notFound();
        const qint64 paid = req.json ? cents(*req.json, "amount") : 0;
        if (paid <= 0) return DemoApi::invalid({{QStringLiteral("amount"), QStringLiteral("Le montant doit être supérieur à zéro.")}});
        const qint64 left = std::max<qint64>(0, cents(*loan, "remaining_amount") - paid);
        JsonObject change;
        change["remaining_amount"] = double(left) / 100.0;
        if (left == 0) change["status"] = "closed";
        return DemoApi::ok(api.present(QStringLiteral("loans"), *store.update(QStringLiteral("loans"), req.param(0), change)));
    });
    // Registers and accounts carry their balances per currency; transfers name their ends.
    api.relate(QStringLiteral("treasury_transfers"),
               {{"currency_id", "currency", "currencies"},
                {"cash_register_id", "cash_register", "cash_registers"},
                {"to_cash_register_id", "to_cash_register", "cash_registers"},
                {"treasury_account_id", "treasury_account", "treasury_accounts"},
                {"from_treasury_account_id", "from_treasury_account", "treasury_accounts"},
                {"user_id", "creator", "users"}});
    for (const char* path : {"/cash-registers", "/treasury-accounts"}) {
        const bool registers = QLatin1String(path) == QLatin1String("/cash-registers");
        const QString collection = registers ? QStringLiteral("cash_registers") : QStringLiteral("treasury_accounts");
        api.on("GET", QString::fromLatin1(path), [&api, &store, collection, registers](const DemoRequest& req) {
            const DemoApi::ListOptions options;
            const std::vector<JsonObject> rows = api.filtered(collection, req, options);
            const DemoLedger::Balances balances = DemoLedger::balances(
                store, api.idOf(QStringLiteral("degree_schools"), req.query.value("degree_school_id")));
            return api.listAnswer(collection, rows, req, options, [&](const JsonObject& row) {
                JsonObject out = api.present(collection, row, 1);
                const QMap<qint64, qint64> own =
                    (registers ? balances.registers : balances.accounts).value(DemoJson::id(row));
                out["balances"] = balanceList(store, own);
                if (!registers) out["balance"] = double(own.value(DemoJson::id(row, "currency_id"))) / 100.0;
                return out;
            });
        });
    }
    api.on("GET", QStringLiteral("/treasury-transfers"), [&api, &store](const DemoRequest& req) {
        const DemoApi::ListOptions options;
        const QString collection = QStringLiteral("treasury_transfers");
        return api.listAnswer(collection, api.filtered(collection, req, options), req, options,
                              [&](const JsonObject& row) {
                                  JsonObject out = api.present(collection, row, 1);
                                  endsByUuid(store, out);
                                  return out;
                              });
    });
    // The finance page's dashboard of one register or account, in one currency: its balance, the
    // approved movements of the section, what open credits still owe and what waits for approval.
    api.on("GET", QStringLiteral("/financial-dashboard/degree-school/*"), [&api, &store](const DemoRequest& req) {
        const qint64 ds = api.idOf(QStringLiteral("degree_schools"), req.param(0));
        const qint64 currency = api.idOf(QStringLiteral("currencies"), req.query.value("currency_id"));
        const qint64 reg = api.idOf(QStringLiteral("cash_registers"), req.query.value("cash_register_id"));
        const qint64 acc = api.idOf(QStringLiteral("treasury_accounts"), req.query.value("treasury_account_id"));
        const auto mine = [&](const JsonObject& r) {
            if (DemoJson::id(r, "degree_school_id") != ds) return false;
            return currency <= 0 || DemoJson::id(r, "currency_id") <= 0 || DemoJson::id(r, "currency_id") == currency;
        };
        const auto approved = [](const JsonObject& r) {
            const QString status = DemoJson::text(r, "status");
            return status == QLatin1String("approved") || status == QLatin1String("completed");
        };
        const auto pending = [](const JsonObject& r) {
            const QString status = DemoJson::text(r, "status");
            return status.isEmpty() || status == QLatin1String("pending") || status == QLatin1String("pending_validation");
        };
        const DemoLedger::Balances balances = DemoLedger::balances(store, ds);
        qint64 balance = 0;
        if (acc > 0)
            for (auto it = balances.accounts.value(acc).cbegin(); it != balances.accounts.value(acc).cend(); ++it)
                balance += currency <= 0 || it.key() == currency ? it.value() : 0;
        else
            for (auto r = balances.registers.cbegin(); r != balances.registers.cend(); ++r)
                if (reg <= 0 || r.key() == reg)
                    for (auto it = r.value().cbegin(); it != r.value().cend(); ++it)
                        balance += currency <= 0 || it.key() == currency ? it.value() : 0;
        // The movements of the chosen register (student payments without a register go to the one
        // that takes them) or of the chosen account; of the whole section when neither is named.
        const qint64 paymentsRegister = DemoLedger::studentPaymentsRegister(store, ds);
        const auto here = [&](const JsonObject& r, bool payment) {
            if (acc > 0) return DemoJson::id(r, "treasury_account_id") == acc;
            if (reg <= 0) return true;
            const qint64 own = DemoJson::id(r, "cash_register_id");
            return (own ? own : (payment ? paymentsRegister : 0)) == reg && DemoJson::id(r, "treasury_account_id") <= 0;
        };
        qint64 students = 0, otherIn = 0, out = 0, owed = 0;
        qint64 pendingIns = 0, pendingOuts = 0, pendingLoans = 0;
        for (const JsonObject& p : store.select(kPayments, mine))
            if (here(p, true)) students += cents(p, "amount");
        for (const JsonObject& c : store.select(QStringLiteral("cash_ins"), mine)) {
            if (!here(c, false)) continue;
            if (pending(c)) ++pendingIns;
            if (approved(c)) otherIn += cents(c, "amount");
        }
        for (const JsonObject& c : store.select(QStringLiteral("cash_outs"), mine)) {
            if (!here(c, false)) continue;
            if (pending(c)) ++pendingOuts;
            if (approved(c)) out += cents(c, "amount");
        }
        JsonArray agents;
        for (const JsonObject& l : store.select(QStringLiteral("loans"), mine)) {
            if (pending(l)) ++pendingLoans;
            if (DemoJson::text(l, "status") != QLatin1String("open")) continue;
            owed += cents(l, "remaining_amount");
            JsonObject a;
            QString name = DemoJson::text(l, "borrower");
            a["agent_name"] = str(name.isEmpty() ? DemoJson::text(l, "title") : name);
            a["total_remaining"] = double(cents(l, "remaining_amount")) / 100.0;
            a["loans_count"] = 1;
            if (!DemoJson::text(l, "repayment_date").isEmpty()) a["next_repayment_date"] = str(DemoJson::text(l, "repayment_date"));
            agents.push_back(std::move(a));
        }
        const auto units = [](qint64 c) { return double(c) / 100.0; };
        JsonObject data;
        data["cash_balance"] = units(balance);
        data["total_cash_in"] = units(students + otherIn);
        data["total_cash_out"] = units(out);
        data["total_student_payments"] = units(students);
        data["total_other_cash_in"] = units(otherIn);
        data["credits_outstanding"] = units(owed);
        JsonObject waiting;
        waiting["cash_ins"] = pendingIns;
        waiting["cash_outs"] = pendingOuts;
        waiting["loans"] = pendingLoans;
        data["pending_validations"] = std::move(waiting);
        data["agents_with_credit"] = std::move(agents);
        if (const auto c = store.findById(QStringLiteral("currencies"), currency)) {
            JsonObject cur;
            cur["uuid"] = str(DemoJson::text(*c, "uuid"));
            cur["code"] = str(DemoJson::text(*c, "code"));
            cur["symbol"] = str(DemoJson::text(*c, "symbol"));
            data["currency"] = std::move(cur);
        }
        return DemoApi::ok(data);
    });
    // The cash flow by month over the last six months (or the asked range): each kind of inflow
    // and outflow per bucket, the totals and the net.
    api.on("GET", QStringLiteral("/financial-dashboard/degree-school/*/cash-flow"), [&api, &store](const DemoRequest& req) {
        const qint64 ds = api.idOf(QStringLiteral("degree_schools"), req.param(0));
        const qint64 currency = api.idOf(QStringLiteral("currencies"), req.query.value("currency_id"));
        QDate to = QDate::fromString(req.query.value("date_to"), Qt::ISODate);
        if (!to.isValid()) to = QDate::currentDate();
        QDate from = QDate::fromString(req.query.value("date_from"), Qt::ISODate);
        if (!from.isValid()) from = QDate(to.year(), to.month(), 1).addMonths(-5);
        QList<QDate> months;
        for (QDate m(from.year(), from.month(), 1); m <= to && months.size() < 36; m = m.addMonths(1)) months << m;
        const auto bucket = [&](const JsonObject& r) {
            QString when = DemoJson::text(r, "date");
            if (when.isEmpty()) when = DemoJson::text(r, "payment_date");
            if (when.isEmpty()) when = DemoJson::text(r, "created_at");
            const QDate d = QDate::fromString(when.left(10), Qt::ISODate);
            for (qsizetype i = months.size() - 1; i >= 0; --i)
                if (d.isValid() && d >= months[i] && d <= to) return int(i);
            return -1;
        };
        const auto mine = [&](const JsonObject& r) {
            return DemoJson::id(r, "degree_school_id") == ds &&
                   (currency <= 0 || DemoJson::id(r, "currency_id") <= 0 || DemoJson::id(r, "currency_id") == currency);
        };
        const auto approved = [](const JsonObject& r) {
            const QString status = DemoJson::text(r, "status");
            return status != QLatin1String("rejected") && status != QLatin1String("pending") &&
                   status != QLatin1String("pending_validation");
        };
        std::vector<std::array<qint64, 5>> sums(size_t(months.size()), {0, 0, 0, 0, 0});
        const auto add = [&](const char* collection, int kind, const char* key, bool onlyApproved) {
            for (const JsonObject& r : store.select(QString::fromLatin1(collection), mine)) {
                if (onlyApproved && !approved(r)) continue;
                if (const int b = bucket(r); b >= 0) sums[size_t(b)][size_t(kind)] += cents(r, key);
            }
        };
        add("payments", 0, "amount", false);
        add("cash_ins", 1, "amount", true);
        add("cash_outs", 3, "amount", true);
        add("loans", 4, "amount", true);
        const QLocale fr(QLocale::French, QLocale::France);
        const auto units = [](qint64 c) { return double(c) / 100.0; };
        std::array<qint64, 5> total{0, 0, 0, 0, 0};
        JsonArray points;
        for (qsizetype i = 0; i < months.size(); ++i) {
            const auto& v = sums[size_t(i)];
            for (int k = 0; k < 5; ++k) total[size_t(k)] += v[size_t(k)];
            JsonObject in{{"student_payments", units(v[0])}, {"other_cash_in", units(v[1])},
                          {"loan_repayments", units(v[2])}, {"total", units(v[0] + v[1] + v[2])}};
            JsonObject outs{{"cash_out", units(v[3])}, {"loan_disbursements", units(v[4])}, {"total", units(v[3] + v[4])}};
            JsonObject point;
            point["label"] = str(fr.toString(months[i], QStringLiteral("MMM yyyy")));
            point["inflows"] = std::move(in);
            point["outflows"] = std::move(outs);
            points.push_back(std::move(point));
        }
        JsonObject totals;
        totals["inflows"] = JsonObject{{"student_payments", units(total[0])}, {"other_cash_in", units(total[1])},
                                       {"loan_repayments", units(total[2])},
                                       {"total", units(total[0] + total[1] + total[2])}};
        totals["outflows"] = JsonObject{{"cash_out", units(total[3])}, {"loan_disbursements", units(total[4])},
                                        {"total", units(total[3] + total[4])}};
        totals["net"] = units(total[0] + total[1] + total[2] - total[3] - total[4]);
        JsonObject data;
        data["from"] = str(from.toString(Qt::ISODate));
        data["to"] = str(to.toString(Qt::ISODate));
        data["granularity"] = str(req.query.value("granularity").isEmpty() ? QStringLiteral("month") : req.query.value("granularity"));
        data["points"] = std::move(points);
        data["totals"] = std::move(totals);
        return DemoApi::ok(data);
    });

    // --- payroll ---------------------------------------------------------------------------------
    struct PayrollPart {
        const char* path;
        const char* collection;
    };
    for (const PayrollPart& p : {PayrollPart{"/payroll/component-categories", "payroll_component_categories"},
                                 PayrollPart{"/payroll/components", "payroll_components"},
                                 PayrollPart{"/payroll/functions", "payroll_functions"},
                                 PayrollPart{"/payroll/grades", "payroll_grades"},
                                 PayrollPart{"/payroll/staff-categories", "payroll_staff_categories"},
                                 PayrollPart{"/payroll/advances", "payroll_advances"},
                                 PayrollPart{"/payroll/loans", "payroll_loans"},
                                 PayrollPart{"/payroll/periods", "payroll_periods"},
                                 PayrollPart{"/payroll/runs", "payroll_runs"},
                                 PayrollPart{"/payroll/profiles", "payroll_profiles"},
                                 PayrollPart{"/payroll/confirmations", "payroll_confirmations"}})
        api.resource(QString::fromLatin1(p.path), QString::fromLatin1(p.collection), {}, needs({}));
    for (const char* action : {"validate", "unvalidate", "close", "cancel"}) {
        static const QMap<QString, const char*> status{{QStringLiteral("validate"), "validated"},
                                                       {QStringLiteral("unvalidate"), "draft"},
                                                       {QStringLiteral("close"), "closed"},
                                                       {QStringLiteral("cancel"), "cancelled"}};
        statusAction(api, QStringLiteral("/payroll/periods/*/") + QString::fromLatin1(action), QStringLiteral("payroll_periods"),
                     status.value(QString::fromLatin1(action)));
    }
    statusAction(api, QStringLiteral("/payroll/runs/*/validate"), QStringLiteral("payroll_runs"), "validated");
    statusAction(api, QStringLiteral("/payroll/runs/*/unvalidate"), QStringLiteral("payroll_runs"), "draft");
    // The payroll settings of a section: a default until written.
    const auto settingsOf = [&store](qint64 ds) {
        return store.select(QStringLiteral("payroll_settings"), [ds](const JsonObject& r) { return DemoJson::id(r, "degree_school_id") == ds; });
    };
    api.on("GET", QStringLiteral("/payroll/settings"), [&api, settingsOf](const DemoRequest& req) {
        qint64 ds = api.idOf(QStringLiteral("degree_schools"), req.query.value(QStringLiteral("degree_school_id")));
        if (!ds) ds = DemoApi::degreeSchoolId(req);
        const auto held = settingsOf(ds);
        if (!held.empty()) return DemoApi::ok(held.front());
        return DemoApi::ok(JsonObject{{"degree_school_id", ds}, {"currency", "USD"}, {"currency_code", "USD"}, {"pay_day", 28}});
    });
    api.on("PUT", QStringLiteral("/payroll/settings"), [&api, &store, settingsOf](const DemoRequest& req) {
        if (!req.json) return DemoApi::invalid({{QStringLiteral("body"), QStringLiteral("Le corps de la requête doit être un objet JSON.")}});
        qint64 ds = api.idOf(QStringLiteral("degree_schools"), req.field("degree_school_id"));
        if (!ds) ds = DemoApi::degreeSchoolId(req);
        JsonObject row = *req.json;
        row["degree_school_id"] = ds;
        const auto held = settingsOf(ds);
        if (!held.empty())
            return DemoApi::ok(*store.update(QStringLiteral("payroll_settings"), QString::number(DemoJson::id(held.front())), row));
        return DemoApi::ok(store.insert(QStringLiteral("payroll_settings"), row).record, QStringLiteral("Paramètres enregistrés"));
    });
    // A component's rules, and the steps the demo has no engine for (they answer as done).
    // Rules name their component by its numeric id; the path names it by uuid or id.
    api.on("GET", QStringLiteral("/payroll/components/*/rules"), [&api, &store](const DemoRequest& req) {
        const qint64 component = api.idOf(QStringLiteral("payroll_components"), req.param(0));
        JsonArray rules;
        for (const JsonObject& rule : store.select(QStringLiteral("payroll_rules"), [component](const JsonObject& r) {
                 return DemoJson::id(r, "component_id") == component;
             }))
            rules.push_back(rule);
        return DemoApi::ok(rules);
    });
    api.on("POST", QStringLiteral("/payroll/components/*/rules"), [&api, &store](const DemoRequest& req) {
        if (!req.json) return DemoApi::invalid({{QStringLiteral("body"), QStringLiteral("Le corps de la requête doit être un objet JSON.")}});
        JsonObject row = *req.json;
        row["component_id"] = api.idOf(QStringLiteral("payroll_components"), req.param(0));
        return DemoApi::created(store.insert(QStringLiteral("payroll_rules"), row).record);
    });
    api.update(QStringLiteral("/payroll/rules/*"), QStringLiteral("payroll_rules"));
    api.remove(QStringLiteral("/payroll/rules/*"), QStringLiteral("payroll_rules"));
    // A new formula version becomes the component's current one (first of its formula_versions).
    api.on("POST", QStringLiteral("/payroll/components/*/formula-versions"), [&api, &store](const DemoRequest& req) {
        if (!req.json) return DemoApi::invalid({{QStringLiteral("body"), QStringLiteral("Le corps de la requête doit être un objet JSON.")}});
        const auto component = store.find(QStringLiteral("payroll_components"), req.param(0));
        if (!component) return DemoApi::notFound();
        JsonObject row = *req.json;
        row["component_id"] = DemoJson::id(*component);
        const JsonObject version = store.insert(QStringLiteral("payroll_formula_versions"), row).record;
        JsonArray versions{version};
        if (const auto it = component->find("formula_versions"); it != component->end() && it->value().is_array())
            for (const Json& v : it->value().as_array()) versions.push_back(v);
        store.update(QStringLiteral("payroll_components"), QString::number(DemoJson::id(*component)), {{"formula_versions", versions}});
        return DemoApi::created(version);
    });

    // --- payroll personnel -----------------------------------------------------------------------
    // Profiles, runs, advances and loans name their agent by the user's numeric id; the app knows
    // agents by their user uuid (as the assignments give them), so the answers name them by uuid.
    const auto sectionOf = [&api](const DemoRequest& req, const QString& given) {
        const qint64 ds = api.idOf(QStringLiteral("degree_schools"), given);
        return ds ? ds : DemoApi::degreeSchoolId(req);
    };
    const auto presentProfile = [&store](JsonObject row) {
        if (const auto user = store.find(QStringLiteral("users"), QString::number(DemoJson::id(row, "user_id")))) {
            row["user_id"] = str(DemoJson::text(*user, "uuid"));
            if (!row.contains("agent_name")) row["agent_name"] = str(DemoJson::text(*user, "name"));
        }
        const auto nest = [&](const char* key, const char* collection, const char* nested) {
            if (const auto found = store.find(QString::fromLatin1(collection), DemoJson::text(row, key)))
                row[nested] = JsonObject{{"uuid", str(DemoJson::text(*found, "uuid"))}, {"id", DemoJson::id(*found)},
                                         {"code", str(DemoJson::text(*found, "code"))}, {"name", str(DemoJson::text(*found, "name"))}};
        };
        nest("payroll_grade_id", "payroll_grades", "grade");
        nest("payroll_staff_category_id", "payroll_staff_categories", "staff_category");
        nest("payroll_function_id", "payroll_functions", "payroll_function");
        JsonArray functions;
        if (const auto it = row.find("payroll_functions"); it != row.end() && it->value().is_array())
            for (const Json& entry : it->value().as_array())
                if (const JsonObject* f = entry.if_object())
                    if (const auto found = store.find(QStringLiteral("payroll_functions"), DemoJson::text(*f, "payroll_function_id")))
                        functions.push_back(JsonObject{{"uuid", str(DemoJson::text(*found, "uuid"))},
                                                       {"name", str(DemoJson::text(*found, "name"))},
                                                       {"counts_for_salary", f->contains("counts_for_salary") ? f->at("counts_for_salary") : Json(true)}});
        if (!functions.empty()) row["payroll_functions"] = functions;
        return row;
    };
    api.on("GET", QStringLiteral("/payroll/profiles"), [&store, sectionOf, presentProfile](const DemoRequest& req) {
        const qint64 ds = sectionOf(req, req.query.value(QStringLiteral("degree_school_id")));
        JsonArray rows;
        for (const JsonObject& row : store.select(QStringLiteral("payroll_profiles"), [ds](const JsonObject& r) {
                 return DemoJson::id(r, "degree_school_id") == ds;
             }))
            rows.push_back(presentProfile(row));
        return DemoApi::ok(rows);
    });
    // A sync lays the fields sent over the agent's profile of the section (made on first use).
    api.on("POST", QStringLiteral("/payroll/profiles/sync"), [&api, &store, sectionOf, presentProfile](const DemoRequest& req) {
        if (!req.json) return DemoApi::invalid({{QStringLiteral("body"), QStringLiteral("Le corps de la requête doit être un objet JSON.")}});
        const qint64 user = api.idOf(QStringLiteral("users"), req.field("user_id"));
        if (!user) return DemoApi::notFound(QStringLiteral("Agent introuvable"));
        const qint64 ds = sectionOf(req, req.field("degree_school_id"));
        JsonObject changes = *req.json;
        changes["user_id"] = user;
        changes["degree_school_id"] = ds;
        // Accounts added here get their id, and the split lines naming them follow.
        if (auto it = changes.find("bank_accounts"); it != changes.end() && it->value().is_array()) {
            JsonArray& accounts = it->value().as_array();
            for (Json& a : accounts)
                if (JsonObject* account = a.if_object(); account && (!account->contains("uuid") || account->at("uuid").is_null()))
                    (*account)["uuid"] = str(QUuid::createUuid().toString(QUuid::WithoutBraces));
            if (auto splits = changes.find("payment_splits"); splits != changes.end() && splits->value().is_array())
                for (Json& line : splits->value().as_array())
                    if (JsonObject* l = line.if_object(); l && l->at("destination_id").is_null())
                        for (const Json& a : accounts)
                            if (DemoJson::text(a.as_object(), "treasury_account_id") == DemoJson::text(*l, "treasury_account_id"))
                                (*l)["destination_id"] = a.as_object().at("uuid");
        }
        const auto held = store.select(QStringLiteral("payroll_profiles"), [&](const JsonObject& r) {
            return DemoJson::id(r, "user_id") == user && DemoJson::id(r, "degree_school_id") == ds;
        });
        const JsonObject saved = held.empty()
                                     ? store.insert(QStringLiteral("payroll_profiles"), changes).record
                                     : *store.update(QStringLiteral("payroll_profiles"), QString::number(DemoJson::id(held.front())), changes);
        return DemoApi::ok(presentProfile(saved), QStringLiteral("Profil paie enregistré"));
    });
    const auto presentRun = [&store](JsonObject row) {
        if (const auto user = store.find(QStringLiteral("users"), QString::number(DemoJson::id(row, "user_id"))))
            row["user_id"] = str(DemoJson::text(*user, "uuid"));
        return row;
    };
    api.on("GET", QStringLiteral("/payroll/runs"), [&api, &store, presentRun](const DemoRequest& req) {
        const qint64 period = api.idOf(QStringLiteral("payroll_periods"), req.query.value(QStringLiteral("payroll_period_id")));
        JsonArray rows;
        for (const JsonObject& row : store.select(QStringLiteral("payroll_runs"), [period](const JsonObject& r) {
                 return DemoJson::id(r, "payroll_period_id") == period;
             }))
            rows.push_back(presentRun(row));
        return DemoApi::ok(rows);
    });
    // One agent's run: the demo has no pay engine; the manual amounts sent become the run's lines.
    api.on("POST", QStringLiteral("/payroll/runs/calculate"), [&api, &store, presentRun](const DemoRequest& req) {
        if (!req.json) return DemoApi::invalid({{QStringLiteral("body"), QStringLiteral("Le corps de la requête doit être un objet JSON.")}});
        const qint64 period = api.idOf(QStringLiteral("payroll_periods"), req.field("payroll_period_id"));
        const qint64 user = api.idOf(QStringLiteral("users"), req.field("user_id"));
        if (!period || !user) return DemoApi::notFound();
        JsonArray items;
        if (const auto it = req.json->find("inputs"); it != req.json->end() && it->value().is_object())
            for (const auto& entry : it->value().as_object())
                items.push_back(JsonObject{{"code", entry.key()}, {"code_snapshot", entry.key()}, {"amount", entry.value()},
                                           {"calculation_details", JsonObject{{"source", "input"}, {"value", entry.value()}}}});
        JsonObject run{{"payroll_period_id", period}, {"user_id", user}, {"status", "draft"}, {"items", items}};
        const auto held = store.select(QStringLiteral("payroll_runs"), [&](const JsonObject& r) {
            return DemoJson::id(r, "payroll_period_id") == period && DemoJson::id(r, "user_id") == user;
        });
        const JsonObject saved = held.empty() ? store.insert(QStringLiteral("payroll_runs"), run).record
                                              : *store.update(QStringLiteral("payroll_runs"), QString::number(DemoJson::id(held.front())), run);
        return DemoApi::ok(presentRun(saved), QStringLiteral("Paie calculée"));
    });
    // An advance or a loan waits for the cashier; nothing is deducted yet.
    for (const char* kind : {"advances", "loans"}) {
        const bool loans = qstrcmp(kind, "loans") == 0;
        api.on("POST", QStringLiteral("/payroll/") + QString::fromLatin1(kind), [&api, &store, sectionOf, loans](const DemoRequest& req) {
            if (!req.json) return DemoApi::invalid({{QStringLiteral("body"), QStringLiteral("Le corps de la requête doit être un objet JSON.")}});
            JsonObject row = *req.json;
            row["degree_school_id"] = sectionOf(req, req.field("degree_school_id"));
            row["user_id"] = api.idOf(QStringLiteral("users"), req.field("user_id"));
            const Json amount = row[loans ? "principal_amount" : "amount"];
            row[loans ? "remaining_balance" : "remaining_amount"] = amount;
            row["status"] = "awaiting_disbursement";
            row["awaiting_disbursement"] = true;
            row["due_this_period"] = 0;
            if (!loans) row["amount_deducted"] = 0;
            row["repayments"] = JsonArray();
            if (const auto currency = store.find(QStringLiteral("currencies"), req.field("currency_id")))
                row["currency"] = JsonObject{{"code", str(DemoJson::text(*currency, "code"))}, {"symbol", str(DemoJson::text(*currency, "symbol"))}};
            return DemoApi::created(store.insert(loans ? QStringLiteral("payroll_loans") : QStringLiteral("payroll_advances"), row).record);
        });
    }
    // Last: its routes take the place of the generic ones above.
    registerPayrollMonth(api);
}

}  // namespace DemoRoutes
