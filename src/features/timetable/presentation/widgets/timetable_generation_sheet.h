// The sheet the planner opens right after it started a generation: it follows the job on its own,
// shows its progress, and when the job completes fetches the solutions and closes at once with the
// preferred one. The user may cancel the job or leave it running in the background.
//
// Children: "generationSheetTitle", "generationSheetProgress" (QProgressBar), "generationSheetLine",
// "generationSheetMessage", "generationSheetError", "generationSheetCancel", "generationSheetContinue",
// "generationSheetClose".
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/timetable/data/datasources/schedules_remote_datasource.h"
#include "features/timetable/data/models/timetable_generation_model.h"

#include <qcoro/qcorotask.h>

#include <QWidget>

#include <chrono>
#include <optional>

struct TimetableGenerationSheetResult {
    bool cancelled = false;
    std::optional<TimetableSolutionView> solution;
    bool continueInBackground = false;
};

class TimetableGenerationSheet : public QWidget {
    Q_OBJECT
public:
    TimetableGenerationSheet(SchedulesRemoteDataSource dataSource, TimetableGenerationStatus status,
                             QWidget* parent = nullptr);
    ~TimetableGenerationSheet() override;

    // Shows the sheet over `context`'s window; the outcome, or none when it was closed with
    // "Fermer" or dismissed.
    static QCoro::Task<std::optional<TimetableGenerationSheetResult>> show(QWidget* context,
                                                                           SchedulesRemoteDataSource dataSource,
                                                                           TimetableGenerationStatus status);

    // The first valid solution, else the first one.
    static std::optional<TimetableSolutionView> preferredSolution(const QList<TimetableSolutionView>& solutions);
    static bool searchFoundCompleteGrid(const JsonObject& diagnostics);
    static QString generationReport(const JsonObject& diagnostics);
    static QString completionMessage(const TimetableGenerationStatus& status);
    static QString failureMessage(const TimetableGenerationStatus& status);

    const TimetableGenerationStatus& status() const { return m_status; }

    // The pause between two status reads (2.5 s) and before the second solutions read (0.8 s).
    static void setTimingForTests(std::chrono::milliseconds poll, std::chrono::milliseconds retry);

signals:
    void finished(std::optional<TimetableGenerationSheetResult> result);

private:
    QCoro::Task<> poll();
    QCoro::Task<> pauseUnlessClosed(std::chrono::milliseconds pause);
    QCoro::Task<> cancel();
    void refresh();
    void finish(std::optional<TimetableGenerationSheetResult> result);

    SchedulesRemoteDataSource m_dataSource;
    TimetableGenerationStatus m_status;
    std::optional<QString> m_errorMessage;
    bool m_closed = false;
    QLabel* m_line;
    QLabel* m_hint;
    QLabel* m_message;
    QLabel* m_error;
    QProgressBar* m_progress;
    QPushButton* m_cancel;
    QPushButton* m_continue;
    QPushButton* m_close;
};
