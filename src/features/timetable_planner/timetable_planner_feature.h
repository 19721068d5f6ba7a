// The proposal planner: the timetable page opens it through the shell's factory, which this
// feature fills.
#pragma once

namespace TimetablePlannerFeature {
void registerAll();
}
