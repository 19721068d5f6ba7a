// "Vérification hebdo": every teacher of the section against every study day and hour of the
// week, each cell telling whether the teacher is available then. The user edits the cells as
// drafts, asks the server whether a timetable is possible with them ("Vérifier") or which changes
// would make it possible ("Proposer"), applies a suggestion after confirmation, and saves the
// changed teachers' weeks one request each, after which every week is read again.
//
// A proposal the server runs as a background job belongs to the app-wide generation controller:
// it is handed over even when the view closed while the request was answered, and the view only
// follows it. A check the view waits for stops being followed once the view is gone.
//
// Children: "availabilityCheckBack", "availabilityCheckTitle", "availabilityCheckVerify",
// "availabilityCheckPropose", "availabilityCheckSave", "availabilityCheckHelp",
// "availabilityCheckHelpText", "availabilityCheckProgress", "availabilityCheckBanner" (with
// "availabilityCheckBannerText", "availabilityCheckBannerPropose"), "availabilitySuggestionsPanel",
// "availabilityCheckError", "availabilityCheckLoading", "availabilityCheckGrid",
// "availabilityCheckEmpty".
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/timetable_checks/domain/availability_check_board.h"

#include <qcoro/qcorotask.h>

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class AvailabilitySuggestionsPanel;
class BusyButtonRing;
class FrozenColumnGrid;
class TimetableGenerationController;
struct TimetableGenerationStatus;

class ScheduleAvailabilityCheckView : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        QString degreeSchoolId;
        QList<StudyDayModel> studyDays;    // may be empty: the section's are read then
        QList<StudyHourModel> studyHours;  // likewise
        std::function<void()> onClose;
    };
    // What the result banner shows.
    struct CheckResult {
        bool isValid = false;
        QString message;
        QList<RecoverySuggestionView> suggestions;
    };
    static inline const QString kValidMessage =
        QStringLiteral("Horaire valide avec les contraintes déjà cochées. Cliquez Générer pour l’enregistrer.");

    // Without a controller the app-wide one is followed.
    explicit ScheduleAvailabilityCheckView(Inputs inputs, QWidget* parent = nullptr,
                                           TimetableGenerationController* controller = nullptr);
    ~ScheduleAvailabilityCheckView() override;

    QCoro::Task<> load();
    QCoro::Task<> verify() { return runTestedRecovery(false, false); }
    QCoro::Task<> propose() { return runTestedRecovery(true, false); }
    QCoro::Task<> showMoreSuggestions();
    QCoro::Task<> applySuggestion(RecoverySuggestionView suggestion);
    QCoro::Task<> save();
    // A tap (or a long press) on a cell, as the grid reports it.
    void tapCell(int row, int day, int hour, bool longPress);

    const AvailabilityCheckBoard& board() const { return m_board; }
    bool isLoading() const { return m_loading; }
    bool isBusy() const { return m_busy; }
    bool suggestionApplied() const { return m_suggestionApplied; }
    const QList<RecoverySuggestionView>& suggestions() const { return m_suggestions; }
    QList<RecoverySuggestionView> visibleSuggestions() const { return m_suggestions.mid(0, m_visibleCount); }
    std::optional<qint64> appliedRank() const { return m_appliedRank; }
    const std::optional<CheckResult>& lastResult() const { return m_lastResult; }
    const std::optional<QString>& error() const { return m_error; }
    const std::optional<QString>& progressText() const { return m_progressText; }
    FrozenColumnGrid* grid() const { return m_grid; }
    // The selected suggestion while suggestions are shown (the applied one, else the first shown).
    std::optional<RecoverySuggestionView> highlightedSuggestion() const;
    // What a cell shows: "preview", "ticked", "unticked", "locked" or "dash" (rest day).
    QString cellLook(int row, int day, int hour) const;
    bool isLocked(int row, int day, int hour) const;

private:
    QCoro::Task<> runTestedRecovery(bool propose, bool more);
    void presentRecoveryResult(const RecoveryCheckResult& result, bool more, bool propose);
    void presentGenerationStatus(const TimetableGenerationStatus& status, const QString& jobId);
    QString solverFailureMessage(const RecoveryCheckResult& result, bool propose) const;
    void announce(CheckResult result);
    void onJobChanged();
    QCoro::Task<> restoreBackgroundPropose();
    QCoro::Task<bool> confirmApply(const RecoverySuggestionView& suggestion);
    bool jobRunning() const;
    bool canStartCheck() const;

    void buildGrid();
    void paintCell(QPainter& p, const QRect& cell, int day, int hour, int row) const;
    void paintName(QPainter& p, const QRect& rect, int row) const;
    void refresh();
    void refreshBanner();

    Inputs m_inputs;
    QPointer<TimetableGenerationController> m_controller;
    AvailabilityCheckBoard m_board;
    bool m_loading = true;
    bool m_busy = false;
    bool m_suggestionApplied = false;
    bool m_showHelp = false;
    bool m_panelExpanded = true;
    bool m_hasSuggestions = false;
    std::optional<QString> m_progressText;
    std::optional<QString> m_error;
    std::optional<CheckResult> m_lastResult;
    QList<RecoverySuggestionView> m_suggestions;
    int m_visibleCount = 5;
    std::optional<qint64> m_appliedRank;
    std::optional<QString> m_presentedJobId;
    int m_loadCounter = 0;

    QToolButton* m_back;
    QLabel* m_title;
    QToolButton* m_verify;
    QToolButton* m_propose;
    QToolButton* m_save;
    BusyButtonRing* m_saveRing;
    QToolButton* m_help;
    QLabel* m_helpText;
    QWidget* m_progress;
    QLabel* m_progressLabel;
    QFrame* m_banner;
    QLabel* m_bannerIcon;
    QLabel* m_bannerText;
    QPushButton* m_bannerPropose;
    AvailabilitySuggestionsPanel* m_panel;
    QLabel* m_errorLabel;
    QStackedWidget* m_body;
    QScrollArea* m_gridScroll;
    FrozenColumnGrid* m_grid;
    QPixmap m_addIcon, m_checkIcon, m_cancelIcon;
};
