// Dates of the tranches: shown as 05/09/2025, sent as "2025-09-05", picked between 1 January 2020
// and 1 January 2100.
#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace FeeDates {

inline const QDate kFirstDay{2020, 1, 1};
inline const QDate kLastDay{2100, 1, 1};

// "05/09/2025".
QString format(const QDate& date);
// A stored "yyyy-MM-dd" (or longer ISO form) shown as `format`; a text that is not a date as it is.
QString display(const QString& stored);
// "yyyy-MM-dd".
QString iso(const QDate& date);
// The day of a stored ISO text; none when it does not read.
std::optional<QDate> parse(const QString& stored);

}  // namespace FeeDates
