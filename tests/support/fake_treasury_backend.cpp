/*
 * Plays the treasury part of the back end in memory. The constructor registers the routes on the
 * fake API server, each wrapped by guarded(), which applies the delay, the write hooks and the
 * lock before the handler touches the shared State. Rows stay plain JSON objects in lists,
 * searched by uuid or id. An approved transfer changes the stored balances, while approved
 * cash-ins and cash-outs are added only when balances are read. Tests look at the same State
 * through accessors that lock it and return copies.
 */
#include "support/fake_treasury_backend.h"

#include "support/fake_envelope.h"

#include "core/utils/json_parse.h"

#include <boost/json.hpp>

#include <QThread>

#include <QUuid>
#include <cmath>

namespace {

using State = FakeTreasuryBackend::State;

Json text(const QString& s) { return Json(JsonValue::fromQString(s)); }

using FakeEnvelope::answer;
using FakeEnvelope::refusal;

JsonArray array(const QList<JsonObject>& rows) {
    JsonArray out;
    for (const JsonObject& r : rows) out.push_back(r);
    return out;
}

// Gives nullopt for unreadable JSON and for JSON that isn't an object, such as [1]. Routes that
// create rows answer that with 422; the updates and rejections go on without the body.
std::optional<JsonObject> body(const RecordedRequest& req) {
    const std::optional<Json> parsed = JsonText::parse(req.body);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    return parsed->as_object();
}

// The id segment before `skip` trailing segments: /cash-registers/{id}/mark-primary -> id.
QString segment(const RecordedRequest& req, int fromEnd) {
    // Negative positions count from the right: fromEnd 0 becomes -1, the last segment, and fromEnd
    // 1 becomes -2, which is "a1" in /loans/a1/repay.
    return req.relativePath.section(u'/', -1 - fromEnd, -1 - fromEnd);
}

// Gives the first match or -1. A row that lacks a field yields nullopt, which equals no string, so
// an empty id doesn't match a row merely because its uuid is missing.
qsizetype indexByUuid(const QList<JsonObject>& rows, const QString& id) {
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (JsonParse::asText(rows[i], "uuid") == id || JsonParse::asText(rows[i], "id") == id) return i;
    return -1;
}

QString newUuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// A handler that waits, asks beforeWrite for writes, and holds the lock while it runs.
FakeApiServer::Handler guarded(std::shared_ptr<State> state, bool write,
                               std::function<FakeResponse(State&, const RecordedRequest&)> handle) {
    return [state, write, handle](const RecordedRequest& req) {
        std::function<int(const RecordedRequest&)> delayFor;
        std::function<std::optional<FakeResponse>(const RecordedRequest&)> before;
        {
            // The hooks are copied under the lock, so a test may replace them while a request
            // runs. They are called after the lock is released, so a hook can use the accessors,
            // which take the same mutex.
            std::lock_guard lock(state->mutex);
            delayFor = state->delayFor;
            before = state->beforeWrite;
        }
        const int delay = delayFor ? delayFor(req) : 0;
        // The wait applies to reads as well as writes and happens without the lock, so a slow
        // request doesn't hold up the others' access to the state. Zero or a negative value means
        // no wait.
        if (delay > 0) QThread::msleep(ulong(delay));
        // A response from the hook ends the request here: the handler doesn't run, the state stays
        // as it was and afterWrite isn't called.
        if (write && before)
            if (std::optional<FakeResponse> refused = before(req)) return *refused;
        std::function<void(const RecordedRequest&, FakeResponse&)> after;
        FakeResponse response;
        {
            std::lock_guard lock(state->mutex);
            response = handle(*state, req);
            // Read after the handler, unlike the other two hooks, so one that a test sets during
            // the delay still applies to this request.
            after = state->afterWrite;
        }
        // The write is already stored when this runs, so the hook can change what the client sees
        // but doesn't undo the write by doing so. It also runs when the handler itself refused,
        // for example with 404.
        if (write && after) after(req, response);
        return response;
    };
}

// Adds delta to the entry of that currency, or creates one that starts from it. With 10 held in a
// currency, -4 leaves 6; a currency not held yet gets an entry of -4. Entries already in the array
// must be JSON objects.
void addToBalance(JsonObject& end, const QString& currencyId, double delta) {
    JsonArray balances;
    // Works on a copy of the array, so each way out has to write it back to the row. A missing or
    // non-array "balances" starts empty.
    if (const JsonArray* existing = JsonParse::field(end, "balances").if_array()) balances = *existing;
    for (Json& b : balances) {
        JsonObject& o = b.as_object();
        if (JsonParse::asText(o, "currency_id") == currencyId) {
            o["balance"] = JsonParse::asDoubleOr(JsonParse::field(o, "balance")) + delta;
            end["balances"] = balances;
            return;
        }
    }
    JsonObject entry;
    entry["currency_id"] = text(currencyId);
    entry["balance"] = delta;
    balances.push_back(entry);
    end["balances"] = balances;
}

// Takes the amount from one place and adds it to another by changing the stored rows, so the
// caller must hold the lock. There is no check of funds, so a balance may fall below zero.
void moveFunds(State& s, const JsonObject& t, int sign) {
    // A transfer without a type counts as register to account. A type that none of the branches
    // names is handled by the last one, account to account.
    const QString type = JsonParse::asText(t, "type").value_or(QStringLiteral("caisse_to_compte"));
    const QString currency = JsonParse::asText(t, "currency_id").value_or(QString());
    const double amount = JsonParse::asDoubleOr(JsonParse::field(t, "amount")) * sign;
    const auto apply = [&](QList<JsonObject>& rows, const char* key, double delta) {
        const qsizetype at = indexByUuid(rows, JsonParse::asText(t, key).value_or(QString()));
        // A place that isn't held is skipped, and the other side of the transfer still moves.
        if (at >= 0) addToBalance(rows[at], currency, delta);
    };
    // For an amount of 50, the register's entry in the transfer's currency drops by 50 and the
    // account's rises by 50.
    if (type == QLatin1String("caisse_to_compte")) {
        apply(s.registers, "cash_register_id", -amount);
        apply(s.accounts, "treasury_account_id", amount);
    } else if (type == QLatin1String("compte_to_caisse")) {
        apply(s.accounts, "from_treasury_account_id", -amount);
        apply(s.registers, "cash_register_id", amount);
    } else if (type == QLatin1String("caisse_to_caisse")) {
        apply(s.registers, "cash_register_id", -amount);
        apply(s.registers, "to_cash_register_id", amount);
    } else {
        apply(s.accounts, "from_treasury_account_id", -amount);
        apply(s.accounts, "treasury_account_id", amount);
    }
}

// Maps a route prefix to its list. Whatever isn't one of the first two prefixes gives the loans.
// The reference points into the State, so use it only while the lock is held.
QList<JsonObject>& movements(State& s, const QString& kind) {
    if (kind == QLatin1String("/cash-ins")) return s.cashIns;
    if (kind == QLatin1String("/cash-outs")) return s.cashOuts;
    return s.loans;
}

// A row without a status counts as pending here, whereas approvedRow takes a missing status as not
// approved. A row is thus never both.
bool treasuryPending(const JsonObject& row) {
    const QString status = JsonParse::asText(row, "status").value_or(QStringLiteral("pending_validation"));
    return status == QLatin1String("pending_validation") || status == QLatin1String("pending");
}

qint64 centsOf(const JsonObject& row, std::string_view key) {
    // Rounds instead of truncating: 19.99 * 100 is slightly under 1999 in binary, and a cast would
    // give 1998. Sums and comparisons in whole cents are then exact.
    return std::llround(JsonParse::asDoubleOr(JsonParse::field(row, key)) * 100.0);
}

bool approvedRow(const JsonObject& row) {
    const QString status = JsonParse::asText(row, "status").value_or(QString());
    return status == QLatin1String("approved") || status == QLatin1String("completed");
}

// A register or an account as the back end reports it: its opening (and transferred) balances
// plus every approved cash-in it took, less every approved cash-out it paid.
JsonObject withMovements(const State& s, JsonObject place, bool account) {
    // `place` is a copy, so the stored row keeps its opening balances. Adding the movements to the
    // stored row would count them again on each read.
    const QString uuid = JsonParse::asText(place, "uuid").value_or(QString());
    QList<std::pair<QString, double>> deltas;
    const auto add = [&](const JsonObject& m, double sign) {
        deltas.append({JsonParse::asText(m, "currency_id").value_or(QString()),
                       sign * JsonParse::asDoubleOr(JsonParse::field(m, "amount"))});
    };
    // Cash-ins count for registers only. One that names no register has no value to compare with
    // the uuid and adds to none of them.
    for (const JsonObject& c : s.cashIns)
        if (!account && approvedRow(c) && JsonParse::asText(c, "cash_register_id") == uuid) add(c, 1);
    for (const JsonObject& o : s.cashOuts) {
        if (!approvedRow(o)) continue;
        const QString from = JsonParse::asText(o, "treasury_account_id").value_or(QString());
        // A cash-out that names an account is charged to that account alone, even when it names a
        // register too, so it isn't deducted twice.
        if (account ? from == uuid : (from.isEmpty() && JsonParse::asText(o, "cash_register_id") == uuid)) add(o, -1);
    }
    // An opening balance of 100 with an approved cash-in of 30 and an approved cash-out of 20 in
    // the same currency is reported as 110. A movement without a currency goes to an entry whose
    // currency id is empty.
    for (const auto& [currency, delta] : deltas) addToBalance(place, currency, delta);
    return place;
}

QList<JsonObject> withMovements(const State& s, const QList<JsonObject>& places, bool account) {
    QList<JsonObject> out;
    for (const JsonObject& p : places) out << withMovements(s, p, account);
    return out;
}

JsonObject balanceEntry(const QString& currencyId, double balance) {
    JsonObject b;
    b["currency_id"] = text(currencyId);
    b["balance"] = balance;
    return b;
}

}  // namespace

FakeTreasuryBackend::FakeTreasuryBackend(FakeApiServer& server, QString degreeSchoolId)
    : m_state(std::make_shared<State>()) {
    m_state->degreeSchoolId = std::move(degreeSchoolId);
    // Each handler holds its own share of the state, so the routes keep working on valid data even
    // if this object is destroyed before the server.
    const auto s = m_state;

    // Registers.
    server.on("GET", "/cash-registers",
              guarded(s, false, [](State& st, const RecordedRequest&) {
                  // Clients see balances with the movements included, while registers() gives a
                  // test the stored ones.
                  return answer(array(withMovements(st, st.registers, false)));
              }));
    server.on("POST", "/cash-registers", guarded(s, true, [](State& st, const RecordedRequest& req) {
                  std::optional<JsonObject> row = body(req);
                  if (!row) return refusal(QStringLiteral("Corps invalide"), 422);
                  // A uuid sent by the client is kept, which is what lets the lookup below
                  // recognise a repeated request.
                  if (!row->contains("uuid")) (*row)["uuid"] = text(newUuid());
                  const qsizetype held = indexByUuid(st.registers, JsonParse::asText(*row, "uuid").value_or(QString()));
                  // Sending the same creation again returns the row already held with 200 instead
                  // of 201 and ignores the new body, so a client can retry without making a second
                  // register.
                  if (held >= 0) return answer(st.registers[held], QStringLiteral("Déjà enregistré"), 200);
                  (*row)["balances"] = JsonArray();
                  // The others lose the flag before the new row is appended, so the new register
                  // comes out as the only primary one.
                  if (JsonParse::field(*row, "is_primary").is_bool() && JsonParse::field(*row, "is_primary").get_bool())
                      for (JsonObject& r : st.registers) r["is_primary"] = false;
                  st.registers.append(*row);
                  return answer(*row, QStringLiteral("Caisse créée"), 201);
              }));
    server.on("PUT", "/cash-registers/*", guarded(s, true, [](State& st, const RecordedRequest& req) {
                  const qsizetype at = indexByUuid(st.registers, segment(req, 0));
                  const std::optional<JsonObject> changes = body(req);
                  if (at < 0) return refusal(QStringLiteral("Caisse introuvable"), 404);
                  // Merges the body into the row: keys it names are replaced, the rest stay. A
                  // body that can't be read changes nothing and the row is returned as it was.
                  if (changes)
                      for (const auto& e : *changes) st.registers[at][e.key()] = e.value();
                  return answer(st.registers[at]);
              }));
    server.on("POST", "/cash-registers/*/mark-primary", guarded(s, true, [](State& st, const RecordedRequest& req) {
                  const qsizetype at = indexByUuid(st.registers, segment(req, 1));
                  if (at < 0) return refusal(QStringLiteral("Caisse introuvable"), 404);
                  // Writes the flag on every row, so exactly one register is primary afterwards,
                  // whatever the flags were before.
                  for (qsizetype i = 0; i < st.registers.size(); ++i) st.registers[i]["is_primary"] = i == at;
                  return answer(st.registers[at]);
              }));
    server.on("DELETE", "/cash-registers/*", guarded(s, true, [](State& st, const RecordedRequest& req) {
                  const qsizetype at = indexByUuid(st.registers, segment(req, 0));
                  if (at < 0) return refusal(QStringLiteral("Caisse introuvable"), 404);
                  st.registers.removeAt(at);
                  // A successful deletion answers with JSON null as its data. Movements that name
                  // the register remain in their lists.
                  return answer(Json(nullptr));
              }));

    // Accounts.
    server.on("GET", "/treasury-accounts",
              guarded(s, false, [](State& st, const RecordedRequest&) {
                  // `true` selects the account rules of withMovements: cash-outs paid from the
                  // account are deducted, and cash-ins are left out.
                  return answer(array(withMovements(st, st.accounts, true)));
              }));
    server.on("POST", "/treasury-accounts", guarded(s, true, [](State& st, const RecordedRequest& req) {
                  std::optional<JsonObject> row = body(req);
                  if (!row) return refusal(QStringLiteral("Corps invalide"), 422);
                  if (!row->contains("uuid")) (*row)["uuid"] = text(newUuid());
                  const qsizetype held = indexByUuid(st.accounts, JsonParse::asText(*row, "uuid").value_or(QString()));
                  // Same retry rule as for registers: the held account comes back with 200 and its
                  // balances aren't reset.
                  if (held >= 0) return answer(st.accounts[held], QStringLiteral("Déjà enregistré"), 200);
                  (*row)["balance"] = 0;
                  (*row)["balances"] = JsonArray();
                  st.accounts.append(*row);
                  return answer(*row, QStringLiteral("Compte créé"), 201);
              }));
    server.on("DELETE", "/treasury-accounts/*", guarded(s, true, [](State& st, const RecordedRequest& req) {
                  const qsizetype at = indexByUuid(st.accounts, segment(req, 0));
                  if (at < 0) return refusal(QStringLiteral("Compte introuvable"), 404);
                  st.accounts.removeAt(at);
                  return answer(Json(nullptr));
              }));

    // Transfers: created pending; approval moves the funds.
    server.on("GET", "/treasury-transfers",
              guarded(s, false, [](State& st, const RecordedRequest&) { return answer(array(st.transfers)); }));
    server.on("POST", "/treasury-transfers", guarded(s, true, [](State& st, const RecordedRequest& req) {
                  std::optional<JsonObject> row = body(req);
                  if (!row) return refusal(QStringLiteral("Corps invalide"), 422);
                  JsonObject created;
                  created["uuid"] = text(newUuid());
                  // What is set before this copy is a default that the body may replace, such as
                  // the uuid. What is set after it wins, so a client can't create a transfer that
                  // is already approved.
                  for (const auto& e : *row) created[e.key()] = e.value();
                  created["status"] = "pending_validation";
                  // A fixed time keeps the answers the same from run to run.
                  created["transferred_at"] = "2026-03-15T10:00:00Z";
                  st.transfers.append(created);
                  return answer(created, QStringLiteral("Transfert enregistré"), 201);
              }));
    for (const char* action : {"approve", "reject"}) {
        // Captured by value as a QString, since the handlers run long after this loop has ended.
        const QString verb = QString::fromLatin1(action);
        server.on("POST", QStringLiteral("/treasury-transfers/*/") + verb,
                  guarded(s, true, [verb](State& st, const RecordedRequest& req) {
                      const qsizetype at = indexByUuid(st.transfers, segment(req, 1));
                      if (at < 0) return refusal(QStringLiteral("Transfert introuvable"), 404);
                      JsonObject& t = st.transfers[at];
                      if (verb == QLatin1String("approve")) {
                          t["status"] = "approved";
                          // The stored balances change here, not at creation, so a pending or
                          // rejected transfer leaves them untouched.
                          moveFunds(st, t, 1);
                      } else {
                          t["status"] = "rejected";
                          // The reason is optional: without a readable body the transfer is
                          // rejected all the same and just carries no reason.
                          if (const std::optional<JsonObject> b = body(req))
                              if (const Json* reason = b->if_contains("rejection_reason"))
                                  t["rejection_reason"] = *reason;
                      }
                      return answer(t);
                  }));
    }
    server.on("DELETE", "/treasury-transfers/*", guarded(s, true, [](State& st, const RecordedRequest& req) {
                  const qsizetype at = indexByUuid(st.transfers, segment(req, 0));
                  if (at < 0) return refusal(QStringLiteral("Transfert introuvable"), 404);
                  st.transfers.removeAt(at);
                  return answer(Json(nullptr));
              }));

    // Currencies: the section's list and the paged, searchable list.
    server.on("GET", "/currencies/degree-school/*",
              guarded(s, false, [](State& st, const RecordedRequest&) { return answer(array(st.currencies)); }));
    server.on("GET", "/currencies", guarded(s, false, [](State& st, const RecordedRequest& req) {
                  // Without paginate=true the answer is a plain array of all currencies, and the
                  // search and page parameters are ignored.
                  if (req.query.value("paginate") != QLatin1String("true")) return answer(array(st.currencies));
                  const QString search = req.query.value("search").toLower();
                  QList<JsonObject> rows;
                  for (const JsonObject& c : st.currencies) {
                      // Code and title are joined and lowered, so for "USD" and "Dollar" the text
                      // searched is "usd dollar", and "usd", "dol" or "usd d" all find it.
                      const QString hay = (JsonParse::asText(c, "code").value_or(QString()) + u' ' +
                                           JsonParse::asText(c, "title").value_or(QString()))
                                              .toLower();
                      if (search.isEmpty() || hay.contains(search)) rows << c;
                  }
                  // Without parameters the page is the first and holds 15 rows. Text that isn't a
                  // number converts to 0 and is raised to 1, which also keeps the division below
                  // from dividing by zero.
                  const int perPage = std::max(1, req.query.value("per_page", "15").toInt());
                  const int page = std::max(1, req.query.value("page", "1").toInt());
                  const int total = int(rows.size());
                  // With 32 rows, 15 per page and page 3, `first` is 30, so rows 30 and 31 are
                  // sent with "from" 31 and "to" 32.
                  const int first = (page - 1) * perPage;
                  JsonArray pageRows;
                  for (int i = first; i < std::min(total, first + perPage); ++i) pageRows.push_back(rows[i]);
                  JsonObject paginator;
                  paginator["current_page"] = page;
                  paginator["data"] = pageRows;
                  // "from" and "to" count from 1. A page past the end has empty data and null for
                  // both.
                  paginator["from"] = pageRows.empty() ? Json(nullptr) : Json(first + 1);
                  // Division rounded up: 32 rows at 15 per page give 46 / 15 = 3. An empty list
                  // still reports one page.
                  paginator["last_page"] = std::max(1, (total + perPage - 1) / perPage);
                  paginator["per_page"] = perPage;
                  paginator["to"] = pageRows.empty() ? Json(nullptr) : Json(first + int(pageRows.size()));
                  paginator["total"] = total;
                  return answer(paginator);
              }));
    server.on("POST", "/currencies", guarded(s, true, [](State& st, const RecordedRequest& req) {
                  std::optional<JsonObject> row = body(req);
                  if (!row) return refusal(QStringLiteral("Corps invalide"), 422);
                  if (!row->contains("uuid")) (*row)["uuid"] = text(newUuid());
                  // A new default currency takes the flag from the others first, so two defaults
                  // don't result from a creation.
                  if (JsonParse::field(*row, "is_default").is_bool() && JsonParse::field(*row, "is_default").get_bool())
                      for (JsonObject& c : st.currencies) c["is_default"] = false;
                  st.currencies.append(*row);
                  return answer(*row, QStringLiteral("Devise créée"), 201);
              }));
    server.on("PUT", "/currencies/*", guarded(s, true, [](State& st, const RecordedRequest& req) {
                  const qsizetype at = indexByUuid(st.currencies, segment(req, 0));
                  const std::optional<JsonObject> changes = body(req);
                  if (at < 0) return refusal(QStringLiteral("Devise introuvable"), 404);
                  // Only the keys sent are replaced, and this loop doesn't touch the other
                  // currencies.
                  if (changes)
                      for (const auto& e : *changes) st.currencies[at][e.key()] = e.value();
                  return answer(st.currencies[at]);
              }));
    server.on("DELETE", "/currencies/*", guarded(s, true, [](State& st, const RecordedRequest& req) {
                  const qsizetype at = indexByUuid(st.currencies, segment(req, 0));
                  if (at < 0) return refusal(QStringLiteral("Devise introuvable"), 404);
                  st.currencies.removeAt(at);
                  return answer(Json(nullptr));
              }));

    // Movement lists of the section.
    // A movement that names its register or account is listed for that one only.
    const auto ofContext = [](const QList<JsonObject>& rows, const RecordedRequest& req) {
        JsonArray out;
        for (const JsonObject& row : rows) {
            // A row is dropped only when the request asks for one place and the row names a
            // different one. Asked for register A, the list keeps rows of A and rows without a
            // register, and drops those of B. The two keys are tested separately, so a row that
            // names both must agree with each one asked.
            bool keep = true;
            for (const char* key : {"cash_register_id", "treasury_account_id"}) {
                const QString asked = req.query.value(QString::fromLatin1(key));
                const std::optional<QString> own = JsonParse::asText(row, key);
                if (!asked.isEmpty() && own && !own->isEmpty() && *own != asked) keep = false;
            }
            if (keep) out.push_back(row);
        }
        return out;
    };
    // The lambda is captured by copy because it is a local of the constructor, which has returned
    // by the time requests arrive.
    server.on("GET", "/cash-ins/degree-school/*", guarded(s, false, [ofContext](State& st, const RecordedRequest& req) {
                  return answer(ofContext(st.cashIns, req));
              }));
    server.on("GET", "/cash-outs/degree-school/*",
              guarded(s, false, [ofContext](State& st, const RecordedRequest& req) {
                  return answer(ofContext(st.cashOuts, req));
              }));
    server.on("GET", "/loans/degree-school/*",
              guarded(s, false, [](State& st, const RecordedRequest&) { return answer(array(st.loans)); }));

    // Movements: created pending, then approved, rejected, updated or deleted by their route id.
    for (const char* path : {"/cash-ins", "/cash-outs", "/loans"}) {
        // Serves both as the route prefix and as the key by which movements() finds the list, so
        // the three paths must match the names tested there.
        const QString kind = QString::fromLatin1(path);
        server.on("POST", kind, guarded(s, true, [kind](State& st, const RecordedRequest& req) {
                      std::optional<JsonObject> row = body(req);
                      if (!row) return refusal(QStringLiteral("Corps invalide"), 422);
                      QList<JsonObject>& rows = movements(st, kind);
                      const QString uuid = JsonParse::asText(*row, "uuid").value_or(QString());
                      // A uuid already held means a retried creation: the first row is returned
                      // and no new one is added. An empty or missing uuid skips this test and gets
                      // a generated one.
                      if (!uuid.isEmpty()) {
                          const qsizetype held = indexByUuid(rows, uuid);
                          if (held >= 0) return answer(rows[held], QStringLiteral("Déjà enregistré"), 200);
                      }
                      JsonObject created;
                      created["id"] = st.nextId++;
                      created["uuid"] = text(uuid.isEmpty() ? newUuid() : uuid);
                      // The uuid is left out of the copy so that an empty one in the body doesn't
                      // overwrite the generated one. Other keys, "id" included, replace what was
                      // set above.
                      for (const auto& e : *row)
                          if (e.key() != "uuid") created[e.key()] = e.value();
                      // Set after the copy, so a new movement starts pending whatever status the
                      // client sent.
                      created["status"] = "pending_validation";
                      if (!created.contains("created_at")) created["created_at"] = "2026-03-15T10:00:00Z";
                      // Nothing has been repaid yet, so the whole amount is due. The repay route
                      // lowers this field and leaves "amount" alone.
                      if (kind == QLatin1String("/loans"))
                          created["remaining_amount"] = JsonParse::field(*row, "amount");
                      rows.append(created);
                      return answer(created, QStringLiteral("Enregistré"), 201);
                  }));
        server.on("PUT", kind + QStringLiteral("/*"), guarded(s, true, [kind](State& st, const RecordedRequest& req) {
                      QList<JsonObject>& rows = movements(st, kind);
                      const qsizetype at = indexByUuid(rows, segment(req, 0));
                      if (at < 0) return refusal(QStringLiteral("Mouvement introuvable"), 404);
                      // Merges like the other updates. A status in the body is stored as well,
                      // without the pending check that approve and reject make.
                      if (const std::optional<JsonObject> changes = body(req))
                          for (const auto& e : *changes) rows[at][e.key()] = e.value();
                      return answer(rows[at]);
                  }));
        server.on("DELETE", kind + QStringLiteral("/*"),
                  guarded(s, true, [kind](State& st, const RecordedRequest& req) {
                      QList<JsonObject>& rows = movements(st, kind);
                      const qsizetype at = indexByUuid(rows, segment(req, 0));
                      if (at < 0) return refusal(QStringLiteral("Mouvement introuvable"), 404);
                      rows.removeAt(at);
                      return answer(Json(nullptr));
                  }));
        for (const char* action : {"approve", "reject"}) {
            const QString verb = QString::fromLatin1(action);
            server.on("POST", kind + QStringLiteral("/*/") + verb,
                      guarded(s, true, [kind, verb](State& st, const RecordedRequest& req) {
                          QList<JsonObject>& rows = movements(st, kind);
                          const qsizetype at = indexByUuid(rows, segment(req, 1));
                          if (at < 0) return refusal(QStringLiteral("Mouvement introuvable"), 404);
                          JsonObject& row = rows[at];
                          // A movement is decided once: a second approve, or a reject after an
                          // approve, gets 422 and changes nothing.
                          if (!treasuryPending(row)) return refusal(QStringLiteral("Mouvement déjà traité"), 422);
                          if (verb == QLatin1String("approve")) {
                              // An approved loan becomes "open", the status under which the
                              // dashboard counts it as owed. A cash-in or cash-out becomes
                              // "approved" and from then on weighs in the balances computed on
                              // read.
                              row["status"] = kind == QLatin1String("/loans") ? "open" : "approved";
                          } else {
                              row["status"] = "rejected";
                              if (const std::optional<JsonObject> b = body(req))
                                  if (const Json* reason = b->if_contains("rejection_reason"))
                                      row["rejection_reason"] = *reason;
                          }
                          // Stamped on a rejection too, so it marks when the decision was taken,
                          // not that it was favourable.
                          row["validated_at"] = "2026-03-15T11:00:00Z";
                          return answer(row);
                      }));
        }
    }
    // Dashboard, cash flow and the section's agents.
    server.on(
        "GET", "/financial-dashboard/degree-school/*", guarded(s, false, [](State& st, const RecordedRequest& req) {
            // An empty parameter means no filter. The currency narrows the balance, the totals and
            // the pending counts, while the register and the account narrow only the balance.
            const QString currency = req.query.value(QStringLiteral("currency_id"));
            const QString reg = req.query.value(QStringLiteral("cash_register_id"));
            const auto matches = [&](const JsonObject& row) {
                const QString c = JsonParse::asText(row, "currency_id").value_or(QString());
                // A row without a currency passes whichever one is asked for.
                return currency.isEmpty() || c.isEmpty() || c == currency;
            };
            const auto approved = [](const JsonObject& row) {
                const QString status = JsonParse::asText(row, "status").value_or(QString());
                return status == QLatin1String("approved") || status == QLatin1String("completed");
            };
            // The balance of the asked register (every register without one) or account, movements included.
            const QString acc = req.query.value(QStringLiteral("treasury_account_id"));
            qint64 base = 0;
            const QList<JsonObject> places =
                acc.isEmpty() ? withMovements(st, st.registers, false) : withMovements(st, st.accounts, true);
            // An account in the request takes precedence over a register. Without a currency, the
            // entries of all currencies are added up as plain numbers.
            for (const JsonObject& r : places)
                if (acc.isEmpty() ? (reg.isEmpty() || JsonParse::asText(r, "uuid") == reg)
                                  : JsonParse::asText(r, "uuid") == acc)
                    if (const JsonArray* balances = JsonParse::field(r, "balances").if_array())
                        for (const Json& b : *balances)
                            if (b.is_object() &&
                                (currency.isEmpty() || JsonParse::asText(b.as_object(), "currency_id") == currency))
                                base += centsOf(b.as_object(), "balance");
            qint64 students = 0, otherIn = 0, out = 0, owed = 0;
            qint64 pendingIns = 0, pendingOuts = 0, pendingLoans = 0;
            for (const JsonObject& c : st.cashIns) {
                if (!matches(c)) continue;
                // Pending is tested before approval, because a pending row must be counted but
                // must not reach the totals. A rejected one does neither.
                if (treasuryPending(c)) ++pendingIns;
                if (!approved(c)) continue;
                (JsonParse::asText(c, "entry_type") == QLatin1String("student_payment") ? students : otherIn) +=
                    centsOf(c, "amount");
            }
            for (const JsonObject& o : st.cashOuts) {
                if (!matches(o)) continue;
                if (treasuryPending(o)) ++pendingOuts;
                if (approved(o)) out += centsOf(o, "amount");
            }
            JsonArray agents;
            for (const JsonObject& l : st.loans) {
                if (!matches(l)) continue;
                if (treasuryPending(l)) ++pendingLoans;
                // Pending, rejected and closed loans stop here, so only open ones add to the
                // amount owed and to the agents' list.
                if (JsonParse::asText(l, "status") != QLatin1String("open")) continue;
                owed += centsOf(l, "remaining_amount");
                JsonObject a;
                // The name shown is the loan's title. Each open loan makes its own entry, which is
                // why the count is fixed at 1: two loans with the same title give two entries.
                a["agent_name"] = text(JsonParse::asText(l, "title").value_or(QStringLiteral("Agent")));
                a["total_remaining"] = JsonParse::field(l, "remaining_amount");
                a["loans_count"] = 1;
                agents.push_back(a);
            }
            // Turns the exact sum of cents into the decimal amount the client reads: 1999 becomes
            // 19.99.
            const auto units = [](qint64 cents) { return double(cents) / 100.0; };
            JsonObject d;
            d["cash_balance"] = units(base);
            // The sum of the two parts reported below, so the three figures agree to the cent.
            d["total_cash_in"] = units(students + otherIn);
            d["total_cash_out"] = units(out);
            d["total_student_payments"] = units(students);
            d["total_other_cash_in"] = units(otherIn);
            d["credits_outstanding"] = units(owed);
            JsonObject pending;
            pending["cash_ins"] = pendingIns;
            pending["cash_outs"] = pendingOuts;
            pending["loans"] = pendingLoans;
            d["pending_validations"] = pending;
            d["agents_with_credit"] = agents;
            return answer(d);
        }));
    server.on("GET", "/financial-dashboard/degree-school/*/cash-flow",
              guarded(s, false, [](State& st, const RecordedRequest&) { return answer(st.cashFlow); }));
    server.on("GET", "/user-degree-assignments/degree-school/*",
              guarded(s, false, [](State& st, const RecordedRequest&) { return answer(array(st.agents)); }));

    // A repayment lowers what remains due (closed at zero) and enters the cash as a cash-in.
    server.on("POST", "/loans/*/repay", guarded(s, true, [](State& st, const RecordedRequest& req) {
                  const qsizetype at = indexByUuid(st.loans, segment(req, 1));
                  if (at < 0) return refusal(QStringLiteral("Crédit introuvable"), 404);
                  const std::optional<JsonObject> b = body(req);
                  // A missing or unreadable body counts as 0 paid, which the range test below
                  // refuses with 422.
                  const qint64 paid = b ? centsOf(*b, "amount") : 0;
                  JsonObject& loan = st.loans[at];
                  const qint64 left = centsOf(loan, "remaining_amount");
                  // With 100 due, paying 30 leaves 70, paying 100 leaves 0 and closes the loan,
                  // and paying 100.01 is refused. Nothing has been changed at this point, so a
                  // refusal leaves no trace.
                  if (paid <= 0 || paid > left)
                      return refusal(QStringLiteral("Montant de remboursement invalide"), 422);
                  loan["remaining_amount"] = double(left - paid) / 100.0;
                  if (left == paid) loan["status"] = "closed";
                  // This row names no currency and no register. It therefore appears under each
                  // currency and register asked for, and once approved it counts in the
                  // dashboard's cash-in total but in no register's balance.
                  JsonObject cashIn;
                  cashIn["id"] = st.nextId++;
                  cashIn["uuid"] = text(newUuid());
                  cashIn["title"] = text(QStringLiteral("Remboursement crédit"));
                  cashIn["amount"] = double(paid) / 100.0;
                  // The loan's uuid after the prefix is the link back from the cash-in to the loan
                  // it repays.
                  cashIn["source"] =
                      text(QStringLiteral("loan_repayment:") + JsonParse::asText(loan, "uuid").value_or(QString()));
                  cashIn["entry_type"] = "loan_repayment";
                  // What is due on the loan drops at once, but the money counts as received only
                  // after this cash-in is approved through its own route.
                  cashIn["status"] = "pending_validation";
                  cashIn["created_at"] = "2026-03-15T12:00:00Z";
                  st.cashIns.append(cashIn);
                  // The client gets the updated loan; the new cash-in shows up in its list.
                  return answer(loan);
              }));
}

void FakeTreasuryBackend::setBeforeWrite(std::function<std::optional<FakeResponse>(const RecordedRequest&)> hook) {
    std::lock_guard lock(m_state->mutex);
    // Applies to requests that read the hooks after this point; one that has already copied them
    // finishes with the old hook. An empty function removes the hook.
    m_state->beforeWrite = std::move(hook);
}

void FakeTreasuryBackend::setDelay(std::function<int(const RecordedRequest&)> delayFor) {
    std::lock_guard lock(m_state->mutex);
    // The function returns milliseconds and is called for every guarded request, so it can slow
    // down one route by looking at the request.
    m_state->delayFor = std::move(delayFor);
}

void FakeTreasuryBackend::setAfterWrite(std::function<void(const RecordedRequest&, FakeResponse&)> hook) {
    std::lock_guard lock(m_state->mutex);
    m_state->afterWrite = std::move(hook);
}

QList<JsonObject> FakeTreasuryBackend::registers() const {
    std::lock_guard lock(m_state->mutex);
    // A copy of the stored rows: transfers show in the balances, approved cash-ins and cash-outs
    // don't. Changing the copy has no effect on the fake.
    return m_state->registers;
}
QList<JsonObject> FakeTreasuryBackend::accounts() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->accounts;
}
QList<JsonObject> FakeTreasuryBackend::transfers() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->transfers;
}
QList<JsonObject> FakeTreasuryBackend::currencies() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->currencies;
}
QList<JsonObject> FakeTreasuryBackend::cashIns() const {
    std::lock_guard lock(m_state->mutex);
    // Includes pending and rejected rows as well as the cash-ins that loan repayments created.
    return m_state->cashIns;
}
QList<JsonObject> FakeTreasuryBackend::cashOuts() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->cashOuts;
}
QList<JsonObject> FakeTreasuryBackend::loans() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->loans;
}

void FakeTreasuryBackend::setCashFlow(JsonObject cashFlow) {
    std::lock_guard lock(m_state->mutex);
    // Sent back as it is by the cash-flow route, whatever the section or query. It isn't computed
    // from the movements, so a test has to keep the two consistent itself.
    m_state->cashFlow = std::move(cashFlow);
}

void FakeTreasuryBackend::setAgents(QList<JsonObject> agents) {
    std::lock_guard lock(m_state->mutex);
    // Replaces the whole list served for the section's agents, so pass all of them in one call.
    m_state->agents = std::move(agents);
}

// Builds a row for setAgents without storing it. The uuid is written both as "user_id" and inside
// "user", and the name both on the user and on the nested person, so the two ways of reading them
// agree.
JsonObject FakeTreasuryBackend::makeAgent(const QString& userUuid, const QString& fullName) {
    JsonObject person;
    person["full_name"] = text(fullName);
    JsonObject user;
    user["uuid"] = text(userUuid);
    user["name"] = text(fullName);
    user["person"] = person;
    JsonObject a;
    a["user_id"] = text(userUuid);
    a["user"] = user;
    return a;
}

// Only builds the row and stores nothing. The balances given are the opening ones, one entry per
// pair, to which withMovements adds the approved movements.
JsonObject FakeTreasuryBackend::makeRegister(const QString& uuid, const QString& name, const QString& code,
                                             const QList<std::pair<QString, double>>& balances, bool primary,
                                             bool receivesStudents) {
    JsonObject r;
    r["uuid"] = text(uuid);
    r["code"] = text(code);
    r["name"] = text(name);
    r["is_active"] = true;
    r["receives_student_payments"] = receivesStudents;
    r["is_primary"] = primary;
    JsonArray b;
    for (const auto& [currency, balance] : balances) b.push_back(balanceEntry(currency, balance));
    r["balances"] = b;
    return r;
}

JsonObject FakeTreasuryBackend::makeAccount(const QString& uuid, const QString& name,
                                            const QList<std::pair<QString, double>>& balances) {
    JsonObject a;
    a["uuid"] = text(uuid);
    a["type"] = "bank";
    a["name"] = text(name);
    a["is_active"] = true;
    // The single "balance" stays 0 whatever is passed in; the amounts are in "balances", one entry
    // per currency, which is also where transfers are booked.
    a["balance"] = 0;
    JsonArray b;
    for (const auto& [currency, balance] : balances) b.push_back(balanceEntry(currency, balance));
    a["balances"] = b;
    return a;
}

JsonObject FakeTreasuryBackend::makeCurrency(const QString& uuid, const QString& code, const QString& title,
                                             const QString& symbol, bool isDefault) {
    JsonObject c;
    // The id is computed from the uuid instead of the counter used for movements, so building a
    // currency needs no State.
    c["id"] = JsonParse::derivedId(uuid);
    c["uuid"] = text(uuid);
    c["code"] = text(code);
    c["title"] = text(title);
    // Without a symbol the key is left out, so a test can cover a currency that has none.
    if (!symbol.isEmpty()) c["symbol"] = text(symbol);
    c["is_default"] = isDefault;
    return c;
}
