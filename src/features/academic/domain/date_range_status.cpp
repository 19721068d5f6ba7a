/*
 * Sets a day against two written bounds by parsing both to calendar days and comparing strictly on
 * each side, so the bounds themselves count as inside.
 */
#include "features/academic/domain/date_range_status.h"

#include "features/academic/domain/calendar_date.h"

QString toString(DateRangeStatus status) {
    switch (status) {
    case DateRangeStatus::upcoming: return QStringLiteral("DateRangeStatus.upcoming");
    case DateRangeStatus::current: return QStringLiteral("DateRangeStatus.current");
    case DateRangeStatus::closed: return QStringLiteral("DateRangeStatus.closed");
    // Without a default case the compiler can warn about a new enumerator; the return below also
    // serves a value outside the enum.
    case DateRangeStatus::unknown: break;
    }
    return QStringLiteral("DateRangeStatus.unknown");
}

DateRangeStatus resolveDateRangeStatus(const std::optional<QString>& start, const std::optional<QString>& end,
                                       const QDate& today) {
    const std::optional<QDate> first = CalendarDate::parse(start);
    const std::optional<QDate> last = CalendarDate::parse(end);
    // One readable bound is not enough, even when it alone would settle the answer.
    if (!first || !last) return DateRangeStatus::unknown;
    if (today < *first) return DateRangeStatus::upcoming;
    if (today > *last) return DateRangeStatus::closed;
    return DateRangeStatus::current;
}
