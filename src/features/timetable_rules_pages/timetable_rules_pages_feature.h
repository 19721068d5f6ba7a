// The study-time screens of the home shell: the super admin's study-day catalogue, the section's
// own study days, its study hours, and the timetable rules.
#pragma once

namespace TimetableRulesPagesFeature {
void registerAll();
}
