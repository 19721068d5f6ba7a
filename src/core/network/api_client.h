// The one way to the REST back end.
//
// An ApiClient is a cheap handle: create one where you need it (a data source keeps its own). All
// handles share the app-wide QNetworkAccessManagers: one per thread, a few on the main thread (a
// manager opens at most six connections to a host; see requestManagers). Every request
//   - goes to the URL given, or, for a path ("/students"), to ApiBaseUrlService::active() read at
//     the moment the request starts, so a switch to or from a school server applies at once;
//   - carries "Content-Type" and "Accept" "application/json", "Authorization: Bearer <token>"
//     when TokenStorage holds a token (read from the store first when it is not loaded yet) and
//     "X-Degree-School-Id" when a degree school is chosen;
//   - has connect, send and receive time-outs (90 s each, longer or shorter for some paths and in
//     LAN mode: see timeoutsFor);
//   - fails with ApiException only, whose message is the French sentence to show (pass it through
//     UserFacingError::message in screens). 401 and 403 are logged, never acted upon here.
// Only get() is tried again, when the connection could not be made (3 attempts, 600 ms then
// 1200 ms apart, never for notification paths). A read of our server (get, getFile, getBytes, a
// POST marked readOnly) that gets no answer at all fails with ApiException::isOffline(), or gives
// the answer this device keeps for it (the session's structure reads, KeptAnswerStore); while
// ServerReachability holds the server for unreachable, such reads end at once the same way
// instead of going out. A write (post, put, del, uploads) goes out once,
// even when the connection drops before the answer. GET follows redirects; the session headers
// never follow one to another origin. No cookies are kept.
// A write the user sends holds the dialog or form it came from until its answer is in
// (WriteInFlight::forWrite; read marks and the push registration excepted). A write that went out
// whole and got no answer fails with ApiException::isOutcomeUnknown(): it may have been done. A
// create that carries a client "uuid" is checked first: the user is told its answer is late, the
// record is looked up at "<url>/<uuid>", and, when the server answers it is not there, the create
// is sent again with the same uuid (the server keeps it as the record's identity).
//
// Errors: ApiException::message() is the text to show, errors() the first message per field of a
// 422 answer, statusCode() the HTTP status when there was an answer.
//
//     ApiClient api;
//     const ApiQuery query{{"page", 2}, {"search", text}};
//     const ApiResponse r = co_await api.get(QStringLiteral("/students"), query);
//     if (r.data.is_object()) ...
//     const Json body = JsonObject{{"name", "6e A"}};
//     co_await api.post(url, body);
// Build queries and bodies before the co_await: GCC 12 rejects (or mis-destroys) braced lists
// written inside a co_await expression.
#pragma once

#include "core/network/binary_download.h"
#include "core/network/ended_session.h"
#include "core/utils/json.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <chrono>
#include <initializer_list>
#include <optional>
#include <utility>

class QNetworkAccessManager;
class QUrlQuery;

using ApiHeaders = QList<std::pair<QByteArray, QByteArray>>;

// Query parameters, kept in order. Values are sent percent-encoded as given ("C++" stays "C++").
class ApiQuery {
public:
    ApiQuery() = default;
    ApiQuery(const QUrlQuery& query);  // NOLINT: implicit on purpose
    // Booleans become "true"/"false"; a list repeats the key per item; null values are left out.
    ApiQuery(const QVariantMap& map);                                     // NOLINT
    ApiQuery(std::initializer_list<std::pair<QString, QVariant>> items);  // NOLINT

    void add(const QString& key, const QVariant& value);
    const QList<std::pair<QString, QString>>& items() const { return m_items; }
    bool isEmpty() const { return m_items.isEmpty(); }

private:
    QList<std::pair<QString, QString>> m_items;
};

struct ApiTimeouts {
    std::chrono::milliseconds connect{90'000};
    std::chrono::milliseconds send{90'000};
    std::chrono::milliseconds receive{90'000};
    bool operator==(const ApiTimeouts&) const = default;
};

// Per-call options of get() and post(). Headers are laid over the defaults; time-outs replace the
// 90 s defaults unless a path rule of timeoutsFor applies.
struct ApiRequestOptions {
    ApiHeaders headers;
    // Set: the request speaks for a session already ended here (a sign-out told afterwards).
    std::optional<EndedSession> endedSession;
    std::optional<std::chrono::milliseconds> connectTimeout;
    std::optional<std::chrono::milliseconds> sendTimeout;
    std::optional<std::chrono::milliseconds> receiveTimeout;
    // A read goes out even while the server is found unreachable, once and without a word in the
    // log (the reachability probe).
    bool askWhileUnreachable = false;
    // A POST that only reads (the payroll bootstrap): without our server it fails as a read does.
    bool readOnly = false;
};

struct ApiResponse {
    int statusCode = 0;
    // The body: decoded JSON (object, array or scalar); other text as a JSON string; null when
    // the body is empty. A body that looks like JSON but does not parse stays text.
    Json data;
    ApiHeaders headers;
    // The answer kept on this device for a read our server did not answer (KeptAnswerStore).
    bool fromDevice = false;

    // The first header of that name (case-insensitive), empty when absent.
    QByteArray header(const QByteArray& name) const;
};

// A file as the server answered it (ApiClient::getFile).
struct ApiFileAnswer {
    int statusCode = 0;  // 0 when the answer had none
    QByteArray bytes;
};

class ApiClient {
public:
    // Warms the token in the background; never waits.
    ApiClient();

    // Stores the session token (TokenStorage) without waiting; later requests of every handle carry it.
    void setAuthToken(const QString& token);
    // Deletes the token, the cached user and the degree-school scope (TokenStorage) without waiting.
    void removeAuthToken();

    QCoro::Task<ApiResponse> get(QString url, ApiQuery query = {}, ApiRequestOptions options = {}) const;
    QCoro::Task<ApiResponse> post(QString url, std::optional<Json> body = std::nullopt, ApiQuery query = {},
                                  ApiRequestOptions options = {}) const;
    QCoro::Task<ApiResponse> put(QString url, Json body, ApiQuery query = {}) const;
    // DELETE ("delete" is a keyword).
    QCoro::Task<ApiResponse> del(QString url, std::optional<Json> body = std::nullopt, ApiQuery query = {}) const;

    // A file by GET. Error bodies are read too (any status below 600 is an answer) so that the
    // server's own message reaches the user. With requirePdfMagic the bytes must start with "%PDF";
    // without it (pictures) any non-JSON bytes with a status below 400 are accepted.
    QCoro::Task<QByteArray> getBytes(QString url, ApiQuery query = {}, ApiHeaders headers = {},
                                     bool requirePdfMagic = true) const;
    // The same GET as getBytes (its headers, time-outs, redirects), with the answer as it came:
    // any status below 600 is an answer, whatever its bytes; only a request that got no answer
    // throws. For callers that must tell "the server has no such file" (404) from a failure.
    QCoro::Task<ApiFileAnswer> getFile(QString url, ApiQuery query = {}, ApiHeaders headers = {},
                                       bool pdfAccept = true) const;
    // A generated document (PDF or ZIP) by POST, with its type and file name.
    QCoro::Task<BinaryDownload> postBytes(QString url, Json body) const;
    // A multipart form: the file under `fileKey` plus the fields of `data` (true "1", false "0",
    // null "", numbers and strings as text).
    QCoro::Task<ApiResponse> uploadBytes(QString url, QByteArray bytes, QString mimeType, QString fileName,
                                         std::optional<JsonObject> data = std::nullopt,
                                         QString fileKey = QStringLiteral("file")) const;

    // The time-outs a request gets: `requested` (90 s each, or the call's own values) with the
    // first matching rule applied. `url` is the URL or path as handed in, `fullUri` the URL sent.
    //   "/payroll/runs/calculate"                                      45 s / 120 s receive / 45 s send
    //   "/schedules/proposal", "/timetables/recovery-check", "/timetables/generations"
    //                                                                  90 s / 180 s / 45 s
    //   "/notifications"                                               8 s / 8 s / send unchanged
    //   "/teacher-availabilities"                                      90 s / 90 s / 60 s
    //   any other path in LAN mode                                     25 s / 30 s / 30 s
    static ApiTimeouts timeoutsFor(const QString& url, const QString& fullUri, ApiTimeouts requested, bool localMode);

    // The app-wide network manager of the calling thread, for HTTP that is not the REST API (map
    // tiles): requests sent through it carry none of the session headers.
    static QNetworkAccessManager& networkManager();
    // Every manager the REST requests of the calling thread go through, networkManager() first
    // (three on the main thread, each request on the one with the fewest answers pending).
    static QList<QNetworkAccessManager*> networkManagers();

    // Tests shrink every time-out by this factor (1 in production) so none waits 90 s.
    static void setTimeoutScaleForTests(double factor);

    // The requests of this thread on the wire or waiting to retry.
    static int inFlightCount();
    // Ends them all: replies are aborted (their callers get the cancellation error) and retry
    // pauses end with the failure they waited on. Used when their owners are all gone at once (the
    // end of a test, the end of the application), so that no coroutine is left waiting.
    static void endEverythingInFlight();

    // The name in a Content-Disposition header: the RFC 6266 "filename*=UTF-8''" form first,
    // then a quoted, then a bare "filename=".
    static std::optional<QString> fileNameFromContentDisposition(const QString& header);
};
