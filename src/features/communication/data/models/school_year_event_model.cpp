/*
 * Reads calendar events from JSON and answers questions about the days they cover. Dates pass
 * through readDate, which supplies a default for a missing one and throws for an unreadable one,
 * and through parseDate, which reports failure by returning none. Day calculations use the date
 * fields of the stored values, so the zone chosen while parsing decides which days an event
 * covers.
 */
#include "features/communication/data/models/school_year_event_model.h"

#include "core/utils/json_parse.h"

#include <boost/json.hpp>

#include <QRegularExpression>
#include <QTimeZone>

#include <stdexcept>

namespace {

[[noreturn]] void fail(const QString& what) {
    throw std::invalid_argument(("Événement illisible : " + what).toStdString());
}

QDateTime readDate(const Json& value, const QString& label) {
    const std::optional<QString> text = JsonParse::asText(value);
    // Only a value without text becomes the current moment; a text that is present but does not
    // parse is an error.
    if (!text) return QDateTime::currentDateTime();
    const std::optional<QDateTime> parsed = SchoolYearEventModel::parseDate(*text);
    if (!parsed) fail(label + QStringLiteral(" « ") + *text + QStringLiteral(" » n'est pas une date"));
    return *parsed;
}

}  // namespace

std::optional<QDateTime> SchoolYearEventModel::parseDate(const QString& raw) {
    const QString text = raw.trimmed();
    // Static, so the pattern is compiled once. The digits alone do not make a date: 2026-02-30
    // matches but fails isValid() and gives none.
    static const QRegularExpression dateOnly(QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})$)"));
    if (const auto m = dateOnly.match(text); m.hasMatch()) {
        const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        if (!date.isValid()) return std::nullopt;
        return QDateTime(date, QTime(0, 0));
    }
    static const QRegularExpression dateTime(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})[T ](\d{2}):(\d{2})(?::(\d{2})(?:\.(\d+))?)?(Z|[+-]\d{2}:?\d{2})?$)"));
    const auto m = dateTime.match(text);
    if (!m.hasMatch()) return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // The fraction is cut or padded to three digits before it is read as milliseconds: "5" becomes
    // 500 and "123456" becomes 123.
    const int ms = m.captured(7).isEmpty() ? 0 : m.captured(7).left(3).leftJustified(3, u'0').toInt();
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).isEmpty() ? 0 : m.captured(6).toInt(),
                     ms);
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    const QString zone = m.captured(8);
    // Without a zone the time is taken as local and left unconverted.
    if (zone.isEmpty()) return QDateTime(date, time);
    int offset = 0;
    if (zone != QLatin1String("Z")) {
        QString digits = zone.mid(1);
        digits.remove(u':');
        // For "+02:30" the digits are "0230", giving 2 * 3600 + 30 * 60 = 9000 seconds; a minus
        // sign negates the sum. The later conversion to UTC can change the day:
        // 2026-03-10T00:30+01:00 is stored as 23:30 on 9 March.
        offset = (QStringView(digits).left(2).toInt() * 3600 + QStringView(digits).mid(2, 2).toInt() * 60) *
                 (zone.startsWith(u'-') ? -1 : 1);
    }
    // The instant, seen in UTC: its date fields are the UTC ones.
    return QDateTime(date, time, QTimeZone(offset)).toUTC();
}

QString SchoolYearEventModel::formatDate(const QDateTime& value) {
    const QDate d = value.date();
    return QStringLiteral("%1-%2-%3")
        .arg(d.year(), 4, 10, QChar(u'0'))
        .arg(d.month(), 2, 10, QChar(u'0'))
        .arg(d.day(), 2, 10, QChar(u'0'));
}

SchoolYearEventModel SchoolYearEventModel::fromJson(const Json& json) {
    const JsonObject* object = json.if_object();
    if (!object) fail(QStringLiteral("objet JSON attendu"));
    return fromJson(*object);
}

SchoolYearEventModel SchoolYearEventModel::fromJson(const JsonObject& json) {
    SchoolYearEventModel e;
    e.uuid = JsonParse::uuid(json);
    // The sent number wins; otherwise the id is derived from a non-empty uuid, and with neither it
    // stays 0.
    if (const std::optional<qint64> id = JsonParse::asInt(JsonParse::field(json, "id")))
        e.id = *id;
    else if (e.uuid && !e.uuid->isEmpty())
        e.id = JsonParse::derivedId(*e.uuid);
    e.title = JsonParse::asText(json, "title").value_or(QString());
    e.description = JsonParse::asText(json, "description");
    const Json& start = JsonParse::field(json, "start_date");
    e.startDate = readDate(start, QStringLiteral("la date de début"));
    const Json& end = JsonParse::field(json, "end_date");
    // When both dates are missing, startDate is reused rather than read again: a second call would
    // take a slightly later current time, and the two ends would differ.
    e.endDate = end.is_null() ? (start.is_null() ? e.startDate : readDate(start, QStringLiteral("la date de début")))
                              : readDate(end, QStringLiteral("la date de fin"));
    if (const JsonArray* sections = JsonParse::field(json, "degree_schools").if_array()) {
        for (const Json& item : *sections) {
            if (!item.is_object()) fail(QStringLiteral("une section n'est pas un objet"));
            e.degreeSchools << DegreeSchoolModel::fromJson(item.get_object());
        }
    }
    const Json& all = JsonParse::field(json, "applies_to_all_sections");
    // Without the flag, an event that lists no section applies to all. A flag that is present
    // counts only as the JSON value true.
    e.appliesToAllSections = all.is_null() ? e.degreeSchools.isEmpty() : (all.is_bool() && all.as_bool());
    return e;
}

// Compares dates without times, so an event ending at midnight still covers its last day.
bool SchoolYearEventModel::occursOn(const QDate& day) const { return day >= startDate.date() && day <= endDate.date(); }

int SchoolYearEventModel::durationInDays() const { return int(startDate.date().daysTo(endDate.date())) + 1; }

QString SchoolYearEventModel::routeId() const { return uuid ? *uuid : QString::number(id); }
