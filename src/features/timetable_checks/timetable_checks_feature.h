// The planning aids of the timetable page: the weekly availability check, the teachers' weekly
// hours, the teachers' scheduling priority and the common-core groups. The timetable page opens
// them through the shell's factories, which this feature fills.
#pragma once

namespace TimetableChecksFeature {
void registerAll();
}
