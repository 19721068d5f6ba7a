/*
 * Reads times out of server text and writes them back in the app's formats. The formatters taking
 * text go through TimeFormat::parse and fall back to the trimmed text when it finds no time.
 */
#include "core/utils/time_format.h"

#include <QStringList>

namespace {

// Keeps ASCII digits only, so "08h" reads as "08".
QString digitsOf(const QString& s) {
    QString out;
    for (QChar c : s)
        if (c >= u'0' && c <= u'9') out.append(c);
    return out;
}

QString two(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

// Shared by both hour-and-minute formats, which differ only in the separator. The fallback is used
// when the text is missing or blank.
QString formatted(const std::optional<QString>& text, const QString& fallback, bool french) {
    if (auto t = TimeFormat::parse(text)) return two(t->hour) + (french ? u'H' : u':') + two(t->minute);
    const QString trimmed = text ? text->trimmed() : QString();
    return trimmed.isEmpty() ? fallback : trimmed;
}

}  // namespace

std::optional<TimeOfDay> TimeFormat::parse(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    QString s = text->trimmed();
    if (s.isEmpty()) return std::nullopt;
    // A full date-time keeps only its time of day.
    if (s.contains(u'T')) {
        s = s.mid(s.lastIndexOf(u'T') + 1);
    } else if (s.contains(u' ')) {
        s = s.mid(s.lastIndexOf(u' ') + 1);
    }
    // For "2025-03-05T08:30:00.000000Z", "08:30:00.000000Z" is left at this point; dropping the Z
    // and the fraction gives "08:30:00". No time zone conversion takes place.
    s.remove(u'Z');
    s = s.left(s.indexOf(u'.')).trimmed();  // left(-1) keeps everything
    const QStringList parts = s.split(u':');
    if (parts.size() < 2) return std::nullopt;

    const QString hourDigits = digitsOf(parts[0]);
    if (hourDigits.isEmpty()) return std::nullopt;
    bool ok = false;
    const int hour = hourDigits.toInt(&ok);
    if (!ok) return std::nullopt;
    // An hour without minute digits, such as "08:", is no time, whereas missing or unreadable
    // seconds count as 0.
    const int minute = digitsOf(parts[1]).toInt(&ok);
    if (!ok) return std::nullopt;
    int second = 0;
    if (parts.size() >= 3) {
        second = digitsOf(parts[2]).toInt(&ok);
        if (!ok) second = 0;
    }
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
    return TimeOfDay{hour, minute, second};
}

int TimeFormat::compare(const std::optional<QString>& a, const std::optional<QString>& b) {
    const auto ta = parse(a);
    const auto tb = parse(b);
    if (ta && tb) {
        // Seconds since midnight put "9:00" (32400) before "10:00" (36000), which a comparison of
        // the texts would reverse.
        const int sa = ta->hour * 3600 + ta->minute * 60 + ta->second;
        const int sb = tb->hour * 3600 + tb->minute * 60 + tb->second;
        return (sa > sb) - (sa < sb);
    }
    // Reached as soon as one side does not parse; a missing text counts as empty.
    const int c = QString::compare(a.value_or(QString()), b.value_or(QString()), Qt::CaseSensitive);
    return (c > 0) - (c < 0);
}

QString TimeFormat::formatHm(const std::optional<QString>& text, const QString& fallback) {
    return formatted(text, fallback, false);
}

QString TimeFormat::formatHmFrench(const std::optional<QString>& text, const QString& fallback) {
    return formatted(text, fallback, true);
}

QString TimeFormat::formatRangeFrench(const std::optional<QString>& start, const std::optional<QString>& end) {
    const QString a = formatHmFrench(start);
    const QString b = formatHmFrench(end);
    // The dash needs both ends; with one end missing, the other stands alone.
    if (!a.isEmpty() && !b.isEmpty()) return a + u'-' + b;
    return a.isEmpty() ? b : a;
}

QString TimeFormat::formatHms(const std::optional<QString>& text) {
    if (auto t = parse(text)) return two(t->hour) + u':' + two(t->minute) + u':' + two(t->second);
    return text ? text->trimmed() : QString();
}

// The parts are written as given, with no range check: 8 and 5 give "08:05:00".
QString TimeFormat::formatHmsFromParts(int hour, int minute) {
    return two(hour) + u':' + two(minute) + QStringLiteral(":00");
}
