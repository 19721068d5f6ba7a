// The one service that probes, joins and leaves a school server, and drives the copy of a school's
// data from the cloud to its school server (a job the cloud runs; the app starts it and follows it).
#pragma once

#include "core/utils/json.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <chrono>
#include <functional>
#include <optional>

// One copy job as the cloud reports it.
struct SchoolLocalSyncProgress {
    QString uuid;
    QString status = QStringLiteral("pending");
    std::optional<QString> message;
    int progressPercent = 0;
    int progressCurrent = 0;
    int progressTotal = 0;
    std::optional<QString> currentStep;
    std::optional<QString> errorMessage;

    // Tolerant: texts take the text form of any value, counts accept numbers or integer texts (else 0).
    static SchoolLocalSyncProgress fromJson(const JsonObject& json);

    bool isDone() const { return status == QLatin1String("done"); }
    bool isFailed() const { return status == QLatin1String("failed"); }
    // Any other status, "pending" included, means the job still runs.
    bool isTerminal() const { return isDone() || isFailed(); }
    // From 0 to 1: the percentage, else current / total, else 0.02 while pending.
    double fraction() const;

    bool operator==(const SchoolLocalSyncProgress&) const = default;
};

#include "features/auth/data/models/school_model.h"

class SchoolConnectionService {
public:
    // The school's server settings (local mode, server kind, addresses, notes) under the active base
    // URL; none when the answer carries no settings object. Throws the answer's message, else "Erreur".
    QCoro::Task<std::optional<SchoolModel>> fetchLocalConnection(QString schoolRouteId) const;

    using ProgressCallback = std::function<void(const SchoolLocalSyncProgress&)>;

    static SchoolConnectionService& instance();

    // True when the school server answers (see SchoolLocalJoin::probe); never throws.
    QCoro::Task<bool> testLocalUrl(QString apiBaseUrl) const;
    // Probes, then switches the app to the school server and drops the previous server's session
    // token. Throws "Impossible de joindre l'école. Vérifiez le réseau." without a change when the
    // server does not answer, and std::invalid_argument("URL école invalide") for an address the app
    // does not accept.
    QCoro::Task<> switchToLocal(QString apiBaseUrl, QString schoolRouteId, std::optional<QString> schoolName) const;
    // Back to the cloud; the school server's session token is dropped.
    QCoro::Task<> switchToCloud() const;

    // A new copy job, asked of the cloud whatever the mode.
    QCoro::Task<SchoolLocalSyncProgress> startSchoolSync(QString schoolRouteId) const;
    // The job's current state, asked of the cloud whatever the mode.
    QCoro::Task<SchoolLocalSyncProgress> fetchSyncStatus(QString schoolRouteId, QString jobUuid) const;
    // Starts a job and follows it until it ends (at most 180 status requests, 700 ms apart),
    // reporting each progress. Returns the last progress (done, or still running when the requests
    // are spent); throws the job's error text when it failed.
    QCoro::Task<SchoolLocalSyncProgress> syncNowWithProgress(ProgressCallback onProgress, QString schoolRouteId) const;

    static constexpr int kMaxStatusRequests = 180;
    static constexpr std::chrono::milliseconds kStatusInterval{700};
    // Tests shorten the pause between status requests.
    static void setStatusIntervalForTests(std::chrono::milliseconds interval);

private:
    SchoolConnectionService() = default;
};
