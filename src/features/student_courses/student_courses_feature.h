// Registers the "Cours" tab of a student's detail.
#pragma once

namespace StudentCoursesFeature {
void registerAll();
}
