// The proposal planner's screen over its state holder: the toolbar (back, title and class count,
// the generation button or "Autre grille", "Tout effacer", the more-actions menu with its badge,
// the common-core legend, the proposed-availability banner, the progression line, the class and
// teacher filters and the save button), the error line, and the list of class cards. Cards are
// built as they come within 600 px of the viewport and updated in place on every change; a change
// of one class's draft refreshes only that card.
//
// Children: "plannerBack", "plannerTitle", "plannerClassCount", "timetableGenerateButton" or
// "plannerOtherGrid", "plannerClearAll", "plannerMore" (menu "plannerMoreMenu" with the actions
// "priority", "unassigned", "tronc", "hours", "anomalies"), "plannerTroncLegend" (its links
// "plannerTroncLegendToggle", "plannerTroncLegendHide"), "plannerHebdoBanner" ("plannerHebdoText",
// "plannerHebdoAdd"), "plannerProgression", "plannerClassFilter", "plannerTeacherFilter",
// "plannerResetFilters", "plannerSave", "plannerError", "plannerNoDays", "plannerNoClass",
// "plannerClassList" (the scroll area of ClassProposalSection cards).
#pragma once

#include "core/utils/qt_fwd.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>

class BadgedIconButton;
class ClassProposalSection;
class CircularSpinner;
class ElidingLabel;
class PlannerDialogPrompts;
class ScheduleProposalPlannerState;
class TimetableGenerationController;
struct ClassProposalSectionInput;
struct ClassRoomModel;
struct ScheduleProposalPlacement;
struct ScheduleProposalPlannerConfig;

class ScheduleProposalPlanner : public QWidget {
    Q_OBJECT
public:
    // `controller` defaults to the app's generation controller.
    explicit ScheduleProposalPlanner(ScheduleProposalPlannerConfig config, QWidget* parent = nullptr,
                                     TimetableGenerationController* controller = nullptr);
    ~ScheduleProposalPlanner() override;

    ScheduleProposalPlannerState* state() const { return m_state; }
    // The page's counters changed: the holder reacts, the drafts stay.
    void setPageRevisions(int priority, int unassigned, int tronc);

    // The card of a class once built (tests, benchmarks), else nullptr.
    ClassProposalSection* cardFor(qint64 classId) const;
    // How many cards exist now.
    int builtCardCount() const;

    // The anomalies sheet and a lesson's anomaly dialog.
    void showAnomaliesSheet();
    void showSlotAnomaly(const ClassRoomModel& classRoom, qint64 studyDayId, qint64 studyHourId,
                         const ScheduleProposalPlacement& placement);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct CardSlot {
        QWidget* holder = nullptr;
        ClassProposalSection* card = nullptr;
    };

    void buildToolbar(QVBoxLayout* column);
    void refresh();
    void refreshToolbar();
    void refreshGenerateButton();
    void refreshLegend();
    void refreshFilters();
    void refreshBody();
    void refreshCard(qint64 classId);
    void scheduleBuildVisibleCards();
    void buildVisibleCards();
    ClassProposalSectionInput inputFor(const ClassRoomModel& classRoom);
    void showMoreMenu();

    std::unique_ptr<PlannerDialogPrompts> m_prompts;
    ScheduleProposalPlannerState* m_state = nullptr;
    bool m_updating = false;
    bool m_buildQueued = false;
    bool m_generateShowsLabel = false;
    bool m_started = false;

    QToolButton* m_back = nullptr;
    ElidingLabel* m_title = nullptr;
    QLabel* m_classCount = nullptr;
    QWidget* m_generateHost = nullptr;
    QPointer<QWidget> m_generate;
    QPushButton* m_otherGrid = nullptr;
    QToolButton* m_clearAll = nullptr;
    BadgedIconButton* m_more = nullptr;
    QWidget* m_legend = nullptr;
    QStringList m_legendKey;
    QWidget* m_banner = nullptr;
    QLabel* m_bannerText = nullptr;
    QPushButton* m_bannerAdd = nullptr;
    QLabel* m_progression = nullptr;
    QComboBox* m_classFilter = nullptr;
    QComboBox* m_teacherFilter = nullptr;
    QPushButton* m_resetFilters = nullptr;
    QPushButton* m_save = nullptr;
    CircularSpinner* m_saveSpinner = nullptr;
    QLabel* m_error = nullptr;
    QStackedWidget* m_body = nullptr;
    QLabel* m_noDays = nullptr;
    QLabel* m_noClass = nullptr;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_cardsColumn = nullptr;
    QHash<qint64, CardSlot> m_cards;
    QList<qint64> m_shownOrder;
};
