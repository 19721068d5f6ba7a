// The pages of the academic structure (levels, options, calendar, regimes, study domains) in the
// home shell's menus.
#pragma once

namespace AcademicPagesFeature {
void registerAll();
}
