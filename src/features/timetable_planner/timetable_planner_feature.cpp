/*
 * Connects the feature to the shell: registerAll() stores a builder for the proposal planner view,
 * and each call of it creates a fresh opening widget under the given parent.
 */
#include "features/timetable_planner/timetable_planner_feature.h"

#include "features/timetable_planner/presentation/widgets/schedule_proposal_planner_opening.h"
#include "shell/timetable_page_views.h"

namespace TimetablePlannerFeature {

void registerAll() {
    TimetablePageViews::registerView(TimetablePageView::proposalPlanner,
                                     [](const TimetablePageViewRequest& r, QWidget* parent) -> QWidget* {
                                         return new ScheduleProposalPlannerOpening(r, parent);
                                     });
}

}  // namespace TimetablePlannerFeature
