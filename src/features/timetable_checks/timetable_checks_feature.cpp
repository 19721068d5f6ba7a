#include "features/timetable_checks/timetable_checks_feature.h"

namespace TimetableChecksFeature {

void registerAll() {}

}  // namespace TimetableChecksFeature
