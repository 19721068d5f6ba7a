// The one reading of dates for the academic calendar (school years, terms, periods, exams): a
// date or date-time text stands for the calendar day it was written in. "2024-09-01T23:00:00Z"
// and "2024-09-01T00:30:00+01:00" are both 1 September, whatever the machine's time zone, so the
// status chips, the date checks and the progress card never disagree by a day. Day arithmetic
// on the results is calendar arithmetic (QDate::addDays, QDate::daysTo).
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

namespace CalendarDate {

// An ISO 8601 date or date-time: "2024-09-01", "2024-09-01 08:00", "…T08:00:00.000000Z",
// "…+01:00". The time keeps its own zone (UTC, offset or local when none is written). None when
// the text is not one.
std::optional<QDateTime> parseDateTime(const QString& text);

// The calendar day written in the text; none for none, a blank or an unreadable text.
std::optional<QDate> parse(const std::optional<QString>& text);

// The calendar day of a date-time in its own zone (no conversion to local time).
inline QDate of(const QDateTime& value) { return value.date(); }

}  // namespace CalendarDate
