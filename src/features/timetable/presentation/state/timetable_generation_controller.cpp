/*
 * Follows one server job with a timer that asks for its status until the job ends, then raises a
 * toast and updates the stored record. attach() and restore() set the job and start the polling,
 * pollOnce() applies the answers, and cancel(), acknowledge() and clear() let the job go through
 * forget(). m_jobGeneration guards the network waits: code resumed after a request compares the
 * number it copied with the current one and leaves the members alone when another job, or none,
 * has taken over. A completed job keeps its id and record until it is acknowledged, while a job
 * that ends otherwise loses both at once.
 */
#include "features/timetable/presentation/state/timetable_generation_controller.h"

#include "features/timetable/data/datasources/schedules_remote_datasource.h"
#include "features/timetable/data/datasources/timetable_generation_local_store.h"

#include "core/di/session_hooks.h"
#include "core/network/api_exception.h"
#include "core/network/user_facing_error.h"
#include "core/notifications/local_notification_service.h"
#include "core/utils/json_parse.h"
#include "core/utils/log.h"

#include <boost/json.hpp>

#include <QPointer>
#include <QTimer>

namespace {

// Read when polling starts, so a timer already running keeps its old interval.
std::chrono::milliseconds g_pollInterval{2000};

QString orEmpty(const std::optional<QString>& text) { return text.value_or(QString()); }

// Surrounding spaces and case do not count: " AB1" and "ab1" are the same id.
bool sameId(const std::optional<QString>& a, const std::optional<QString>& b) {
    if (!a || !b) return true;  // a side that names nothing does not restrict
    return a->trimmed().compare(b->trimmed(), Qt::CaseInsensitive) == 0;
}

// The diagnostics message, else the error message, when not blank.
std::optional<QString> messageRule(const TimetableGenerationStatus& s) {
    std::optional<QString> m = s.diagnosticText("message");
    if (!m) m = s.errorMessage;
    if (m && !m->trimmed().isEmpty()) return m;
    return std::nullopt;
}

}  // namespace

void logTimetableGeneration(const QString& label, const TimetableGenerationStatus& s) {
    // The four strings fill %1 to %4 in one call; each later arg() then fills the lowest marker
    // left, %5 and then %6.
    Log::info(QStringLiteral("[Horaire] %1 id=%2 status=%3 step=%4 progress=%5 solutions=%6")
                  .arg(label, s.generationId, s.status, orEmpty(s.step))
                  .arg(s.progress)
                  .arg(s.solutionsFound));
    if (!orEmpty(s.errorMessage).isEmpty()) Log::info(QStringLiteral("[Horaire] error_message=") + *s.errorMessage);
    if (!s.diagnostics.empty()) {
        Log::info(QStringLiteral("[Horaire] diagnostics=") + JsonText::toString(Json(s.diagnostics)));
        for (const char* key : {"last_conflict", "hardest_assignments", "zero_domain_assignments"})
            if (s.diagnostics.contains(key))
                Log::info(QStringLiteral("[Horaire] ") + QLatin1String(key) + u'=' +
                          JsonText::toString(s.diagnostics.at(key)));
    }
}

TimetableGenerationController& TimetableGenerationController::instance() {
    static auto* controller = new TimetableGenerationController;  // lives for the whole run
    return *controller;
}

TimetableGenerationController::TimetableGenerationController(QObject* parent)
    : QObject(parent), m_pollTimer(new QTimer(this)) {
    // The task returned by pollOnce() is dropped: a QCoro task starts when called and runs on
    // without being awaited.
    connect(m_pollTimer, &QTimer::timeout, this, [this] { pollOnce(); });
}

TimetableGenerationController::~TimetableGenerationController() = default;

void TimetableGenerationController::setPollIntervalForTests(std::chrono::milliseconds interval) {
    g_pollInterval = interval;
}

bool TimetableGenerationController::isPolling() const { return m_pollTimer->isActive(); }

// A job without a status yet counts as running, so attach() refuses a different job even before
// the first answer. A completed job keeps its id but no longer blocks a new one.
bool TimetableGenerationController::isRunning() const { return m_generationId && (!m_status || m_status->isActive()); }

// A job started under another kind becomes a propose job as soon as a status reports a recovery
// check.
bool TimetableGenerationController::isPropose() const {
    return m_kind == QLatin1String("propose") || (m_status && m_status->isRecoveryCheck());
}

// False for everyone once a job has ended without completing, because its id is gone. A job scoped
// to level 3 without an option matches level 3 with option 2, but not level 4.
bool TimetableGenerationController::ownsJob(const QString& degreeSchoolId, const TimetableJobScope& scope) const {
    if (!m_generationId || !m_degreeSchoolId) return false;
    if (m_degreeSchoolId->trimmed().compare(degreeSchoolId.trimmed(), Qt::CaseInsensitive) != 0) return false;
    return sameId(m_scope.levelId, scope.levelId) && sameId(m_scope.optionId, scope.optionId);
}

QCoro::Task<> TimetableGenerationController::attach(QString degreeSchoolId, QString generationId, QString kind,
                                                    std::optional<TimetableGenerationStatus> status,
                                                    TimetableJobScope scope) {
    generationId = generationId.trimmed();
    if (generationId.isEmpty()) co_return;
    // The id already followed may be attached again: polling then restarts with the kind, status
    // and scope given now.
    if (isRunning() && m_generationId != generationId) {
        // One job at a time: the one followed stays (its section is told when it ends).
        Log::info(QStringLiteral("[Horaire] une génération est déjà suivie, la nouvelle est ignorée : ") +
                  generationId);
        co_return;
    }
    // Answers still on their way for the previous job hold the old number and are dropped when
    // they arrive.
    ++m_jobGeneration;
    m_generationId = generationId;
    m_degreeSchoolId = degreeSchoolId;
    m_scope = scope;
    m_kind = status && status->isRecoveryCheck() ? QStringLiteral("propose") : kind;
    m_status = status;
    m_notified = false;
    TimetableGenerationLocalStore::save(degreeSchoolId,
                                        TimetableJobRecord{generationId, m_kind, scope.levelId, scope.optionId});
    startPoll();
    emit changed();
}

QCoro::Task<> TimetableGenerationController::restore(QString degreeSchoolId) {
    if (m_restoring || isRunning()) co_return;
    m_restoring = true;
    std::optional<TimetableJobRecord> record;
    try {
        record = TimetableGenerationLocalStore::load(degreeSchoolId);
    } catch (...) {
        // Left set, the flag would make later calls of restore() return at once.
        m_restoring = false;
        throw;
    }
    if (record && !record->id.isEmpty() && m_generationId == record->id && m_degreeSchoolId &&
        m_degreeSchoolId->trimmed().compare(degreeSchoolId.trimmed(), Qt::CaseInsensitive) == 0) {
        // Already followed in this run (a completed job waiting to be applied): nothing to resume.
        m_restoring = false;
        co_return;
    }
    if (record && !record->id.isEmpty()) {
        ++m_jobGeneration;
        m_degreeSchoolId = degreeSchoolId;
        m_generationId = record->id;
        m_kind = record->kind;
        m_scope = {record->levelId, record->optionId};
        // Without a status, isRunning() holds until the first answer and statusMessage() shows its
        // text without progress.
        m_status.reset();
        m_notified = false;  // a stored job's end is told again in each run until it is acknowledged
        startPoll();
    }
    m_restoring = false;
}

void TimetableGenerationController::startPoll() {
    m_pollTimer->stop();
    // A request sent earlier may still be waiting; with its flag left set, the pollOnce() below
    // would return without asking. That call gives a first status now instead of one interval
    // later.
    m_pollInFlight = false;
    m_pollTimer->start(g_pollInterval);
    pollOnce();
}

void TimetableGenerationController::stopPoll() { m_pollTimer->stop(); }

QCoro::Task<> TimetableGenerationController::pollOnce() {
    if (!m_generationId || m_pollInFlight) co_return;  // never two status requests at once
    // The controller may be destroyed, or may follow another job, while the request waits. The
    // guarded pointer detects the first and the copied job number the second; the copied id and
    // section keep naming the job that was asked about.
    QPointer self(this);
    const QString generationId = *m_generationId;
    const std::optional<QString> degreeSchoolId = m_degreeSchoolId;
    const quint64 job = m_jobGeneration;
    const quint64 seq = ++m_pollSeq;
    m_pollInFlight = true;
    TimetableGenerationStatus status;
    try {
        const SchedulesRemoteDataSource remote{ApiClient()};
        status = co_await remote.getTimetableGeneration(generationId);
    } catch (const ApiException& e) {
        if (!self) co_return;
        // With another job followed, the flag belongs to that job's own request and must not be
        // cleared here.
        if (job == m_jobGeneration) m_pollInFlight = false;
        if (job != m_jobGeneration) co_return;
        Log::info(QStringLiteral("TimetableGenerationController.poll: ") + e.message());
        if (e.statusCode() == 404) {
            // The server no longer knows the job: waiting on would block every new generation.
            Log::info(QStringLiteral("[Horaire] génération inconnue du serveur, oubliée : ") + generationId);
            stopPoll();
            if (degreeSchoolId) TimetableGenerationLocalStore::clear(*degreeSchoolId);
            forget();
            emit changed();
        }
        // After any other API error the timer keeps running, so the next tick asks again; the last
        // known status stays in place.
        co_return;
    } catch (const std::exception& e) {
        if (!self) co_return;
        if (job == m_jobGeneration) m_pollInFlight = false;
        Log::info(QStringLiteral("TimetableGenerationController.poll: ") + QString::fromUtf8(e.what()));
        co_return;
    }
    // The pointer is tested first, since reading m_jobGeneration needs a living controller.
    if (!self || job != m_jobGeneration) co_return;
    m_pollInFlight = false;
    // Requests can overlap after a failed cancel(), because startPoll() clears the flag. If
    // request 5 is still waiting when request 6 is sent and 6 answers first, m_appliedSeq becomes
    // 6 and answer 5 is dropped. Both counters keep rising from one job to the next, so a new
    // job's first answer passes this test.
    if (seq <= m_appliedSeq) co_return;  // an older answer than one already applied
    m_appliedSeq = seq;
    m_status = status;
    if (status.isRecoveryCheck()) m_kind = QStringLiteral("propose");
    if (!status.isActive()) {
        stopPoll();
        // Set before the toast is raised, so another final answer for the same job raises no
        // second one.
        if (!m_notified) {
            m_notified = true;
            notifyTerminal(status, generationId, isPropose());
        }
        // A completed job keeps its id and record so that its result can still be applied, even
        // after a restart. Otherwise only the id and record go: m_status and m_kind stay, so the
        // screens can still show how the job ended.
        if (!status.isCompleted()) {
            if (degreeSchoolId) TimetableGenerationLocalStore::clear(*degreeSchoolId);
            m_generationId.reset();
        }
    }
    emit changed();
}

// Works on its own copies and not on the followed job, which pollOnce() may change right after the
// call. Standard exceptions are only logged, so a toast that fails does not keep pollOnce() from
// emitting changed().
QCoro::Task<> TimetableGenerationController::notifyTerminal(TimetableGenerationStatus s, QString generationId,
                                                            bool propose) {
    try {
        SessionHooks::refreshUnread();  // not awaited
        QString title;
        QString body;
        const std::optional<QString> message = messageRule(s);
        if (propose || s.isRecoveryCheck()) {
            if (s.isCompleted()) {
                // The type is tested first because get_bool() requires a boolean. A "feasible" of
                // another type gives the title for proposals, as false does.
                const Json& feasible = JsonParse::field(s.diagnostics, "feasible");
                title = feasible.is_bool() && feasible.get_bool() ? QStringLiteral("Horaire déjà valide")
                                                                  : QStringLiteral("Propositions hebdo prêtes");
                body = message.value_or(QStringLiteral("Ouvrez Vérification hebdo pour voir le résultat."));
            } else {
                title = QStringLiteral("Propositions hebdo");
                body = message.value_or(QStringLiteral("La recherche de propositions est terminée."));
            }
        } else if (s.isCompleted()) {
            title = QStringLiteral("Horaires prêts");
            body = QStringLiteral("Une grille a été trouvée. Ouvrez Horaires pour la vérifier.");
        } else {
            title = QStringLiteral("Horaires non générés");
            body = orEmpty(s.errorMessage).isEmpty() ? QStringLiteral("La génération n’a pas trouvé de grille.")
                                                     : *s.errorMessage;
        }
        LocalNotificationService& toasts = LocalNotificationService::instance();
        toasts.initialize();
        // The mask keeps the low 31 bits, so the toast id is not negative: 0x80000005 becomes 5.
        toasts.show(int(JsonParse::derivedId(generationId) & 0x7fffffff), title, body,
                    LocalNotificationService::payload(QStringLiteral("timetable_generation"), generationId));
    } catch (const std::exception& e) {
        Log::info(QStringLiteral("TimetableGenerationController.notify: ") + QString::fromUtf8(e.what()));
    }
    co_return;
}

QCoro::Task<std::optional<QString>> TimetableGenerationController::cancel() {
    if (!m_generationId) co_return std::nullopt;
    QPointer self(this);
    const QString generationId = *m_generationId;
    const quint64 job = m_jobGeneration;
    // No tick should ask for the status while the cancel request is on its way; a refusal starts
    // the timer again below.
    stopPoll();
    std::optional<QString> failure;
    try {
        const SchedulesRemoteDataSource remote{ApiClient()};
        co_await remote.cancelTimetableGeneration(generationId);
    } catch (const std::exception& e) {
        failure = UserFacingError::message(e);
    }
    // If clear() ran during the wait, or another job was attached, restarting the polling or
    // forgetting here would hit the wrong job.
    if (!self || job != m_jobGeneration) co_return failure;
    if (failure) {
        // The job may still run on the server: keep following it rather than pretend it stopped.
        Log::info(QStringLiteral("TimetableGenerationController.cancel: ") + *failure);
        // This also asks for the status at once, so a job the server answers 404 for is forgotten
        // by pollOnce().
        startPoll();
        emit cancelFailed(*failure);
        co_return failure;
    }
    co_await acknowledge();
    co_return std::nullopt;
}

QCoro::Task<> TimetableGenerationController::acknowledge() {
    stopPoll();
    // Must come before forget(), which resets the section that names the record.
    if (m_degreeSchoolId) TimetableGenerationLocalStore::clear(*m_degreeSchoolId);
    forget();
    emit changed();
    co_return;
}

QCoro::Task<bool> TimetableGenerationController::acknowledgeFor(QString degreeSchoolId, TimetableJobScope scope) {
    if (!ownsJob(degreeSchoolId, scope)) co_return false;
    co_await acknowledge();
    co_return true;
}

void TimetableGenerationController::clear() {
    stopPoll();
    forget();
    emit changed();
}

// Leaves the timer and the signal to its callers, which stop polling before the call and emit
// changed() after it. Raising the job number makes waiting requests drop their results; since they
// then leave m_pollInFlight alone, it is cleared here.
void TimetableGenerationController::forget() {
    ++m_jobGeneration;
    m_pollInFlight = false;
    m_generationId.reset();
    m_degreeSchoolId.reset();
    m_scope = {};
    m_status.reset();
    m_kind = QStringLiteral("generate");
    m_notified = false;
}

QString TimetableGenerationController::statusMessage() const {
    if (!m_status)
        return isPropose()
                   ? QStringLiteral("Recherche de propositions hebdo en cours. Une notification vous préviendra.")
                   : QStringLiteral("Recherche d’horaires en cours. Une notification vous préviendra.");
    // The parenthesis opened here is closed by both endings below: a progress of 40 reads " (40
    // %).".
    const QString head = m_status->stepLabel() + QStringLiteral(" (") + QString::number(m_status->progress);
    return head + (isPropose()
                       ? QStringLiteral(" %). Une notification vous préviendra quand les propositions seront prêtes.")
                       : QStringLiteral(" %). Si un essai rate, d’autres suivent comme en console. Une grille valide "
                                        "s’enregistre toute seule."));
}

QString TimetableGenerationController::busyMessage() const {
    return isPropose() ? QStringLiteral(
                             "Une recherche de propositions hebdo est déjà en cours. Attendez la "
                             "notification ou annulez depuis l’icône en haut.")
                       : QStringLiteral(
                             "Une génération d’horaires est déjà en cours. Attendez la notification ou "
                             "annulez depuis l’icône en haut.");
}

QString TimetableGenerationController::dialogTitle() const {
    return isPropose() ? QStringLiteral("Recherche de propositions") : QStringLiteral("Génération d’horaires");
}
