// Registers what the attendance feature brings to other screens: the "Présences" tab of a
// student's detail.
#pragma once

namespace AttendanceFeature {
void registerAll();
}
