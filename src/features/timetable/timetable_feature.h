// The background timetable job at start-up: sign-out forgets it in memory, and opening its toast
// does nothing of its own.
#pragma once

namespace TimetableFeature {
void registerAll();
}  // namespace TimetableFeature
