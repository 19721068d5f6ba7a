/*
 * Moves the app between the cloud and a school's own server, and has the cloud copy a school's
 * data to that server while reporting progress. The current server is a setting of the
 * ApiBaseUrlService singleton, so a switch made here concerns the whole app. Starting a copy and
 * asking its status both pass through onCloud(), which switches for one request and then restores
 * the school server; syncNowWithProgress() strings these requests together and waits between them.
 * Failures reach the caller as std::runtime_error with a text in UTF-8, often the server's own.
 */
#include "features/schools/presentation/flow/school_connection_service.h"

#include "core/network/api_base_url_service.h"
#include "core/network/api_client.h"
#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/local/sync_coordinator.h"
#include "core/network/school_local_join.h"
#include "core/storage/token_storage.h"
#include "core/utils/json_parse.h"
#include "core/utils/log.h"
#include "features/auth/data/models/school_model.h"

#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace {

// Hands out a reference to one shared value, so that setStatusIntervalForTests can replace it.
std::chrono::milliseconds& statusInterval() {
    static std::chrono::milliseconds interval = SchoolConnectionService::kStatusInterval;
    return interval;
}

// A missing or unreadable number becomes 0. The clamp comes before the cast to int, so 5000000000
// gives 2147483647 and not a wrapped value.
int asCount(const JsonObject& json, std::string_view key) {
    const auto value = JsonParse::asInt(JsonParse::field(json, key)).value_or(0);
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::runtime_error failure(const QString& text) { return std::runtime_error(text.toStdString()); }

// The progress in an answer's envelope, or the caller's texts as errors.
SchoolLocalSyncProgress progressOf(const Json& body, const char* invalid, const char* refused) {
    // For a refusal, `refused` is only the default handed to the envelope's message lookup;
    // `invalid` is for an answer that reports success but carries no object.
    if (!ApiEnvelope::isSuccess(body)) throw failure(ApiEnvelope::message(body, QString::fromUtf8(refused)));
    const JsonObject* data = JsonParse::asObjectMapOrNull(ApiEnvelope::data(body));
    if (!data) throw failure(QString::fromUtf8(invalid));
    return SchoolLocalSyncProgress::fromJson(*data);
}

QCoro::Task<SchoolLocalSyncProgress> requestStart(QString schoolRouteId) {
    // The URL is taken here, once the app talks to the cloud.
    const QString url = ApiEndpoints::schoolLocalSyncRequest(schoolRouteId);
    JsonObject body;
    body["direction"] = "cloud_to_local";
    const Json payload = body;
    ApiClient api;
    const ApiResponse response = co_await api.post(url, payload);
    co_return progressOf(response.data, "Réponse sync invalide", "Impossible de démarrer la sync");
}

QCoro::Task<SchoolLocalSyncProgress> requestStatus(QString schoolRouteId, QString jobUuid) {
    const QString url = ApiEndpoints::schoolLocalSyncStatus(schoolRouteId, jobUuid);
    ApiClient api;
    const ApiResponse response = co_await api.get(url);
    co_return progressOf(response.data, "Réponse statut invalide", "Statut sync indisponible");
}

// Runs `action` against the cloud: in LAN mode the app is switched to the cloud for the time of the
// action, then back to the school server it was on, whether the action succeeded or not.
template <typename T>
QCoro::Task<T> onCloud(std::function<QCoro::Task<T>()> action) {
    // The address, id and name are copied before the switch, so the way back does not depend on
    // what setCloud() leaves of them.
    auto& service = ApiBaseUrlService::instance();
    const bool wasLocal = service.isLocalMode();
    const std::optional<QString> localUrl = service.localBaseUrl();
    const std::optional<QString> schoolId = service.localSchoolId();
    const std::optional<QString> schoolName = service.localSchoolName();
    if (wasLocal) service.setCloud();
    std::exception_ptr error;
    std::optional<T> result;
    // The error is held, not passed on at once, because the school server has to be restored first
    // on both paths.
    try {
        result = co_await action();
    } catch (...) {
        error = std::current_exception();
    }
    if (wasLocal && localUrl && !localUrl->isEmpty()) {
        // A failed return is only logged: thrown from here, it would hide the action's own result
        // or error.
        try {
            service.setLocal(*localUrl, schoolId, schoolName);
        } catch (const std::exception& e) {
            Log::error(QStringLiteral("[SchoolConnectionService] retour au serveur de l'école impossible : ") +
                       QString::fromUtf8(e.what()));
        }
    }
    if (error) std::rethrow_exception(error);
    // With no error the action has returned, so result holds a value.
    co_return std::move(*result);
}

}  // namespace

// Tolerates missing fields: an answer without a status reads as "pending", and absent counts read
// as 0, which fraction() takes as not known.
SchoolLocalSyncProgress SchoolLocalSyncProgress::fromJson(const JsonObject& json) {
    SchoolLocalSyncProgress p;
    p.uuid = JsonParse::asText(json, "uuid").value_or(QString());
    p.status = JsonParse::asText(json, "status").value_or(QStringLiteral("pending"));
    p.message = JsonParse::asText(json, "message");
    p.progressPercent = asCount(json, "progress_percent");
    p.progressCurrent = asCount(json, "progress_current");
    p.progressTotal = asCount(json, "progress_total");
    p.currentStep = JsonParse::asText(json, "current_step");
    p.errorMessage = JsonParse::asText(json, "error_message");
    return p;
}

// Uses the percentage first, then the counts, then a small start value. A percentage of 45 gives
// 0.45; 0 percent with 30 of 120 gives 0.25; "pending" with no figures gives 0.02, so that a bar
// shows something. Asking for a total of at least 1 rules out a division by zero, and the clamp
// turns 130 percent into 1.0.
double SchoolLocalSyncProgress::fraction() const {
    double f = 0;
    if (progressPercent >= 1) {
        f = progressPercent / 100.0;
    } else if (progressTotal >= 1) {
        f = double(progressCurrent) / double(progressTotal);
    } else if (status == QLatin1String("pending")) {
        f = 0.02;
    }
    return std::clamp(f, 0.0, 1.0);
}

SchoolConnectionService& SchoolConnectionService::instance() {
    static SchoolConnectionService service;
    return service;
}

// The interval is read before every wait, so a change also reaches a sync already running, from
// its next wait on.
void SchoolConnectionService::setStatusIntervalForTests(std::chrono::milliseconds interval) {
    statusInterval() = interval;
}

// Only probes the address; the app stays on its current server.
QCoro::Task<bool> SchoolConnectionService::testLocalUrl(QString apiBaseUrl) const {
    co_return co_await SchoolLocalJoin::probe(std::move(apiBaseUrl));
}

// The probe comes first: if the school does not answer, this throws with the server setting and
// the stored token untouched. After a switch the token is deleted, so the user has to sign in on
// the new server. onCloud(), whose switch is temporary, does not delete it.
QCoro::Task<> SchoolConnectionService::switchToLocal(QString apiBaseUrl, QString schoolRouteId,
                                                     std::optional<QString> schoolName) const {
    const bool answered = co_await SchoolLocalJoin::probe(apiBaseUrl);
    if (!answered) throw failure(QStringLiteral("Impossible de joindre l'école. Vérifiez le réseau."));
    ApiBaseUrlService::instance().setLocal(apiBaseUrl, schoolRouteId, schoolName);
    co_await TokenStorage::deleteToken();
}

QCoro::Task<> SchoolConnectionService::switchToCloud() const {
    ApiBaseUrlService::instance().setCloud();
    co_await TokenStorage::deleteToken();
}

// Asks whichever server the app is on. The result is a partial model with id 0 and just the local
// connection fields, not to be used as the school itself. A refusal throws; a success without an
// object gives none.
QCoro::Task<std::optional<SchoolModel>> SchoolConnectionService::fetchLocalConnection(QString schoolRouteId) const {
    ApiClient api;
    const ApiResponse response = co_await api.get(ApiEndpoints::schoolLocalConnection(schoolRouteId));
    const Json& body = response.data;
    if (!ApiEnvelope::isSuccess(body)) throw failure(ApiEnvelope::message(body, QStringLiteral("Erreur")));
    const JsonObject* data = JsonParse::asObjectMapOrNull(ApiEnvelope::data(body));
    if (!data) co_return std::nullopt;
    SchoolModel school;
    school.id = 0;
    const Json& enabled = JsonParse::field(*data, "enabled");
    // Only a JSON true turns local mode on; 1 or "true" leaves it off.
    school.localModeEnabled = enabled.is_bool() && enabled.get_bool();
    school.localServerKind = JsonParse::asText(*data, "local_server_kind").value_or(QStringLiteral("lan"));
    school.localApiBaseUrl = JsonParse::asText(*data, "local_api_base_url");
    school.localWebBaseUrl = JsonParse::asText(*data, "local_web_base_url");
    school.localNotes = JsonParse::asText(*data, "local_notes");
    co_return school;
}

QCoro::Task<SchoolLocalSyncProgress> SchoolConnectionService::startSchoolSync(QString schoolRouteId) const {
    // A function is passed, not a task: a QCoro task starts running when it is created, so a
    // ready-made one would build its URL before onCloud() had switched. The reference is captured
    // by value and copied again into the request's own frame.
    std::function<QCoro::Task<SchoolLocalSyncProgress>()> action = [schoolRouteId] {
        return requestStart(schoolRouteId);
    };
    co_return co_await onCloud(std::move(action));
}

QCoro::Task<SchoolLocalSyncProgress> SchoolConnectionService::fetchSyncStatus(QString schoolRouteId,
                                                                              QString jobUuid) const {
    std::function<QCoro::Task<SchoolLocalSyncProgress>()> action = [schoolRouteId, jobUuid] {
        return requestStatus(schoolRouteId, jobUuid);
    };
    co_return co_await onCloud(std::move(action));
}

QCoro::Task<SchoolLocalSyncProgress> SchoolConnectionService::syncNowWithProgress(ProgressCallback onProgress,
                                                                                  QString schoolRouteId) const {
    // What waits in the local queue goes to the server before the copy starts; its outcome doesn't matter here.
    try {
        co_await SyncCoordinator::instance().flushPending(/*allScopes=*/true);
    } catch (...) {
    }
    SchoolLocalSyncProgress progress = co_await startSchoolSync(schoolRouteId);
    if (onProgress) onProgress(progress);

    // Lost requests count towards the limit too, since continue still passes through the
    // increment; an unreachable cloud cannot keep the loop going for ever.
    for (int requests = 0; !progress.isTerminal() && requests < kMaxStatusRequests; ++requests) {
        // The wait lies outside onCloud(), so between two status requests an app in LAN mode is
        // back on its school server.
        co_await QCoro::sleepFor(statusInterval());
        // Filled apart from progress, so a lost request leaves the last known state in place.
        std::optional<SchoolLocalSyncProgress> next;
        try {
            next = co_await fetchSyncStatus(schoolRouteId, progress.uuid);
        } catch (const std::exception& e) {
            // A lost status request is tried again on the next pass.
            Log::warning(QStringLiteral("[SchoolConnectionService] statut de la sync indisponible : ") +
                         QString::fromUtf8(e.what()));
            continue;
        }
        progress = std::move(*next);
        // An exception from the caller's display must not stop the watch over the copy.
        try {
            if (onProgress) onProgress(progress);
        } catch (...) {
        }
    }

    if (progress.isFailed()) {
        // Blank counts as missing: an error message of two spaces gives way to the general
        // message, and that one, if blank, to the fixed text.
        const auto text = [](const std::optional<QString>& s) { return s && !s->trimmed().isEmpty(); };
        throw failure(text(progress.errorMessage) ? *progress.errorMessage
                      : text(progress.message)    ? *progress.message
                                                  : QStringLiteral("Synchronisation échouée"));
    }
    // Also reached when the request limit runs out, so the returned progress may not be terminal;
    // the caller has to check before taking the copy as finished.
    co_return progress;
}
