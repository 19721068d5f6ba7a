// The back end of the tests: real HTTP on 127.0.0.1 (ephemeral port), routes per test and a log
// of every request received; complete recorded answers from tests/fixtures/, and collections that
// keep what a test creates, updates and deletes (journeys).
#pragma once

#include "core/utils/json.h"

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

// How a stateful collection of FakeApiServer pages its list and words its answers.
struct FakeCollectionOptions {
    int defaultPerPage = 15;
    QString createdMessage = QStringLiteral("Enregistrement créé avec succès");
    // GET answers the rows as a bare list ("data": [...]) instead of a paginator.
    bool bareList = false;
    // Asked before every write (POST, PUT, PATCH, DELETE): an answer given here is sent instead
    // and the collection stays as it was (a refused or failing write).
    std::function<std::optional<FakeResponse>(const RecordedRequest&)> beforeWrite;
    // A POST whose "uuid" the collection already holds answers that record (200) and adds none,
    // as the back end keeps the client's uuid as the record's identity: a resent create.
    bool uuidIsIdentity = false;
    // Asked after a write is applied: true closes the connection without an answer while the
    // write stays done (an answer lost on its way back, a time-out for the client).
    std::function<bool(const RecordedRequest&)> loseAnswer;
    // Asked after a write is applied: its answer leaves that many milliseconds later (a server
    // that has done the write and is slow to say so).
    std::function<int(const RecordedRequest&)> answerDelayMs;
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
    // Stops answering and waits for the handler in progress, if any: a fixture whose handlers use
    // its own members calls it before those members go.
    void stop();
    // While down, every request ends without an answer and is not logged (a back end stopped
    // and started again on the same address); the routes and collections stay as they were.
    void setDown(bool down);

    QList<RecordedRequest> requests() const;
    QList<RecordedRequest> requests(const QString& method, const QString& relativePath) const;
    int count(const QString& method, const QString& relativePath) const;
    std::optional<RecordedRequest> last() const;
    void clearRequests();

    static FakeResponse json(const QByteArray& body, int status = 200);

    // A recorded answer, `relativePath` under tests/fixtures/ ("classes/classrooms_page1.json").
    // A missing or unreadable file fails the calling test (an empty fixture would hide a typo).
    static QByteArray fixture(const QString& relativePath);
    static Json fixtureJson(const QString& relativePath);
    // Serves that fixture on a route; the file is read once, here.
    void routeFixture(const QString& method, const QString& path, const QString& fixturePath, int status = 200);

    // A resource collection that keeps its state between requests:
    //   GET path            the rows, paged as the back end pages ("data" holding a paginator:
    //                       current_page, data, from, last_page, per_page, to, total); reads
    //                       "page" and "per_page" from the query
    //   POST path           adds the body's object, given the next integer "id" and a fresh
    //                       "uuid" unless the body has them; answers 201 with the record
    //   GET path/{key}      the record whose "id" or "uuid" is key, else 404
    //   PUT|PATCH path/{key} lays the body's keys over the record, answers it
    //   DELETE path/{key}   removes it, answers data null
    // (see CollectionOptions for refused writes, resent creates and lost answers).
    // Every request still goes to the log. Adding the same path again replaces the collection.
    using CollectionOptions = FakeCollectionOptions;
    void addCollection(const QString& path, const QList<JsonObject>& seedRows = {}, CollectionOptions options = {});
    // The rows a collection holds now, in order of creation.
    QList<JsonObject> collectionRows(const QString& path) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
