// What the home contents (dashboard, student and teacher homes) hand to the rest of the app at
// start-up.
#pragma once

namespace HomeContentsFeature {
// Everything, once at start: the pages of menu 0, the hooks into the shell, the counts holder.
void registerAll();
// Only the current school year's loader (used by registerAll).
void registerSchoolYearLoader();
}  // namespace HomeContentsFeature
