/*
 * Matches a request to a route by its path segments, runs the route's handler and answers with
 * JSON built from the records of a store. Routes go into one table through on(), directly or by
 * way of list, create, show, update and remove; handle() picks one, checks the user, lets a guard
 * refuse or narrow, then runs the handler, through the rules if there are some. Reads turn the
 * path, the query and the current section into one predicate, then nest related records as
 * relate() declared them for the collection. Writes first turn the uuids and texts of foreign keys
 * into numeric ids, using the same declarations. The relations must therefore be declared before a
 * request that depends on them is handled.
 */
#include "demo_server/demo_api.h"

#include "core/utils/pagination_slice.h"

#include <QSet>

#include <boost/json.hpp>

#include <algorithm>
#include <charconv>
#include <set>

namespace DemoJson {

// Gives 0 for a missing key, a null or a text that is not a whole number, so callers read 0 as
// "names no record". The text "12" gives 12, and a double loses its fraction.
qint64 id(const JsonObject& row, const char* key) {
    const Json* v = row.if_contains(key);
    if (!v) return 0;
    if (v->is_int64()) return v->get_int64();
    if (v->is_uint64()) return qint64(v->get_uint64());
    if (v->is_double()) return qint64(v->get_double());
    if (v->is_string()) return JsonValue::toQString(v->get_string()).toLongLong();
    return 0;
}

// Missing, null, object and array values all come out as an empty text; a caller that must tell
// them apart has to look at the value itself.
QString text(const JsonObject& row, const char* key) {
    const Json* v = row.if_contains(key);
    if (!v || v->is_null()) return {};
    if (v->is_string()) return JsonValue::toQString(v->get_string());
    if (v->is_int64()) return QString::number(v->get_int64());
    if (v->is_uint64()) return QString::number(v->get_uint64());
    if (v->is_double()) return QString::number(v->get_double());
    if (v->is_bool()) return v->get_bool() ? QStringLiteral("true") : QStringLiteral("false");
    return {};
}

// The pointer leads into `row` itself and is null when the key is missing or holds something other
// than an object. It must not be used after the row is changed or destroyed.
const JsonObject* object(const JsonObject& row, const char* key) {
    const Json* v = row.if_contains(key);
    return v ? v->if_object() : nullptr;
}

double number(const JsonObject& row, const char* key) {
    const Json* v = row.if_contains(key);
    if (!v) return 0;
    if (v->is_double()) return v->get_double();
    if (v->is_int64()) return double(v->get_int64());
    if (v->is_uint64()) return double(v->get_uint64());
    if (v->is_string()) {
        // Amounts are held as decimal text ("20.00"): read in place, whatever the locale.
        const boost::json::string& text = v->get_string();
        double out = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
        if (error == std::errc() && end == text.data() + text.size()) return out;
        return JsonValue::toQString(text).toDouble();
    }
    return 0;
}

// Compares a stored value with a query's text without caring which JSON type the record uses: 5
// and "5" both match "5". A missing or null value matches nothing, not even an empty text.
bool sameText(const Json* v, const QString& text) {
    if (!v || v->is_null()) return false;
    if (v->is_string()) return JsonValue::toQString(v->get_string()) == text;
    if (v->is_int64()) return QString::number(v->get_int64()) == text;
    if (v->is_uint64()) return QString::number(v->get_uint64()) == text;
    // A query may write a boolean either way, so a stored true matches "true" and "1", and a
    // stored false matches "false" and "0".
    if (v->is_bool()) return (v->get_bool() ? QStringLiteral("true") : QStringLiteral("false")) == text ||
                             (v->get_bool() ? QStringLiteral("1") : QStringLiteral("0")) == text;
    return false;
}

Json str(const QString& text) { return JsonValue::fromQString(text); }

}  // namespace DemoJson

namespace {

// Empty parts are dropped, so "/students", "students/" and "//students" all give the one segment
// "students". Patterns and request paths both go through here, which makes them comparable.
QStringList splitPath(const QString& path) { return path.split(u'/', Qt::SkipEmptyParts); }

// Query keys that steer the answer rather than filter the rows.
bool isControlKey(const QString& key) {
    // A key absent from this set, and not starting with "with", is taken by listFilter as a
    // condition on the records. A new paging or sorting parameter must be added here, or it would
    // filter rows that hold a member of that name.
    static const QSet<QString> keys{
        QStringLiteral("page"),     QStringLiteral("per_page"), QStringLiteral("paginate"), QStringLiteral("with"),
        QStringLiteral("search"),   QStringLiteral("q"),        QStringLiteral("order"),    QStringLiteral("sort"),
        QStringLiteral("order_by"), QStringLiteral("direction"), QStringLiteral("limit"),   QStringLiteral("include"),
        QStringLiteral("sort_by"),  QStringLiteral("sort_order"), QStringLiteral("sort_direction"),
        QStringLiteral("ascending")};
    return keys.contains(key) || key.startsWith(QLatin1String("with"));
}

// Looks only at the record's own string members: numbers and nested records are not searched. Case
// is ignored but accents count, so "eleve" does not find "élève".
bool containsText(const JsonObject& row, const QString& needle) {
    for (const auto& entry : row) {
        if (entry.value().is_string() &&
            JsonValue::toQString(entry.value().get_string()).contains(needle, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Missing, unreadable, zero and negative values all give the fallback: "page=0" and "page=abc"
// both mean the default page.
int queryInt(const DemoRequest& req, const QString& key, int fallback) {
    bool ok = false;
    const int value = req.query.value(key).toInt(&ok);
    return ok && value > 0 ? value : fallback;
}

// {"success", "message", "data"} written around the data, which is serialised once and never
// copied into an envelope object (a page of records with their nested records is large).
QByteArray envelopeBytes(bool success, const QString& message, const Json* data) {
    std::string out = success ? R"({"success":true,"message":)" : R"({"success":false,"message":)";
    // The message goes through the serialiser, not straight into the string, so that its quotes
    // and control characters are escaped.
    out += JsonText::serialize(Json(JsonValue::fromQString(message)));
    // A null pointer leaves the "data" member out, as failures do; a pointer to a JSON null writes
    // "data":null, as a deletion does.
    if (data) {
        out += R"(,"data":)";
        out += JsonText::serialize(*data);
    }
    out += '}';
    return QByteArray(out.data(), qsizetype(out.size()));
}

// The order a list is asked in ("sort_by" or "order_by", with "sort_direction", "sort_order",
// "direction" or "ascending"); dates come newest first unless asked otherwise. Rows without the
// key come last; equal keys keep the store's order. Each row's key is read once.
class ListOrder {
public:
    // What is compared for one row. `number` counts only when `numeric` is set, while `text` is
    // filled for numbers too, so that a number can be compared with a row holding text under the
    // same key.
    struct Key {
        bool has = false;
        bool numeric = false;
        double number = 0;
        QString text;
    };

    // No value means no order was asked, and the rows stay as the store gives them. The first
    // parameter present decides, even when it is empty: "sort_by=" with "order_by=name" asks for
    // no order.
    static std::optional<ListOrder> of(const QMap<QString, QString>& query) {
        const QString key = query.value(QStringLiteral("sort_by"), query.value(QStringLiteral("order_by"))).trimmed();
        if (key.isEmpty()) return std::nullopt;
        QString direction = query.value(QStringLiteral("sort_direction"),
                                        query.value(QStringLiteral("sort_order"), query.value(QStringLiteral("direction"))))
                                .trimmed()
                                .toLower();
        // "ascending" is read only when no direction was given. Just the exact value "false" means
        // descending; an empty value means ascending.
        if (direction.isEmpty() && query.contains(QStringLiteral("ascending")))
            direction = query.value(QStringLiteral("ascending")) == QLatin1String("false") ? QStringLiteral("desc") : QStringLiteral("asc");
        const bool dateKey = key.endsWith(QLatin1String("_at")) || key.endsWith(QLatin1String("date"));
        ListOrder order;
        order.m_key = key.toStdString();
        // Without a direction, "created_at" comes out descending and "amount" ascending. With one,
        // "desc" alone is descending and any other word is ascending, for dates as well.
        order.m_descending = direction.isEmpty() ? dateKey : direction == QLatin1String("desc");
        return order;
    }

    Key keyOf(const JsonObject& row) const {
        Key key;
        const Json* v = row.if_contains(m_key);
        // A null counts as a missing key, so the row goes to the end with those that lack it.
        if (!v || v->is_null()) return key;
        key.has = true;
        key.numeric = v->is_number();
        if (key.numeric) key.number = v->to_number<double>();
        key.text = v->is_string() ? JsonValue::toQString(v->get_string()) : JsonText::toString(*v);
        return key;
    }

    // Says whether x goes strictly before y, which is what std::stable_sort requires: two equal
    // keys answer false both ways, and so do two missing ones.
    bool before(const Key& x, const Key& y) const {
        if (x.has != y.has) return x.has;  // missing keys last, either way
        if (!x.has) return false;
        // Two numbers compare by value, so 9 comes before 10; as texts "10" would come first. As
        // soon as one side is not a number, both are compared as text without regard to case.
        const int c = x.numeric && y.numeric ? (x.number < y.number ? -1 : (x.number > y.number ? 1 : 0))
                                             : QString::compare(x.text, y.text, Qt::CaseInsensitive);
        return m_descending ? c > 0 : c < 0;
    }

    // The positions of `keys` in their order.
    std::vector<size_t> order(const std::vector<Key>& keys) const {
        std::vector<size_t> out(keys.size());
        for (size_t i = 0; i < out.size(); ++i) out[i] = i;
        // Positions are sorted rather than rows, so the keys stay where they are and the caller
        // moves each row once. Ascending keys 30, 10, 20 give the positions 1, 2, 0.
        std::stable_sort(out.begin(), out.end(), [&](size_t a, size_t b) { return before(keys[a], keys[b]); });
        return out;
    }

private:
    std::string m_key;
    bool m_descending = false;
};

void sortAsAsked(std::vector<JsonObject>& rows, const QMap<QString, QString>& query) {
    const std::optional<ListOrder> order = ListOrder::of(query);
    if (!order) return;
    std::vector<ListOrder::Key> keys;
    keys.reserve(rows.size());
    // Every key is read before the first row is moved: a row already moved away would have no key
    // left to read.
    for (const JsonObject& row : rows) keys.push_back(order->keyOf(row));
    std::vector<JsonObject> sorted;
    sorted.reserve(rows.size());
    // Each position occurs once in the order, so no row is moved from twice.
    for (const size_t i : order->order(keys)) sorted.push_back(std::move(rows[i]));
    rows = std::move(sorted);
}

}  // namespace

QString DemoRequest::field(const char* key) const {
    // The JSON body is asked first, then the text parts of a form. A member that is null in the
    // body falls through to the parts, and the result is trimmed, so a value made of blanks counts
    // as empty in missing().
    if (json) {
        if (const Json* v = json->if_contains(key); v && !v->is_null()) {
            JsonObject one;
            one[key] = *v;
            return DemoJson::text(one, key).trimmed();
        }
    }
    // A part that carries a file name is an uploaded file, not a field, and is passed over.
    for (const DemoFilePart& part : files)
        if (part.name == QLatin1String(key) && part.filename.isEmpty()) return QString::fromUtf8(part.content).trimmed();
    return {};
}

DemoApi::DemoApi(DemoStore& store) : m_store(store) {}

// A "*" in the pattern stands for exactly one segment, whose text reaches the handler in `params`,
// from left to right. `open` lets the route answer without a user.
void DemoApi::on(const char* method, const QString& pattern, Handler handler, bool open) {
    m_routes.push_back({QString::fromLatin1(method), splitPath(pattern), std::move(handler), open});
}

DemoResponse DemoApi::handle(DemoRequest request) {
    const QStringList segments = splitPath(request.path);
    // The most literal route wins ("/students/me" before "/students/*"), then the later one.
    const Route* best = nullptr;
    int bestLiterals = -1;
    QStringList bestParams;
    // Set when the path matches whatever the method, which separates the 405 answer (known path,
    // other method) from the 404 (no such path).
    bool pathKnown = false;
    for (const Route& route : m_routes) {
        if (route.segments.size() != segments.size()) continue;
        QStringList params;
        int literals = 0;
        bool match = true;
        for (qsizetype i = 0; i < segments.size() && match; ++i) {
            if (route.segments[i] == QLatin1String("*")) params << segments[i];
            else if (route.segments[i] == segments[i]) ++literals;
            else match = false;
        }
        if (!match) continue;
        pathKnown = true;
        if (route.method.compare(request.method, Qt::CaseInsensitive) != 0) continue;
        if (literals >= bestLiterals) {  // a later route wins a tie
            best = &route;
            bestLiterals = literals;
            bestParams = params;
        }
    }
    if (!best) {
        if (pathKnown) return failure(405, QStringLiteral("Méthode non autorisée sur cette route"));
        return failure(404, QStringLiteral("Route introuvable : ") + request.method + u' ' + request.path);
    }
    // Checked once the route is known, since the route says whether it is open. An unknown path
    // therefore answers 404 even without a user.
    if (!best->open && !request.user) return failure(401, QStringLiteral("Non authentifié."));
    request.params = bestParams;
    DemoVerdict verdict;
    const DemoRoute route{best->method, u'/' + best->segments.join(u'/'), best->open};
    // The guard is asked only when there is a user, and then on open routes too. A refusal returns
    // before the handler runs, so a refused write never reaches it.
    if (m_guard && request.user) {
        verdict = m_guard(request, route);
        if (verdict.refusal) return *verdict.refusal;
    }
    // The rules receive the handler itself, not its answer, so they can act before it runs and on
    // what it returns.
    DemoResponse answer = m_rules ? m_rules(request, route, best->handler) : best->handler(request);
    // The row filter works on the finished answer, so no handler has to know about it, custom ones
    // included.
    if (verdict.keep) narrow(answer, verdict.keep);
    return answer;
}

// Drops from a list answer the rows the user may not see: the envelope's "data" list, or the
// rows of the page it holds. Other answers go as they are.
void DemoApi::narrow(DemoResponse& answer, const std::function<bool(const JsonObject&)>& keep) {
    if (answer.status < 200 || answer.status >= 300 || answer.contentType != "application/json") return;
    // The handler has already serialised its answer, so the body is parsed again here. An
    // unreadable body, or one without a "data" member, is left byte for byte as it was.
    std::optional<Json> body = JsonText::parse(answer.body);
    JsonObject* root = body ? body->if_object() : nullptr;
    Json* data = root ? root->if_contains("data") : nullptr;
    if (!data) return;
    // `rows` points into the parsed body: replacing the array behind it changes the body that is
    // written back. A single record, whose "data" is an object without a list under "data", passes
    // through unchanged.
    JsonArray* rows = data->if_array();
    if (!rows)
        if (JsonObject* page = data->if_object())
            if (Json* inner = page->if_contains("data")) rows = inner->if_array();
    if (!rows) return;
    // The rows kept stay in their order; an element that is not an object is dropped, as there is
    // no record to show to `keep`.
    JsonArray kept;
    for (Json& row : *rows)
        if (const JsonObject* o = row.if_object(); o && keep(*o)) kept.push_back(std::move(row));
    *rows = std::move(kept);
    answer.body = JsonText::toBytes(*body);
}

// The patterns are put together again with one leading slash, in the order of registration; a
// pattern registered for two methods appears twice.
std::vector<DemoRoute> DemoApi::routes() const {
    std::vector<DemoRoute> out;
    out.reserve(m_routes.size());
    for (const Route& route : m_routes) out.push_back({route.method, u'/' + route.segments.join(u'/'), route.open});
    return out;
}

// ---------------------------------------------------------------------------------------------

void DemoApi::relate(const QString& collection, std::vector<DemoRelation> relations) {
    // Replaces what was declared for the collection before, so one call must carry all of its
    // relations.
    m_relations[collection] = std::move(relations);
}

// Works on a copy, so nesting never reaches the caller's row. The `true` marks the record as the
// one shown, which is what has its addresses completed.
JsonObject DemoApi::present(const QString& collection, const JsonObject& row, int depth) const {
    return nest(collection, JsonObject(row), depth, true);
}

// `only` limits the relations of this record, not those of the records nested in it. The same
// `shown` passed for several rows lets them share the related records they have in common.
JsonObject DemoApi::present(const QString& collection, const JsonObject& row, int depth, const QSet<QString>* only,
                            ShownRecords* shown) const {
    return nest(collection, JsonObject(row), depth, true, only, shown);
}

std::optional<QSet<QString>> DemoApi::askedRelations(const DemoRequest& req) {
    const auto with = req.query.constFind(QStringLiteral("with"));
    // No "with" at all gives no value, while an empty "with=" gives an empty set: "nothing was
    // said" stays distinct from "no relation is wanted".
    if (with == req.query.cend()) return std::nullopt;
    // "classInstallment" is the record's "class_installment"
    const auto snake = [](const QString& name) {
        QString out;
        for (qsizetype i = 0; i < name.size(); ++i) {
            const QChar c = name.at(i);
            // An underscore goes in only where a capital follows something other than a capital or
            // an underscore: "classInstallment" becomes "class_installment" and "schoolID" becomes
            // "school_id".
            if (c.isUpper() && i > 0 && !name.at(i - 1).isUpper() && name.at(i - 1) != u'_') out += u'_';
            out += c.toLower();
        }
        return out;
    };
    QSet<QString> asked;
    for (const QString& path : with->split(u',', Qt::SkipEmptyParts)) {
        QString prefix;
        for (const QString& part : path.trimmed().split(u'.', Qt::SkipEmptyParts)) {
            // Each step of a dotted path is recorded, not just its end: "student.schoolYear" gives
            // "student" and "student.school_year", so the parent is known to be asked too.
            prefix += (prefix.isEmpty() ? QString() : QStringLiteral(".")) + snake(part.trimmed());
            asked.insert(prefix);
        }
    }
    return asked;
}

// The related records are nested into `out` itself, each read from the store once and moved in.
JsonObject DemoApi::nest(const QString& collection, JsonObject out, int depth, bool shown, const QSet<QString>* only,
                         ShownRecords* memo) const {
    // Each level of nesting takes one from the depth, which is what ends the recursion when two
    // collections refer to each other. At depth 1 the related records are added without relations
    // of their own.
    if (depth <= 0) return out;
    // The addresses kept inside a school or a section name their places by id only; they are
    // shown with the record itself, not with a record nested in another (a class's section).
    if (shown)
        if (JsonArray* addresses = out.contains("addresses") ? out["addresses"].if_array() : nullptr)
            for (Json& a : *addresses)
                if (JsonObject* address = a.if_object()) nestPlace(*address);
    const auto it = m_relations.constFind(collection);
    if (it == m_relations.cend()) return out;
    for (const DemoRelation& rel : *it) {
        if (only && !only->contains(QLatin1String(rel.nested))) continue;
        if (rel.many) {
            // For a "many" relation the key sits on the other side: the children are the target's
            // records whose `rel.key` holds this record's id.
            const qint64 own = DemoJson::id(out);
            const QString target = QString::fromLatin1(rel.collection);
            std::vector<JsonObject> children = m_store.select(target, [&](const JsonObject& r) { return DemoJson::id(r, rel.key) == own; });
            JsonArray list;
            list.reserve(children.size());
            for (JsonObject& child : children) list.push_back(nest(target, std::move(child), depth - 1, false, nullptr, memo));
            out[rel.nested] = std::move(list);
            // The count goes beside the list, so a list nested as "students" comes with
            // "students_count".
            out[std::string(rel.nested) + "_count"] = children.size();
            continue;
        }
        // Here the record itself holds the list of ids. The nested list follows their order, and a
        // missing or non-array member gives an empty list.
        if (rel.idList) {
            const QString target = QString::fromLatin1(rel.collection);
            JsonArray list;
            if (const auto* ids = out.if_contains(rel.key); ids && ids->is_array())
                for (const Json& id : ids->as_array()) {
                    // A number, or its text, or the uuid the app sends back when it saves the list.
                    const QString key = id.is_string() ? JsonValue::toQString(id.get_string())
                                        : id.is_int64() ? QString::number(id.get_int64())
                                                        : QString();
                    // An id that finds no record is left out, so the nested list may be shorter
                    // than the list of ids.
                    if (std::optional<JsonObject> related = m_store.find(target, key))
                        list.push_back(nest(target, std::move(*related), depth - 1, false, nullptr, memo));
                }
            out[rel.nested] = std::move(list);
            continue;
        }
        const qint64 id = DemoJson::id(out, rel.key);
        if (id <= 0) {
            // Without an id, an object already embedded under that name is kept; null is written
            // only where the member is missing, so the name is present either way.
            if (!out.contains(rel.nested)) out[rel.nested] = nullptr;
            continue;
        }
        const QString target = QString::fromLatin1(rel.collection);
        std::optional<JsonObject> related;
        // The remaining depth is part of the key, because the same record nested with one level
        // left holds less than with two. Id 4 of "cities" at depth 2 is kept as "cities:4:1".
        const QString memoKey = memo ? target + u':' + QString::number(id) + u':' + QString::number(depth - 1) : QString();
        // A record is kept once it is seen a second time: most are nested once per answer.
        std::optional<JsonObject>* kept = nullptr;
        // The first meeting only leaves an empty mark, the second reads the store and fills it,
        // and the later ones copy from it.
        if (memo) {
            const auto hit = memo->find(memoKey);
            if (hit == memo->end()) memo->insert(memoKey, std::nullopt);
            else kept = &*hit;
        }
        if (kept && *kept) {
            related = **kept;
        } else if ((related = m_store.findById(target, id))) {
            *related = nest(target, std::move(*related), depth - 1, false, nullptr, memo);
            if (kept) *kept = *related;
        }
        // An id whose record is gone gives null rather than a missing member.
        if (!related) {
            out[rel.nested] = nullptr;
            continue;
        }
        // "regime_id" beside "regime_uuid", as the records are written by the app
        const std::string key(rel.key);
        // Turns "regime_id" into "regime_uuid"; the length test leaves out a key that is just
        // "_id". A uuid already in the record is kept, and the copy must come before `related` is
        // moved away below.
        if (key.size() > 3 && key.ends_with("_id")) {
            const std::string uuidKey = key.substr(0, key.size() - 3) + "_uuid";
            if (!out.contains(uuidKey) || out[uuidKey].is_null())
                if (const Json* uuid = related->if_contains("uuid")) out[uuidKey] = *uuid;
        }
        out[rel.nested] = std::move(*related);
    }
    return out;
}

void DemoApi::nestPlace(JsonObject& address) const {
    static const std::pair<const char*, const char*> places[] = {
        {"city_id", "city"}, {"province_id", "province"}, {"country_id", "country"}};
    for (const auto& [key, nested] : places) {
        // A place already embedded as an object stays as it is. The contains test comes first
        // because address[nested] would insert a null member when there is none.
        if (address.contains(nested) && address[nested].is_object()) continue;
        const qint64 id = DemoJson::id(address, key);
        const QString collection = QString::fromLatin1(nested) == QLatin1String("city")       ? QStringLiteral("cities")
                                   : QString::fromLatin1(nested) == QLatin1String("province") ? QStringLiteral("provinces")
                                                                                               : QStringLiteral("countries");
        if (std::optional<JsonObject> place = id > 0 ? m_store.findById(collection, id) : std::nullopt)
            address[nested] = std::move(*place);
    }
}

// The order of the rows is kept. Each one is presented by itself, so a record related to several
// of them is read again for each.
JsonArray DemoApi::presentAll(const QString& collection, const std::vector<JsonObject>& rows, int depth) const {
    JsonArray out;
    out.reserve(rows.size());
    for (const JsonObject& row : rows) out.push_back(present(collection, row, depth));
    return out;
}

QString DemoApi::targetOf(const QString& collection, const QString& key) const {
    // A declared relation wins over the rule on names. "many" relations are skipped because their
    // key belongs to the records of the other collection.
    for (const DemoRelation& rel : m_relations.value(collection)) {
        if (!rel.many && key == QLatin1String(rel.key)) return QString::fromLatin1(rel.collection);
    }
    // Without a declared relation, "school_year_id" names a record of "school_years".
    if (key.endsWith(QLatin1String("_id"))) return key.chopped(3) + u's';
    return {};
}

// Works in two passes: the "_id" members holding text are converted in place, then the "_uuid"
// members are resolved. A body with both "regime_id" and "regime_uuid" therefore ends with the id
// of the uuid's record.
JsonObject DemoApi::normalizeKeys(const QString& collection, JsonObject row) const {
    std::vector<std::string> byUuid;
    for (auto& entry : row) {
        const QString key = QString::fromUtf8(entry.key().data(), qsizetype(entry.key().size()));
        if (key.endsWith(QLatin1String("_uuid")) && key != QLatin1String("uuid")) {
            // Only noted for now: resolving it adds and erases members, which must not happen
            // while the row is being walked.
            byUuid.push_back(std::string(entry.key()));
            continue;
        }
        if (!key.endsWith(QLatin1String("_id")) || !entry.value().is_string()) continue;
        const QString text = JsonValue::toQString(entry.value().get_string()).trimmed();
        if (text.isEmpty()) continue;
        const QString target = targetOf(collection, key);
        // Assigning to an existing member adds nothing, so it can be done during the walk. A text
        // that finds no record stays as it came.
        if (const qint64 id = target.isEmpty() ? 0 : idOf(target, text)) entry.value() = id;
    }
    // "regime_uuid": the record it names becomes "regime_id"; null clears it. The uuid itself is
    // not kept: it is answered from the related record.
    for (const std::string& uuidKey : byUuid) {
        // Cuts the five characters of "_uuid": "regime_uuid" becomes "regime", then "regime_id".
        const std::string idKey = uuidKey.substr(0, uuidKey.size() - 5) + "_id";
        const QString target = targetOf(collection, QString::fromStdString(idKey));
        if (target.isEmpty()) continue;
        // A reference into the row, no longer valid once row[idKey] inserts or the key is erased.
        // The id is therefore looked up first, and `value` is not read after that.
        const Json& value = row.at(uuidKey);
        if (value.is_null()) {
            row[idKey] = nullptr;
            row.erase(uuidKey);
        } else if (value.is_string()) {
            // A uuid that finds no record changes nothing: the uuid stays in the row and the id is
            // not touched.
            if (const qint64 id = idOf(target, JsonValue::toQString(value.get_string()).trimmed())) {
                row[idKey] = id;
                row.erase(uuidKey);
            }
        }
    }
    return row;
}

// Answers 0 when no record is found, which the callers test as "leave the value alone".
qint64 DemoApi::idOf(const QString& collection, const QString& key) const {
    const auto row = m_store.find(collection, key);
    return row ? DemoJson::id(*row) : 0;
}

qint64 DemoApi::degreeSchoolId(const DemoRequest& req) {
    return req.degreeSchool ? DemoJson::id(*req.degreeSchool) : 0;
}

DemoStore::Predicate DemoApi::listFilter(const QString& collection, const DemoRequest& req,
                                         const ListOptions& options) const {
    // Conditions come from the route's fixed ones, then the path, then the query, and all of them
    // must hold: a query can narrow what the route fixed but not replace it.
    QList<QPair<QString, QString>> conditions;
    for (auto it = options.where.cbegin(); it != options.where.cend(); ++it) conditions.append({it.key(), it.value()});
    // The first path key takes the first "*" of the path, and so on; the loop stops at the shorter
    // of the two lists.
    for (qsizetype i = 0; i < options.pathKeys.size() && i < req.params.size(); ++i)
        conditions.append({options.pathKeys[i], req.params[i]});
    for (auto it = req.query.cbegin(); it != req.query.cend(); ++it) {
        // An empty value does not filter, so "status=" gives the same rows as no status at all.
        if (!isControlKey(it.key()) && !it.value().isEmpty()) conditions.append({it.key(), it.value()});
    }
    // A foreign key given as a uuid is the id of the record that uuid names.
    for (auto& [key, value] : conditions) {
        bool numeric = false;
        value.toLongLong(&numeric);
        // A whole number is taken as an id already. Other texts are looked up only when the key
        // names a collection, so "status=approved" is normally left as it is.
        if (numeric) continue;
        const QString target = targetOf(collection, key);
        if (const qint64 id = target.isEmpty() ? 0 : idOf(target, value)) value = QString::number(id);
    }
    // The section a request works in narrows its lists, unless the path or the query names the
    // section itself (the set-up checks read every section of the school from one of them).
    bool sectionNamed = false;
    for (const auto& [key, value] : conditions) sectionNamed = sectionNamed || key == QLatin1String("degree_school_id");
    const qint64 scope = sectionNamed ? 0 : degreeSchoolId(req);
    const QString search = req.query.value(QStringLiteral("search"), req.query.value(QStringLiteral("q"))).trimmed();
    // Captures copies, not the request, so the predicate stays usable after the request is gone.
    // An empty search accepts every row that met the conditions.
    return [conditions, scope, search](const JsonObject& row) {
        for (const auto& [key, value] : conditions) {
            const std::string k = key.toStdString();
            const Json* v = row.if_contains(k);
            if (!v) continue;  // a filter on a key the records do not hold does not apply
            if (const JsonObject* nested = v->if_object()) {
                // "role=teacher" on an embedded {"name": "teacher", …}
                if (!DemoJson::sameText(nested->if_contains("name"), value) && !DemoJson::sameText(nested->if_contains("id"), value) &&
                    !DemoJson::sameText(nested->if_contains("uuid"), value))
                    return false;
                continue;
            }
            if (!DemoJson::sameText(v, value)) return false;
        }
        if (scope > 0) {
            // Only a row that names another section is left out; one without a section, or with a
            // null one, belongs to every section's list.
            if (const Json* v = row.if_contains("degree_school_id"); v && !v->is_null() &&
                                                                    !DemoJson::sameText(v, QString::number(scope)))
                return false;
        }
        return search.isEmpty() || containsText(row, search);
    };
}

std::vector<JsonObject> DemoApi::filtered(const QString& collection, const DemoRequest& req,
                                          const ListOptions& options) const {
    return m_store.select(collection, listFilter(collection, req, options));
}

bool DemoApi::paged(const DemoRequest& req, const ListOptions& options) {
    using Paging = ListOptions::Paging;
    bool paged = options.paging == Paging::Always;
    if (options.paging == Paging::OnRequest)
        paged = req.query.contains(QStringLiteral("page")) || req.query.contains(QStringLiteral("per_page"));
    // "paginate=false" wins over the list's own setting, so a caller can ask for all the rows even
    // where paging is the rule.
    return paged && req.query.value(QStringLiteral("paginate")) != QLatin1String("false");
}

PaginationMeta DemoApi::pageOf(int total, const DemoRequest& req, const ListOptions& options) {
    // The page size is capped at 1000: "per_page=5000" gives pages of 1000. A size of zero or less
    // gives the list's default.
    return PaginationSlice::forPage(total, queryInt(req, QStringLiteral("page"), 1),
                                    std::min(queryInt(req, QStringLiteral("per_page"), options.defaultPerPage), 1000));
}

JsonArray DemoApi::answerRows(const QString& collection, const std::vector<JsonObject>& rows, const Shape& shape) const {
    // A shape replaces the usual presentation altogether: related records are nested only if the
    // shape does it.
    if (!shape) return presentAll(collection, rows);
    JsonArray out;
    out.reserve(rows.size());
    for (const JsonObject& row : rows) out.push_back(shape(row));
    return out;
}

DemoResponse DemoApi::pageAnswer(const QString& collection, const std::vector<JsonObject>& rows, const PaginationMeta& meta,
                                 const Shape& shape) const {
    // The page's figures and its rows share one object, so the rows end up under "data" inside the
    // envelope's own "data". narrow() knows this form as well as the plain list.
    JsonObject paginator = meta.toJson();
    paginator["data"] = answerRows(collection, rows, shape);
    return ok(Json(std::move(paginator)), QStringLiteral("Liste récupérée avec succès"));
}

DemoResponse DemoApi::listAnswer(const QString& collection, std::vector<JsonObject> rows, const DemoRequest& req,
                                 const ListOptions& options, const Shape& shape) const {
    // The order is applied before the page is cut, so the pages follow one another over the whole
    // list.
    sortAsAsked(rows, req.query);
    if (!paged(req, options)) return ok(answerRows(collection, rows, shape), QStringLiteral("Liste récupérée avec succès"));
    const PaginationMeta meta = pageOf(int(rows.size()), req, options);
    std::vector<JsonObject> pageRows;
    const int first = PaginationSlice::firstIndex(meta);
    // The rows belong to this call, being passed by value, so those of the page can be moved out.
    for (int i = first; i < first + PaginationSlice::rowCount(meta); ++i) pageRows.push_back(std::move(rows[size_t(i)]));
    return pageAnswer(collection, pageRows, meta, shape);
}

DemoResponse DemoApi::listAnswerFromStore(const QString& collection, const DemoRequest& req, const ListOptions& options,
                                          const Shape& shape) const {
    const DemoStore::Predicate keep = listFilter(collection, req, options);
    // Without paging, every row is copied anyway, so the simpler path sorts and answers them all.
    if (!paged(req, options)) return listAnswer(collection, m_store.select(collection, keep), req, options, shape);
    // A page copies its own rows out of the store only: the others are counted, and ordered by
    // the key asked, where they are.
    const std::optional<ListOrder> order = ListOrder::of(req.query);
    std::vector<qint64> ids;
    std::vector<ListOrder::Key> keys;
    // count() serves here as a walk over the records: its result is dropped and the lambda answers
    // false each time. `ids` and `keys` grow together, so one position stands for the same row in
    // both.
    m_store.count(collection, [&](const JsonObject& row) {
        if (!keep(row)) return false;
        ids.push_back(DemoJson::id(row));
        if (order) keys.push_back(order->keyOf(row));
        return false;
    });
    std::vector<size_t> positions;
    if (order) {
        positions = order->order(keys);
    } else {
        positions.resize(ids.size());
        for (size_t i = 0; i < positions.size(); ++i) positions[i] = i;
    }
    const PaginationMeta meta = pageOf(int(ids.size()), req, options);
    std::vector<JsonObject> pageRows;
    const int first = PaginationSlice::firstIndex(meta);
    // Only now are records copied out, one for each row of the page. An id that no longer finds a
    // record is skipped.
    for (int i = first; i < first + PaginationSlice::rowCount(meta); ++i)
        if (std::optional<JsonObject> row = m_store.findById(collection, ids[positions[size_t(i)]])) pageRows.push_back(std::move(*row));
    return pageAnswer(collection, pageRows, meta, shape);
}

void DemoApi::list(const QString& path, const QString& collection, ListOptions options, bool open) {
    // The handler keeps its own copies of the collection and the options, but it also holds
    // `this`: the object must stay at the same address for as long as its routes are used.
    on(
        "GET", path,
        [this, collection, options](const DemoRequest& req) {
            return listAnswerFromStore(collection, req, options);
        },
        open);
}

void DemoApi::show(const QString& path, const QString& collection) {
    on("GET", path, [this, collection](const DemoRequest& req) {
        const auto row = m_store.find(collection, req.params.value(req.params.size() - 1));
        if (!row) return notFound();
        return ok(present(collection, *row), QStringLiteral("Enregistrement récupéré avec succès"));
    });
}

void DemoApi::create(const QString& path, const QString& collection, WriteOptions options) {
    on("POST", path, [this, collection, options](const DemoRequest& req) {
        if (!req.json) return invalid({{QStringLiteral("body"), QStringLiteral("Le corps de la requête doit être un objet JSON.")}});
        // Everything is checked before the store is touched, so a refused creation leaves no
        // record behind.
        if (auto refused = missing(req, options.required)) return *refused;
        JsonObject row = normalizeKeys(collection, *req.json);
        // The section of the request fills in only when the body does not mention one; a null sent
        // on purpose is kept.
        if (options.scopeToDegreeSchool && !row.contains("degree_school_id") && req.degreeSchool)
            row["degree_school_id"] = DemoJson::id(*req.degreeSchool);
        const DemoStore::Inserted put = m_store.insert(collection, std::move(row));
        return created(present(collection, put.record));
    });
}

namespace {

bool isNamePart(std::string_view key) { return key == "last_name" || key == "first_name" || key == "middle_name"; }

// "Nom Post-nom Prénom", as the people's records are written.
void rebuildFullName(JsonObject& person) {
    // A full name is rebuilt, never introduced: a record without one stays without.
    if (!person.contains("full_name")) return;
    // simplified() closes the gap left by an empty part: with no middle name, the two spaces
    // between the others become one.
    person["full_name"] = DemoJson::str((DemoJson::text(person, "last_name") + u' ' + DemoJson::text(person, "middle_name") +
                                         u' ' + DemoJson::text(person, "first_name"))
                                            .simplified());
}

}  // namespace

// Writes each change on the record, and on the objects embedded in it that already hold the same
// member: a new "phone" also reaches an embedded person that has a "phone". Without this, the
// copies in the record would go on showing the old value.
void DemoApi::layOver(JsonObject& row, const JsonObject& changes) {
    bool namesChanged = false;
    std::set<std::string> nestedChanged;
    for (const auto& entry : changes) {
        const std::string_view key = entry.key();
        if (key == "id" || key == "uuid") continue;  // the identity stays the server's
        row[key] = entry.value();
        namesChanged = namesChanged || isNamePart(key);
        // What identifies a record or dates it is its own, never a nested record's.
        if (key.ends_with("_id") || key.ends_with("_at")) continue;
        for (auto& member : row) {
            // An embedded object that is itself among the changes was sent whole, so the outer
            // members are not written over it.
            if (member.key() == key || changes.contains(member.key())) continue;
            JsonObject* nested = member.value().if_object();
            if (!nested || !nested->contains(key)) continue;
            (*nested)[key] = entry.value();
            if (isNamePart(key)) nestedChanged.insert(std::string(member.key()));
        }
    }
    // The full names wait until every change is in; rebuilt earlier, they could mix new parts with
    // old ones. A "full_name" sent along with one of its parts is therefore replaced by the one
    // made from the parts.
    if (namesChanged) rebuildFullName(row);
    for (const std::string& key : nestedChanged)
        if (JsonObject* nested = row[key].if_object()) rebuildFullName(*nested);
}

std::optional<JsonObject> DemoApi::updateRecord(const QString& collection, const QString& key, const JsonObject& body) {
    // The foreign keys are resolved before modify() is called, so the callback only writes on the
    // record and does not read the store.
    const JsonObject changes = normalizeKeys(collection, body);
    return m_store.modify(collection, key, [&changes](JsonObject& row) { layOver(row, changes); });
}

void DemoApi::update(const QString& path, const QString& collection) {
    const Handler handler = [this, collection](const DemoRequest& req) {
        if (!req.json) return invalid({{QStringLiteral("body"), QStringLiteral("Le corps de la requête doit être un objet JSON.")}});
        const auto row = updateRecord(collection, req.params.value(req.params.size() - 1), *req.json);
        // No record under that key means nothing was changed, and the answer is a 404.
        if (!row) return notFound();
        return ok(present(collection, *row), QStringLiteral("Enregistrement mis à jour avec succès"));
    };
    // Both methods lay the body over the record: a PUT keeps the members it does not mention,
    // exactly as a PATCH does.
    on("PUT", path, handler);
    on("PATCH", path, handler);
}

void DemoApi::remove(const QString& path, const QString& collection) {
    on("DELETE", path, [this, collection](const DemoRequest& req) {
        if (!m_store.remove(collection, req.params.value(req.params.size() - 1))) return notFound();
        return ok(Json(nullptr), QStringLiteral("Enregistrement supprimé avec succès"));
    });
}

void DemoApi::resource(const QString& path, const QString& collection, ListOptions listOptions, WriteOptions write) {
    // The item's "*" is added last, which is where show, update and remove look for the key, even
    // when `path` has a "*" of its own.
    const QString item = path + QStringLiteral("/*");
    list(path, collection, listOptions);
    create(path, collection, write);
    show(item, collection);
    update(item, collection);
    remove(item, collection);
}

// ---------------------------------------------------------------------------------------------

DemoResponse DemoApi::ok(const Json& data, const QString& message, int status) {
    DemoResponse r;
    r.status = status;
    r.body = envelopeBytes(true, message, &data);
    return r;
}

DemoResponse DemoApi::created(const Json& data, const QString& message) { return ok(data, message, 201); }

DemoResponse DemoApi::failure(int status, const QString& message) {
    DemoResponse r;
    r.status = status;
    r.body = envelopeBytes(false, message, nullptr);
    return r;
}

DemoResponse DemoApi::notFound(const QString& message) { return failure(404, message); }

DemoResponse DemoApi::invalid(const QMap<QString, QString>& errors) {
    JsonObject fields;
    for (auto it = errors.cbegin(); it != errors.cend(); ++it) {
        // Each field holds a list of texts, even though there is one text for each field here.
        JsonArray texts;
        texts.push_back(JsonValue::fromQString(it.value()));
        fields[it.key().toStdString()] = texts;
    }
    JsonObject out;
    out["success"] = false;
    // The map is ordered by key, so the message is that of the first field in alphabetical order:
    // with "name" and "amount" both missing, it speaks of "amount".
    out["message"] = JsonValue::fromQString(errors.isEmpty() ? QStringLiteral("Les données fournies sont invalides.")
                                                             : errors.first());
    out["errors"] = fields;
    DemoResponse r;
    r.status = 422;
    r.body = JsonText::toBytes(out);
    return r;
}

DemoResponse DemoApi::pdf(const QByteArray& bytes, const QString& fileName) {
    DemoResponse r;
    // The bytes go out without the JSON envelope, and the content type set below is what makes
    // narrow() leave them alone.
    r.body = bytes;
    r.contentType = "application/pdf";
    r.headers.insert("Content-Disposition", "inline; filename=\"" + fileName.toUtf8() + '"');
    return r;
}

// No value means that nothing is missing. All the empty fields are gathered first, so one answer
// names them all.
std::optional<DemoResponse> DemoApi::missing(const DemoRequest& req, const QList<QPair<QString, QString>>& required) {
    QMap<QString, QString> errors;
    for (const auto& [key, label] : required) {
        // field() answers text, so a 0 or a false counts as given ("0", "false"). A blank text
        // counts as missing, and so does an object or an array, which has no text.
        if (req.field(key.toUtf8().constData()).isEmpty())
            errors.insert(key, QStringLiteral("Le champ %1 est obligatoire.").arg(label));
    }
    if (errors.isEmpty()) return std::nullopt;
    return invalid(errors);
}
