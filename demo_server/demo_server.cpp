#include "demo_server/demo_server.h"

#include "demo_server/demo_api.h"
#include "demo_server/demo_auth.h"
#include "demo_server/demo_rights.h"
#include "demo_server/demo_routes.h"
#include "demo_server/demo_rules.h"
#include "demo_server/demo_seed.h"
#include "demo_server/demo_store.h"

#include <httplib.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

const QString kApiPrefix = QStringLiteral("/api/v1");
// A request body above this is refused before it is read whole (logos and course files included).
constexpr size_t kMaxBodyBytes = 8u * 1024u * 1024u;
// Threads answering requests: more than the connections the app and its realtime channel keep open.
constexpr size_t kWorkerThreads = 48;

std::string queryOf(const httplib::Request& req) {
    std::string out;
    for (const auto& [key, value] : req.params) out += (out.empty() ? "" : "&") + key + '=' + value;
    return out;
}

}  // namespace

struct DemoServer::Impl {
    Options options;
    QString dataDir;
    QString databaseFile;
    std::unique_ptr<DemoStore> store;
    std::unique_ptr<DemoApi> api;
    std::unique_ptr<DemoRights> rights;
    std::unique_ptr<DemoRules> rules;
    httplib::Server server;
    std::thread thread;
    int port = 0;
    qint64 seedMs = 0;
    mutable std::mutex failuresMutex;
    QStringList failures;

    DemoRequest toRequest(const httplib::Request& req) const {
        DemoRequest out;
        out.method = QString::fromStdString(req.method);
        const QString path = QString::fromStdString(req.path);
        out.path = path.mid(kApiPrefix.size());
        for (const auto& [k, v] : req.params) out.query.insert(QString::fromStdString(k), QString::fromStdString(v));
        for (const auto& [k, v] : req.headers)
            out.headers.insert(QString::fromStdString(k).toLower(), QString::fromStdString(v));
        out.body = QByteArray(req.body.data(), qsizetype(req.body.size()));
        if (!out.body.isEmpty()) {
            if (std::optional<Json> body = JsonText::parse(out.body); body && body->is_object())
                out.json = std::move(body->get_object());
        } else if (req.files.empty()) {
            out.json = JsonObject();  // an empty body is an empty object (POST /auth/logout)
        }
        for (const auto& [name, file] : req.files) {
            out.files.append({QString::fromStdString(name), QString::fromStdString(file.filename),
                              QString::fromStdString(file.content_type),
                              QByteArray(file.content.data(), qsizetype(file.content.size()))});
        }
        // Who asks: the bearer token's user, and the degree school the request is scoped to.
        const QString authorization = out.header(QStringLiteral("Authorization"));
        if (authorization.startsWith(QLatin1String("Bearer "))) {
            const QString token = authorization.mid(7).trimmed();
            if (!token.isEmpty()) {
                if (const auto userId = store->tokenUser(DemoAuth::tokenDigest(token)))
                    out.user = store->findById(QStringLiteral("users"), *userId);
            }
        }
        const QString scope = out.header(QStringLiteral("X-Degree-School-Id")).trimmed();
        if (!scope.isEmpty()) out.degreeSchool = store->find(QStringLiteral("degree_schools"), scope);
        return out;
    }

    void handle(const httplib::Request& req, httplib::Response& res) {
        DemoResponse answer;
        const QString path = QString::fromStdString(req.path);
        if (!path.startsWith(kApiPrefix + u'/')) {
            answer = DemoApi::notFound(QStringLiteral("Route introuvable : ") + path);
        } else {
            try {
                answer = api->handle(toRequest(req));
            } catch (const std::exception& e) {
                fprintf(stderr, "[DemoServer] erreur sur %s %s : %s\n", req.method.c_str(), req.path.c_str(), e.what());
                answer = DemoApi::failure(500, QStringLiteral("Erreur interne du serveur de démonstration"));
            }
        }
        // VELTRA_DEMO_LOG_REQUESTS=1: every request on stderr, to see what a screen asks and how often.
        static const bool logRequests = qEnvironmentVariableIsSet("VELTRA_DEMO_LOG_REQUESTS");
        if (logRequests)
            fprintf(stderr, "[DemoServer] > %d %s %s%s%s\n", answer.status, req.method.c_str(), req.path.c_str(),
                    req.params.empty() ? "" : "?", req.params.empty() ? "" : queryOf(req).c_str());
        if (answer.status >= 400) {
            const QString line = QStringLiteral("%1 %2 %3").arg(answer.status).arg(QString::fromStdString(req.method), path);
            fprintf(stderr, "[DemoServer] %s\n", qPrintable(line));
            std::lock_guard lock(failuresMutex);
            failures << line;
        }
        if (options.latencyMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(options.latencyMs));
        res.status = answer.status;
        for (auto it = answer.headers.cbegin(); it != answer.headers.cend(); ++it)
            res.set_header(it.key().toStdString(), it.value().toStdString());
        // Served on loopback only, an answer costs more to compress than to send: the library
        // compresses JSON with brotli at its slowest setting whenever the client accepts it (half
        // a second of the server's time for a class's scores). With its charset named, which
        // every reader takes as JSON all the same, the library leaves it as it is.
        std::string type = answer.contentType.toStdString();
        if (type == "application/json") type = "application/json; charset=utf-8";
        res.set_content(answer.body.toStdString(), type);
    }
};

DemoServer::DemoServer(Options options) : d(std::make_unique<Impl>()) {
    d->options = options;
    d->dataDir = options.dataDir.isEmpty() ? defaultDataDir() : options.dataDir;
    if (!QDir().mkpath(d->dataDir))
        throw std::runtime_error("dossier de données impossible à créer : " + d->dataDir.toStdString());
    d->databaseFile = QDir(d->dataDir).filePath(QStringLiteral("demo-school.sqlite"));
    d->store = std::make_unique<DemoStore>(d->databaseFile);
    if (options.reset) d->store->clear();
    if (d->store->isEmpty()) {
        QElapsedTimer timer;
        timer.start();
        DemoSeed::fill(*d->store);
        d->seedMs = timer.elapsed();
    }
    d->api = std::make_unique<DemoApi>(*d->store);
    DemoRoutes::registerAll(*d->api);
    // Who may ask what: one table, asked before every signed-in request reaches its route.
    d->rights = std::make_unique<DemoRights>(*d->store);
    d->api->setGuard([rights = d->rights.get()](const DemoRequest& req, const DemoRoute& route) {
        return rights->keepToOwnSchools(req, route, rights->check(req, route));
    });
    // What the data model holds for every write: references, unique keys, bounds, validation.
    d->rules = std::make_unique<DemoRules>(*d->api);
    d->api->setRules([rules = d->rules.get()](const DemoRequest& req, const DemoRoute& route, const DemoApi::Handler& handler) {
        return rules->apply(req, route, handler);
    });

    auto handler = [this](const httplib::Request& req, httplib::Response& res) { d->handle(req, res); };
    d->server.Get(".*", handler);
    d->server.Post(".*", handler);
    d->server.Put(".*", handler);
    d->server.Patch(".*", handler);
    d->server.Delete(".*", handler);
    d->server.set_payload_max_length(kMaxBodyBytes);
    d->server.set_tcp_nodelay(true);
    d->server.set_keep_alive_max_count(1000);
    // A kept-alive connection holds one of the library's threads until it has been idle for 5 s,
    // and the library makes as many threads as the machine has cores: a client with more
    // connections open than that (the app has up to eighteen) had its new ones wait for a thread
    // although the server had nothing to do.
    d->server.new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
    // httplib answers an oversized body with a bare 413; the app shows the status's own text.
    d->server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) return;
        QString message = QStringLiteral("Requête refusée par le serveur de démonstration");
        if (res.status == 413) message = QStringLiteral("Le fichier envoyé est trop volumineux.");
        JsonObject out;
        out["success"] = false;
        out["message"] = JsonValue::fromQString(message);
        res.set_content(JsonText::serialize(out), "application/json");
    });
}

DemoServer::~DemoServer() { stop(); }

bool DemoServer::bind() {
    // Address reuse only: the library's default also shares the port (SO_REUSEPORT), which lets a
    // second demo server bind a port already served and split the requests between the two, each
    // with its own sessions.
    d->server.set_socket_options([](socket_t sock) {
        const int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    if (d->options.port == 0) d->port = d->server.bind_to_any_port("127.0.0.1");
    else d->port = d->server.bind_to_port("127.0.0.1", d->options.port) ? d->options.port : -1;
    return d->port > 0;
}

void DemoServer::listen() { d->server.listen_after_bind(); }

void DemoServer::start() {
    d->thread = std::thread([this] { d->server.listen_after_bind(); });
    while (!d->server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void DemoServer::stop() {
    d->server.stop();
    if (d->thread.joinable()) d->thread.join();
}

int DemoServer::port() const { return d->port; }
QString DemoServer::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(d->port) + kApiPrefix; }
QString DemoServer::databaseFile() const { return d->databaseFile; }
qint64 DemoServer::seedMs() const { return d->seedMs; }
DemoStore& DemoServer::store() { return *d->store; }

QStringList DemoServer::routesWithoutRights() const { return d->rights->withoutRule(d->api->routes()); }

QList<QPair<QString, QString>> DemoServer::routes() const {
    QList<QPair<QString, QString>> out;
    for (const DemoRoute& route : d->api->routes()) out.append({route.method, route.pattern});
    return out;
}

QStringList DemoServer::failures() const {
    std::lock_guard lock(d->failuresMutex);
    return d->failures;
}

void DemoServer::clearFailures() {
    std::lock_guard lock(d->failuresMutex);
    d->failures.clear();
}

QString DemoServer::defaultDataDir() {
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty()) base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(base).filePath(QStringLiteral("Veltra/veltra-demo-server"));
}

QStringList DemoServer::accountLines() { return DemoSeed::accountLines(); }
