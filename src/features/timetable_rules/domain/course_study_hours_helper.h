// How weekly study hours are shown and read wherever they appear.
#pragma once

#include <QString>

#include <optional>

namespace CourseStudyHoursHelper {

// "-" for 0 or less; else the value to the hundredth, without decimals when whole, otherwise with
// exactly one decimal (the tenth nearest to that hundredth as stored, a tie going up): 2.5 gives
// "2.5", 1.04 gives "1.0", 1.25 gives "1.3".
QString formatHours(double hours);

// Trimmed, "," read as "."; an empty text is 0; a text that is not a number gives none.
std::optional<double> parseHoursInput(const QString& text);

}  // namespace CourseStudyHoursHelper
