// Puts the holders, evaluations, weighting and schedule tabs into a course workspace and keeps
// them fed from its shared state; what a tab changes reloads the matching part of the state.
#pragma once

class CourseDetailContent;

namespace CourseWorkspaceTabsWiring {
void attach(CourseDetailContent* screen);
}  // namespace CourseWorkspaceTabsWiring
