#include "core/network/api_client.h"

#include "core/network/record_changes.h"
#include "core/network/session_answers.h"

#include "core/navigation/write_in_flight.h"
#include "core/local/kept_answer_store.h"
#include "core/network/api_base_url_service.h"
#include "core/network/api_exception.h"
#include "core/network/http_header_text.h"
#include "core/network/lan_network.h"
#include "core/network/server_reachability.h"
#include "core/network/user_facing_error.h"
#include "core/storage/token_storage.h"
#include "core/utils/log.h"
#include "core/utils/static_text.h"

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>
#include <QUrlQuery>
#include <QUuid>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

using namespace std::chrono_literals;

namespace {

using Ms = std::chrono::milliseconds;

constexpr StaticText kNotifications = u"/notifications";
constexpr StaticText kSchoolWifi =
    u"Impossible de joindre le serveur de l'école. Vérifiez que vous êtes sur le Wi‑Fi de l'établissement.";
constexpr StaticText kTooSlow =
    u"Le serveur met trop de temps à répondre. Réessayez. Ce n’est pas un problème de connexion internet.";
constexpr int kMaxAttempts = 3;
constexpr int kMaxRedirects = 5;

double& timeoutScale() {
    static double scale = 1.0;
    return scale;
}

// ---------------------------------------------------------------------------------------------
// Shared network manager

QNetworkAccessManager* newNetworkManager() {
    auto* manager = new QNetworkAccessManager;
    manager->setAutoDeleteReplies(false);
    return manager;
}

QNetworkAccessManager& networkManager() {
    QThread* thread = QThread::currentThread();
    if (QCoreApplication::instance() && thread == QCoreApplication::instance()->thread()) {
        // The main thread's manager lives as long as the process. Destroyed with the application,
        // it would make Qt wait up to five seconds for its HTTP thread to stop and, on a loaded
        // machine, give up and leave that thread and what it holds undeleted.
        static QNetworkAccessManager* const main = newNetworkManager();
        return *main;
    }
    thread_local QPointer<QNetworkAccessManager> manager;
    if (!manager) {
        manager = newNetworkManager();
        QObject::connect(thread, &QThread::finished, manager, &QObject::deleteLater, Qt::DirectConnection);
    }
    return *manager;
}

// Qt 6.4 opens at most six connections to one host per manager and queues the rest: a page that
// asks for twelve answers at once would wait two round trips for them. The main thread, where
// pages send their requests, spreads them over a few managers (each with its own six
// connections and its own HTTP thread), always on the one with the fewest answers pending.
// Threads of their own keep one manager each.
constexpr int kMainThreadManagers = 3;

// Like the first, they live as long as the process: the list holding them is never destroyed
// either (emptied at exit, it would leave the managers unreachable, and the leak checker says so).
const QList<QNetworkAccessManager*>& mainThreadManagers() {
    static const QList<QNetworkAccessManager*>* const managers = [] {
        auto* out = new QList<QNetworkAccessManager*>{&networkManager()};
        for (int i = 1; i < kMainThreadManagers; ++i) *out << newNetworkManager();
        return out;
    }();
    return *managers;
}

QList<QNetworkAccessManager*> requestManagers() {
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) return {&networkManager()};
    return mainThreadManagers();
}

int pendingReplies(const QNetworkAccessManager& manager) {
    int count = 0;
    for (const QObject* child : manager.children())
        if (const auto* reply = qobject_cast<const QNetworkReply*>(child); reply && !reply->isFinished()) ++count;
    return count;
}

QNetworkAccessManager& requestManager() {
    const QList<QNetworkAccessManager*> managers = requestManagers();
    QNetworkAccessManager* best = managers.first();
    int fewest = INT_MAX;
    for (QNetworkAccessManager* manager : managers) {
        const int pending = pendingReplies(*manager);
        if (pending < fewest) {
            best = manager;
            fewest = pending;
        }
    }
    return *best;
}

// ---------------------------------------------------------------------------------------------
// Headers

int findHeader(const ApiHeaders& headers, const QByteArray& name) {
    for (qsizetype i = 0; i < headers.size(); ++i) {
        if (headers[i].first.compare(name, Qt::CaseInsensitive) == 0) return int(i);
    }
    return -1;
}

void setHeader(ApiHeaders& headers, const QByteArray& name, const QByteArray& value) {
    const int i = findHeader(headers, name);
    if (i >= 0)
        headers[i].second = value;
    else
        headers.append({name, value});
}

void removeHeader(ApiHeaders& headers, const QByteArray& name) {
    headers.removeIf([&name](const auto& h) { return h.first.compare(name, Qt::CaseInsensitive) == 0; });
}

// The headers as a log line; the bearer token never reaches the console.
QString describeHeaders(const ApiHeaders& headers) {
    QStringList parts;
    for (const auto& [name, value] : headers) {
        if (name.compare("Authorization", Qt::CaseInsensitive) == 0) continue;
        parts << QString::fromLatin1(name) + QStringLiteral(": ") + QString::fromUtf8(value);
    }
    return u'{' + parts.join(QStringLiteral(", ")) + u'}';
}

// ---------------------------------------------------------------------------------------------
// JSON helpers (bodies of answers)

QString jsonText(const Json& value) {
    if (value.is_string()) return JsonValue::toQString(value.get_string());
    return JsonText::toString(value);
}

void writeIndented(QString& out, const Json& value, int depth) {
    const QString pad(2 * (depth + 1), u' ');
    const QString closePad(2 * depth, u' ');
    if (value.is_object()) {
        const auto& object = value.get_object();
        if (object.empty()) {
            out += QStringLiteral("{}");
            return;
        }
        out += QStringLiteral("{\n");
        bool first = true;
        for (const auto& kv : object) {
            if (!first) out += QStringLiteral(",\n");
            first = false;
            out += pad + JsonText::toString(Json(kv.key())) + QStringLiteral(": ");
            writeIndented(out, kv.value(), depth + 1);
        }
        out += u'\n' + closePad + u'}';
    } else if (value.is_array()) {
        const auto& array = value.get_array();
        if (array.empty()) {
            out += QStringLiteral("[]");
            return;
        }
        out += QStringLiteral("[\n");
        bool first = true;
        for (const auto& item : array) {
            if (!first) out += QStringLiteral(",\n");
            first = false;
            out += pad;
            writeIndented(out, item, depth + 1);
        }
        out += u'\n' + closePad + u']';
    } else {
        out += JsonText::toString(value);
    }
}

QByteArray trimmedBody(const QByteArray& bytes) {
    QByteArray text = bytes;
    if (text.startsWith("\xEF\xBB\xBF")) text.remove(0, 3);  // a UTF-8 byte order mark some servers emit
    return text.trimmed();
}

bool isJsonContentType(const QByteArray& contentType) {
    const QByteArray type = contentType.split(';').value(0).trimmed().toLower();
    return type == "application/json" || type.endsWith("+json");
}

// What the body of an answer reads as: decoded JSON when it is JSON, else its text.
// `logFailure`: the response interceptor reports JSON it could not read; error bodies stay quiet.
Json decodeBody(const QByteArray& bytes, const QByteArray& contentType, bool logFailure) {
    const QByteArray trimmed = trimmedBody(bytes);
    if (trimmed.isEmpty()) return nullptr;
    if (trimmed.startsWith('{') || trimmed.startsWith('[')) {
        if (auto parsed = JsonText::parse(trimmed)) return std::move(*parsed);
        if (logFailure)
            Log::warning(QStringLiteral("ApiClient: Erreur lors du parsing JSON dans onResponse: ") +
                         QStringLiteral("texte JSON invalide (%1 octets)").arg(bytes.size()));
    } else if (isJsonContentType(contentType)) {
        if (auto parsed = JsonText::parse(trimmed)) return std::move(*parsed);
    }
    return JsonValue::fromQString(QString::fromUtf8(bytes));
}

std::optional<QString> messageOrError(const JsonObject& object) {
    for (const char* key : {"message", "error"}) {
        const auto* value = object.if_contains(key);
        if (value && !value->is_null()) return jsonText(*value);
    }
    return std::nullopt;
}

// Text is shown as the server's message, except an HTML or XML page (a proxy's or the framework's
// error page) and JSON that holds no message (cut short, or of another shape): those are not for
// the user, who gets the French text of the status or of the download instead.
std::optional<QString> extractErrorMessageFromText(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(u'{') || trimmed.startsWith(u'[')) {
        if (auto parsed = JsonText::parse(trimmed); parsed && parsed->is_object()) {
            return messageOrError(parsed->get_object());
        }
        return std::nullopt;
    }
    if (trimmed.isEmpty() || trimmed.startsWith(u'<')) return std::nullopt;
    return trimmed;
}

std::optional<QString> extractErrorMessage(const Json& body) {
    if (body.is_null()) return std::nullopt;
    if (body.is_object()) return messageOrError(body.get_object());
    if (body.is_string()) return extractErrorMessageFromText(JsonValue::toQString(body.get_string()));
    if (body.is_array()) {
        const auto& array = body.get_array();
        QByteArray bytes;
        bool allBytes = !array.empty();
        for (const auto& item : array) {
            if (!item.is_int64() || item.get_int64() < 0 || item.get_int64() > 255) {
                allBytes = false;
                break;
            }
            bytes.append(char(item.get_int64()));
        }
        if (allBytes) return extractErrorMessageFromText(QString::fromUtf8(bytes));
        return std::nullopt;
    }
    return JsonText::toString(body);  // a bare number or flag
}

// Bytes that are not UTF-8 text (a picture, a broken file) hold no message.
std::optional<QString> extractErrorMessage(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    if (decoder.hasError()) return std::nullopt;
    return extractErrorMessageFromText(text);
}

QMap<QString, QString> extractFieldErrors(const Json& body) {
    QMap<QString, QString> out;
    if (!body.is_object()) return out;
    const auto* errors = body.get_object().if_contains("errors");
    if (!errors || !errors->is_object()) return out;
    for (const auto& kv : errors->get_object()) {
        const QString key = JsonValue::toQString(kv.key());
        const Json& value = kv.value();
        if (value.is_array() && !value.get_array().empty()) {
            out.insert(key, jsonText(value.get_array().front()));
        } else if (value.is_string() && !value.get_string().empty()) {
            out.insert(key, jsonText(value));
        }
    }
    return out;
}

// The first message of the first field of a 422 body's "errors", if it has one.
std::optional<QString> firstValidationMessage(const Json& body) {
    if (!body.is_object()) return std::nullopt;
    const auto* errors = body.get_object().if_contains("errors");
    if (!errors || !errors->is_object() || errors->get_object().empty()) return std::nullopt;
    const Json& first = errors->get_object().begin()->value();
    if (!first.is_array() || first.get_array().empty()) return std::nullopt;
    return jsonText(first.get_array().front());
}

// ---------------------------------------------------------------------------------------------
// One request as the interceptors shape it, and what came back

enum class FailureKind {
    connectionTimeout,
    sendTimeout,
    receiveTimeout,
    badCertificate,
    badResponse,
    cancel,
    connectionError,
    unknown,
};

QString kindName(FailureKind kind) {
    switch (kind) {
        case FailureKind::connectionTimeout:
            return QStringLiteral("connectionTimeout");
        case FailureKind::sendTimeout:
            return QStringLiteral("sendTimeout");
        case FailureKind::receiveTimeout:
            return QStringLiteral("receiveTimeout");
        case FailureKind::badCertificate:
            return QStringLiteral("badCertificate");
        case FailureKind::badResponse:
            return QStringLiteral("badResponse");
        case FailureKind::cancel:
            return QStringLiteral("cancel");
        case FailureKind::connectionError:
            return QStringLiteral("connectionError");
        case FailureKind::unknown:
            break;
    }
    return QStringLiteral("unknown");
}

bool isTimeout(FailureKind kind) {
    return kind == FailureKind::connectionTimeout || kind == FailureKind::sendTimeout ||
           kind == FailureKind::receiveTimeout;
}

struct Outgoing {
    QByteArray method;
    QString path;  // the URL or path as handed in: the path rules and messages test this
    ApiQuery query;
    ApiHeaders headers;
    std::optional<QByteArray> body;
    ApiTimeouts timeouts;
    int maxAcceptedStatus = 299;
    bool rawBytes = false;
    std::optional<EndedSession> endedSession;
    bool readOnly = false;  // a POST that only reads: without our server it fails as a read does
    bool quiet = false;     // the reachability probe: its failures are not logged

    // Set by the request interceptor.
    QString baseUrl;
    QUrl uri;
};

struct Exchange {
    std::optional<int> status;
    ApiHeaders headers;
    QByteArray body;
    std::optional<FailureKind> failure;
    QString clientMessage;
    bool requestSent = false;  // the whole request went out: a write may have been done

    QByteArray header(const QByteArray& name) const {
        const int i = findHeader(headers, name);
        return i >= 0 ? headers[i].second : QByteArray();
    }
    Json decodedBody(bool rawBytes, bool logFailure = false) const {
        if (rawBytes) return body.isEmpty() ? Json(nullptr) : Json(JsonValue::fromQString(QString::fromUtf8(body)));
        return decodeBody(body, header("Content-Type"), logFailure);
    }
};

Ms scaled(Ms duration) {
    const double factor = timeoutScale();
    if (factor == 1.0) return duration;
    return std::max(Ms(1), Ms(std::llround(double(duration.count()) * factor)));
}

// What is on the wire and the retry pauses under way on this thread, so that everything in flight
// can be ended at once (a coroutine left waiting on either would never end).
struct InFlight {
    QSet<QNetworkReply*> replies;
    QSet<QTimer*> pauses;
    quint64 generation = 0;  // moves each time everything is ended
};
InFlight& inFlight() {
    thread_local InFlight state;
    return state;
}
template <typename T>
struct InFlightEntry {
    InFlightEntry(T* item, QSet<T*>& set) : m_item(item), m_set(set) { m_set.insert(item); }
    ~InFlightEntry() { m_set.remove(m_item); }
    InFlightEntry(const InFlightEntry&) = delete;
    InFlightEntry& operator=(const InFlightEntry&) = delete;
    T* m_item;
    QSet<T*>& m_set;
};

// Qt has one inactivity time-out per transfer; the connect, send and receive phases each get
// their own here. The phase ends are what Qt reports on HTTP/1.1: the request goes out once the
// connection (and TLS) is up, the body is written in chunks, and the answer arrives.
class TransferWatch {
public:
    // `bodySize`: Qt reports the total of a streamed body as what it has read so far, so the
    // watch is told the real size.
    TransferWatch(QNetworkReply* reply, ApiTimeouts timeouts, qint64 bodySize)
        : m_reply(reply), m_timeouts(timeouts), m_bodySize(bodySize), m_uploadDone(bodySize <= 0) {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);  // a coarse timer may fire 5 % early
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { expire(); });
        QObject::connect(reply, &QNetworkReply::requestSent, &m_timer, [this] { connected(); });
        QObject::connect(reply, &QNetworkReply::uploadProgress, &m_timer,
                         [this](qint64 sent, qint64) { uploaded(sent); });
        QObject::connect(reply, &QNetworkReply::metaDataChanged, &m_timer, [this] { received(); });
        QObject::connect(reply, &QNetworkReply::readyRead, &m_timer, [this] { received(); });
        QObject::connect(reply, &QNetworkReply::finished, &m_timer, [this] { m_timer.stop(); });
        arm(Phase::connecting);
    }
    TransferWatch(const TransferWatch&) = delete;
    TransferWatch& operator=(const TransferWatch&) = delete;

    std::optional<FailureKind> expired() const { return m_expired; }
    Ms limit() const { return m_timer.intervalAsDuration(); }
    // The request and its body were on the wire: what follows is the server's.
    bool requestSent() const { return m_phase == Phase::receiving; }

private:
    enum class Phase { connecting, sending, receiving };

    void arm(Phase phase) {
        m_phase = phase;
        const Ms duration = phase == Phase::connecting ? m_timeouts.connect
                            : phase == Phase::sending  ? m_timeouts.send
                                                       : m_timeouts.receive;
        m_timer.start(scaled(duration));
    }
    void connected() {
        if (m_phase == Phase::connecting) arm(m_uploadDone ? Phase::receiving : Phase::sending);
    }
    void uploaded(qint64 sent) {
        if (m_uploadDone || m_phase == Phase::receiving) return;
        if (sent >= m_bodySize) {
            m_uploadDone = true;
            arm(Phase::receiving);
        } else if (sent > 0) {
            arm(Phase::sending);  // the body moves: the send time-out counts from its last chunk
        }
    }
    void received() { arm(Phase::receiving); }
    void expire() {
        if (m_reply->isFinished()) return;
        m_expired = m_phase == Phase::connecting ? FailureKind::connectionTimeout
                    : m_phase == Phase::sending  ? FailureKind::sendTimeout
                                                 : FailureKind::receiveTimeout;
        m_reply->abort();
    }

    QNetworkReply* m_reply;
    ApiTimeouts m_timeouts;
    qint64 m_bodySize;
    bool m_uploadDone;
    Phase m_phase = Phase::connecting;
    QTimer m_timer;
    std::optional<FailureKind> m_expired;
};

QString timeoutMessage(FailureKind kind, Ms limit) {
    const auto ms = qint64(limit.count());
    switch (kind) {
        case FailureKind::connectionTimeout:
            return QStringLiteral("connexion non établie après %1 ms").arg(ms);
        case FailureKind::sendTimeout:
            return QStringLiteral("envoi interrompu depuis %1 ms").arg(ms);
        default:
            return QStringLiteral("aucune réponse depuis %1 ms").arg(ms);
    }
}

std::optional<FailureKind> networkFailureKind(QNetworkReply::NetworkError error) {
    using E = QNetworkReply;
    switch (error) {
        case E::NoError:
            return std::nullopt;
        case E::OperationCanceledError:
            return FailureKind::cancel;
        case E::TimeoutError:
            return FailureKind::receiveTimeout;
        case E::SslHandshakeFailedError:
            return FailureKind::badCertificate;
        case E::ContentReSendError:
            return FailureKind::connectionError;  // lost before the answer
        case E::TooManyRedirectsError:
        case E::InsecureRedirectError:
            return FailureKind::unknown;
        default:
            break;
    }
    const int code = int(error);
    if (code >= 1 && code < 200) return FailureKind::connectionError;  // network and proxy layers
    return std::nullopt;                                               // content, protocol, server
}

bool sameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(a.scheme() == QLatin1String("https") ? 443 : 80) ==
               b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

// The body of a write, readable once. Qt sends a request again by itself when the connection
// closes before the answer; with a body it cannot rewind it reports ContentReSendError instead, so
// a write the server may already have done is never done twice.
class OneShotBody final : public QIODevice {
public:
    explicit OneShotBody(QByteArray data) : m_data(std::move(data)) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    bool seek(qint64) override { return false; }
    qint64 bytesAvailable() const override { return m_data.size() - m_pos + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* out, qint64 max) override {
        const qint64 n = std::min(max, qint64(m_data.size()) - m_pos);
        if (n <= 0) return m_pos >= m_data.size() ? -1 : 0;
        std::memcpy(out, m_data.constData() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_pos = 0;
};

QNetworkReply* sendOnce(const Outgoing& out, const QUrl& url, const ApiHeaders& headers, OneShotBody* body) {
    QNetworkRequest request(url);
    // HTTP/1.1 reports the end of the connect and send phases that the time-outs need.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // Redirects are followed below, where the session headers can be kept off other origins.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // The session is the bearer token alone; server cookies are neither kept nor sent.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    for (const auto& [name, value] : headers) request.setRawHeader(name, value);
    auto& manager = requestManager();
    if (!body) return manager.get(request);
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    request.setHeader(QNetworkRequest::ContentLengthHeader, qint64(out.body ? out.body->size() : 0));
    return manager.sendCustomRequest(request, out.method, body);
}

// One attempt on the wire, following GET redirects. A redirect to another origin drops the
// session headers: the token is for our back end only.
QCoro::Task<Exchange> transfer(Outgoing out) {
    QUrl url = out.uri;
    ApiHeaders headers = out.headers;
    for (int hop = 0;; ++hop) {
        std::unique_ptr<OneShotBody> body;
        if (out.method != "GET") body = std::make_unique<OneShotBody>(out.body.value_or(QByteArray()));
        std::unique_ptr<QNetworkReply> reply(sendOnce(out, url, headers, body.get()));
        const InFlightEntry<QNetworkReply> onTheWire(reply.get(), inFlight().replies);
        TransferWatch watch(reply.get(), out.timeouts, out.body ? out.body->size() : 0);
        if (!reply->isFinished()) co_await qCoro(reply.get(), &QNetworkReply::finished);

        Exchange result;
        result.requestSent = watch.requestSent();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid()) result.status = status.toInt();
        for (const auto& [name, value] : reply->rawHeaderPairs()) result.headers.append({name, value});
        if (reply->isOpen()) result.body = reply->readAll();  // an aborted reply is closed

        if (const auto expired = watch.expired()) {
            result.failure = *expired;
            result.clientMessage = timeoutMessage(*expired, watch.limit());
            co_return result;
        }
        if (const auto kind = networkFailureKind(reply->error())) {
            result.failure = *kind;
            result.clientMessage = reply->errorString();
            co_return result;
        }
        if (!result.status) {
            result.failure = FailureKind::unknown;
            result.clientMessage = reply->errorString();
            co_return result;
        }
        const int code = *result.status;
        const QByteArray location = result.header("Location");
        if (out.method == "GET" && (code == 301 || code == 302 || code == 303 || code == 307 || code == 308) &&
            !location.isEmpty() && hop < kMaxRedirects) {
            const QUrl next = url.resolved(QUrl::fromEncoded(location));
            // Only the web: a server must never make us read file:, data: or ftp: resources.
            const QString scheme = next.scheme().toLower();
            const bool web = scheme == QLatin1String("https") || scheme == QLatin1String("http");
            const bool downgrade = url.scheme() == QLatin1String("https") && scheme != QLatin1String("https");
            if (next.isValid() && web && !downgrade) {
                if (!sameOrigin(url, next)) {
                    removeHeader(headers, "Authorization");
                    removeHeader(headers, "X-Degree-School-Id");
                }
                url = next;
                continue;
            }
        }
        if (code < 200 || code > out.maxAcceptedStatus) {
            result.failure = FailureKind::badResponse;
            result.clientMessage = QStringLiteral("statut HTTP %1").arg(code);
        }
        co_return result;
    }
}

// ---------------------------------------------------------------------------------------------
// Request interceptor, logging and the mapping of failures to ApiException

QUrl buildUri(const QString& baseUrl, const QString& path, const ApiQuery& query) {
    const bool absolute = path.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
                          path.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
    QString text =
        absolute ? path : ApiBaseUrlService::normalize(baseUrl) + (path.startsWith(u'/') ? path : u'/' + path);
    QUrl url(text);
    if (!query.isEmpty()) {
        // Each key and value fully percent-encoded: QUrlQuery alone would send "+" as is, which
        // servers read as a space.
        QString encoded = url.query(QUrl::FullyEncoded);
        for (const auto& [key, value] : query.items()) {
            if (!encoded.isEmpty()) encoded += u'&';
            encoded += QString::fromLatin1(QUrl::toPercentEncoding(key)) + u'=' +
                       QString::fromLatin1(QUrl::toPercentEncoding(value));
        }
        url.setQuery(encoded, QUrl::StrictMode);
    }
    return url;
}

QCoro::Task<Outgoing> applyInterceptor(Outgoing out) {
    auto& base = ApiBaseUrlService::instance();
    out.baseUrl = base.active();
    out.uri = buildUri(out.baseUrl, out.path, out.query);
    out.timeouts = ApiClient::timeoutsFor(out.path, out.uri.toString(), out.timeouts, base.isLocalMode());
    // The session token and the scope are for our own server only: a full URL handed in by a caller
    // (a file link from a record, a map tile) may name any host.
    if (!sameOrigin(out.uri, QUrl(out.baseUrl))) {
        removeHeader(out.headers, "X-Degree-School-Id");
        removeHeader(out.headers, "Authorization");
        co_return out;
    }
    // A session ended here speaks with its own token, to the server that issued it only: the
    // stored token (none, or a newer session's) is not its to send.
    if (out.endedSession) {
        removeHeader(out.headers, "X-Degree-School-Id");
        if (!out.endedSession->token.isEmpty() && TokenStorage::originOf(out.baseUrl) == out.endedSession->server)
            setHeader(out.headers, "Authorization", "Bearer " + out.endedSession->token.toUtf8());
        else
            removeHeader(out.headers, "Authorization");
        co_return out;
    }
    if (const auto scope = TokenStorage::degreeSchoolUuid(); scope && !scope->isEmpty()) {
        setHeader(out.headers, "X-Degree-School-Id", scope->toUtf8());
    } else {
        removeHeader(out.headers, "X-Degree-School-Id");
    }

    if (!TokenStorage::isTokenLoaded()) {
        try {
            co_await TokenStorage::getToken();
        } catch (const std::exception& e) {
            Log::warning(QStringLiteral("ApiClient: Erreur lors du chargement du token: ") +
                         QString::fromUtf8(e.what()));
        }
    }
    // Read after the wait and checked against this request's server: a switch of base URL
    // meanwhile must not hand the new server's token to the old one, nor the other way round.
    const std::optional<QString> token = TokenStorage::cachedTokenFor(out.baseUrl);
    if (token && !token->isEmpty())
        setHeader(out.headers, "Authorization", "Bearer " + token->toUtf8());
    else
        removeHeader(out.headers, "Authorization");
    co_return out;
}

void logApiError(const Outgoing& out, const Exchange& ex) {
    const FailureKind kind = *ex.failure;
    if (out.path.contains(kNotifications) &&
        (kind == FailureKind::connectionTimeout || kind == FailureKind::receiveTimeout ||
         kind == FailureKind::connectionError)) {
        Log::info(QStringLiteral("[Notifications] requête ignorée (") + kindName(kind) + u')');
        return;
    }
    const Json body = ex.decodedBody(out.rawBytes);
    QString bodyText;
    if (body.is_object() || body.is_array())
        writeIndented(bodyText, body, 0);
    else if (body.is_null())
        bodyText = QStringLiteral("(vide)");
    else
        bodyText = jsonText(body);

    Log::info(QStringLiteral("========== API ERROR =========="));
    Log::info(QStringLiteral("METHOD : ") + QString::fromLatin1(out.method));
    Log::info(QStringLiteral("URL    : ") + out.uri.toString());
    Log::info(QStringLiteral("STATUS : ") + (ex.status ? QString::number(*ex.status) : QStringLiteral("null")));
    Log::info(QStringLiteral("ERREUR : ") + kindName(kind) + u' ' + ex.clientMessage);
    Log::info(QStringLiteral("BODY   :"));
    Log::info(bodyText);
    Log::info(QStringLiteral("================================"));
}

void logAuthFailure(const Outgoing& out, const Exchange& ex) {
    Log::error(QStringLiteral("ApiClient: Erreur %1 pour %2 %3")
                   .arg(QString::number(*ex.status), QString::fromLatin1(out.method), out.path));
    Log::error(QStringLiteral("ApiClient: Headers envoyés: ") + describeHeaders(out.headers));
    const QString body = QString::fromUtf8(ex.body);
    const auto token = TokenStorage::cachedToken();
    if (token && !token->isEmpty()) {
        if (body.contains(QLatin1String("User ID is required")) || body.contains(QLatin1String("User ID")) ||
            out.path.contains(QLatin1String("/auth/me"))) {
            Log::warning(QStringLiteral("ApiClient: Erreur backend (User ID manquant), ne pas supprimer le token"));
        } else {
            Log::warning(QStringLiteral("ApiClient: Token présent mais accès refusé."));
        }
        Log::warning(QStringLiteral("ApiClient: Réponse backend: ") + body);
    } else {
        Log::warning(QStringLiteral("ApiClient: Token supprimé ou expiré, redirection vers connexion nécessaire"));
    }
}

bool pathHasAny(const QString& path, std::initializer_list<const char*> fragments) {
    return std::any_of(fragments.begin(), fragments.end(),
                       [&path](const char* f) { return path.contains(QLatin1String(f)); });
}

QString transportMessage(FailureKind kind, const QString& path, bool lanTarget) {
    const bool timetable =
        pathHasAny(path, {"/schedules/proposal", "/timetables/recovery-check", "/timetables/generations"});
    const bool institutionPdf = path.contains(QLatin1String("/schedules/institution-pdf"));
    const bool attributionsPdf = pathHasAny(path, {"/schedules/attributions-pdf", "/teachers-weekly-hours/pdf"});
    const bool availabilities = path.contains(QLatin1String("/teacher-availabilities"));
    if (isTimeout(kind)) {
        if (timetable) {
            return QStringLiteral(
                "Le moteur d’horaires calcule encore. Attendez la fin : Vérifier / Proposer peut prendre 1 à 5 "
                "minutes.");
        }
        if (institutionPdf) {
            return QStringLiteral(
                "Le PDF de l’horaire est trop long à préparer. Réessayez, ou sélectionnez moins de classes / un format "
                "A4 ou A3.");
        }
        if (attributionsPdf) return QStringLiteral("Le PDF des attributions est trop long à préparer. Réessayez.");
        if (availabilities) {
            return QStringLiteral(
                "L’enregistrement des disponibilités a pris trop de temps côté serveur. Réessayez : ce n’est pas un "
                "problème de connexion internet.");
        }
        return lanTarget ? kSchoolWifi : kTooSlow;
    }
    if (kind == FailureKind::connectionError) {
        if (timetable)
            return QStringLiteral(
                "Le calcul d’horaire a été trop long et le serveur a coupé. Réessayez Vérifier ou Proposer.");
        if (institutionPdf) {
            return QStringLiteral(
                "Le serveur a coupé pendant la création du PDF. Réessayez avec A4 ou A3, ou moins de classes à la "
                "fois.");
        }
        if (attributionsPdf)
            return QStringLiteral("Le serveur a coupé pendant la création du PDF des attributions. Réessayez.");
        if (availabilities) {
            return QStringLiteral(
                "Le serveur a coupé pendant l’enregistrement des disponibilités. Réessayez : ce n’est pas un problème "
                "de connexion internet.");
        }
        return lanTarget ? kSchoolWifi : kTooSlow;
    }
    if (kind == FailureKind::cancel) return QStringLiteral("Opération annulée.");
    return QStringLiteral("Une erreur inattendue s'est produite. Veuillez réessayer.");
}

QString statusMessage(int status, const Json& body) {
    const QString extracted = extractErrorMessage(body).value_or(QString());
    if (status == 401)
        return extracted.isEmpty() ? QStringLiteral("Session expirée. Veuillez vous reconnecter.") : extracted;
    if (status == 403) {
        return extracted.isEmpty() ? QStringLiteral("Vous n'avez pas la permission d'effectuer cette action.")
                                   : extracted;
    }
    if (!extracted.isEmpty()) return UserFacingError::message(extracted);
    switch (status) {
        case 400:
            return QStringLiteral("Requête invalide");
        case 404:
            return QStringLiteral("Ressource non trouvée");
        case 422: {
            const auto first = firstValidationMessage(body);
            return first ? UserFacingError::message(*first) : QStringLiteral("Erreur de validation");
        }
        case 500:
            return QStringLiteral("Erreur serveur");
        default:
            return UserFacingError::kDefaultFallback;
    }
}

// The client uuid of a create, when its body carries one: sent again, it is the same record.
std::optional<QString> clientUuidOf(const Outgoing& out) {
    if (out.method != "POST" || !out.body) return std::nullopt;
    const auto parsed = JsonText::parse(*out.body);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const auto* uuid = parsed->get_object().if_contains("uuid");
    if (!uuid || !uuid->is_string() || uuid->get_string().empty()) return std::nullopt;
    return JsonValue::toQString(uuid->get_string());
}

// A write that went out whole and got no answer: the server may have done it. The paths with a
// text of their own (the timetable engine, the availabilities) keep it.
bool answerLost(const Outgoing& out, const Exchange& ex) {
    if (out.method == "GET" || ex.status || !ex.requestSent || !ex.failure) return false;
    const FailureKind kind = *ex.failure;
    if (!isTimeout(kind) && kind != FailureKind::connectionError) return false;
    return !pathHasAny(out.path, {"/schedules/proposal", "/timetables/recovery-check", "/timetables/generations",
                                  "/schedules/institution-pdf", "/schedules/attributions-pdf",
                                  "/teachers-weekly-hours/pdf", "/teacher-availabilities"});
}

ApiException handleError(const Outgoing& out, const Exchange& ex) {
    if (answerLost(out, ex)) {
        const QString text =
            clientUuidOf(out) ? ApiException::kOutcomeUnknownRetryText : ApiException::kOutcomeUnknownText;
        return ApiException::outcomeUnknown(UserFacingError::message(text, text));
    }
    const Json body = ex.decodedBody(out.rawBytes);
    QMap<QString, QString> fieldErrors = extractFieldErrors(body);
    const FailureKind kind = *ex.failure;
    const QString chosen = kind == FailureKind::badResponse
                               ? statusMessage(ex.status.value_or(0), body)
                               : transportMessage(kind, out.path, LanNetwork::isLanApiTarget(out.baseUrl));
    return ApiException(UserFacingError::message(chosen, chosen), std::move(fieldErrors), ex.status);
}

// One attempt: the request as the interceptor shaped it, and what came back.
struct Attempt {
    Outgoing request;
    Exchange exchange;
};

// Interceptors, the wire, and the error log of one attempt.
QCoro::Task<Attempt> perform(Outgoing out) {
    Attempt attempt;
    attempt.request = co_await applyInterceptor(std::move(out));
    attempt.exchange = co_await transfer(attempt.request);
    const Outgoing& request = attempt.request;
    const Exchange& ex = attempt.exchange;
    // Our own server answered, or could not be reached at all (a stopped or restarting server).
    if (sameOrigin(request.uri, QUrl(request.baseUrl))) {
        if (ex.status)
            ServerReachability::instance().noteAnswer(request.baseUrl);
        else if (ex.failure == FailureKind::connectionError || ex.failure == FailureKind::connectionTimeout)
            ServerReachability::instance().noteNoAnswer(request.baseUrl);
    }
    if (ex.failure && !request.quiet) {
        logApiError(request, ex);
        if (ex.status == 401 || ex.status == 403) logAuthFailure(request, ex);
    }
    co_return attempt;
}

ApiResponse toResponse(const Exchange& ex) {
    ApiResponse response;
    response.statusCode = ex.status.value_or(0);
    response.headers = ex.headers;
    response.data = ex.decodedBody(false, true);
    return response;
}

Outgoing jsonRequest(QByteArray method, QString url, ApiQuery query) {
    Outgoing out;
    out.method = std::move(method);
    out.path = std::move(url);
    out.query = std::move(query);
    out.headers = {{"Content-Type", "application/json"}, {"Accept", "application/json"}};
    return out;
}

void applyOptions(Outgoing& out, const ApiRequestOptions& options) {
    for (const auto& [name, value] : options.headers) setHeader(out.headers, name, value);
    out.endedSession = options.endedSession;
    if (options.connectTimeout) out.timeouts.connect = *options.connectTimeout;
    if (options.sendTimeout) out.timeouts.send = *options.sendTimeout;
    if (options.receiveTimeout) out.timeouts.receive = *options.receiveTimeout;
    out.readOnly = options.readOnly;
    out.quiet = options.askWhileUnreachable;
}

// A precise pause: QCoro::sleepFor uses a coarse timer, which may end 5 % early. True when it
// was cut short because everything in flight was ended: the retry it waited for is dropped.
QCoro::Task<bool> pause(Ms duration) {
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    timer.start(duration);
    const InFlightEntry<QTimer> entry(&timer, inFlight().pauses);
    const quint64 generation = inFlight().generation;
    // Awaited as a timer, not as its signal: the signal form binds timeout()'s private tag argument,
    // which a queued call delivers as a null reference.
    co_await timer;
    co_return inFlight().generation != generation;
}

// Writes that go on by themselves, whatever window is on top: read marks, the push registration.
bool isBackgroundWrite(const QString& path) {
    return pathHasAny(path, {"/notifications", "/device-push-tokens", "/broadcasting/auth"});
}

// A create whose answer was lost is checked before anything is said: the record is looked up by
// its client uuid; found, the create is done. Not found, it is sent again with the same uuid, which
// the server keeps as the record's identity (never a second record). When the server does not
// answer the check either, the outcome stays unknown (handleError says so).
// A background write (the offline queue's replay) checks as quietly as it was sent.
QCoro::Task<Attempt> checkLostCreate(Outgoing sent, Attempt lost, QString uuid, WriteInFlight* hold, bool background) {
    Log::info(QStringLiteral("[ApiClient] pas de réponse pour POST %1 : vérification de l'enregistrement %2")
                  .arg(sent.path, uuid));
    const WriteInFlight::OutcomeCheck checking =
        background ? WriteInFlight::OutcomeCheck() : WriteInFlight::sayOutcomeUnknown(hold);
    // The check waits less than the write did: a server still silent leaves the outcome unknown.
    sent.timeouts.receive = std::min(sent.timeouts.receive, Ms(30s));
    Outgoing lookUp = sent;
    lookUp.method = "GET";
    lookUp.body.reset();
    lookUp.path = sent.path + u'/' + QString::fromLatin1(QUrl::toPercentEncoding(uuid));
    const Attempt found = co_await perform(std::move(lookUp));
    if (!found.exchange.failure) {
        const Json body = toResponse(found.exchange).data;
        const Json* data = body.is_object() ? body.get_object().if_contains("data") : nullptr;
        const Json* record = data && data->is_object() ? data : (body.is_object() ? &body : nullptr);
        const auto* recordUuid = record ? record->get_object().if_contains("uuid") : nullptr;
        if (recordUuid && recordUuid->is_string() && JsonValue::toQString(recordUuid->get_string()) == uuid) {
            Log::info(QStringLiteral("[ApiClient] enregistrement %1 trouvé : la création est faite").arg(uuid));
            co_return found;
        }
    } else if (!found.exchange.status) {
        co_return lost;  // the server is still silent
    }
    const Attempt again = co_await perform(std::move(sent));
    if (!again.exchange.failure)
        Log::info(QStringLiteral("[ApiClient] création %1 confirmée par un nouvel envoi").arg(uuid));
    co_return again;
}

// A read of our own server, as the offline side of the client sees it: the server it goes to, and
// the key of its kept answer when it is one the device keeps (on the main thread only: the local
// database is reached from there).
struct OwnRead {
    QString baseUrl;                // empty when the URL names another server
    std::optional<QString> keptKey;
};

OwnRead ownReadOf(const Outgoing& out) {
    OwnRead read;
    const QString base = ApiBaseUrlService::instance().active();
    const QUrl uri = buildUri(base, out.path, out.query);
    const QUrl baseUri(base);
    if (!sameOrigin(uri, baseUri)) return read;
    read.baseUrl = base;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) return read;
    const QString basePath = ApiBaseUrlService::normalize(baseUri.path());
    QString path = uri.path();
    if (!basePath.isEmpty() && path.startsWith(basePath)) path = path.mid(basePath.size());
    if (KeptAnswerStore::keeps(path)) read.keptKey = KeptAnswerStore::keyOf(base, path, out.query.items());
    return read;
}

// What a read that our server did not answer gives: its kept answer when the device has one, else
// the failure that says so (in its message too, which the data sources that word their own
// failures pass on).
QCoro::Task<ApiResponse> answerOffline(OwnRead read) {
    if (read.keptKey) {
        const QString key = *read.keptKey;
        std::optional<Json> kept = co_await KeptAnswerStore::read(key);
        if (kept) {
            ApiResponse response;
            response.statusCode = 200;
            response.data = std::move(*kept);
            response.fromDevice = true;
            co_return response;
        }
    }
    throw ApiException::offline(ApiException::kNotOnDeviceText);
}

// A request that ended without any answer of our server: refused, cut before it, never connected.
bool noAnswerFromOwnServer(const OwnRead& read, const Exchange& ex) {
    return !read.baseUrl.isEmpty() && !ex.status &&
           (ex.failure == FailureKind::connectionError || ex.failure == FailureKind::connectionTimeout);
}

QCoro::Task<ApiResponse> sendOrThrow(Outgoing out) {
    const QString path = out.path;
    const QByteArray method = out.method;
    const bool write = method != "GET";
    // A read by POST (the payroll bootstrap) is offline as a GET is.
    const std::optional<OwnRead> own = out.readOnly ? std::optional<OwnRead>(ownReadOf(out)) : std::nullopt;
    if (own && !own->baseUrl.isEmpty() && ServerReachability::instance().isUnreachable(own->baseUrl))
        co_return co_await answerOffline(*own);
    // The dialog or form it was sent from stays until the answer, or the check of a lost one, is in.
    const bool background = write && (isBackgroundWrite(path) || WriteInFlight::inBackground());
    const std::unique_ptr<WriteInFlight> hold = write && !isBackgroundWrite(path) ? WriteInFlight::forWrite() : nullptr;
    // Counted until its answer (or the check of a lost one) is in: the window waits for it.
    const WriteInFlight::Running running(write && !background);
    const std::optional<QString> uuid = clientUuidOf(out);
    Outgoing copy = uuid ? out : Outgoing();
    Attempt attempt = co_await perform(std::move(out));
    if (uuid && answerLost(attempt.request, attempt.exchange)) {
        QCoro::Task<Attempt> check = checkLostCreate(std::move(copy), std::move(attempt), *uuid, hold.get(), background);
        attempt = co_await std::move(check);
    }
    if (attempt.exchange.failure) {
        if (own && noAnswerFromOwnServer(*own, attempt.exchange)) co_return co_await answerOffline(*own);
        throw handleError(attempt.request, attempt.exchange);
    }
    // What was written is no longer what the session kept of it.
    if (write) {
        SessionAnswers::forgetResourceOf(path);
        RecordChanges::instance().noteWrite(method, path);
    }
    co_return toResponse(attempt.exchange);
}

using HttpHeaderText::headerSafe;

QByteArray multipartFieldValue(const Json& value) {
    if (value.is_bool()) return value.get_bool() ? "1" : "0";
    if (value.is_null()) return {};
    return jsonText(value).toUtf8();
}

QCoro::Task<> storeToken(QString token) {
    try {
        co_await TokenStorage::saveToken(token);
    } catch (const std::exception& e) {
        Log::warning(QStringLiteral("ApiClient: Erreur lors de la sauvegarde du token: ") +
                     QString::fromUtf8(e.what()));
    }
}

QCoro::Task<> dropToken() {
    try {
        co_await TokenStorage::deleteToken();
    } catch (const std::exception& e) {
        Log::warning(QStringLiteral("ApiClient: Erreur lors de la suppression du token: ") +
                     QString::fromUtf8(e.what()));
    }
}

QCoro::Task<> loadStoredToken() {
    std::optional<QString> token;
    bool failed = false;
    try {
        token = co_await TokenStorage::getToken();
    } catch (const std::exception& e) {
        failed = true;
        Log::warning(QStringLiteral("ApiClient: Erreur lors du chargement initial du token: ") +
                     QString::fromUtf8(e.what()));
    }
    // A token that was read is already in the store: writing it back would only cost a round trip
    // to the credential store for every handle.
    if (failed || !token || token->isEmpty()) co_await dropToken();
}

}  // namespace

// ---------------------------------------------------------------------------------------------

ApiQuery::ApiQuery(const QUrlQuery& query) {
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded)) m_items.append({key, value});
}

ApiQuery::ApiQuery(const QVariantMap& map) {
    for (auto it = map.cbegin(); it != map.cend(); ++it) add(it.key(), it.value());
}

ApiQuery::ApiQuery(std::initializer_list<std::pair<QString, QVariant>> items) {
    for (const auto& [key, value] : items) add(key, value);
}

void ApiQuery::add(const QString& key, const QVariant& value) {
    if (!value.isValid() || value.isNull()) return;
    if (value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList) {
        for (const QVariant& item : value.toList()) add(key, item);
        return;
    }
    if (value.typeId() == QMetaType::Bool) {
        m_items.append({key, value.toBool() ? QStringLiteral("true") : QStringLiteral("false")});
        return;
    }
    m_items.append({key, value.toString()});
}

QByteArray ApiResponse::header(const QByteArray& name) const {
    const int i = findHeader(headers, name);
    return i >= 0 ? headers[i].second : QByteArray();
}

ApiClient::ApiClient() { loadStoredToken(); }

void ApiClient::setAuthToken(const QString& token) { storeToken(token); }

void ApiClient::removeAuthToken() { dropToken(); }

QCoro::Task<ApiResponse> ApiClient::get(QString url, ApiQuery query, ApiRequestOptions options) const {
    Outgoing out = jsonRequest("GET", url, std::move(query));
    applyOptions(out, options);
    RecordChanges::instance().noteRead(url);
    const OwnRead own = ownReadOf(out);
    // The server was just found unreachable: the read ends now rather than wait for its own
    // connection to fail (the probe of its return goes out).
    if (!own.baseUrl.isEmpty() && !options.askWhileUnreachable &&
        ServerReachability::instance().isUnreachable(own.baseUrl)) {
        co_return co_await answerOffline(own);
    }
    for (int attempt = 1;; ++attempt) {
        const Attempt tried = co_await perform(out);  // the interceptor shapes each attempt afresh
        const Exchange& ex = tried.exchange;
        if (!ex.failure) {
            ApiResponse response = toResponse(ex);
            if (own.keptKey) KeptAnswerStore::put(*own.keptKey, response.data);  // not waited for
            co_return response;
        }
        const FailureKind kind = *ex.failure;
        // The probe asks once: its next turn is the retry.
        const bool retry = !url.contains(kNotifications) && !options.askWhileUnreachable && attempt < kMaxAttempts &&
                           (kind == FailureKind::connectionTimeout || kind == FailureKind::connectionError);
        if (!retry) {
            if (noAnswerFromOwnServer(own, ex)) co_return co_await answerOffline(own);
            throw handleError(tried.request, ex);
        }
        Log::info(QStringLiteral("[ApiClient] nouvel essai %1/%2 pour %3 (%4)")
                      .arg(QString::number(attempt + 1), QString::number(kMaxAttempts), url, kindName(kind)));
        const bool ended = co_await pause(attempt == 1 ? 600ms : 1200ms);
        if (ended) throw handleError(tried.request, ex);
    }
}

int ApiClient::inFlightCount() { return int(inFlight().replies.size() + inFlight().pauses.size()); }

void ApiClient::endEverythingInFlight() {
    InFlight& state = inFlight();
    ++state.generation;
    // Copies: an abort finishes its reply at once, which may end its entry.
    const QSet<QNetworkReply*> replies = state.replies;
    for (QNetworkReply* reply : replies)
        if (state.replies.contains(reply) && !reply->isFinished()) reply->abort();
    const QSet<QTimer*> pauses = state.pauses;
    for (QTimer* timer : pauses)
        if (state.pauses.contains(timer)) timer->start(0);  // the pause ends now, and says it was cut
}

QCoro::Task<ApiResponse> ApiClient::post(QString url, std::optional<Json> body, ApiQuery query,
                                         ApiRequestOptions options) const {
    Outgoing out = jsonRequest("POST", std::move(url), std::move(query));
    if (body) out.body = JsonText::toBytes(*body);
    applyOptions(out, options);
    co_return co_await sendOrThrow(std::move(out));
}

QCoro::Task<ApiResponse> ApiClient::put(QString url, Json body, ApiQuery query) const {
    Outgoing out = jsonRequest("PUT", std::move(url), std::move(query));
    out.body = JsonText::toBytes(body);
    co_return co_await sendOrThrow(std::move(out));
}

QCoro::Task<ApiResponse> ApiClient::del(QString url, std::optional<Json> body, ApiQuery query) const {
    Outgoing out = jsonRequest("DELETE", std::move(url), std::move(query));
    if (body) out.body = JsonText::toBytes(*body);
    co_return co_await sendOrThrow(std::move(out));
}

QCoro::Task<ApiFileAnswer> ApiClient::getFile(QString url, ApiQuery query, ApiHeaders headers,
                                              bool pdfAccept) const {
    Outgoing out = jsonRequest("GET", std::move(url), std::move(query));
    setHeader(out.headers, "Accept",
              pdfAccept ? "application/pdf, application/octet-stream, */*"
                        : "image/png, image/jpeg, image/webp, image/*, application/octet-stream, */*");
    for (const auto& [name, value] : headers) setHeader(out.headers, name, value);
    setHeader(out.headers, "Content-Type", "application/octet-stream");
    out.rawBytes = true;
    out.maxAcceptedStatus = 599;
    out.timeouts.receive = 180s;

    // A document of our server is read as a list is: without the server it is not on this device.
    const OwnRead own = ownReadOf(out);
    if (!own.baseUrl.isEmpty() && ServerReachability::instance().isUnreachable(own.baseUrl))
        throw ApiException::offline(ApiException::kNotOnDeviceText);
    const Attempt attempt = co_await perform(std::move(out));
    const Exchange& ex = attempt.exchange;
    if (ex.failure) {
        if (noAnswerFromOwnServer(own, ex)) throw ApiException::offline(ApiException::kNotOnDeviceText);
        throw handleError(attempt.request, ex);
    }
    co_return ApiFileAnswer{ex.status.value_or(0), ex.body};
}

QCoro::Task<QByteArray> ApiClient::getBytes(QString url, ApiQuery query, ApiHeaders headers,
                                            bool requirePdfMagic) const {
    QCoro::Task<ApiFileAnswer> file = getFile(std::move(url), std::move(query), std::move(headers), requirePdfMagic);
    const ApiFileAnswer answer = co_await std::move(file);
    const QByteArray& bytes = answer.bytes;
    const auto extracted = [&bytes] { return extractErrorMessage(bytes).value_or(QString()); };
    const auto fail = [&](const QString& fallback) {
        const QString message = extracted();
        return ApiException(message.isEmpty() ? fallback : message);
    };
    if (bytes.isEmpty()) throw ApiException(QStringLiteral("Le fichier reçu est vide."));
    if (bytes.startsWith('{')) throw fail(QStringLiteral("Impossible de télécharger le fichier."));
    if (requirePdfMagic && bytes.size() >= 4 && !bytes.startsWith("%PDF")) {
        throw fail(QStringLiteral("Le serveur n'a pas renvoyé un PDF valide pour cette requête."));
    }
    if (answer.statusCode < 400) co_return bytes;
    throw fail(QStringLiteral("Erreur %1 lors du téléchargement.").arg(answer.statusCode));
}

QCoro::Task<BinaryDownload> ApiClient::postBytes(QString url, Json body) const {
    Outgoing out = jsonRequest("POST", std::move(url), {});
    out.body = JsonText::toBytes(body);
    setHeader(out.headers, "Accept", "application/pdf, application/zip, application/octet-stream, */*");
    out.rawBytes = true;
    out.timeouts.receive = 600s;

    const Attempt attempt = co_await perform(std::move(out));
    const Exchange& ex = attempt.exchange;
    if (ex.failure) throw handleError(attempt.request, ex);
    const QByteArray& bytes = ex.body;
    if (bytes.isEmpty()) throw ApiException(QStringLiteral("Le fichier reçu est vide."));
    if (bytes.size() >= 4 && !bytes.startsWith("%PDF") && !bytes.startsWith("PK")) {
        const QString message = extractErrorMessage(bytes).value_or(QString());
        throw ApiException(message.isEmpty()
                               ? QStringLiteral("Le serveur n'a pas renvoyé un fichier valide pour cette requête.")
                               : message);
    }
    BinaryDownload download;
    download.bytes = bytes;
    const QByteArray contentType = ex.header("Content-Type");
    if (!contentType.isNull()) {
        const QString type = QString::fromUtf8(contentType.split(';').value(0)).trimmed();
        if (!type.isEmpty()) download.contentType = type;
    }
    download.fileName = fileNameFromContentDisposition(QString::fromUtf8(ex.header("Content-Disposition")));
    co_return download;
}

QCoro::Task<ApiResponse> ApiClient::uploadBytes(QString url, QByteArray bytes, QString mimeType, QString fileName,
                                                std::optional<JsonObject> data, QString fileKey) const {
    const QByteArray boundary = "veltra-" + QUuid::createUuid().toByteArray(QUuid::Id128);
    QByteArray body;
    const auto part = [&](const QByteArray& disposition, const QByteArray& type, const QByteArray& content) {
        body += "--" + boundary + "\r\nContent-Disposition: form-data; " + disposition + "\r\n";
        if (!type.isEmpty()) body += "Content-Type: " + type + "\r\n";
        body += "\r\n" + content + "\r\n";
    };
    if (data) {
        for (const auto& kv : *data) {
            part("name=\"" + headerSafe(JsonValue::toQString(kv.key())) + '"', {}, multipartFieldValue(kv.value()));
        }
    }
    const QByteArray type = headerSafe(mimeType.trimmed());
    part("name=\"" + headerSafe(fileKey) + "\"; filename=\"" + headerSafe(fileName) + '"',
         type.isEmpty() ? QByteArray("application/octet-stream") : type, bytes);
    body += "--" + boundary + "--\r\n";

    Outgoing out = jsonRequest("POST", std::move(url), {});
    setHeader(out.headers, "Content-Type", "multipart/form-data; boundary=" + boundary);
    out.body = std::move(body);
    co_return co_await sendOrThrow(std::move(out));
}

ApiTimeouts ApiClient::timeoutsFor(const QString& url, const QString& fullUri, ApiTimeouts requested, bool localMode) {
    const QString match = url + u' ' + fullUri;
    ApiTimeouts t = requested;
    if (match.contains(QLatin1String("/payroll/runs/calculate"))) {
        t = {45s, 45s, 120s};
    } else if (pathHasAny(match, {"/schedules/proposal", "/timetables/recovery-check", "/timetables/generations"})) {
        t = {90s, 45s, 180s};
    } else if (match.contains(kNotifications)) {
        t.connect = 8s;
        t.receive = 8s;
    } else if (match.contains(QLatin1String("/teacher-availabilities"))) {
        t = {90s, 60s, 90s};
    } else if (localMode) {
        t = {25s, 30s, 30s};
    }
    return t;
}

void ApiClient::setTimeoutScaleForTests(double factor) { timeoutScale() = factor > 0 ? factor : 1.0; }

QNetworkAccessManager& ApiClient::networkManager() { return ::networkManager(); }

QList<QNetworkAccessManager*> ApiClient::networkManagers() { return requestManagers(); }

std::optional<QString> ApiClient::fileNameFromContentDisposition(const QString& header) {
    return HttpHeaderText::fileNameFromContentDisposition(header);
}
