// The one background timetable job of the app: it follows the job across screens, keeps it per
// section so that it survives a restart, polls its status every 2 s and raises one desktop toast
// when it ends. Everything runs on the UI thread.
//
// A status request in flight holds the next ticks back, and an answer older than the last one
// applied is dropped, so a late "running" never follows a "completed". A job the server no longer
// knows (404) is forgotten. The job belongs to one section (and, when started for one, to one
// level and option): callers of another section never apply, acknowledge or cancel it.
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/timetable/data/models/timetable_generation_model.h"

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

// The job's scope besides its section, as its starter gave it.
struct TimetableJobScope {
    std::optional<QString> levelId;
    std::optional<QString> optionId;
};

class TimetableGenerationController : public QObject {
    Q_OBJECT
public:
    // The app-wide instance, created on first use.
    static TimetableGenerationController& instance();
    // Tests build their own instances (another run of the app).
    explicit TimetableGenerationController(QObject* parent = nullptr);
    ~TimetableGenerationController() override;

    // Starts following a job just created. An empty generation id does nothing.
    QCoro::Task<> attach(QString degreeSchoolId, QString generationId, QString kind = QStringLiteral("generate"),
                         std::optional<TimetableGenerationStatus> status = std::nullopt, TimetableJobScope scope = {});
    // Resumes the job stored for that section; nothing while one is being restored or running.
    QCoro::Task<> restore(QString degreeSchoolId);
    // Asks the server to cancel the job, then forgets it. When the server refuses, the job is still
    // followed and the failure's French text is returned (and sent by cancelFailed); none on success
    // or without a job.
    QCoro::Task<std::optional<QString>> cancel();
    // Forgets the job and removes its stored record.
    QCoro::Task<> acknowledge();
    // The same, only when the job is that section's (and scope's); false when it is another's.
    QCoro::Task<bool> acknowledgeFor(QString degreeSchoolId, TimetableJobScope scope = {});
    // Forgets the job in memory only (sign-out); the stored record stays for the next restore.
    void clear();

    // The job is this section's (and this level's and option's when both sides name them).
    bool ownsJob(const QString& degreeSchoolId, const TimetableJobScope& scope = {}) const;
    bool isRunning() const;
    bool isRunningFor(const QString& degreeSchoolId) const { return isRunning() && ownsJob(degreeSchoolId); }
    bool isPropose() const;
    bool isRestoring() const { return m_restoring; }
    const std::optional<QString>& generationId() const { return m_generationId; }
    const std::optional<QString>& degreeSchoolId() const { return m_degreeSchoolId; }
    const TimetableJobScope& scope() const { return m_scope; }
    const QString& kind() const { return m_kind; }
    const std::optional<TimetableGenerationStatus>& status() const { return m_status; }
    bool isPolling() const;

    QString statusMessage() const;
    QString busyMessage() const;
    QString dialogTitle() const;

    static void setPollIntervalForTests(std::chrono::milliseconds interval);

signals:
    void changed();
    void cancelFailed(const QString& message);

private:
    void startPoll();
    void stopPoll();
    QCoro::Task<> pollOnce();
    QCoro::Task<> notifyTerminal(TimetableGenerationStatus status, QString generationId, bool propose);
    void forget();

    std::optional<QString> m_generationId;
    std::optional<QString> m_degreeSchoolId;
    TimetableJobScope m_scope;
    QString m_kind = QStringLiteral("generate");
    std::optional<TimetableGenerationStatus> m_status;
    QTimer* m_pollTimer;
    bool m_restoring = false;
    bool m_notified = false;
    bool m_pollInFlight = false;
    quint64 m_pollSeq = 0;        // raised by every request sent
    quint64 m_appliedSeq = 0;     // of the last answer applied
    quint64 m_jobGeneration = 0;  // raised whenever another job is followed (or none)
};

// Writes a job status to the console: id, status, step, progress, solutions, error, diagnostics.
void logTimetableGeneration(const QString& label, const TimetableGenerationStatus& status);
