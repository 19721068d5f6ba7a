/*
 * Reads date and date-time text through one pattern, then rebuilds the value from the captured
 * parts, so the zone written in the text stays with the result. The day-only reading goes through
 * the date-time reading and drops the time, which keeps both in agreement on what counts as
 * readable.
 */
#include "features/academic/domain/calendar_date.h"

#include <QRegularExpression>

namespace CalendarDate {

std::optional<QDateTime> parseDateTime(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?)?\s*(Z|[+-]\d{2}(?::?\d{2})?)?\s*$)"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch()) return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid()) return std::nullopt;
    int ms = 0;
    // The fraction is cut or padded to three digits: ".5" gives 500 ms and ".123456" gives 123 ms.
    if (!m.captured(7).isEmpty()) ms = m.captured(7).left(3).leftJustified(3, u'0').toInt();
    // Parts that were not written capture as empty text and convert to 0, so a bare date becomes
    // midnight.
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), ms);
    if (!time.isValid()) return std::nullopt;
    const QString zone = m.captured(8);
    if (zone.isEmpty()) return QDateTime(date, time);
    if (zone == QLatin1String("Z")) return QDateTime(date, time, Qt::UTC);
    QString digits = zone.mid(1);
    digits.remove(u':');
    const int hours = QStringView(digits).left(2).toInt();
    // "+0530" and "+05:30" both reach here as "0530" and give 19800 seconds; "-01" has no minutes
    // and gives -3600.
    const int minutes = digits.size() > 2 ? QStringView(digits).mid(2, 2).toInt() : 0;
    if (hours > 23 || minutes > 59) return std::nullopt;
    const int sign = zone.startsWith(u'-') ? -1 : 1;
    return QDateTime(date, time, Qt::OffsetFromUTC, sign * (hours * 3600 + minutes * 60));
}

std::optional<QDate> parse(const std::optional<QString>& text) {
    if (!text || text->trimmed().isEmpty()) return std::nullopt;
    const std::optional<QDateTime> value = parseDateTime(*text);
    if (!value) return std::nullopt;
    return value->date();
}

}  // namespace CalendarDate
