// Where today stands against a first and a last day (both included): before, within or after.
#pragma once

#include <QDate>
#include <QString>

#include <optional>

enum class DateRangeStatus { upcoming, current, closed, unknown };

// "DateRangeStatus.upcoming" and so on.
QString toString(DateRangeStatus status);

// `unknown` when either text is missing, blank or unreadable; else by calendar day
// (CalendarDate): `upcoming` before the first day, `closed` after the last day, `current`
// otherwise. The first-day test comes first, so a range ending before it starts is `upcoming`
// before its first day and `closed` from then on.
DateRangeStatus resolveDateRangeStatus(const std::optional<QString>& start, const std::optional<QString>& end,
                                       const QDate& today = QDate::currentDate());
