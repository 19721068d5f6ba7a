// The planner as the timetable page embeds it: loads the scope's opening proposal (the saved
// timetable, or a proposal when there is none), then shows ScheduleProposalPlanner over it. A
// failure or an empty scope goes back to the page through the request's onFailed; the page's
// counters reach the live planner in place, so its drafts survive them.
//
// Children: "plannerOpeningProgress" while loading, then the ScheduleProposalPlanner.
#pragma once

#include "core/utils/qt_fwd.h"
#include "shell/timetable_page_views.h"

#include <qcoro/qcorotask.h>

#include <QWidget>

#include <optional>

class ScheduleProposalPlanner;
struct ScheduleProposalView;
struct ScheduleProposalPlannerConfig;

class ScheduleProposalPlannerOpening : public QWidget, public TimetablePageRevisionsFollower {
    Q_OBJECT
public:
    explicit ScheduleProposalPlannerOpening(TimetablePageViewRequest request, QWidget* parent = nullptr);
    ~ScheduleProposalPlannerOpening() override;

    void setPageRevisions(const TimetablePageRevisions& revisions) override;

    // The opening proposal in display order: classes by short label, days by order, hours by
    // start time.
    static void sortForDisplay(ScheduleProposalView& view);
    // Why a sorted proposal cannot open the planner, or none.
    static std::optional<QString> refusal(const ScheduleProposalView& view, const TimetablePageViewRequest& request);
    // The planner's configuration from the page's request and the sorted proposal.
    static ScheduleProposalPlannerConfig configFor(const TimetablePageViewRequest& request,
                                                   const ScheduleProposalView& view);
    // The screen once the proposal is loaded, else nullptr.
    ScheduleProposalPlanner* planner() const { return m_planner; }

signals:
    // The planner is shown (tests, benchmarks).
    void plannerShown();

private:
    QCoro::Task<> load();
    void fail(const QString& message);

    TimetablePageViewRequest m_request;
    QStackedLayout* m_stack;
    ScheduleProposalPlanner* m_planner = nullptr;
};
