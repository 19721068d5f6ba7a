/*
 * Guards the write routes: checks a request against the rules declared in DemoSchema before the
 * route's handler runs, then adjusts related rows once it has succeeded. Control enters at apply,
 * which resolves the route to a collection and picks the checks for a delete, an edit, a create or
 * another action; the first rule that fails gives the answer and the handler is not called. A
 * delete first collects a plan of steps on dependent rows, carried out only after the handler's
 * success. Deletes, edits and creates of a collection's records hold m_writes from the first
 * lookup to the last follow-up write, so checks and writes form one unit.
 */
#include "demo_server/demo_rules.h"

#include "demo_server/demo_rights.h"
#include "demo_server/demo_store.h"

#include <QRegularExpression>

#include <boost/json.hpp>

namespace {

using DemoSchema::OnDelete;
using DemoSchema::Reference;
using Kind = DemoSchema::RouteTarget::Kind;

const QString kValidated = QStringLiteral("Opération déjà validée");

// Whether a key's value names the record (`id`, `uuid`): its id as a number or as text, or its uuid.
bool namesOne(const Json& v, qint64 id, const QString& uuid) {
    if (v.is_int64()) return v.get_int64() == id;
    if (v.is_uint64()) return qint64(v.get_uint64()) == id;
    // A number that arrives as a double is cut to its whole part, so 12.0 names record 12.
    if (v.is_double()) return qint64(v.get_double()) == id;
    if (v.is_string()) {
        const QString text = JsonValue::toQString(v.get_string()).trimmed();
        // The uuid is compared only when there is one; otherwise a blank text would name every
        // record without a uuid. The id is compared as decimal text, so " 12 " names 12 but "012"
        // does not.
        return (!uuid.isEmpty() && text == uuid) || text == QString::number(id);
    }
    return false;
}
// Tells whether a row points at the record through one reference. An absent or null key points at
// nothing, and a list reference whose value is not an array counts the same way. Callers may pass
// an empty uuid to match by id alone.
bool names(const JsonObject& row, const Reference& r, qint64 id, const QString& uuid) {
    const Json* v = row.if_contains(r.key);
    if (!v || v->is_null()) return false;
    if (r.list) {
        if (!v->is_array()) return false;
        for (const Json& item : v->as_array())
            if (namesOne(item, id, uuid)) return true;
        return false;
    }
    return namesOne(*v, id, uuid);
}

// The texts a key holds: its value, or each of its list.
QStringList givenKeys(const Json& v) {
    QStringList out;
    const auto one = [&](const Json& item) {
        if (item.is_null()) return;
        QString text = item.is_string() ? JsonValue::toQString(item.get_string()).trimmed() : JsonText::toString(item);
        // Blank, 0 and "null" stand for no choice made, so they are dropped here and dangling does
        // not report them as missing records.
        if (!text.isEmpty() && text != QLatin1String("0") && text != QLatin1String("null")) out << text;
    };
    if (const JsonArray* list = v.if_array())
        for (const Json& item : *list) one(item);
    else
        one(v);
    return out;
}

// Builds the refusal text by putting a count and its noun into the reference's inUse pattern,
// which therefore needs a %1 placeholder. One row takes the singular noun, any other number the
// plural.
QString counted(const Reference& r, qsizetype n) {
    const QString noun = QString::fromUtf8(n == 1 ? r.noun : r.nouns);
    return QString::fromUtf8(r.inUse).arg(QStringLiteral("%1 %2").arg(n).arg(noun));
}

// Gates the follow-up writes: after an answer outside 200 to 299, dependent rows and flags stay as
// they were.
bool succeeded(const DemoResponse& answer) { return answer.status >= 200 && answer.status < 300; }

// A flag held: true, or 1 as some writes send it.
bool raised(const JsonObject& row, const char* flag) {
    const Json* v = row.if_contains(flag);
    return v && ((v->is_bool() && v->as_bool()) || DemoJson::id(row, flag) == 1);
}

// A field's value as a unique key compares it: an id as the record it names, a date by its day,
// a text trimmed and in lower case; none as a value of its own.
QString keyValue(const DemoStore& store, const QString& collection, const JsonObject& row, const QString& field) {
    const std::string key = field.toStdString();
    const Json* v = row.if_contains(key);
    // Absent, null and blank values share one marker, so they compare equal to each other;
    // duplicate also recognises the marker to skip an empty single-field key.
    if (!v || v->is_null()) return QStringLiteral("\x01");
    QString text = (v->is_string() ? JsonValue::toQString(v->get_string()) : JsonText::toString(*v)).trimmed();
    if (text.isEmpty()) return QStringLiteral("\x01");
    // An id and a uuid of the same record both become that record's id, so the two spellings
    // compare equal. A key that finds no record falls through and is compared as text.
    if (const QString target = DemoSchema::keyCollection(collection, field); !target.isEmpty())
        if (const auto record = store.find(target, text)) return QString::number(DemoJson::id(*record));
    // Anchored at the start only, so a timestamp matches too: "2024-03-05T08:00" and "2024-03-05"
    // both become "2024-03-05".
    static const QRegularExpression day(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}"));
    if (day.match(text).hasMatch()) return text.left(10);
    return text.toLower();
}

}  // namespace

DemoRules::DemoRules(DemoApi& api) : m_api(api), m_store(api.store()) {}

// Gives the reason a record can't be deleted, or nothing if it can. Along the way it adds to plan
// what must happen to the rows pointing at it; the record itself is not in the plan, since the
// route's handler deletes it. When a reason comes back the plan may be partly filled and must be
// dropped. Nothing is written here, and plan may be null to ask only for the reason.
std::optional<QString> DemoRules::blocked(const QString& collection, const JsonObject& row, std::vector<Step>* plan,
                                          int depth) const {
    // The collection's own objection comes first, before any reference is searched. As cascaded
    // children pass through this method too, a child's objection also stops the delete of its
    // parent.
    if (const DemoSchema::Collection* c = DemoSchema::collection(collection); c && c->holds)
        if (std::optional<QString> reason = c->holds(m_store, row)) return reason;
    const qint64 id = DemoJson::id(row);
    const QString uuid = DemoJson::text(row, "uuid");
    for (const Reference& r : DemoSchema::references()) {
        if (collection != QLatin1String(r.to)) continue;
        // A reference without an applies condition counts for all rows that name the record; with
        // one, only the rows it accepts can refuse the delete or be changed by it.
        const std::vector<JsonObject> pointing = m_store.select(
            QString::fromLatin1(r.from),
            [&](const JsonObject& from) { return names(from, r, id, uuid) && (!r.applies || r.applies(from)); });
        if (pointing.empty()) continue;
        switch (r.onDelete) {
            case OnDelete::refuse:
                return counted(r, qsizetype(pointing.size()));
            case OnDelete::cascade:
                for (const JsonObject& child : pointing) {
                    // Each level spends one unit of depth. At 0 the children are still planned for
                    // removal, but the rows pointing at them are no longer looked at.
                    if (depth > 0)
                        if (std::optional<QString> reason =
                                blocked(QString::fromLatin1(r.from), child, plan, depth - 1))
                            return reason;
                    // Added after the recursive call, so a child's own dependents come before it
                    // in the plan. The step keeps a pointer to the reference, so the schema's
                    // table must outlive the plan.
                    if (plan)
                        plan->push_back({Step::Kind::remove, &r, QString::fromLatin1(r.from), DemoJson::id(child), id});
                }
                break;
            case OnDelete::clear:
            case OnDelete::end:
                if (plan)
                    for (const JsonObject& child : pointing)
                        plan->push_back({r.onDelete == OnDelete::clear ? Step::Kind::clear : Step::Kind::end, &r,
                                         QString::fromLatin1(r.from), DemoJson::id(child), id});
                break;
            case OnDelete::keep:
                break;
        }
    }
    return std::nullopt;
}

// Performs the steps in the order blocked listed them, deepest dependents first. It checks nothing
// again, so it must run under the same lock as the planning.
void DemoRules::carryOut(const std::vector<Step>& plan) {
    for (const Step& step : plan) {
        const QString key = QString::number(step.id);
        switch (step.kind) {
            case Step::Kind::remove:
                m_store.remove(step.collection, key);
                break;
            case Step::Kind::end:
                m_store.update(step.collection, key, {{"status", "inactive"}, {"is_active", false}});
                break;
            case Step::Kind::clear: {
                const Reference& r = *step.reference;
                const qint64 target = step.target;
                m_store.modify(step.collection, key, [&](JsonObject& row) {
                    if (!r.list) {
                        row[r.key] = nullptr;
                        return;
                    }
                    // The list is rebuilt without the target's id, as number or text: with target
                    // 12, [4, 12, "12"] becomes [4]. A value that is not an array ends as an empty
                    // list.
                    JsonArray kept;
                    if (const Json* v = row.if_contains(r.key); v && v->is_array())
                        for (const Json& item : v->as_array())
                            if (!namesOne(item, target, QString())) kept.push_back(item);
                    row[r.key] = std::move(kept);
                });
                break;
            }
        }
    }
}

// Ends or clears a user's ties within one section while the user record stays. It follows onLeave,
// not onDelete, so the same reference can act differently on leaving and on deletion; values other
// than clear and end change nothing.
void DemoRules::leaveSection(DemoStore& store, qint64 userId, qint64 degreeSchoolId) {
    for (const Reference& r : DemoSchema::references()) {
        if (QLatin1String(r.to) != QLatin1String("users") || r.onLeave == OnDelete::keep) continue;
        const QString from = QString::fromLatin1(r.from);
        // Only rows of the given section are taken, so ties elsewhere remain. Rows already
        // inactive are passed over, while a row without a status still counts as active.
        for (const JsonObject& row : store.select(from, [&](const JsonObject& row) {
                 return names(row, r, userId, QString()) && DemoSchema::sectionOf(store, from, row) == degreeSchoolId &&
                        DemoJson::text(row, "status") != QLatin1String("inactive");
             })) {
            const QString key = QString::number(DemoJson::id(row));
            if (r.onLeave == OnDelete::clear)
                store.update(from, key, {{r.key, nullptr}});
            else if (r.onLeave == OnDelete::end)
                store.update(from, key, {{"status", "inactive"}, {"is_active", false}});
        }
    }
}

// Answers 409 when a validated record may not be changed, or nothing when the write may go on. A
// final record admits no exception, not even for an administrator. Otherwise an edit passes if the
// record is still editable, and an edit or a delete passes for an administrator if the collection
// grants that particular right.
std::optional<DemoResponse> DemoRules::validated(const QString& collection, const JsonObject& row,
                                                 const DemoRequest& req, bool deleting) const {
    const DemoSchema::Validation* v = DemoSchema::validation(collection);
    if (!v || !v->validated(row)) return std::nullopt;
    if (!(v->final && v->final(row))) {
        if (!deleting && v->stillEditable && v->stillEditable(row)) return std::nullopt;
        if ((deleting ? v->administratorDeletes : v->administratorEdits) && req.user &&
            DemoRights::administers(m_store, *req.user))
            return std::nullopt;
    }
    return DemoApi::failure(409, kValidated);
}

// Refuses a body that names a record which does not exist, reporting the first one found under its
// key. Only keys present in the body are examined, so a partial edit is not refused for a
// reference it leaves alone.
std::optional<DemoResponse> DemoRules::dangling(const QString& collection, const JsonObject& body) const {
    for (const Reference* r : DemoSchema::referencesFrom(collection)) {
        const Json* v = body.if_contains(r->key);
        if (!v) continue;
        for (const QString& given : givenKeys(*v)) {
            if (m_store.find(QString::fromLatin1(r->to), given)) continue;
            const DemoSchema::Collection* target = DemoSchema::collection(QString::fromLatin1(r->to));
            const QString message = target && target->missing[0]
                                        ? QString::fromUtf8(target->missing)
                                        : QStringLiteral("L'enregistrement choisi n'existe plus.");
            return DemoApi::invalid({{QString::fromLatin1(r->key), message}});
        }
    }
    return std::nullopt;
}

// Looks for another row holding the same values in all fields of a unique key. self is the id to
// leave out, so that an edited record does not clash with itself; a create passes 0. With a key of
// name and day, " Maths " on "2024-03-05T08:00" clashes with "maths" on "2024-03-05".
std::optional<DemoResponse> DemoRules::duplicate(const QString& collection, const JsonObject& row, qint64 self) const {
    for (const DemoSchema::UniqueKey& u : DemoSchema::uniqueKeys()) {
        if (collection != QLatin1String(u.collection)) continue;
        QStringList mine;
        for (const QString& f : u.fields) mine << keyValue(m_store, collection, row, f);
        // A key left empty is none to compare ("" is no matricule).
        if (u.fields.size() == 1 && mine.front() == QLatin1String("\x01")) continue;
        const QSet<qint64> owners = u.perSchool ? DemoSchema::ownersOf(m_store, collection, row) : QSet<qint64>();
        const bool taken = m_store.count(collection, [&](const JsonObject& other) {
            if (DemoJson::id(other) == self) return false;
            for (qsizetype i = 0; i < u.fields.size(); ++i)
                if (keyValue(m_store, collection, other, u.fields[i]) != mine[i]) return false;
            // A key unique per school clashes only where the owners overlap: {1, 2} meets {2, 3}
            // but not {3}. A row with no owner is treated as belonging to all schools, so it
            // clashes with any.
            if (!u.perSchool) return true;
            const QSet<qint64> theirs = DemoSchema::ownersOf(m_store, collection, other);
            return theirs.isEmpty() || owners.isEmpty() || theirs.intersects(owners);
        }) > 0;
        if (taken) return DemoApi::invalid({{QString::fromLatin1(u.field), QString::fromUtf8(u.message)}});
    }
    return std::nullopt;
}

// Runs the collection's bounds in order and reports the first one broken. held is the row as
// stored before an edit, and null for a create, so each bound must accept null.
std::optional<DemoResponse> DemoRules::outOfBounds(const QString& collection, const JsonObject& row,
                                                   const JsonObject* held) const {
    const DemoSchema::Collection* c = DemoSchema::collection(collection);
    if (!c) return std::nullopt;
    for (const DemoSchema::Bound bound : c->bounds)
        if (const std::optional<DemoSchema::Broken> broken = bound(m_store, row, held))
            return DemoApi::invalid({{broken->key, broken->reason}});
    return std::nullopt;
}

// Keeps a flag on a single row among those sharing an owner, by lowering it on the others. It
// reads the row back from the store, so it must run after the write; a row that does not raise the
// flag changes nothing.
void DemoRules::takeFlags(const QString& collection, qint64 id) {
    for (const DemoSchema::OnlyOne& one : DemoSchema::onlyOnes()) {
        if (collection != QLatin1String(one.collection)) continue;
        const std::optional<JsonObject> row = m_store.findById(collection, id);
        if (!row || !raised(*row, one.flag)) continue;
        const QSet<qint64> owners = DemoSchema::ownersOf(m_store, collection, *row);
        for (const JsonObject& other : m_store.select(collection, [&](const JsonObject& other) {
                 if (DemoJson::id(other) == id || !raised(other, one.flag)) return false;
                 const QSet<qint64> theirs = DemoSchema::ownersOf(m_store, collection, other);
                 return theirs.isEmpty() || owners.isEmpty() || theirs.intersects(owners);
             }))
            m_store.update(collection, QString::number(DemoJson::id(other)), {{one.flag, false}});
    }
}

DemoResponse DemoRules::apply(const DemoRequest& req, const DemoRoute& route, const DemoApi::Handler& handler) {
    if (route.open || req.method.compare(QLatin1String("GET"), Qt::CaseInsensitive) == 0) return handler(req);
    const std::optional<DemoSchema::RouteTarget> target = DemoSchema::routeTarget(route.pattern);
    if (!target) return handler(req);
    const QString collection = QString::fromLatin1(target->collection->name);
    if (target->kind == Kind::other || target->kind == Kind::action) {
        // A write of its own ("/payroll/runs/calculate") or an action on one record
        // ("/loans/*/repay"): the records its body names are there.
        if (req.json)
            if (auto refused = dangling(collection, *req.json)) return *refused;
        return handler(req);
    }
    // Taken before the record is read and kept through the handler and its follow-ups. Without it,
    // two creates could both pass the duplicate check before either was stored.
    const std::lock_guard writing(m_writes);
    std::optional<JsonObject> held;
    if (target->kind == Kind::record) {
        held = m_store.find(collection, req.param(target->param));
        if (!held) return handler(req);  // the route answers what it finds
    }
    const bool deleting = req.method.compare(QLatin1String("DELETE"), Qt::CaseInsensitive) == 0;

    if (target->kind == Kind::record && deleting) {
        if (auto refused = validated(collection, *held, req, true)) return *refused;
        // Planned before the handler runs, while the record and the rows pointing at it are still
        // in place. Starting from 4, the plan reaches five levels of dependents, at depths 4, 3,
        // 2, 1 and 0.
        std::vector<Step> plan;
        // Not a field of the body: the record itself is in use.
        if (std::optional<QString> reason = blocked(collection, *held, &plan, 4)) return DemoApi::failure(422, *reason);
        DemoResponse answer = handler(req);
        if (succeeded(answer)) carryOut(plan);
        return answer;
    }
    if (req.json)
        if (auto refused = dangling(collection, *req.json)) return *refused;

    if (target->kind == Kind::record) {
        if (auto refused = validated(collection, *held, req, false)) return *refused;
        if (!req.json) return handler(req);
        // The body is laid over a copy of the stored row, so an edit that sends one field is
        // checked together with the values it leaves unchanged. The handler still receives the
        // request as sent.
        JsonObject would = *held;
        DemoApi::layOver(would, m_api.normalizeKeys(collection, *req.json));
        if (auto refused = duplicate(collection, would, DemoJson::id(*held))) return *refused;
        if (auto refused = outOfBounds(collection, would, &*held)) return *refused;
        DemoResponse answer = handler(req);
        if (succeeded(answer)) takeFlags(collection, DemoJson::id(*held));
        return answer;
    }

    // A create: a replayed one (its uuid held) is answered by its route as it was made.
    if (!req.json || req.method.compare(QLatin1String("POST"), Qt::CaseInsensitive) != 0) return handler(req);
    if (const QString uuid = req.field("uuid"); !uuid.isEmpty() && m_store.find(collection, uuid)) return handler(req);
    JsonObject would = m_api.normalizeKeys(collection, *req.json);
    // Completes the row that the checks read, so that per-school keys compare against the right
    // school. A school given in the body wins, even a null one, as only the key's absence counts.
    if (!would.contains("degree_school_id") && req.degreeSchool)
        would["degree_school_id"] = DemoJson::id(*req.degreeSchool);
    if (auto refused = duplicate(collection, would, 0)) return *refused;
    if (auto refused = outOfBounds(collection, would, nullptr)) return *refused;
    // Numbers are filled in on a copy, as the request is const, and only once the checks have
    // passed. A number the caller sent is kept; a blank one is replaced.
    DemoRequest numbered = req;
    for (const DemoSchema::Sequence& s : DemoSchema::sequences())
        if (s.onCreate && collection == QLatin1String(s.collection) &&
            DemoJson::text(*numbered.json, s.field).trimmed().isEmpty())
            (*numbered.json)[s.field] = DemoJson::str(DemoSchema::nextNumber(m_store, s));
    DemoResponse answer = handler(numbered);
    // The new record's id is not known beforehand, so the record is found through the uuid in the
    // answer's data. If the answer can't be read that way, no flags are touched.
    if (succeeded(answer))
        if (const std::optional<Json> body = JsonText::parse(answer.body))
            if (const JsonObject* root = body->if_object())
                if (const JsonObject* data = DemoJson::object(*root, "data"))
                    if (const auto made = m_store.find(collection, DemoJson::text(*data, "uuid")))
                        takeFlags(collection, DemoJson::id(*made));
    return answer;
}
