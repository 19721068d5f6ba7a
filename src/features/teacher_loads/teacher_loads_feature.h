// The teachers' weekly loads at start-up: the home page's shared holder, and the dashboard's
// chart with its pull-to-refresh reload.
#pragma once

namespace TeacherLoadsFeature {
void registerHomeHooks();  // the dashboard's chart and its reload (HomeContentHooks)
void registerAll();
}  // namespace TeacherLoadsFeature
