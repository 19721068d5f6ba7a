// A student's timetable: the tab of the student detail and the signed-in student's own page.
#pragma once

namespace StudentTimetableFeature {
void registerAll();
}  // namespace StudentTimetableFeature
