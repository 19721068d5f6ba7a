/*
 * Checks that what a client writes to a back end can be read back from it. The relay forwards each
 * call to a local server and logs the request body beside the answer, so that a test can pick out
 * the exchange it wants. faults() then takes a written body and a later read, looks up each
 * written list of records and each field in the read, and returns one French sentence per
 * difference. DemoIdentity supports that comparison by turning a uuid into the numeric id held in
 * an SQLite file, so either form of a link can match. The log is shared between the relay's server
 * threads and the caller, under m_lock.
 */
#include "support/round_trip.h"

#include <httplib.h>
#include <sqlite3.h>

#include <boost/json.hpp>

#include <QDateTime>
#include <QRegularExpression>

#include <cmath>
#include <optional>
#include <vector>
#include <thread>

// --- the relay ---------------------------------------------------------------------------------

struct WireRelay::Server {
    httplib::Server http;
    std::thread thread;
    int port = 0;
};

// The handler and the listening thread both capture this, so the relay must stay at one address
// for as long as the thread runs. The same catch-all handler serves every verb registered here.
WireRelay::WireRelay(int demoPort) : m_demoPort(demoPort), m_http(std::make_unique<Server>()) {
    const auto handler = [this](const httplib::Request& req, httplib::Response& res) { relay(req, res); };
    for (const char* method : {"GET", "POST", "PUT", "PATCH", "DELETE"}) {
        const std::string m(method);
        if (m == "GET") m_http->http.Get(".*", handler);
        else if (m == "POST") m_http->http.Post(".*", handler);
        else if (m == "PUT") m_http->http.Put(".*", handler);
        else if (m == "PATCH") m_http->http.Patch(".*", handler);
        else m_http->http.Delete(".*", handler);
    }
    // Binding is done here and not in the thread, so the port is already known to baseUrl when the
    // constructor returns.
    m_http->port = m_http->http.bind_to_any_port("127.0.0.1");
    m_http->thread = std::thread([this] { m_http->http.listen_after_bind(); });
}

WireRelay::~WireRelay() {
    // The thread sits in listen_after_bind until stop is called, so joining first would wait for
    // ever. Destroying a thread that is still joinable would end the process.
    m_http->http.stop();
    if (m_http->thread.joinable()) m_http->thread.join();
}

QString WireRelay::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1/api/v1").arg(m_http->port); }

void WireRelay::relay(const httplib::Request& req, httplib::Response& res) {
    // The handler may run on several server threads at once; a client per call means they share no
    // connection.
    httplib::Client demo("127.0.0.1", m_demoPort);
    demo.set_read_timeout(60);
    httplib::Headers headers;
    // Only these headers travel on. The content type is kept apart because httplib takes it as an
    // argument of the calls that carry a body.
    for (const char* name : {"Authorization", "X-Degree-School-Id", "Accept"})
        if (req.has_header(name)) headers.emplace(name, req.get_header_value(name));
    const std::string type = req.has_header("Content-Type") ? req.get_header_value("Content-Type") : "application/json";
    // The target as the app sent it: its query keeps repeated keys and their order.
    const std::string& target = req.target;
    httplib::Result answer = req.method == "GET"    ? demo.Get(target, headers)
                             : req.method == "POST" ? demo.Post(target, headers, req.body, type)
                             : req.method == "PUT"  ? demo.Put(target, headers, req.body, type)
                             : req.method == "PATCH" ? demo.Patch(target, headers, req.body, type)
                                                     : demo.Delete(target, headers, req.body, type);
    Exchange e;
    e.method = QString::fromStdString(req.method);
    QString path = QString::fromStdString(req.path);
    // The prefix is seven characters long, so "/api/v1/students/4" is logged as "/students/4". A
    // path without it is logged unchanged. req.path holds no query string, so patterns need not
    // allow for one.
    if (path.startsWith(QLatin1String("/api/v1"))) path = path.mid(7);
    e.path = path;
    e.body = QByteArray::fromStdString(req.body);
    // The result is false when no answer came back at all. The client then gets a 502, while the
    // logged exchange keeps its initial status and answer. An error status sent by the server is
    // still an answer and is passed on as it is.
    if (answer) {
        e.status = answer->status;
        e.answer = QByteArray::fromStdString(answer->body);
        res.status = answer->status;
        const std::string answerType =
            answer->has_header("Content-Type") ? answer->get_header_value("Content-Type") : "application/json";
        for (const char* name : {"Content-Disposition"})
            if (answer->has_header(name)) res.set_header(name, answer->get_header_value(name));
        res.set_content(answer->body, answerType);
    } else {
        res.status = 502;
        res.set_content(R"({"success":false,"message":"relais : le serveur de démonstration ne répond pas"})",
                        "application/json");
    }
    // The lock covers the append alone, so a slow call holds up neither the other handlers nor a
    // reader of the log. The log is therefore in order of completion, which can differ from order
    // of arrival when calls overlap.
    std::lock_guard guard(m_lock);
    m_log.append(std::move(e));
}

// The log is copied under the lock, so the caller can walk through the result while new exchanges
// are being appended.
QList<WireRelay::Exchange> WireRelay::exchanges() const {
    std::lock_guard guard(m_lock);
    return m_log;
}

// A pattern segment that starts with "{" accepts any one segment. Empty segments are dropped on
// both sides, so "/students/{id}" matches "/students/12" and "/students/12/", but not "/students".
bool WireRelay::matches(const QString& path, const QString& pattern) {
    const QStringList p = path.split(u'/', Qt::SkipEmptyParts), q = pattern.split(u'/', Qt::SkipEmptyParts);
    if (p.size() != q.size()) return false;
    for (qsizetype i = 0; i < p.size(); ++i)
        if (!q[i].startsWith(u'{') && q[i] != p[i]) return false;
    return true;
}

std::optional<WireRelay::Exchange> WireRelay::last(const QString& method, const QString& pattern) const {
    std::lock_guard guard(m_lock);
    // Walks from the newest entry back, so when a call was made several times the latest one wins,
    // whatever its status.
    for (auto it = m_log.crbegin(); it != m_log.crend(); ++it)
        if (it->method == method && matches(it->path, pattern)) return *it;
    return std::nullopt;
}

// --- the demo's store --------------------------------------------------------------------------

DemoIdentity::DemoIdentity(const QString& databaseFile) {
    // SQLite usually hands out a handle even when opening fails, and that handle has to be closed.
    // A null m_db then makes the lookups return 0 or an empty text. Read-only mode also means that
    // a missing file is not created.
    if (sqlite3_open_v2(databaseFile.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(m_db);
        m_db = nullptr;
    }
}

// sqlite3_close does nothing when given null, so a failed opening needs no test here.
DemoIdentity::~DemoIdentity() { sqlite3_close(m_db); }

// 0 stands for no database, a statement that could not be prepared and a uuid that is not in the
// table alike.
qint64 DemoIdentity::idOfUuid(const QString& uuid) const {
    if (!m_db) return 0;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_db, "SELECT id FROM records WHERE uuid = ?1 LIMIT 1", -1, &statement, nullptr) != SQLITE_OK)
        return 0;
    const QByteArray utf8 = uuid.toUtf8();
    sqlite3_bind_text(statement, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    const qint64 id = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : 0;
    sqlite3_finalize(statement);
    return id;
}

QString DemoIdentity::collectionOfUuid(const QString& uuid) const {
    if (!m_db) return {};
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_db, "SELECT collection FROM records WHERE uuid = ?1 LIMIT 1", -1, &statement, nullptr) !=
        SQLITE_OK)
        return {};
    const QByteArray utf8 = uuid.toUtf8();
    sqlite3_bind_text(statement, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    // The column text belongs to the statement, so it is copied into this string before
    // sqlite3_finalize frees it.
    QString out;
    if (sqlite3_step(statement) == SQLITE_ROW)
        out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    return out;
}

// --- the comparison ----------------------------------------------------------------------------

namespace RoundTripCompare {

namespace {

bool looksLikeUuid(const QString& text) {
    static const QRegularExpression uuid(QStringLiteral("^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$"));
    return uuid.match(text).hasMatch();
}

// Text that parses as a number counts as one: " 12.50 " gives 12.5, so a decimal may be written as
// a number and read back as text. Booleans, empty texts and other words give nothing.
std::optional<double> numberOf(const Json& v) {
    if (v.is_int64()) return double(v.get_int64());
    if (v.is_uint64()) return double(v.get_uint64());
    if (v.is_double()) return v.get_double();
    if (v.is_string()) {
        bool ok = false;
        const double d = JsonValue::toQString(v.get_string()).trimmed().toDouble(&ok);
        if (ok) return d;
    }
    return std::nullopt;
}

QString textOf(const Json& v) { return v.is_string() ? JsonValue::toQString(v.get_string()) : JsonText::toString(v); }

// The tests run from strict to loose, and several of them settle the answer at once, so their
// order matters. The rule for cleared values works one way only: a written null matches a read 0,
// but a written 0 does not match a read null.
bool sameScalar(const Json& written, const Json& read, const DemoIdentity& ids) {
    if (written == read) return true;
    // a link cleared (null, or an empty text) reads back as none: null, 0 or an empty text
    if (written.is_null() || (written.is_string() && written.get_string().empty())) return read.is_null() || (read.is_number() && numberOf(read) == 0.0) || (read.is_string() && read.get_string().empty());
    if (read.is_null()) return false;
    // One boolean is enough to make this a comparison of booleans. A written true matches 1, "1"
    // or "true", and also 2, since any number but zero is true. A text such as "yes" has no
    // boolean reading and makes the pair differ.
    if (written.is_bool() || read.is_bool()) {
        const auto asBool = [](const Json& v) -> std::optional<bool> {
            if (v.is_bool()) return v.get_bool();
            if (const auto n = numberOf(v)) return *n != 0;
            if (v.is_string()) {
                const QString t = JsonValue::toQString(v.get_string());
                if (t == QLatin1String("true")) return true;
                if (t == QLatin1String("false")) return false;
            }
            return std::nullopt;
        };
        const auto a = asBool(written), b = asBool(read);
        return a && b && *a == *b;
    }
    // Two numeric sides are settled here, whatever their types: "1.50" equals 1.5, and the texts
    // "007" and "7" are equal too. The tolerance absorbs rounding in the conversion to double.
    const auto a = numberOf(written), b = numberOf(read);
    if (a && b) return std::abs(*a - *b) < 1e-9;
    // From here on at most one side is numeric, which leaves room for a uuid on one side and a
    // record id on the other.
    const QString w = textOf(written), r = textOf(read);
    if (w == r) return true;
    // a uuid written, the id of its record read (or the other way round)
    if (looksLikeUuid(w) && b) return ids.idOfUuid(w) == qint64(*b);
    if (looksLikeUuid(r) && a) return ids.idOfUuid(r) == qint64(*a);
    // a day written, that day at some time read
    static const QRegularExpression day(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    // "2024-05-03" matches "2024-05-03T08:00:00". The size test protects the look at index 10, the
    // character just after the day. A time written and a bare day read are not accepted as equal.
    if (day.match(w).hasMatch() && r.startsWith(w) && r.size() > 10 && (r[10] == u'T' || r[10] == u' ')) return true;
    return false;
}

// A value read is the same as the one written: a scalar as above, a record by its uuid or id, a
// list when it holds exactly the written elements, each once (in any order).
bool same(const Json& written, const Json& read, const DemoIdentity& ids) {
    if (const JsonArray* list = written.if_array()) {
        const JsonArray* got = read.if_array();
        if (!got) return list->empty() && read.is_null();
        if (got->size() != list->size()) return false;
        // Each read element can be used once, so [1, 1] does not match [1, 2]: the second 1 finds
        // no free element.
        std::vector<bool> used(got->size(), false);
        for (const Json& w : *list) {
            bool found = false;
            for (size_t i = 0; i < got->size() && !found; ++i)
                if (!used[i] && same(w, (*got)[i], ids)) found = used[i] = true;
            if (!found) return false;
        }
        return true;
    }
    // A scalar was written and a whole record read, as when a link is sent as an id and comes back
    // expanded: 7 matches {"id": 7, "name": "x"}.
    if (const JsonObject* record = read.if_object(); record && !written.is_object()) {
        for (const char* key : {"uuid", "id"})
            if (const Json* v = record->if_contains(key); v && sameScalar(written, *v, ids)) return true;
        return false;
    }
    return sameScalar(written, read, ids);
}

// Lists on the way are stepped into without using up a part of the path. With {"items": [{"id":
// 1}, {"id": 2}]}, "items.id" yields 1 and 2, while "items" yields the list itself as one value. A
// missing key or a scalar midway adds nothing, so an empty result means absent.
void collect(const Json& value, const QStringList& parts, qsizetype at, QList<Json>& out) {
    if (const JsonArray* list = value.if_array()) {
        if (at == parts.size()) {
            out << value;
            return;
        }
        for (const Json& item : *list) collect(item, parts, at, out);
        return;
    }
    if (at == parts.size()) {
        out << value;
        return;
    }
    const JsonObject* o = value.if_object();
    if (!o) return;
    if (const Json* next = o->if_contains(parts[at].toStdString())) collect(*next, parts, at + 1, out);
}

// The first element decides for the whole list, and an empty list is not a list of records.
bool recordList(const Json& value) {
    const JsonArray* list = value.if_array();
    return list && !list->empty() && list->front().is_object();
}

// The lists of records a body holds, by dotted path (outermost only).
void recordLists(const Json& value, const QString& path, QStringList& out) {
    // The descent stops at the first list of records. Lists inside its rows are found later, when
    // faults runs on each row.
    if (recordList(value)) {
        out << path;
        return;
    }
    if (const JsonObject* o = value.if_object())
        for (const auto& entry : *o) {
            const QString key = QString::fromUtf8(entry.key().data(), qsizetype(entry.key().size()));
            recordLists(entry.value(), path.isEmpty() ? key : path + u'.' + key, out);
        }
}

// `options` as seen from inside the rows of the list at `list` (read at `readPlace`).
Options rowOptions(const Options& options, const QString& list, const QString& readPlace) {
    // Paths become relative to a row. For list "lines" read at "order.rows", the entry "lines.qty"
    // to "order.rows.amount|total" becomes "qty" to "amount|total". A place outside the list's own
    // keeps its text.
    Options out;
    const QString prefix = list + u'.';
    for (auto it = options.readAs.cbegin(); it != options.readAs.cend(); ++it) {
        if (!it.key().startsWith(prefix)) continue;
        QStringList places = it.value().split(u'|');
        for (QString& place : places)
            if (place.startsWith(readPlace + u'.')) place = place.mid(readPlace.size() + 1);
        out.readAs.insert(it.key().mid(prefix.size()), places.join(u'|'));
    }
    for (const QString& u : options.unread)
        if (u.startsWith(prefix)) out.unread << u.mid(prefix.size());
    return out;
}

// Rows share the path of their list, so {"lines": [{"qty": 1}, {"qty": 2}]} gives "lines.qty"
// twice. An empty list is a field of its own, whereas an empty object yields nothing.
void leaves(const Json& value, const QString& path, QList<std::pair<QString, Json>>& out) {
    if (const JsonObject* o = value.if_object()) {
        for (const auto& entry : *o) {
            const QString key = QString::fromUtf8(entry.key().data(), qsizetype(entry.key().size()));
            leaves(entry.value(), path.isEmpty() ? key : path + u'.' + key, out);
        }
        return;
    }
    if (const JsonArray* list = value.if_array()) {
        // A list of records is looked into record by record; a list of values is one field.
        const bool records = !list->empty() && list->front().is_object();
        if (records) {
            for (const Json& item : *list) leaves(item, path, out);
            return;
        }
    }
    out.append({path, value});
}

}  // namespace

QList<Json> valuesAt(const Json& read, const QString& path) {
    QList<Json> out;
    collect(read, path.split(u'.'), 0, out);
    return out;
}

// Works in two passes: lists of records row by row, calling itself on each pair of rows, then the
// fields that the first pass did not cover. An empty result means that no difference was found. In
// the options, readAs gives the places to look in, separated by "|", and replaces the default
// ones.
QStringList faults(const Json& body, const Json& read, const DemoIdentity& ids, const Options& options) {
    QStringList out;
    // Naming a path covers everything below it: "a.b" also skips "a.b.c", but not "a.bc".
    const auto isUnread = [&](const QString& path) {
        return std::any_of(options.unread.cbegin(), options.unread.cend(),
                           [&](const QString& u) { return path == u || path.startsWith(u + u'.'); });
    };
    // A list of records read back as a list of records is compared row by row: each row written
    // is one row read, whole (its values are not found in different rows), and no row is added.
    QStringList matchedLists;
    QStringList lists;
    recordLists(body, QString(), lists);
    for (const QString& list : std::as_const(lists)) {
        if (isUnread(list)) continue;
        // Without a readAs entry, the list is looked for at its own path first, then inside each
        // object directly under the top of the read. The first place that holds a list of records
        // wins.
        QStringList places = options.readAs.contains(list) ? options.readAs.value(list).split(u'|') : QStringList{list};
        if (const JsonObject* top = read.if_object(); top && !options.readAs.contains(list))
            for (const auto& entry : *top)
                if (entry.value().is_object())
                    places << QString::fromUtf8(entry.key().data(), qsizetype(entry.key().size())) + u'.' + list;
        std::optional<Json> found;
        QString place;
        for (const QString& p : std::as_const(places)) {
            for (const Json& v : valuesAt(read, p))
                if (!found && recordList(v)) {
                    found = v;
                    place = p;
                }
            if (found) break;
        }
        if (!found) continue;  // read as one record: compared field by field below
        const JsonArray* rows = &found->as_array();
        matchedLists << list;
        const Options inRows = rowOptions(options, list, place);
        // The copy needs a name of its own, because writtenRows refers into it and valuesAt
        // returns a temporary.
        const Json writtenList = valuesAt(body, list).front();
        const JsonArray& writtenRows = writtenList.as_array();
        std::vector<bool> used(rows->size(), false);
        for (size_t w = 0; w < writtenRows.size(); ++w) {
            std::optional<size_t> match;
            // Holds the shortest list of differences among the rows still free, so the message
            // shows the likeliest counterpart. It stays empty when every read row is already
            // taken, for instance at the third of three written rows when the two read ones are
            // matched.
            QStringList closest;
            for (size_t r = 0; r < rows->size() && !match; ++r) {
                if (used[r]) continue;
                const QStringList differences = faults(writtenRows[w], (*rows)[r], ids, inRows);
                if (differences.isEmpty()) match = r;
                else if (closest.isEmpty() || differences.size() < closest.size()) closest = differences;
            }
            if (match) {
                used[*match] = true;
                continue;
            }
            out << QStringLiteral("« %1 » : la ligne écrite n°%2 n'est relue dans aucune ligne (%3)")
                       .arg(list)
                       .arg(w + 1)
                       .arg(closest.isEmpty() ? QStringLiteral("aucune ligne libre") : closest.join(QStringLiteral(" ; ")));
        }
        // The rows written may all be found and the list still be wrong: two written and three
        // read is a fault, unless the list is declared partial.
        if (rows->size() != writtenRows.size() && !options.partial.contains(list))
            out << QStringLiteral("« %1 » : %2 lignes écrites, %3 relues").arg(list).arg(writtenRows.size()).arg(rows->size());
    }

    QList<std::pair<QString, Json>> written;
    leaves(body, QString(), written);
    for (const auto& [path, value] : written) {
        if (isUnread(path)) continue;
        // The row pass has already judged these fields. Looking them up again across all rows
        // would let a value from the wrong row pass.
        const bool inMatchedList = std::any_of(matchedLists.cbegin(), matchedLists.cend(),
                                               [&](const QString& l) { return path.startsWith(l + u'.'); });
        if (inMatchedList) continue;
        QStringList places;
        if (options.readAs.contains(path)) {
            places << options.readAs.value(path).split(u'|');
        } else {
            const QString key = path.section(u'.', -1);
            places << path;
            // For "student.class_id" the base is "student.class", so the link is also looked for
            // at "student.class.uuid", "student.class.id" and "student.class_uuid". A key that is
            // just "_id" would leave no name to build on.
            if (key.endsWith(QLatin1String("_id")) && key != QLatin1String("_id")) {
                const QString base = path.chopped(3);
                places << base + QStringLiteral(".uuid") << base + QStringLiteral(".id") << base + QStringLiteral("_uuid");
            }
            // one level down, inside a nested record of the read one
            if (const JsonObject* top = read.if_object()) {
                // Covers a read that wraps its record: "name" is also tried at "data.name" when
                // "data" is an object or a list.
                for (const auto& entry : *top)
                    if (entry.value().is_object() || entry.value().is_array())
                        places << QString::fromUtf8(entry.key().data(), qsizetype(entry.key().size())) + u'.' + path;
            } else if (const JsonArray* rows = read.if_array(); rows && !rows->empty() && rows->front().is_object()) {
                // The first row alone supplies the keys to try, but valuesAt then collects from
                // all the rows.
                for (const auto& entry : rows->front().as_object())
                    if (entry.value().is_object())
                        places << QString::fromUtf8(entry.key().data(), qsizetype(entry.key().size())) + u'.' + path;
            }
        }
        QList<Json> seen;
        bool found = false;
        // A cleared field counts as a fault only if something is read at one of its places and
        // that value is not empty as well.
        if (value.is_null() || (value.is_string() && value.get_string().empty())) {
            bool present = false;
            for (const QString& place : places) present = present || !valuesAt(read, place).isEmpty();
            if (!present) continue;  // cleared, and the reader holds nothing there
        }
        for (const QString& place : places) {
            const QList<Json> values = valuesAt(read, place);
            seen << values;
            // a list written is compared with every value read there at once
            if (value.is_array() && !values.isEmpty()) {
                // A path that runs through a list yields its values one by one. Written [3, 5] and
                // read as 3 and 5 at "tags.id", they equal the list only once gathered.
                JsonArray all;
                for (const Json& v : values) {
                    if (const JsonArray* inner = v.if_array()) all.insert(all.end(), inner->begin(), inner->end());
                    else all.push_back(v);
                }
                // Extra values read are accepted here, and one read value may answer for several
                // equal written ones.
                if (options.partial.contains(path)) {
                    // each value written is among those read
                    found = std::all_of(value.as_array().begin(), value.as_array().end(), [&](const Json& w) {
                        return std::any_of(all.begin(), all.end(), [&](const Json& r) { return same(w, r, ids); });
                    });
                } else if (same(value, Json(all), ids)) {
                    found = true;
                }
            }
            // One equal value at one place is enough, so a field read from several records passes
            // as soon as one of them holds it.
            for (const Json& v : values)
                if (!found && same(value, v, ids)) found = true;
            if (found) break;
        }
        if (found) continue;
        // Three values of 80 characters at most keep the message readable; with none read, it says
        // "absent".
        QStringList shown;
        for (const Json& v : seen.mid(0, 3)) shown << JsonText::toString(v).left(80);
        out << QStringLiteral("« %1 » écrit %2, relu %3")
                   .arg(path, JsonText::toString(value).left(80),
                        shown.isEmpty() ? QStringLiteral("absent") : shown.join(QStringLiteral(" / ")));
    }
    return out;
}

}  // namespace RoundTripCompare
