// The back end of the tests: real HTTP on 127.0.0.1 (ephemeral port), routes per test and a log
// of every request received.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

struct RecordedFilePart {
    QString name;
    QString filename;
    QString contentType;
    QByteArray content;
};

struct RecordedRequest {
    QString method;
    QString path;          // full path, "/api/v1/students"
    QString relativePath;  // path under "/api/v1", "/students"
    QMap<QString, QString> query;
    QMap<QString, QString> headers;  // lower-case names
    QByteArray body;
    QList<RecordedFilePart> files;

    QString header(const QString& name) const { return headers.value(name.toLower()); }
    bool hasHeader(const QString& name) const { return headers.contains(name.toLower()); }
};

struct FakeResponse {
    int status = 200;
    QByteArray body;
    QString contentType = QStringLiteral("application/json");
    QMap<QString, QString> headers;
    int delayMs = 0;              // wait before answering (time-out tests)
    bool dropConnection = false;  // close the connection without an answer (after delayMs)
};

class FakeApiServer {
public:
    using Handler = std::function<FakeResponse(const RecordedRequest&)>;

    // `host` is the loopback address to listen on: 127.0.0.1 counts as a private LAN host for the
    // app, 127.0.0.2 (also loopback) as a public one.
    explicit FakeApiServer(const QString& host = QStringLiteral("127.0.0.1"));
    ~FakeApiServer();
    FakeApiServer(const FakeApiServer&) = delete;
    FakeApiServer& operator=(const FakeApiServer&) = delete;

    int port() const;
    QString origin() const;   // "http://HOST:PORT"
    QString baseUrl() const;  // origin + "/api/v1"

    // `path` is under "/api/v1" (or a full path starting with "/api/" or "//"); a "*" segment
    // matches any one segment, a trailing "**" any rest. Later routes win over earlier ones.
    void on(const QString& method, const QString& path, Handler handler);
    void onJson(const QString& method, const QString& path, const QByteArray& body, int status = 200);
    void clearRoutes();

    QList<RecordedRequest> requests() const;
    QList<RecordedRequest> requests(const QString& method, const QString& relativePath) const;
    int count(const QString& method, const QString& relativePath) const;
    std::optional<RecordedRequest> last() const;
    void clearRequests();

    static FakeResponse json(const QByteArray& body, int status = 200);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
