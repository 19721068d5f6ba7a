/*
 * Runs an httplib server on a thread of its own, turns each incoming request into a
 * RecordedRequest, logs it and answers with the handler of the newest route that fits. A
 * collection is nothing more than a group of such routes whose handlers share one state. The
 * server's mutex guards routes, log and the collection map, and is released before a handler runs;
 * each collection has its own mutex for its rows. Shutting down needs its order kept: raise the
 * flag, stop the server, cut the connections, join the thread.
 */
#include "support/fake_api_server.h"

#include "support/served_text_audit.h"

#include <httplib.h>

#include <boost/json.hpp>

#include <QFile>
#include <QStringList>
#include <QUuid>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

namespace {
const QString kApiPrefix = QStringLiteral("/api/v1");

struct Route {
    QString method;
    QStringList segments;
    FakeApiServer::Handler handler;
};

// Empty parts are skipped, so "/api/v1/students/" and "/api/v1/students" give the same three
// segments.
QStringList splitPath(const QString& path) { return path.split(u'/', Qt::SkipEmptyParts); }

bool matches(const QStringList& pattern, const QStringList& path) {
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == QLatin1String("**")) return true;
        if (i >= path.size()) return false;
        if (pattern[i] != QLatin1String("*") && pattern[i] != path[i]) return false;
    }
    // The pattern is used up here; a longer path is refused, so "students" does not answer for
    // "students/7".
    return pattern.size() == path.size();
}

// httplib hands handlers no socket; accepted connections are found by their ports and shut down.
// `clientPort` -1 shuts every connection of the server (the shared network manager keeps them
// alive, and httplib would wait out its keep-alive time-out on each before stopping).
void shutDownConnections(int serverPort, int clientPort) {
    for (int fd = 3; fd < 4096; ++fd) {
        sockaddr_in local{}, peer{};
        socklen_t localLen = sizeof local, peerLen = sizeof peer;
        // The scan meets every kind of descriptor: getsockname fails on those that are not
        // sockets, and sockets other than IPv4 are passed over.
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLen) != 0 || local.sin_family != AF_INET)
            continue;
        // The listening socket has no peer, so it fails here and stays open: setDown() can cut the
        // connections and still come back up on the same port.
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLen) != 0) continue;
        // A client in the same process owns the other end of the connection, with the two ports
        // swapped; comparing the local port picks the server's end only.
        if (ntohs(local.sin_port) != serverPort) continue;
        // Shut down, not closed: the descriptor still belongs to httplib, and closing it here
        // could make httplib later close a number already reused.
        if (clientPort == -1 || ntohs(peer.sin_port) == clientPort) ::shutdown(fd, SHUT_RDWR);
    }
}

// Gives the full path of a route: "students" and "/students" become "/api/v1/students",
// "/api/v2/x" stays as it is, and "//health" becomes "/health", outside the prefix.
QString fullPattern(const QString& path) {
    if (path.startsWith(QLatin1String("//"))) return path.mid(1);
    if (path.startsWith(QLatin1String("/api/"))) return path;
    return kApiPrefix + (path.startsWith(u'/') ? path : QLatin1Char('/') + path);
}
// The state of one stateful collection; handlers run on the server thread, tests read it on theirs.
struct Collection {
    // Guards rows and nextId. The options are set before the routes exist and only read
    // afterwards, so they need no lock.
    std::mutex mutex;
    QList<JsonObject> rows;
    // Kept above every integer id seeded or created, and not lowered by a delete, so a generated
    // id does not come back.
    qint64 nextId = 1;
    FakeApiServer::CollectionOptions options;
};

QByteArray envelope(const Json& data, const QString& message) {
    JsonObject out;
    out["success"] = true;
    out["message"] = JsonValue::fromQString(message);
    out["data"] = data;
    return JsonText::toBytes(out);
}

FakeResponse notFound() {
    return FakeApiServer::json(R"({"success":false,"message":"Enregistrement introuvable"})", 404);
}

FakeResponse badBody() {
    // The raw string needs its own delimiter because the message contains a closing parenthesis
    // followed by a quote, which would end a plain one.
    return FakeApiServer::json(R"json({"success":false,"message":"Corps JSON attendu (objet)"})json", 422);
}

// The key comes from the URL as text, so integers are compared in decimal form: "7" finds 7 and
// "7", but "07" does not find 7. Other JSON kinds never match.
bool sameKey(const Json& value, const QString& key) {
    if (const auto* text = value.if_string()) return JsonValue::toQString(*text) == key;
    if (value.is_int64()) return QString::number(value.get_int64()) == key;
    if (value.is_uint64()) return QString::number(value.get_uint64()) == key;
    return false;
}

// Position of the first row whose "id" or "uuid" equals the key, or -1.
qsizetype indexOf(const QList<JsonObject>& rows, const QString& key) {
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const JsonObject& row = rows[i];
        for (const char* field : {"id", "uuid"}) {
            if (const Json* value = row.if_contains(field); value && sameKey(*value, key)) return i;
        }
    }
    return -1;
}

int queryInt(const RecordedRequest& req, const QString& key, int fallback) {
    bool ok = false;
    const int value = req.query.value(key).toInt(&ok);
    // Zero, negative, missing and non-numeric values all take the fallback; listPage divides by
    // per_page, so it must not receive zero.
    return ok && value > 0 ? value : fallback;
}

// The caller holds the collection's mutex. With bareList the page parameters are ignored and all
// rows are sent.
FakeResponse listPage(Collection& c, const RecordedRequest& req) {
    if (c.options.bareList) {
        JsonArray rows;
        for (const JsonObject& row : c.rows) rows.push_back(row);
        return FakeApiServer::json(envelope(rows, QStringLiteral("Liste récupérée avec succès")));
    }
    const int perPage = queryInt(req, QStringLiteral("per_page"), c.options.defaultPerPage);
    const int total = int(c.rows.size());
    // Rounds up: 31 rows at 15 a page give (31 + 14) / 15 = 3 pages. An empty collection still
    // reports one page.
    const int lastPage = std::max(1, (total + perPage - 1) / perPage);
    const int page = queryInt(req, QStringLiteral("page"), 1);
    const int first = (page - 1) * perPage;
    JsonArray rows;
    // With those 31 rows, page 3 starts at index 30 and takes one row, so "from" and "to" are both
    // 31. A page past the end runs no turn and both are null.
    for (int i = first; i < std::min(total, first + perPage); ++i) rows.push_back(c.rows[i]);
    JsonObject paginator;
    paginator["current_page"] = page;
    paginator["data"] = rows;
    paginator["from"] = rows.empty() ? Json(nullptr) : Json(first + 1);
    paginator["last_page"] = lastPage;
    paginator["per_page"] = perPage;
    paginator["to"] = rows.empty() ? Json(nullptr) : Json(first + int(rows.size()));
    paginator["total"] = total;
    return FakeApiServer::json(envelope(paginator, QStringLiteral("Liste récupérée avec succès")));
}

std::optional<FakeResponse> refusedWrite(const Collection& c, const RecordedRequest& req) {
    // Called before the collection's mutex is taken, so the hook may itself read the collection's
    // rows.
    return c.options.beforeWrite ? c.options.beforeWrite(req) : std::nullopt;
}

// The answer of an applied write, or none at all when the collection loses it.
FakeResponse answered(const Collection& c, const RecordedRequest& req, FakeResponse answer) {
    // Both hooks run while the handler holds the collection's mutex, which is not recursive:
    // calling collectionRows() on the same collection from them would deadlock. The connection is
    // only marked here; Impl::handle cuts it after the delay.
    if (c.options.loseAnswer && c.options.loseAnswer(req)) answer.dropConnection = true;
    if (c.options.answerDelayMs) answer.delayMs = c.options.answerDelayMs(req);
    return answer;
}

// Empty when the body is not valid JSON or is JSON other than an object; the write handlers then
// answer 422.
std::optional<JsonObject> bodyObject(const RecordedRequest& req) {
    const std::optional<Json> body = JsonText::parse(req.body);
    if (!body || !body->is_object()) return std::nullopt;
    return body->get_object();
}

}  // namespace

struct FakeApiServer::Impl {
    httplib::Server server;
    std::thread thread;
    QString host;
    int port = 0;
    // Atomic because the test thread sets these flags while handlers read them without a lock.
    std::atomic<bool> stopping{false};
    std::atomic<bool> down{false};
    mutable std::mutex mutex;
    QList<Route> routes;
    QList<RecordedRequest> log;
    // Serves collectionRows() only. The route handlers hold their own pointer to the state, so
    // clearRoutes() ends the answers but leaves the rows readable.
    QMap<QString, std::shared_ptr<Collection>> collections;  // by full path pattern

    void handle(const httplib::Request& req, httplib::Response& res) {
        if (down) {  // a stopped back end: nothing is read, nothing answered
            shutDownConnections(port, req.remote_port);
            return;
        }
        RecordedRequest rec;
        rec.method = QString::fromStdString(req.method);
        rec.path = QString::fromStdString(req.path);
        rec.relativePath = rec.path.startsWith(kApiPrefix) ? rec.path.mid(kApiPrefix.size()) : rec.path;
        // The map keeps one value per name: when a parameter is repeated, the last one stays.
        for (const auto& [k, v] : req.params) rec.query.insert(QString::fromStdString(k), QString::fromStdString(v));
        for (const auto& [k, v] : req.headers)
            rec.headers.insert(QString::fromStdString(k).toLower(), QString::fromStdString(v));
        // The explicit length keeps zero bytes in binary bodies.
        rec.body = QByteArray(req.body.data(), qsizetype(req.body.size()));
        for (const auto& [name, file] : req.files) {
            rec.files.append({QString::fromStdString(name), QString::fromStdString(file.filename),
                              QString::fromStdString(file.content_type),
                              QByteArray(file.content.data(), qsizetype(file.content.size()))});
        }

        // Copied out under the lock and called after it, so a handler may add routes or read the
        // log, and clearRoutes() cannot destroy it while it runs.
        Handler handler;
        {
            std::lock_guard lock(mutex);
            // Logged before the route is looked up, so requests that end in 404 or in a dropped
            // connection are counted too.
            log.append(rec);
            const QStringList segments = splitPath(rec.path);
            // Walked from the end, which lets a test override an earlier route by registering it
            // again.
            for (auto it = routes.crbegin(); it != routes.crend(); ++it) {
                if (it->method.compare(rec.method, Qt::CaseInsensitive) == 0 && matches(it->segments, segments)) {
                    handler = it->handler;
                    break;
                }
            }
        }
        FakeResponse out =
            handler ? handler(rec) : json(R"({"success":false,"message":"Route inconnue du serveur de test"})", 404);
        if (out.contentType.contains(QLatin1String("json"))) ServedTextAudit::recordJsonAnswer(out.body);
        // Waits in slices of 10 ms so that stop() can cut a long delay short. A delay of 25 takes
        // three slices, about 30 ms.
        for (int waited = 0; waited < out.delayMs && !stopping; waited += 10) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (out.dropConnection) {
            shutDownConnections(port, req.remote_port);
            return;
        }
        res.status = out.status;
        for (auto it = out.headers.cbegin(); it != out.headers.cend(); ++it) {
            res.set_header(it.key().toStdString(), it.value().toStdString());
        }
        res.set_content(out.body.toStdString(), out.contentType.toStdString());
    }
};

FakeApiServer::FakeApiServer(const QString& host) : d(std::make_unique<Impl>()) {
    d->host = host;
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { d->handle(req, res); };
    // Every path goes to the same handler; the choice of route is made in Impl::handle, so routes
    // can change while the server runs.
    d->server.Get(".*", handler);
    d->server.Post(".*", handler);
    d->server.Put(".*", handler);
    d->server.Patch(".*", handler);
    d->server.Delete(".*", handler);
    d->server.Options(".*", handler);
    d->server.set_keep_alive_max_count(100);
    d->server.set_tcp_nodelay(true);  // headers and body go in separate writes: no 40 ms Nagle wait
    // Bound before the thread starts, so the port is known as soon as the constructor returns. The
    // loop below then waits until the server is really listening.
    d->port = d->server.bind_to_any_port(host.toStdString());
    d->thread = std::thread([this] { d->server.listen_after_bind(); });
    while (!d->server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeApiServer::~FakeApiServer() { stop(); }

void FakeApiServer::setDown(bool down) {
    // Set before the connections are cut: a request that slips in between already finds the server
    // down.
    d->down = down;
    // Connections kept alive from before would still carry requests to the handlers.
    if (down) shutDownConnections(d->port, -1);
}

void FakeApiServer::stop() {
    // Raised first so that a handler waiting out its delay leaves early instead of holding up the
    // join.
    d->stopping = true;
    d->server.stop();
    shutDownConnections(d->port, -1);
    // The test makes a second call possible: the destructor calls stop() again after a fixture
    // already has.
    if (d->thread.joinable()) d->thread.join();
}

int FakeApiServer::port() const { return d->port; }
QString FakeApiServer::origin() const { return QStringLiteral("http://%1:%2").arg(d->host).arg(d->port); }
QString FakeApiServer::baseUrl() const { return origin() + kApiPrefix; }

void FakeApiServer::on(const QString& method, const QString& path, Handler handler) {
    std::lock_guard lock(d->mutex);
    d->routes.append({method.toUpper(), splitPath(fullPattern(path)), std::move(handler)});
}

void FakeApiServer::onJson(const QString& method, const QString& path, const QByteArray& body, int status) {
    on(method, path, [body, status](const RecordedRequest&) { return json(body, status); });
}

void FakeApiServer::clearRoutes() {
    std::lock_guard lock(d->mutex);
    d->routes.clear();
}

QList<RecordedRequest> FakeApiServer::requests() const {
    std::lock_guard lock(d->mutex);
    return d->log;
}

QList<RecordedRequest> FakeApiServer::requests(const QString& method, const QString& relativePath) const {
    QList<RecordedRequest> out;
    // Works on a copy; requests() takes the mutex itself, so it must not be held here. The path is
    // compared exactly, with its leading slash and without wildcards or query.
    for (const auto& r : requests()) {
        if (r.method.compare(method, Qt::CaseInsensitive) == 0 && r.relativePath == relativePath) out << r;
    }
    return out;
}

int FakeApiServer::count(const QString& method, const QString& relativePath) const {
    return int(requests(method, relativePath).size());
}

std::optional<RecordedRequest> FakeApiServer::last() const {
    std::lock_guard lock(d->mutex);
    if (d->log.isEmpty()) return std::nullopt;
    return d->log.last();
}

void FakeApiServer::clearRequests() {
    std::lock_guard lock(d->mutex);
    d->log.clear();
}

FakeResponse FakeApiServer::json(const QByteArray& body, int status) {
    FakeResponse r;
    r.status = status;
    r.body = body;
    return r;
}

QByteArray FakeApiServer::fixture(const QString& relativePath) {
    QFile file(QStringLiteral(VELTRA_TEST_SOURCE_DIR "/fixtures/") + relativePath);
    if (!file.open(QIODevice::ReadOnly)) {
        // Marks the test as failed without ending it, so the caller goes on with empty bytes. A
        // file that is not JSON also fails the test, but its bytes are returned.
        ADD_FAILURE() << "fixture introuvable : " << relativePath.toStdString();
        return {};
    }
    const QByteArray bytes = file.readAll();
    if (!JsonText::parse(bytes)) ADD_FAILURE() << "fixture illisible (JSON) : " << relativePath.toStdString();
    return bytes;
}

Json FakeApiServer::fixtureJson(const QString& relativePath) {
    return JsonText::parse(fixture(relativePath)).value_or(Json());
}

void FakeApiServer::routeFixture(const QString& method, const QString& path, const QString& fixturePath, int status) {
    onJson(method, path, fixture(fixturePath), status);
}

// Registers six routes over one shared state, which lives as long as a route or the map still
// points to it. Adding the path again works because the newer routes win.
void FakeApiServer::addCollection(const QString& path, const QList<JsonObject>& seedRows, CollectionOptions options) {
    auto state = std::make_shared<Collection>();
    state->options = std::move(options);
    for (const JsonObject& row : seedRows) {
        state->rows.append(row);
        // Seeds with ids 3 and 8 make the next one 9; ids that are not integers leave the counter
        // alone.
        if (const Json* id = row.if_contains("id"); id && id->is_int64())
            state->nextId = std::max<qint64>(state->nextId, id->get_int64() + 1);
    }
    {
        // Released at the end of this block because on() locks the same mutex.
        std::lock_guard lock(d->mutex);
        d->collections.insert(fullPattern(path), state);
    }
    const QString base = path.endsWith(u'/') ? path.chopped(1) : path;
    const QString item = base + QStringLiteral("/*");

    on(QStringLiteral("GET"), base, [state](const RecordedRequest& req) {
        std::lock_guard lock(state->mutex);
        return listPage(*state, req);
    });
    on(QStringLiteral("POST"), base, [state](const RecordedRequest& req) {
        if (std::optional<FakeResponse> refused = refusedWrite(*state, req)) return *refused;
        std::optional<JsonObject> row = bodyObject(req);
        if (!row) return badBody();
        std::lock_guard lock(state->mutex);
        // A resent create answers the stored record with 200 and ignores the other fields of the
        // new body.
        if (const Json* uuid = row->if_contains("uuid"); uuid && state->options.uuidIsIdentity) {
            if (const auto* text = uuid->if_string()) {
                const qsizetype at = indexOf(state->rows, JsonValue::toQString(*text));
                if (at >= 0)
                    return answered(*state, req, json(envelope(state->rows[at], state->options.createdMessage)));
            }
        }
        // The server's keys come first, as the back end writes them.
        JsonObject created;
        if (const Json* id = row->if_contains("id"))
            created["id"] = *id;
        else
            created["id"] = state->nextId;
        // Covers both cases: an id of 50 sent by the client moves the counter to 51, and a
        // generated 4 moves it to 5.
        if (const Json& id = created.at("id"); id.is_int64())
            state->nextId = std::max<qint64>(state->nextId, id.get_int64() + 1);
        if (const Json* uuid = row->if_contains("uuid"))
            created["uuid"] = *uuid;
        else
            created["uuid"] = JsonValue::fromQString(QUuid::createUuid().toString(QUuid::WithoutBraces));
        for (const auto& entry : *row) {
            // Skips "id" and "uuid", already placed above.
            if (!created.contains(entry.key())) created[entry.key()] = entry.value();
        }
        state->rows.append(created);
        return answered(*state, req, json(envelope(created, state->options.createdMessage), 201));
    });
    on(QStringLiteral("GET"), item, [state](const RecordedRequest& req) {
        std::lock_guard lock(state->mutex);
        const qsizetype at = indexOf(state->rows, req.path.section(u'/', -1));
        if (at < 0) return notFound();
        return json(envelope(state->rows[at], QStringLiteral("Enregistrement récupéré avec succès")));
    });
    // PUT and PATCH share this handler, so PUT merges too: keys missing from the body keep their
    // values.
    const Handler update = [state](const RecordedRequest& req) {
        if (std::optional<FakeResponse> refused = refusedWrite(*state, req)) return *refused;
        const std::optional<JsonObject> changes = bodyObject(req);
        if (!changes) return badBody();
        std::lock_guard lock(state->mutex);
        const qsizetype at = indexOf(state->rows, req.path.section(u'/', -1));
        if (at < 0) return notFound();
        JsonObject& row = state->rows[at];
        for (const auto& entry : *changes) {
            if (entry.key() == "id" || entry.key() == "uuid") continue;  // the identity stays the server's
            row[entry.key()] = entry.value();
        }
        return answered(*state, req, json(envelope(row, QStringLiteral("Enregistrement mis à jour avec succès"))));
    };
    on(QStringLiteral("PUT"), item, update);
    on(QStringLiteral("PATCH"), item, update);
    on(QStringLiteral("DELETE"), item, [state](const RecordedRequest& req) {
        if (std::optional<FakeResponse> refused = refusedWrite(*state, req)) return *refused;
        std::lock_guard lock(state->mutex);
        const qsizetype at = indexOf(state->rows, req.path.section(u'/', -1));
        if (at < 0) return notFound();
        state->rows.removeAt(at);
        return answered(*state, req,
                        json(envelope(Json(nullptr), QStringLiteral("Enregistrement supprimé avec succès"))));
    });
}

// Returns a copy, which later requests do not change; an unknown path gives an empty list. The two
// mutexes are taken one after the other, never together.
QList<JsonObject> FakeApiServer::collectionRows(const QString& path) const {
    std::shared_ptr<Collection> state;
    {
        std::lock_guard lock(d->mutex);
        state = d->collections.value(fullPattern(path.endsWith(u'/') ? path.chopped(1) : path));
    }
    if (!state) return {};
    std::lock_guard lock(state->mutex);
    return state->rows;
}
