// Registers the maximum-points grid with the home shell.
#pragma once

namespace MaxCoursesFeature {
void registerAll();
}
