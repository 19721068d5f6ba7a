// The treasury: registers and accounts, cash-ins, cash-outs, agent credits and transfers with their
// validation, the dashboard and the cash flow, and the currencies' deletion. Every balance comes
// from DemoLedger, and every movement that changes one is listed once, where the finance page
// reads it: a student's payment among the cash-ins of its register, a credit lent among the
// cash-outs ("Crédit") and each of its repayments among the cash-ins ("Rembours. crédit").
#include "demo_server/demo_api.h"
#include "demo_server/demo_ledger.h"
#include "demo_server/demo_route_options.h"
#include "demo_server/demo_routes.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QMap>

#include <boost/json.hpp>

#include <array>
#include <vector>

namespace DemoRoutes {

namespace {

using DemoJson::str;
using DemoLedger::cents;

// Store collection names. The route loop further down also turns the first four into paths by
// swapping underscores for hyphens, so treasury_transfers is served under /treasury-transfers:
// renaming one of them changes its address as well as where its rows are kept.
const QString kCashIns = QStringLiteral("cash_ins");
const QString kCashOuts = QStringLiteral("cash_outs");
const QString kLoans = QStringLiteral("loans");
const QString kTransfers = QStringLiteral("treasury_transfers");
const QString kShares = QStringLiteral("payroll_disbursements");

// Stamps validated_at in UTC with milliseconds, whatever time zone the server runs in.
QString now() { return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs); }
// Sums and comparisons stay in whole cents and are divided only when a value is written to a row
// or an answer: 12345 becomes 123.45. Adding already divided values instead would let rounding
// errors build up.
double units(qint64 c) { return double(c) / 100.0; }
// A row without a status counts as waiting, so it can still be approved or rejected, and the
// dashboard counts it as pending.
bool isPending(const JsonObject& r) {
    const QString status = DemoJson::text(r, "status");
    return status.isEmpty() || status == QLatin1String("pending") || status == QLatin1String("pending_validation");
}
// Not a test for credits: approving one sets it to "open", and repaying it in full to "closed",
// neither of which matches here.
bool isApproved(const JsonObject& r) {
    const QString status = DemoJson::text(r, "status");
    return status == QLatin1String("approved") || status == QLatin1String("completed");
}
// Puts one message under the request field it concerns. The handlers below return it before their
// first write, so a refused request leaves the stored rows as they were; keep new checks ahead of
// the writes too.
DemoResponse refuse(const char* field, const QString& message) {
    return DemoApi::invalid({{QString::fromLatin1(field), message}});
}

// One balance per currency as the set-up page reads it: the currency's uuid, code and symbol.
JsonArray balanceList(const DemoStore& store, const QMap<qint64, qint64>& perCurrency) {
    // The map goes from currency id to cents, and QMap iterates in key order, so the entries come
    // out by currency id.
    JsonArray out;
    for (auto it = perCurrency.cbegin(); it != perCurrency.cend(); ++it) {
        const auto currency = store.findById(QStringLiteral("currencies"), it.key());
        // An id with no currency record is left out, since the entry would have neither code nor
        // symbol to show.
        if (!currency) continue;
        JsonObject entry;
        entry["currency_id"] = str(DemoJson::text(*currency, "uuid"));
        entry["currency_code"] = str(DemoJson::text(*currency, "code"));
        entry["currency_symbol"] = str(DemoJson::text(*currency, "symbol"));
        entry["balance"] = units(it.value());
        out.push_back(std::move(entry));
    }
    return out;
}

// A transfer's ends named by the uuids of their registers and accounts, as the app compares them.
void endsByUuid(const DemoStore& store, JsonObject& transfer) {
    // Works on the presented copy, never on the stored row, whose ids stay numeric. An end the
    // transfer doesn't have is skipped, and an id whose record is not found keeps its number.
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

// The registers and accounts at the two ends of a transfer, as its type names them.
struct TransferEnds {
    // A missing id may enter a list as zero. It matches nothing, because the transfer list looks
    // up only ids above zero.
    QList<qint64> registers, accounts;
};
// The type decides what cash_register_id means: the origin for the types starting with caisse_,
// the destination for compte_to_caisse. With that last type, from_treasury_account_id 7 and
// cash_register_id 2 give accounts {7} and registers {2}. An absent type reads as
// caisse_to_compte, the same default createMovement uses.
TransferEnds endsOf(const JsonObject& t) {
    QString type = DemoJson::text(t, "type");
    if (type.isEmpty()) type = QStringLiteral("caisse_to_compte");
    TransferEnds e;
    if (type.startsWith(QLatin1String("caisse_")))
        e.registers << DemoJson::id(t, "cash_register_id");
    else
        e.accounts << DemoJson::id(t, "from_treasury_account_id");
    // This exact type must be tested before the suffix: caisse_to_caisse also ends in _caisse, and
    // the next branch would add the origin register a second time and lose the destination.
    if (type == QLatin1String("caisse_to_caisse"))
        e.registers << DemoJson::id(t, "to_cash_register_id");
    else if (type.endsWith(QLatin1String("_caisse")))
        e.registers << DemoJson::id(t, "cash_register_id");
    else
        e.accounts << DemoJson::id(t, "treasury_account_id");
    return e;
}

// The currency a section's money is counted in when a request names none: the default one.
qint64 defaultCurrency(const DemoStore& store) {
    // The flag may be stored as a boolean or as the number 1. The first flagged currency wins, the
    // first in the store stands in when none is flagged, and 0 means the store holds no currency.
    const std::vector<JsonObject> all = store.select(QStringLiteral("currencies"));
    for (const JsonObject& c : all)
        if (const Json* d = c.if_contains("is_default");
            d && ((d->is_bool() && d->as_bool()) || DemoJson::id(c, "is_default") == 1))
            return DemoJson::id(c);
    return all.empty() ? 0 : DemoJson::id(all.front());
}

// A movement as the lists read it: its relations, who registered and who validated it, and for a
// credit what remains of it.
// `shown`: the related records already presented in the same answer (a list's rows name the same
// few registers, currencies and people), read from the store once per answer.
JsonObject presentMovement(const DemoApi& api, const DemoStore& store, const QString& collection,
                           const JsonObject& row, DemoApi::ShownRecords* shown = nullptr) {
    // One level of relations: the lists read the related records' names and uuids, not theirs.
    JsonObject out = api.present(collection, collection == kLoans ? DemoLedger::presentLoan(store, row) : row, 1,
                                 nullptr, shown);
    // Rewrites the outgoing copy alone: endsOf and the list filters work on stored rows and need
    // their numeric ids.
    if (collection == kTransfers) endsByUuid(store, out);
    // Fills in creator and validator where present has not already done so. The user record is cut
    // down to its uuid and name, so nothing else from it leaves through this step.
    for (const auto& [key, actor] : {std::pair{"user_id", "creator"}, std::pair{"validated_by", "validator"}})
        if (!out.contains(actor)) {
            const qint64 id = DemoJson::id(row, key);
            // The prefix keeps these reduced records apart from whatever else shares the memo
            // under a plain id.
            const QString memoKey = QStringLiteral("actor:%1").arg(id);
            std::optional<JsonObject> person;
            if (shown && shown->contains(memoKey)) {
                person = shown->value(memoKey);
            } else {
                if (const auto user = store.findById(QStringLiteral("users"), id))
                    person = JsonObject{{"uuid", str(DemoJson::text(*user, "uuid"))},
                                        {"name", str(DemoJson::text(*user, "name"))}};
                // A person who was not found is remembered too, as an empty optional, so a list
                // naming the same missing user many times looks it up once. The insert copies
                // person and so has to come before the move below empties it.
                if (shown) shown->insert(memoKey, person);
            }
            if (person) out[actor] = std::move(*person);
        }
    return out;
}

// The register a movement that names neither a register nor an account goes through: the one the
// finance page opens on (the one taking the student payments).
qint64 registerFor(const DemoStore& store, const JsonObject& row) {
    return DemoLedger::studentPaymentsRegister(store, DemoJson::id(row, "degree_school_id"));
}

// A new cash-in, cash-out, credit or transfer: a positive amount in a currency that exists (the
// currency of its register or account when it names none), through a register or an account of
// the section, pending until validated.
DemoResponse createMovement(DemoApi& api, const QString& collection, const DemoRequest& req) {
    DemoStore& store = api.store();
    if (!req.json) return refuse("body", QStringLiteral("Le corps de la requête doit être un objet JSON."));
    if (auto refused = DemoApi::missing(req, {{QStringLiteral("amount"), QStringLiteral("montant")}})) return *refused;
    // Makes creation repeatable: when the uuid is already stored, the held movement is returned as
    // if just created and nothing is written. A request sent twice therefore records its money
    // once, and what the second body says is ignored.
    if (const QString uuid = req.field("uuid"); !uuid.isEmpty())
        if (const auto held = store.find(collection, uuid))
            return DemoApi::created(presentMovement(api, store, collection, *held));
    // From here on the checks and defaults work on this copy, which is the one stored; the raw
    // body is read again only to resolve a currency it names.
    JsonObject row = api.normalizeKeys(collection, *req.json);
    // A section named in the body wins over the one attached to the request.
    if (!row.contains("degree_school_id") && req.degreeSchool)
        row["degree_school_id"] = DemoJson::id(*req.degreeSchool);
    // Amounts are kept positive because the collection, not the sign, says which way money moves.
    // The test is made on cents, so zero and negative amounts are both refused.
    if (cents(row, "amount") <= 0) return refuse("amount", QStringLiteral("Le montant doit être supérieur à zéro."));
    const bool transfer = collection == kTransfers;
    if (transfer) {
        QString type = DemoJson::text(row, "type");
        // The default is written back to the row below, so a stored transfer names its type even
        // if the request left it out.
        if (type.isEmpty()) type = QStringLiteral("caisse_to_compte");
        // For each type, the field the money leaves from, then the field it goes to. The table
        // must agree with endsOf, which reads the same fields back for the lists: a type added
        // here needs its branch there.
        static const QMap<QString, std::pair<const char*, const char*>> ends{
            {QStringLiteral("caisse_to_compte"), {"cash_register_id", "treasury_account_id"}},
            {QStringLiteral("caisse_to_caisse"), {"cash_register_id", "to_cash_register_id"}},
            {QStringLiteral("compte_to_caisse"), {"from_treasury_account_id", "cash_register_id"}},
            {QStringLiteral("compte_to_compte"), {"from_treasury_account_id", "treasury_account_id"}}};
        if (!ends.contains(type)) return refuse("type", QStringLiteral("Le type de transfert est inconnu."));
        row["type"] = str(type);
        const auto [from, to] = ends.value(type);
        for (const char* key : {from, to}) {
            // The field's name tells which collection its id belongs to: to_cash_register_id is
            // looked up among the registers, from_treasury_account_id among the accounts. Each end
            // must exist in that collection, so an id missing from the row is refused as well.
            const QString places = QLatin1String(key).contains(QLatin1String("register"))
                                       ? QStringLiteral("cash_registers")
                                       : QStringLiteral("treasury_accounts");
            if (!store.findById(places, DemoJson::id(row, key)))
                return refuse(key, key == from ? QStringLiteral("Choisissez d'où part l'argent.")
                                               : QStringLiteral("Choisissez où va l'argent."));
        }
        if (DemoJson::id(row, from) == DemoJson::id(row, to) &&
            QLatin1String(from).left(4) == QLatin1String(to).left(4))
            return refuse(to, QStringLiteral("Le départ et l'arrivée d'un transfert doivent être différents."));
    } else if (DemoJson::id(row, "treasury_account_id") <= 0 && DemoJson::id(row, "cash_register_id") <= 0) {
        // Only for movements that are not transfers, whose ends were checked above. When no
        // register is found, the key is left unset rather than stored as zero.
        if (const qint64 reg = registerFor(store, row)) row["cash_register_id"] = reg;
    }
    // The currency: as named, else the one of the register or account the money goes through.
    if (const QString named = req.field("currency_id"); !named.isEmpty()) {
        // A currency that is named but cannot be found is refused rather than replaced by a
        // default, which would record the amount in another currency than the one asked for.
        const qint64 currency = DemoLedger::currencyOf(store, *req.json);
        if (!currency || !store.findById(QStringLiteral("currencies"), currency))
            return refuse("currency_id", QStringLiteral("La devise sélectionnée n'existe pas."));
        row["currency_id"] = currency;
    } else {
        // Has to run after the fallback register is set, since the place is read from row. An
        // account takes precedence over a register; the default currency comes in last, when the
        // place is not found or has no currency.
        const auto [reg, acc] = DemoLedger::sourceOf(store, collection, row);
        qint64 currency = 0;
        if (const auto place = store.findById(
                acc ? QStringLiteral("treasury_accounts") : QStringLiteral("cash_registers"), acc ? acc : reg))
            currency = DemoLedger::currencyOf(store, *place);
        row["currency_id"] = currency ? currency : defaultCurrency(store);
    }
    // A movement is validated by its own request, never by its creation.
    row["status"] = "pending_validation";
    // The body may carry these keys itself. Erasing them keeps a new movement from naming a
    // validator or a reason before approve or reject has run.
    for (const char* key : {"validated_at", "validated_by", "rejection_reason"}) row.erase(key);
    if (req.user && !row.contains("user_id")) row["user_id"] = DemoJson::id(*req.user);
    // Nothing has been repaid at creation, so the whole amount remains; the repay route lowers
    // this value afterwards. The amount is sure to be there, since the positive check above has
    // passed.
    if (collection == kLoans) row["remaining_amount"] = row.at("amount");
    const JsonObject saved = store.insert(collection, std::move(row)).record;
    return DemoApi::created(presentMovement(api, store, collection, saved), QStringLiteral("Mouvement enregistré"));
}

// The cash-out that pays an agent credit out of its register, validated with it.
void lend(DemoStore& store, const JsonObject& loan, const DemoRequest& req) {
    // The presented form serves only to reach the agent's name. The amount, section and currency
    // below are taken from the stored credit.
    const JsonObject shown = DemoLedger::presentLoan(store, loan);
    const JsonObject* agent = DemoJson::object(shown, "agent");
    const QString who = agent ? DemoJson::text(*agent, "name") : QString();
    // Written as already approved, because the approval that calls this has just checked the
    // funds. loan_id holds the credit's uuid, not its number: deleting the credit finds this row
    // by it, and the cash flow uses its presence to count the amount as lent rather than as an
    // ordinary cash-out.
    JsonObject out{
        {"title", str(QStringLiteral("Crédit agent — ") + (who.isEmpty() ? DemoJson::text(loan, "title") : who))},
        {"amount", loan.at("amount")},
        {"reason", str(DemoJson::text(loan, "title"))},
        {"beneficiary", str(who)},
        {"exit_type", "loan"},
        {"loan_id", str(DemoJson::text(loan, "uuid"))},
        {"degree_school_id", DemoJson::id(loan, "degree_school_id")},
        {"currency_id", DemoLedger::currencyOf(store, loan)},
        {"status", "approved"},
        {"validated_at", str(now())}};
    const auto [reg, acc] = DemoLedger::sourceOf(store, kLoans, loan);
    // Stores one place, never both: the lists treat a row that carries an account as not belonging
    // to a register.
    if (acc)
        out["treasury_account_id"] = acc;
    else
        out["cash_register_id"] = reg;
    if (req.user) {
        out["user_id"] = DemoJson::id(*req.user);
        out["validated_by"] = DemoJson::id(*req.user);
    }
    // The balance is not adjusted here; the new row itself is what the cash-out list and the
    // dashboard totals pick up.
    store.insert(kCashOuts, out);
}

// The ids of a section's movements of one register or account, as the lists ask ("cash_register_id"
// or "treasury_account_id"): the request without those keys, and the ids they name.
struct Context {
    // A copy of the request, so removing keys from its query leaves the caller's request whole for
    // listAnswer.
    DemoRequest rest;
    // Values above zero restrict the list; anything else means that no such place limits it.
    qint64 reg = 0, acc = 0;
    QDate from, to;  // the period asked (date_from, date_to), each bound kept; invalid: none

    // The day a movement is dated: its own date, else its payment's, else when it was recorded.
    static QDate dayOf(const JsonObject& row) {
        // The first of these that is not empty decides, even if it then fails to parse: there is
        // no falling through to the next. Only the first ten characters are read, so
        // 2024-03-05T22:10:00Z is dated 5 March 2024.
        for (const char* key : {"date", "payment_date", "created_at"})
            if (const QString when = DemoJson::text(row, key); !when.isEmpty())
                return QDate::fromString(when.left(10), Qt::ISODate);
        return {};
    }
    bool inPeriod(const JsonObject& row) const {
        // Both bounds are inclusive and either may be open: with a start of 1 March and no end, a
        // movement of 1 March passes and one of 29 February does not. A row without a readable
        // date is kept when no period is asked and dropped as soon as one is.
        if (!from.isValid() && !to.isValid()) return true;
        const QDate day = dayOf(row);
        if (!day.isValid()) return false;
        return (!from.isValid() || day >= from) && (!to.isValid() || day <= to);
    }
};
Context contextOf(const DemoApi& api, const DemoRequest& req) {
    // Filled in by position, so the values must follow the order in which Context declares rest,
    // reg and acc.
    Context c{req, api.idOf(QStringLiteral("cash_registers"), req.query.value(QStringLiteral("cash_register_id"))),
              api.idOf(QStringLiteral("treasury_accounts"), req.query.value(QStringLiteral("treasury_account_id")))};
    // Cutting to ten characters accepts a full timestamp as well as a plain date. Missing or
    // unreadable text gives an invalid date, which inPeriod takes as no bound on that side.
    c.from = QDate::fromString(req.query.value(QStringLiteral("date_from")).left(10), Qt::ISODate);
    c.to = QDate::fromString(req.query.value(QStringLiteral("date_to")).left(10), Qt::ISODate);
    // Taken out so that filtered and listFilter never see them. The callers test place and period
    // themselves, because a transfer has to match at either of its ends and student payments are
    // added from outside the collection.
    for (const char* key : {"cash_register_id", "treasury_account_id", "date_from", "date_to"})
        c.rest.query.remove(QString::fromLatin1(key));
    return c;
}

}  // namespace

// The handlers registered here hold api and its store by reference and run later, on requests, so
// both must live as long as the routes do.
void registerTreasury(DemoApi& api) {
    DemoStore& store = api.store();
    const DemoApi::WriteOptions named = writeNeeds({{"name", "nom"}}, true);

    api.resource(QStringLiteral("/cash-registers"), QStringLiteral("cash_registers"), {}, named);
    api.on("POST", QStringLiteral("/cash-registers/*/mark-primary"), [&api, &store](const DemoRequest& req) {
        const auto row = store.find(QStringLiteral("cash_registers"), req.param(0));
        if (!row) return DemoApi::notFound();
        // Rewrites the flag on every register of the same section, true for the chosen one and
        // false for the others, which leaves exactly one primary. Registers of other sections are
        // untouched, and asking again for the same register gives the same result.
        for (const JsonObject& r : store.select(QStringLiteral("cash_registers"), [&](const JsonObject& c) {
                 return DemoJson::id(c, "degree_school_id") == DemoJson::id(*row, "degree_school_id");
             }))
            store.update(QStringLiteral("cash_registers"), QString::number(DemoJson::id(r)),
                         {{"is_primary", DemoJson::id(r) == DemoJson::id(*row)}});
        // Read again from the store because row was fetched before the updates and still carries
        // the old flag.
        return DemoApi::ok(api.present(QStringLiteral("cash_registers"),
                                       *store.findById(QStringLiteral("cash_registers"), DemoJson::id(*row))));
    });
    api.resource(QStringLiteral("/treasury-accounts"), QStringLiteral("treasury_accounts"), {}, named);

    // Cash-ins, cash-outs, credits and transfers share these handlers; where one differs, the
    // handler tests collection at run time.
    for (const QString& collection : {kCashIns, kCashOuts, kLoans, kTransfers}) {
        // Works on a copy of the name because QString::replace changes the string in place:
        // cash_ins gives /cash-ins.
        const QString path = QLatin1Char('/') + QString(collection).replace(QLatin1Char('_'), QLatin1Char('-'));
        api.resource(path, collection, {}, writeNeeds({{"amount", "montant"}}, true));
        // collection is captured by value here and in the handlers below. The loop's list is gone
        // by the time a request arrives, so a captured reference would dangle.
        api.on("POST", path,
               [&api, collection](const DemoRequest& req) { return createMovement(api, collection, req); });
        api.on("GET", path + QStringLiteral("/*"), [&api, &store, collection](const DemoRequest& req) {
            const auto row = store.find(collection, req.param(0));
            if (!row) return DemoApi::notFound();
            return DemoApi::ok(presentMovement(api, store, collection, *row));
        });
        // Validating takes the money in or out: a movement is validated or rejected once, while it
        // waits; money leaving a register or an account is refused above what it holds.
        api.on("POST", path + QStringLiteral("/*/approve"), [&api, &store, collection](const DemoRequest& req) {
            const auto row = store.find(collection, req.param(0));
            if (!row) return DemoApi::notFound();
            // This check is what makes approval happen once. Without it, a second approval of the
            // same credit would write a second cash-out for the same money.
            if (!isPending(*row)) return refuse("status", QStringLiteral("Ce mouvement n'est plus en attente."));
            // Cash-ins skip the funds check, as they only add money. For the others, overdrawn
            // gives a message when the movement must be refused and nothing when it may go on.
            if (collection != kCashIns)
                if (const std::optional<QString> refused = DemoLedger::overdrawn(store, collection, *row))
                    return refuse("amount", *refused);
            JsonObject change;
            // A credit becomes "open" rather than "approved" because it still has a life ahead:
            // repayments and the dashboard's amount owed both look for "open".
            change["status"] = collection == kLoans ? "open" : "approved";
            change["validated_at"] = str(now());
            if (req.user) change["validated_by"] = DemoJson::id(*req.user);
            if (collection == kLoans) {
                // A credit that named no place gets the register it resolves to written on it now,
                // so the row itself records where the money left from.
                const auto [reg, acc] = DemoLedger::sourceOf(store, kLoans, *row);
                if (!acc && !DemoJson::id(*row, "cash_register_id")) change["cash_register_id"] = reg;
            }
            // The update comes before lend, which is given the saved row: the cash-out then reads
            // a credit that already carries the register filled in above.
            const auto saved = store.update(collection, req.param(0), change);
            if (collection == kLoans) lend(store, *saved, req);
            // A payroll withdrawal validated here is the agent's line validated too.
            if (collection == kCashOuts) DemoLedger::settleShareOf(store, *saved);
            return DemoApi::ok(presentMovement(api, store, collection, *saved),
                               QStringLiteral("Opération enregistrée"));
        });
        api.on("POST", path + QStringLiteral("/*/reject"), [&api, &store, collection](const DemoRequest& req) {
            const auto row = store.find(collection, req.param(0));
            if (!row) return DemoApi::notFound();
            if (!isPending(*row)) return refuse("status", QStringLiteral("Ce mouvement n'est plus en attente."));
            // validated_at and validated_by record who decided and when, for a refusal as for an
            // approval. No funds are checked and no cash-out is written, since a rejected movement
            // moves nothing.
            JsonObject change{{"status", "rejected"}, {"validated_at", str(now())}};
            if (const QString reason = req.field("rejection_reason"); !reason.isEmpty())
                change["rejection_reason"] = str(reason);
            if (req.user) change["validated_by"] = DemoJson::id(*req.user);
            const auto saved = store.update(collection, req.param(0), change);
            // A payroll withdrawal refused: what was made available goes back to what remains to pay.
            if (collection == kCashOuts)
                if (const qint64 share = DemoJson::id(*saved, "payroll_disbursement_id"))
                    store.remove(kShares, QString::number(share));
            return DemoApi::ok(presentMovement(api, store, collection, *saved), QStringLiteral("Mouvement rejeté"));
        });
        // A register's list holds what went through that register, an account's what went through
        // that account. The cash-ins of a register hold its student payments; a transfer is listed
        // for both its ends.
        const DemoApi::ListOptions sectionList = byPath({"degree_school_id"});
        api.on("GET", path + QStringLiteral("/degree-school/*"),
               [&api, &store, collection, sectionList](const DemoRequest& req) {
                   const Context c = contextOf(api, req);
                   std::vector<JsonObject> rows;
                   for (JsonObject& r : api.filtered(collection, c.rest, sectionList)) {
                       if (!c.inPeriod(r)) continue;
                       if (c.acc > 0 && DemoJson::id(r, "treasury_account_id") != c.acc) continue;
                       // A row carrying an account belongs to that account even if it also names a
                       // register: with register 2 and account 5 set, it is skipped when register
                       // 2 is asked for.
                       if (c.reg > 0 &&
                           (DemoJson::id(r, "cash_register_id") != c.reg || DemoJson::id(r, "treasury_account_id") > 0))
                           continue;
                       rows.push_back(std::move(r));
                   }
                   // Student payments are not rows of cash_ins, so they are built by the ledger
                   // and added here. They go through registers, so a list asked for one account
                   // leaves them out.
                   if (collection == kCashIns && c.acc <= 0) {
                       // The same filter that filtered applied to the stored rows, as a predicate,
                       // so the added payments obey the request's other criteria too.
                       const DemoStore::Predicate keep = api.listFilter(collection, c.rest, sectionList);
                       DemoLedger::PaymentCashIns payments(store);
                       for (JsonObject& p :
                            payments.of(api.idOf(QStringLiteral("degree_schools"), req.param(0)), c.reg, 0))
                           if (keep(p) && c.inPeriod(p)) rows.push_back(std::move(p));
                   }
                   // Declared outside the lambda so that the rows of this answer share it. It must
                   // not outlive the answer, or later edits to the related records would not show.
                   DemoApi::ShownRecords shown;
                   return api.listAnswer(collection, std::move(rows), req, sectionList, [&](const JsonObject& row) {
                       return presentMovement(api, store, collection, row, &shown);
                   });
               });
    }
    api.on("GET", QStringLiteral("/treasury-transfers"), [&api, &store](const DemoRequest& req) {
        const DemoApi::ListOptions options;
        const Context c = contextOf(api, req);
        std::vector<JsonObject> rows;
        for (JsonObject& t : api.filtered(kTransfers, c.rest, options)) {
            if (!c.inPeriod(t)) continue;
            // The type has to be read before matching, as one field can be origin or destination.
            // A transfer from register 2 to account 7 is thus listed for register 2 and for
            // account 7; when both are asked for, it must touch both.
            const TransferEnds ends = endsOf(t);
            if (c.reg > 0 && !ends.registers.contains(c.reg)) continue;
            if (c.acc > 0 && !ends.accounts.contains(c.acc)) continue;
            rows.push_back(std::move(t));
        }
        DemoApi::ShownRecords shown;
        return api.listAnswer(kTransfers, std::move(rows), req, options, [&](const JsonObject& row) {
            return presentMovement(api, store, kTransfers, row, &shown);
        });
    });

    // A credit's repayment is a cash-in of the register it was lent from, refused above what
    // remains; an open credit repaid in full is closed.
    api.on("POST", QStringLiteral("/loans/*/repay"), [&api, &store](const DemoRequest& req) {
        const auto loan = store.find(kLoans, req.param(0));
        if (!loan) return DemoApi::notFound(QStringLiteral("Crédit introuvable"));
        // What is owed comes from the ledger, not from the remaining_amount stored on the row, and
        // both the status test and the limit below rely on it.
        const DemoLedger::LoanState state = DemoLedger::loanState(store, *loan);
        const qint64 currency = DemoLedger::currencyOf(store, *loan);
        // Only an open credit can be repaid. The refusal tells a credit already paid off from one
        // not running, such as a credit still pending or rejected.
        if (state.status != QLatin1String("open"))
            return refuse("amount",
                          state.status == QLatin1String("closed")
                              ? QStringLiteral("Ce crédit est déjà remboursé : il ne reste rien à rembourser.")
                              : QStringLiteral(
                                    "Ce crédit n'est pas en cours : validez-le avant d'enregistrer un remboursement."));
        // A request without a JSON body counts as zero and is caught by the next check, so it
        // needs no refusal of its own.
        const qint64 paid = req.json ? cents(*req.json, "amount") : 0;
        if (paid <= 0) return refuse("amount", QStringLiteral("Le montant doit être supérieur à zéro."));
        // Compared in cents, and equality is allowed: with 250.00 left, 25000 cents is accepted
        // and closes the credit, while 25001 is refused.
        if (paid > state.remaining)
            return refuse(
                "amount",
                QStringLiteral("Le remboursement de %1 dépasse le reste dû : il reste %2 à rembourser sur ce crédit.")
                    .arg(DemoLedger::moneyText(paid, store, currency),
                         DemoLedger::moneyText(state.remaining, store, currency)));
        const auto [reg, acc] = DemoLedger::sourceOf(store, kLoans, *loan);
        const QString title = DemoJson::text(*loan, "title");
        // source ties the repayment to its credit: the credit's deletion finds its repayments by
        // this text, and the cash flow recognises them by its prefix. The row is created approved,
        // so it counts at once without a validation of its own.
        JsonObject in{{"title", str(QStringLiteral("Remboursement — ") +
                                    (title.isEmpty() ? QStringLiteral("crédit agent") : title))},
                      {"amount", units(paid)},
                      {"source", str(DemoLedger::repaymentSource(*loan))},
                      {"entry_type", "loan_repayment"},
                      {"degree_school_id", DemoJson::id(*loan, "degree_school_id")},
                      {"currency_id", currency},
                      {"cash_register_id", reg},
                      {"status", "approved"},
                      {"validated_at", str(now())}};
        (void)acc;
        if (req.user) {
            in["user_id"] = DemoJson::id(*req.user);
            in["validated_by"] = DemoJson::id(*req.user);
        }
        store.insert(kCashIns, in);
        // Uses the state read before the cash-in was inserted, so this payment is subtracted once.
        // From 300.00 owed, repaying 120.00 leaves 180.00 and the credit open; repaying 180.00
        // next leaves zero and closes it.
        const auto saved = store.update(kLoans, req.param(0),
                                        {{"remaining_amount", units(state.remaining - paid)},
                                         {"status", state.remaining == paid ? "closed" : "open"}});
        return DemoApi::ok(presentMovement(api, store, kLoans, *saved), QStringLiteral("Remboursement enregistré"));
    });
    // A cash-in edited keeps its origin and status (a repayment stays within what its credit owes:
    // the data model's bound).
    api.on("PUT", QStringLiteral("/cash-ins/*"), [&api, &store](const DemoRequest& req) {
        if (!req.json) return refuse("body", QStringLiteral("Le corps de la requête doit être un objet JSON."));
        const auto row = store.find(kCashIns, req.param(0));
        if (!row) return DemoApi::notFound();
        JsonObject change = api.normalizeKeys(kCashIns, *req.json);
        // Dropped silently rather than refused, so a form may send the whole record back. Status
        // changes stay with approve and reject, and source must not change or a repayment would
        // lose its credit.
        for (const char* key : {"status", "validated_at", "validated_by", "source", "entry_type"}) change.erase(key);
        // An edit may carry only some fields, so the amount is checked only when it is sent.
        if (change.contains("amount") && cents(change, "amount") <= 0)
            return refuse("amount", QStringLiteral("Le montant doit être supérieur à zéro."));
        const auto saved = store.update(kCashIns, req.param(0), change);
        return DemoApi::ok(presentMovement(api, store, kCashIns, *saved),
                           QStringLiteral("Enregistrement mis à jour avec succès"));
    });
    // A credit deleted takes its cash-out and its repayments with it.
    api.on("DELETE", QStringLiteral("/loans/*"), [&store](const DemoRequest& req) {
        const auto loan = store.find(kLoans, req.param(0));
        if (!loan) return DemoApi::notFound();
        // Cash-outs are tied to the credit by its uuid, repayments by their source text, hence the
        // two keys.
        const QString uuid = DemoJson::text(*loan, "uuid"), source = DemoLedger::repaymentSource(*loan);
        // The loop walks the list select returned, not the collection being changed. Rows are
        // matched on the link alone, whatever their status.
        for (const JsonObject& out :
             store.select(kCashOuts, [&](const JsonObject& r) { return DemoJson::text(r, "loan_id") == uuid; }))
            store.remove(kCashOuts, QString::number(DemoJson::id(out)));
        for (const JsonObject& in :
             store.select(kCashIns, [&](const JsonObject& r) { return DemoJson::text(r, "source") == source; }))
            store.remove(kCashIns, QString::number(DemoJson::id(in)));
        // The credit goes last, so that no cash-out or repayment is ever left naming a credit
        // already gone.
        store.remove(kLoans, QString::number(DemoJson::id(*loan)));
        return DemoApi::ok(Json(nullptr), QStringLiteral("Crédit supprimé"));
    });
    // A cash-out that pays a credit, an advance or a loan of the payroll goes with it; a payroll
    // withdrawal validated stays; one still waiting gives its pay back to what remains to pay.
    api.on("DELETE", QStringLiteral("/cash-outs/*"), [&store](const DemoRequest& req) {
        const auto out = store.find(kCashOuts, req.param(0));
        if (!out) return DemoApi::notFound();
        // Refused only while the credit still exists; a cash-out whose credit can no longer be
        // found may be deleted like any other.
        if (!DemoJson::text(*out, "loan_id").isEmpty() && store.find(kLoans, DemoJson::text(*out, "loan_id")))
            return refuse(
                "loan_id",
                QStringLiteral("Cette sortie paie un crédit agent : supprimez le crédit, elle partira avec lui."));
        // The same rule for payroll advances and loans: the link must be set and its record must
        // still exist. The linking key also serves as the field the refusal is reported under.
        for (const auto& [key, collection] :
             {std::pair{"employee_advance_id", "payroll_advances"}, std::pair{"employee_loan_id", "payroll_loans"}})
            if (!DemoJson::text(*out, key).isEmpty() &&
                store.find(QString::fromLatin1(collection), DemoJson::text(*out, key)))
                return refuse(
                    key,
                    QStringLiteral(
                        "Cette sortie est liée à une avance ou un prêt RH : supprimez-le depuis la fiche de l'agent."));
        // (A payroll withdrawal validated stays: the data model refuses its deletion.)
        if (const qint64 share = DemoJson::id(*out, "payroll_disbursement_id")) store.remove(kShares, QString::number(share));
        store.remove(kCashOuts, QString::number(DemoJson::id(*out)));
        return DemoApi::ok(Json(nullptr), QStringLiteral("Enregistrement supprimé avec succès"));
    });

    // Registers and accounts carry their balances per currency; transfers name their ends.
    api.relate(kTransfers, {{"currency_id", "currency", "currencies"},
                            {"cash_register_id", "cash_register", "cash_registers"},
                            {"to_cash_register_id", "to_cash_register", "cash_registers"},
                            {"treasury_account_id", "treasury_account", "treasury_accounts"},
                            {"from_treasury_account_id", "from_treasury_account", "treasury_accounts"},
                            {"user_id", "user", "users"}});
    for (const char* path : {"/cash-registers", "/treasury-accounts"}) {
        // Registers and accounts share one handler; this flag picks which half of the balances is
        // read and whether a single balance is added.
        const bool registers = QLatin1String(path) == QLatin1String("/cash-registers");
        const QString collection = registers ? QStringLiteral("cash_registers") : QStringLiteral("treasury_accounts");
        api.on("GET", QString::fromLatin1(path), [&api, &store, collection, registers](const DemoRequest& req) {
            const DemoApi::ListOptions options;
            const std::vector<JsonObject> rows = api.filtered(collection, req, options);
            // Worked out once per request, before the rows are presented, rather than once for
            // each row.
            const DemoLedger::Balances balances = DemoLedger::balances(
                store, api.idOf(QStringLiteral("degree_schools"), req.query.value("degree_school_id")));
            return api.listAnswer(collection, rows, req, options, [&](const JsonObject& row) {
                JsonObject out = api.present(collection, row, 1);
                // A register or account without any entry gives an empty map, and so an empty
                // balances list rather than an error.
                const QMap<qint64, qint64> own =
                    (registers ? balances.registers : balances.accounts).value(DemoJson::id(row));
                out["balances"] = balanceList(store, own);
                // An account also gets a single figure, in its own currency. A currency absent
                // from the map reads as zero.
                if (!registers) out["balance"] = units(own.value(DemoLedger::currencyOf(store, row)));
                return out;
            });
        });
    }

    // The finance page's dashboard of one register or account (of the whole section when neither
    // is named), in one currency: its balance and the movements its lists hold, what open credits
    // still owe and what waits for validation.
    api.on("GET", QStringLiteral("/financial-dashboard/degree-school/*"), [&api, &store](const DemoRequest& req) {
        const qint64 ds = api.idOf(QStringLiteral("degree_schools"), req.param(0));
        qint64 currency = api.idOf(QStringLiteral("currencies"), req.query.value("currency_id"));
        // Covers a request that names no currency. Everything after this line is counted in that
        // one currency; nothing is converted.
        if (currency <= 0) currency = defaultCurrency(store);
        const qint64 reg = api.idOf(QStringLiteral("cash_registers"), req.query.value("cash_register_id"));
        const qint64 acc = api.idOf(QStringLiteral("treasury_accounts"), req.query.value("treasury_account_id"));
        const auto mine = [&](const JsonObject& r) {
            return DemoJson::id(r, "degree_school_id") == ds && DemoLedger::currencyOf(store, r) == currency;
        };
        const DemoLedger::Balances balances = DemoLedger::balances(store, ds);
        qint64 balance = 0;
        // An account takes precedence over a register. Without one, the registers' balances are
        // added up, either the one asked for or all those of the section; accounts do not enter
        // that sum.
        if (acc > 0)
            balance = balances.of(0, acc, currency);
        else
            for (auto r = balances.registers.cbegin(); r != balances.registers.cend(); ++r)
                if (reg <= 0 || r.key() == reg) balance += r.value().value(currency);
        // Narrows rows to the asked place with the same rule as the section lists, so that an
        // account's movements are not counted for a register.
        const auto here = [&](const JsonObject& r) {
            if (acc > 0) return DemoJson::id(r, "treasury_account_id") == acc;
            if (DemoJson::id(r, "treasury_account_id") > 0) return false;  // an account's, not a register's
            return reg <= 0 || DemoJson::id(r, "cash_register_id") == reg;
        };
        // The totals are those of the period asked (date_from, date_to), as the lists are; the
        // balance, what credits owe and what waits are today's.
        Context period;
        // Only the two dates of this Context are used, for inPeriod; its request and ids keep
        // their defaults.
        period.from = QDate::fromString(req.query.value(QStringLiteral("date_from")).left(10), Qt::ISODate);
        period.to = QDate::fromString(req.query.value(QStringLiteral("date_to")).left(10), Qt::ISODate);
        qint64 students = 0, otherIn = 0, out = 0, owed = 0;
        qint64 pendingIns = 0, pendingOuts = 0, pendingLoans = 0;
        if (acc <= 0) {
            DemoLedger::PaymentCashIns payments(store);
            // The ledger is given the section, register and currency directly, so mine and here
            // are not applied to these rows.
            for (const JsonObject& p : payments.of(ds, reg, currency))
                if (period.inPeriod(p)) students += cents(p, "amount");
            for (const JsonObject& c : store.select(kCashIns, mine)) {
                if (!here(c)) continue;
                if (isPending(c)) ++pendingIns;
                if (isApproved(c) && period.inPeriod(c)) otherIn += cents(c, "amount");
            }
        }
        // Credits lent are part of this total, through the cash-out that lend writes on approval.
        // Adding the credits themselves would count the same money twice.
        for (const JsonObject& c : store.select(kCashOuts, mine)) {
            if (!here(c)) continue;
            if (isPending(c)) ++pendingOuts;
            if (isApproved(c) && period.inPeriod(c)) out += cents(c, "amount");
        }
        // Open credits per agent, the nearest due date first.
        QMap<QString, std::pair<qint64, int>> perAgent;
        QMap<QString, QString> due;
        // Keeps the names in the order they are first met; reading them from the QMap would give
        // alphabetical order.
        QStringList order;
        for (const JsonObject& l : store.select(kLoans, mine)) {
            // Counted before the test on "open" below, which would otherwise skip the waiting
            // credits.
            if (isPending(l)) ++pendingLoans;
            const JsonObject shown = DemoLedger::presentLoan(store, l);
            if (DemoJson::text(shown, "status") != QLatin1String("open")) continue;
            // Read from the presented credit, so the figure is what the ledger says is left, not
            // the amount first lent.
            const qint64 left = cents(shown, "remaining_amount");
            owed += left;
            const JsonObject* agent = DemoJson::object(shown, "agent");
            // Credits are grouped by name, and one without an agent goes under its title. Two open
            // credits of the same agent with 200.00 and 50.00 left give one entry of 250.00 with a
            // count of 2.
            const QString name = agent ? DemoJson::text(*agent, "name") : DemoJson::text(l, "title");
            if (!perAgent.contains(name)) order << name;
            perAgent[name].first += left;
            ++perAgent[name].second;
            const QString date = DemoJson::text(l, "repayment_date");
            // Keeps the earliest due date. The comparison is made on text, which follows the
            // calendar only while dates are written year first with leading zeros: 2024-03-05
            // comes before 2024-10-01.
            if (!date.isEmpty() && (due.value(name).isEmpty() || date < due.value(name))) due[name] = date;
        }
        JsonArray agents;
        for (const QString& name : order) {
            JsonObject a{{"agent_name", str(name)},
                         {"total_remaining", units(perAgent.value(name).first)},
                         {"loans_count", perAgent.value(name).second}};
            if (!due.value(name).isEmpty()) a["next_repayment_date"] = str(due.value(name));
            agents.push_back(std::move(a));
        }
        JsonObject data;
        data["cash_balance"] = units(balance);
        data["total_cash_in"] = units(students + otherIn);
        data["total_cash_out"] = units(out);
        data["total_student_payments"] = units(students);
        data["total_other_cash_in"] = units(otherIn);
        data["credits_outstanding"] = units(owed);
        data["pending_validations"] =
            JsonObject{{"cash_ins", pendingIns}, {"cash_outs", pendingOuts}, {"loans", pendingLoans}};
        data["agents_with_credit"] = std::move(agents);
        // Left out of the answer when the currency has no record, as when the store holds no
        // currency at all.
        if (const auto c = store.findById(QStringLiteral("currencies"), currency))
            data["currency"] = JsonObject{{"uuid", str(DemoJson::text(*c, "uuid"))},
                                          {"code", str(DemoJson::text(*c, "code"))},
                                          {"symbol", str(DemoJson::text(*c, "symbol"))}};
        return DemoApi::ok(data);
    });
    // The cash flow of the section by month over the last six months (or the asked range), in one
    // currency: the student payments, the other cash-ins, the credits' repayments, the cash-outs
    // and the credits lent, each counted once.
    api.on("GET", QStringLiteral("/financial-dashboard/degree-school/*/cash-flow"),
           [&api, &store](const DemoRequest& req) {
               const qint64 ds = api.idOf(QStringLiteral("degree_schools"), req.param(0));
               qint64 currency = api.idOf(QStringLiteral("currencies"), req.query.value("currency_id"));
               if (currency <= 0) currency = defaultCurrency(store);
               QDate to = QDate::fromString(req.query.value("date_to"), Qt::ISODate);
               if (!to.isValid()) to = QDate::currentDate();
               QDate from = QDate::fromString(req.query.value("date_from"), Qt::ISODate);
               // Five months back from the month of the end date makes six with that month: an end
               // on 20 August gives a start on 1 March.
               if (!from.isValid()) from = QDate(to.year(), to.month(), 1).addMonths(-5);
               // One point per day, week (from Monday), month or year of the window, as asked.
               const QString granularity = req.query.value("granularity");
               // Brings a date back to the start of its point. Monday is day 1 in Qt, so a
               // Wednesday, day 3, moves back two days to its Monday. Any other granularity, or
               // none, means months.
               const auto startOf = [&](const QDate& d) {
                   if (granularity == QLatin1String("day")) return d;
                   if (granularity == QLatin1String("week")) return d.addDays(1 - d.dayOfWeek());
                   if (granularity == QLatin1String("year")) return QDate(d.year(), 1, 1);
                   return QDate(d.year(), d.month(), 1);
               };
               // Must step by the same unit as startOf, so that from one start it lands on the
               // next.
               const auto next = [&](const QDate& d) {
                   if (granularity == QLatin1String("day")) return d.addDays(1);
                   if (granularity == QLatin1String("week")) return d.addDays(7);
                   if (granularity == QLatin1String("year")) return d.addYears(1);
                   return d.addMonths(1);
               };
               QList<QDate> months;
               // The size test caps the answer at 400 points, however wide the window asked for.
               for (QDate m = startOf(from); m <= to && months.size() < 400; m = next(m)) months << m;
               // Gives the index of the point a row falls in, or -1 to leave it out, with the same
               // choice of date as dayOf. The search runs from the last point back, so the first
               // start not after the date is the right one: with points on 1 March and 1 April, 15
               // March fails against April and lands on March.
               const auto bucket = [&](const JsonObject& r) {
                   QString when = DemoJson::text(r, "date");
                   if (when.isEmpty()) when = DemoJson::text(r, "payment_date");
                   if (when.isEmpty()) when = DemoJson::text(r, "created_at");
                   const QDate d = QDate::fromString(when.left(10), Qt::ISODate);
                   // Within the window only: the first point may start before `from`.
                   if (!d.isValid() || d < from || d > to) return -1;
                   for (qsizetype i = months.size() - 1; i >= 0; --i)
                       if (d >= months[i]) return int(i);
                   return -1;
               };
               const auto mine = [&](const JsonObject& r) {
                   return DemoJson::id(r, "degree_school_id") == ds && DemoLedger::currencyOf(store, r) == currency;
               };
               // The order is the column order of sums, and inflows, outflows and the net below
               // read those columns by number, 0 to 2 coming in and 3 to 4 going out. Change them
               // together.
               enum Kind { StudentPayments, OtherCashIn, LoanRepayments, CashOut, LoanDisbursements };
               std::vector<std::array<qint64, 5>> sums(size_t(months.size()), {0, 0, 0, 0, 0});
               const auto add = [&](const JsonObject& r, Kind kind) {
                   if (const int b = bucket(r); b >= 0) sums[size_t(b)][size_t(kind)] += cents(r, "amount");
               };
               // Read from their own collection instead of through the cash-ins, where they are
               // not stored, so they are counted once.
               for (const JsonObject& p : store.select(QStringLiteral("payments"), mine)) add(p, StudentPayments);
               // Repayments are told apart by the start of source, which must match the text
               // DemoLedger::repaymentSource writes.
               for (const JsonObject& c : store.select(kCashIns, mine))
                   if (isApproved(c))
                       add(c, DemoJson::text(c, "source").startsWith(QLatin1String("loan_repayment:")) ? LoanRepayments
                                                                                                       : OtherCashIn);
               // Credits lent are counted here, from the cash-outs that carry a loan_id, and not
               // from the credits' collection. Transfers are not read at all: moving money between
               // registers and accounts is neither an inflow nor an outflow.
               for (const JsonObject& c : store.select(kCashOuts, mine))
                   if (isApproved(c)) add(c, DemoJson::text(c, "loan_id").isEmpty() ? CashOut : LoanDisbursements);
               const QLocale fr(QLocale::French, QLocale::France);
               std::array<qint64, 5> total{0, 0, 0, 0, 0};
               // Used for the points and the totals alike, so both have the same fields; the
               // division into units happens only here.
               const auto inflows = [](const std::array<qint64, 5>& v) {
                   return JsonObject{{"student_payments", units(v[0])},
                                     {"other_cash_in", units(v[1])},
                                     {"loan_repayments", units(v[2])},
                                     {"total", units(v[0] + v[1] + v[2])}};
               };
               const auto outflows = [](const std::array<qint64, 5>& v) {
                   return JsonObject{
                       {"cash_out", units(v[3])}, {"loan_disbursements", units(v[4])}, {"total", units(v[3] + v[4])}};
               };
               JsonArray points;
               for (qsizetype i = 0; i < months.size(); ++i) {
                   const auto& v = sums[size_t(i)];
                   // Totals are added up from the points in cents, so they match the points
                   // exactly.
                   for (int k = 0; k < 5; ++k) total[size_t(k)] += v[size_t(k)];
                   // The quotes keep Sem. as plain text, since Qt would otherwise read some of its
                   // letters as format codes: the week of 3 June is labelled Sem. 03/06.
                   const QString format = granularity == QLatin1String("day")    ? QStringLiteral("dd/MM")
                                          : granularity == QLatin1String("week") ? QStringLiteral("'Sem.' dd/MM")
                                          : granularity == QLatin1String("year") ? QStringLiteral("yyyy")
                                                                                 : QStringLiteral("MMM yyyy");
                   points.push_back(JsonObject{{"label", str(fr.toString(months[i], format))},
                                               {"inflows", inflows(v)},
                                               {"outflows", outflows(v)}});
               }
               JsonObject data;
               // These are the bounds actually used, defaults included. The first point's label
               // may refer to an earlier day: a monthly flow from 10 March is labelled by its
               // month, yet counts nothing before the 10th.
               data["from"] = str(from.toString(Qt::ISODate));
               data["to"] = str(to.toString(Qt::ISODate));
               data["granularity"] = str(req.query.value("granularity").isEmpty() ? QStringLiteral("month")
                                                                                  : req.query.value("granularity"));
               data["points"] = std::move(points);
               // The net is taken in cents before dividing: inflows of 500, 100 and 50 against
               // outflows of 200 and 150 give 300.
               data["totals"] = JsonObject{{"inflows", inflows(total)},
                                           {"outflows", outflows(total)},
                                           {"net", units(total[0] + total[1] + total[2] - total[3] - total[4])}};
               return DemoApi::ok(data);
           });

    // A currency that anything uses stays: the data model refuses its deletion with what uses it.
    api.on("DELETE", QStringLiteral("/currencies/*"), [&store](const DemoRequest& req) {
        // Looked up first so that an unknown reference gets its own message; the removal then goes
        // by the record's numeric id, as in the other deletions here.
        const auto currency = store.find(QStringLiteral("currencies"), req.param(0));
        if (!currency) return DemoApi::notFound(QStringLiteral("Devise introuvable"));
        store.remove(QStringLiteral("currencies"), QString::number(DemoJson::id(*currency)));
        return DemoApi::ok(Json(nullptr), QStringLiteral("Devise supprimée avec succès"));
    });
}

}  // namespace DemoRoutes
