// Registers the grades tab and the report-card tab of a student's detail, and the student's own
// grades page.
#pragma once

namespace GradesFeature {
void registerAll();
}
