#include "support/fake_api_server.h"

#include <httplib.h>

#include <QStringList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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

QStringList splitPath(const QString& path) { return path.split(u'/', Qt::SkipEmptyParts); }

bool matches(const QStringList& pattern, const QStringList& path) {
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == QLatin1String("**")) return true;
        if (i >= path.size()) return false;
        if (pattern[i] != QLatin1String("*") && pattern[i] != path[i]) return false;
    }
    return pattern.size() == path.size();
}

// httplib hands handlers no socket; accepted connections are found by their ports and shut down.
// `clientPort` -1 shuts every connection of the server (the shared network manager keeps them
// alive, and httplib would wait out its keep-alive time-out on each before stopping).
void shutDownConnections(int serverPort, int clientPort) {
    for (int fd = 3; fd < 4096; ++fd) {
        sockaddr_in local{}, peer{};
        socklen_t localLen = sizeof local, peerLen = sizeof peer;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLen) != 0 || local.sin_family != AF_INET) continue;
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLen) != 0) continue;
        if (ntohs(local.sin_port) != serverPort) continue;
        if (clientPort == -1 || ntohs(peer.sin_port) == clientPort) ::shutdown(fd, SHUT_RDWR);
    }
}

QString fullPattern(const QString& path) {
    if (path.startsWith(QLatin1String("//"))) return path.mid(1);
    if (path.startsWith(QLatin1String("/api/"))) return path;
    return kApiPrefix + (path.startsWith(u'/') ? path : QLatin1Char('/') + path);
}
}  // namespace

struct FakeApiServer::Impl {
    httplib::Server server;
    std::thread thread;
    QString host;
    int port = 0;
    std::atomic<bool> stopping{false};
    mutable std::mutex mutex;
    QList<Route> routes;
    QList<RecordedRequest> log;

    void handle(const httplib::Request& req, httplib::Response& res) {
        RecordedRequest rec;
        rec.method = QString::fromStdString(req.method);
        rec.path = QString::fromStdString(req.path);
        rec.relativePath = rec.path.startsWith(kApiPrefix) ? rec.path.mid(kApiPrefix.size()) : rec.path;
        for (const auto& [k, v] : req.params) rec.query.insert(QString::fromStdString(k), QString::fromStdString(v));
        for (const auto& [k, v] : req.headers) rec.headers.insert(QString::fromStdString(k).toLower(), QString::fromStdString(v));
        rec.body = QByteArray(req.body.data(), qsizetype(req.body.size()));
        for (const auto& [name, file] : req.files) {
            rec.files.append({QString::fromStdString(name), QString::fromStdString(file.filename),
                              QString::fromStdString(file.content_type),
                              QByteArray(file.content.data(), qsizetype(file.content.size()))});
        }

        Handler handler;
        {
            std::lock_guard lock(mutex);
            log.append(rec);
            const QStringList segments = splitPath(rec.path);
            for (auto it = routes.crbegin(); it != routes.crend(); ++it) {
                if (it->method.compare(rec.method, Qt::CaseInsensitive) == 0 && matches(it->segments, segments)) {
                    handler = it->handler;
                    break;
                }
            }
        }
        FakeResponse out = handler ? handler(rec)
                                   : json(R"({"success":false,"message":"Route inconnue du serveur de test"})", 404);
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
    d->server.Get(".*", handler);
    d->server.Post(".*", handler);
    d->server.Put(".*", handler);
    d->server.Patch(".*", handler);
    d->server.Delete(".*", handler);
    d->server.Options(".*", handler);
    d->server.set_keep_alive_max_count(100);
    d->server.set_tcp_nodelay(true);  // headers and body go in separate writes: no 40 ms Nagle wait
    d->port = d->server.bind_to_any_port(host.toStdString());
    d->thread = std::thread([this] { d->server.listen_after_bind(); });
    while (!d->server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeApiServer::~FakeApiServer() {
    d->stopping = true;
    d->server.stop();
    shutDownConnections(d->port, -1);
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
