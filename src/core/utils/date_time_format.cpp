/*
 * Parses ISO texts with one pattern and prints them in local time. The format functions go through
 * toLocal, whose nullopt decides between formatted output and the fallback. The text overloads
 * fall back to the trimmed input, so a text that cannot be parsed stays visible, while the
 * QDateTime ones give an empty string.
 */
#include "core/utils/date_time_format.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace {

QString two(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

QString dateText(const QDateTime& local) {
    const QDate d = local.date();
    return two(d.day()) + u'/' + two(d.month()) + u'/' + QString::number(d.year());
}

QString dateTimeText(const QDateTime& local) {
    const QTime t = local.time();
    return dateText(local) + u' ' + two(t.hour()) + u':' + two(t.minute());
}

}  // namespace

std::optional<QDateTime> DateTimeFormat::toLocal(const QDateTime& value) {
    if (!value.isValid()) return std::nullopt;
    return value.toLocalTime();
}

std::optional<QDateTime> DateTimeFormat::toLocal(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    const QString s = text->trimmed();
    if (s.isEmpty()) return std::nullopt;
    // The zone can only follow a time, so "2025-03-05Z" does not match. Groups 1 to 7 are date,
    // time and fraction, 8 the whole zone, 9 to 11 its sign, hours and minutes.
    static const QRegularExpression kIso(QStringLiteral(
        R"(^(\d{4})-?(\d\d)-?(\d\d)(?:[Tt ](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)"));
    const QRegularExpressionMatch m = kIso.match(s);
    if (!m.hasMatch()) return std::nullopt;

    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // Cut or padded to three digits: "5" gives 500, "123456" gives 123.
    const int msec = m.captured(7).isEmpty() ? 0 : m.captured(7).left(3).leftJustified(3, u'0').toInt();
    // Groups that took no part in the match read as 0, so a bare date becomes midnight.
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), msec);
    if (!date.isValid() || !time.isValid()) return std::nullopt;

    if (m.captured(8).isEmpty()) {
        const QDateTime local(date, time);
        if (!local.isValid()) return std::nullopt;
        return local;
    }
    // "Z" leaves group 9 empty and keeps 0; "+01:30" gives 3600 + 1800 = 5400 seconds, "-05" gives
    // -18000.
    int offset = 0;
    if (!m.captured(9).isEmpty()) {
        offset = m.captured(10).toInt() * 3600 + m.captured(11).toInt() * 60;
        if (m.captured(9) == QLatin1String("-")) offset = -offset;
    }
    const QDateTime zoned(date, time, QTimeZone(offset));
    if (!zoned.isValid()) return std::nullopt;
    return zoned.toLocalTime();
}

QString DateTimeFormat::formatDate(const std::optional<QString>& text) {
    if (auto local = toLocal(text)) return dateText(*local);
    return text ? text->trimmed() : QString();
}

QString DateTimeFormat::formatDate(const QDateTime& value) {
    if (auto local = toLocal(value)) return dateText(*local);
    return QString();
}

QString DateTimeFormat::format(const std::optional<QString>& text) {
    if (auto local = toLocal(text)) return dateTimeText(*local);
    return text ? text->trimmed() : QString();
}

QString DateTimeFormat::format(const QDateTime& value) {
    if (auto local = toLocal(value)) return dateTimeText(*local);
    return QString();
}
