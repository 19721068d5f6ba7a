/*
 * Tests whether a school server answers and, for apply, moves the app over to it. Both apply and
 * probe go through runProbe, which builds a list of addresses, lets a ProbeRun request them all at
 * once and turns the result into answered, failed or timedOut. The order in apply matters: check
 * the address, probe, switch the mode, then drop the token, so that a failed probe changes
 * nothing. One network manager and two test settings are shared as function-local statics.
 */
#include "core/network/school_local_join.h"

#include "core/network/api_base_url_service.h"
#include "core/storage/token_storage.h"
#include "core/utils/log.h"

#include <qcoro/qcorosignal.h>

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <memory>
#include <vector>

namespace {

using Ms = std::chrono::milliseconds;

// The transfer timeout starts again whenever data arrives, so a trickling reply could last longer
// than this; kProbeLimitMs caps the probe as a whole.
constexpr int kRequestTimeoutMs = 8'000;
constexpr int kProbeLimitMs = 12'000;

// Empty means no override, and the candidates are then requested as they are.
std::optional<QString>& probeOrigin() {
    static std::optional<QString> origin;
    return origin;
}

double& timeScale() {
    static double factor = 1.0;
    return factor;
}

int scaled(int ms) { return std::max(1, int(ms * timeScale())); }

// The probe's own client: no base URL, no token, no app header, no cookies.
QNetworkAccessManager& probeManager() {
    // The manager belongs to the application object and is deleted with it; the QPointer then
    // turns null instead of dangling, and a later call creates a new one.
    static QPointer<QNetworkAccessManager> manager;
    if (!manager) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        // ProbeRun owns the replies through unique_ptr, so deletion by the manager as well would
        // free them twice.
        manager->setAutoDeleteReplies(false);
    }
    return *manager;
}

QUrl probeUrl(const QString& candidate) {
    QUrl url(candidate, QUrl::TolerantMode);
    if (const auto& origin = probeOrigin()) {
        const QUrl o(*origin);
        url.setScheme(o.scheme());
        url.setHost(o.host());
        url.setPort(o.port());
    }
    return url;
}

enum class ProbeOutcome { answered, failed, timedOut };

// All candidate requests of one probe; settles on the first HTTP answer or once every request failed.
class ProbeRun : public QObject {
    Q_OBJECT
public:
    explicit ProbeRun(const QStringList& candidates) {
        for (const QString& candidate : candidates) {
            QNetworkRequest request(probeUrl(candidate));
            request.setTransferTimeout(scaled(kRequestTimeoutMs));
            // Redirects are followed, except from https down to http.
            request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
            request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
            request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
            QNetworkReply* reply = probeManager().get(request);
            m_replies.emplace_back(reply);
            connect(reply, &QNetworkReply::finished, this, [this, reply] { onFinished(reply); });
        }
        // Set once all requests are started; this relies on finished arriving from the event loop
        // and not from within get().
        m_pending = int(m_replies.size());
        if (m_pending == 0) settle(false);
    }

    ~ProbeRun() override {
        // The requests still under way are abandoned without a word.
        for (auto& reply : m_replies) {
            // Must come before abort(), which emits finished at once and would call onFinished on
            // an object being destroyed.
            disconnect(reply.get(), nullptr, this, nullptr);
            reply->abort();
        }
    }

    std::optional<bool> result() const { return m_result; }
    // Some request ran out of time (rather than being refused at once).
    bool anyTimedOut() const { return m_timedOut; }

signals:
    void settled();

private:
    void onFinished(QNetworkReply* reply) {
        --m_pending;
        // Replies that come after the outcome is settled are counted but change nothing.
        if (m_result) return;
        const auto error = reply->error();
        // Qt reports an expired transfer timeout as a cancelled operation, hence both codes.
        if (error == QNetworkReply::TimeoutError || error == QNetworkReply::OperationCanceledError) m_timedOut = true;
        // A status code proves that a server spoke, whatever it said: with four requests refused
        // and a 404 on the fifth, the run settles as answered.
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
            settle(true);
        } else if (m_pending == 0) {
            settle(false);
        }
    }

    void settle(bool answered) {
        // Stored before the signal goes out, because runProbe reads it on waking. The queued
        // signal also lets a run that settles in its constructor reach a coroutine that starts
        // waiting only afterwards.
        m_result = answered;
        // Later, not from inside a reply's own signal: the awaiting coroutine deletes the replies.
        QMetaObject::invokeMethod(this, &ProbeRun::settled, Qt::QueuedConnection);
    }

    std::vector<std::unique_ptr<QNetworkReply>> m_replies;
    int m_pending = 0;
    bool m_timedOut = false;
    std::optional<bool> m_result;
};

QCoro::Task<ProbeOutcome> runProbe(QString apiBaseUrl) {
    try {
        const QStringList candidates = SchoolLocalJoin::probeCandidates(apiBaseUrl);
        if (candidates.isEmpty()) co_return ProbeOutcome::failed;
        auto run = std::make_unique<ProbeRun>(candidates);
        // Wakes on the signal or at the limit without saying which; an empty result() tells that
        // the limit struck. Leaving the function destroys the run and aborts what is still open.
        co_await qCoro(run.get(), &ProbeRun::settled, Ms(scaled(kProbeLimitMs)));
        const std::optional<bool> result = run->result();
        // One request out of time is enough when none was answered: four refused and one expired
        // give timedOut, five refused give failed.
        if (!result || (!*result && run->anyTimedOut())) co_return ProbeOutcome::timedOut;
        co_return *result ? ProbeOutcome::answered : ProbeOutcome::failed;
    } catch (const std::exception& e) {
        Log::warning(QStringLiteral("[SchoolLocalJoin] test du serveur de l'école interrompu : ") +
                     QString::fromUtf8(e.what()));
    }
    co_return ProbeOutcome::failed;
}

}  // namespace

namespace SchoolLocalJoin {

QStringList probeCandidates(const QString& apiBaseUrl) {
    const QString url = ApiBaseUrlService::normalize(apiBaseUrl);
    if (url.isEmpty()) return {};
    static const QString suffix = QStringLiteral("/api/v1");
    const QString root = url.endsWith(suffix) ? url.chopped(suffix.size()) : url;
    QStringList candidates;
    const auto add = [&candidates](const QString& candidate) {
        if (!candidate.trimmed().isEmpty() && !candidates.contains(candidate)) candidates << candidate;
    };
    if (!root.isEmpty()) {
        add(root + QStringLiteral("/up"));
        add(root + QStringLiteral("/app"));
    }
    add(url + QStringLiteral("/customer-support"));
    add(url + QStringLiteral("/regimes/active"));
    if (!root.isEmpty()) add(root);
    return candidates;
}

QCoro::Task<bool> probe(QString apiBaseUrl) {
    co_return co_await runProbe(std::move(apiBaseUrl)) == ProbeOutcome::answered;
}

QCoro::Task<QString> apply(SchoolLocalQrPayload payload) {
    auto& service = ApiBaseUrlService::instance();
    // Refused before anything is sent to it; setLocal below applies the same rule.
    if (service.isUnusableLocalApi(payload.localApiBaseUrl)) throw std::invalid_argument("URL école invalide");
    const ProbeOutcome outcome = co_await runProbe(payload.localApiBaseUrl);
    if (outcome == ProbeOutcome::timedOut) throw SchoolLocalUnreachableException(kTimedOut);
    if (outcome == ProbeOutcome::failed) throw SchoolLocalUnreachableException(kUnreachable);
    service.setLocal(payload.localApiBaseUrl, payload.schoolId, payload.schoolName);
    Log::info(QStringLiteral("[SchoolLocalJoin] mode école activé : ") + service.active());
    // Reached only after the switch; the exceptions above leave the stored token in place along
    // with the old mode.
    co_await TokenStorage::deleteToken();
    co_return QString(kJoined);
}

void setProbeOriginForTests(std::optional<QString> origin) { probeOrigin() = std::move(origin); }
void setTimeScaleForTests(double factor) { timeScale() = factor; }

}  // namespace SchoolLocalJoin

#include "school_local_join.moc"
