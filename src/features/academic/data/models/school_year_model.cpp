/*
 * Reads a school year field by field, without a table, because its identity and dates need special
 * handling. fromJson looks for the uuid in several places, derives the id with it, then parses the
 * dates. A missing date is replaced by the current time and flagged, and toJson relies on that
 * flag to write null. The remaining functions pick the id for a request and measure progress
 * through the year.
 */
#include "features/academic/data/models/school_year_model.h"

#include "core/utils/api_id.h"
#include "core/utils/json_fields.h"
#include "core/utils/json_parse.h"
#include "core/utils/record_identity.h"

#include <boost/json.hpp>

#include "features/academic/domain/calendar_date.h"

#include <QElapsedTimer>

#include <algorithm>

#include <stdexcept>

namespace {

// Last resort of fromJson: the first entry whose lowercased key contains "uuid" or "school_year"
// and whose value is a UUID. A numeric "school_year_id" is passed over because its text fails
// isUuid.
std::optional<QString> scanUuid(const JsonObject& json) {
    for (const auto& entry : json) {
        const QString key = QString::fromUtf8(entry.key().data(), qsizetype(entry.key().size())).toLower();
        if (!key.contains(QLatin1String("uuid")) && !key.contains(QLatin1String("school_year"))) continue;
        const std::optional<QString> text = JsonParse::asText(entry.value());
        if (text && !text->isEmpty() && JsonParse::isUuid(*text)) return text;
    }
    return std::nullopt;
}

// "Now" for an absent date, read at most once a second per thread: a local date-time costs a
// time-zone look-up (a system call), and a list of thousands of students, each with a year
// nested without its dates, asked for it once per student.
QDateTime nowForAbsentDate() {
    thread_local QDateTime cached;
    thread_local QElapsedTimer age;
    // The timer is invalid until a thread's first call, which forces the first read of the clock.
    if (!age.isValid() || age.elapsed() >= 1000) {
        cached = QDateTime::currentDateTime();
        age.start();
    }
    return cached;
}

QDateTime readDate(const JsonObject& json, std::string_view key, bool& absent) {
    const std::optional<QString> text = JsonFields::strictText(json, key);
    // Set before parsing, so the caller's flag tells a missing date from a real one; unparsable
    // text throws instead of falling back to now.
    absent = !text;
    if (!text) return nowForAbsentDate();
    if (auto parsed = SchoolYearModel::parseIsoDateTime(*text)) return *parsed;
    const QString message = QStringLiteral("Date invalide pour « %1 » : %2")
                                .arg(QString::fromUtf8(key.data(), qsizetype(key.size())), *text);
    throw std::invalid_argument(message.toStdString());
}

// Keeps the day as the value itself writes it, with no zone conversion: 2024-09-01T08:00:00 gives
// "2024-09-01".
QString datePart(const QDateTime& value) { return value.toString(Qt::ISODate).section(u'T', 0, 0); }

}  // namespace

std::optional<QDateTime> SchoolYearModel::parseIsoDateTime(const QString& text) {
    return CalendarDate::parseDateTime(text);
}

SchoolYearModel SchoolYearModel::fromJson(const Json& json) { return fromJson(JsonParse::asObjectMap(json)); }

SchoolYearModel SchoolYearModel::fromJson(const JsonObject& json) {
    SchoolYearModel m;
    m.uuid = JsonParse::uuid(json);
    // Each step runs only while no uuid is found, so the most specific key wins over the scan.
    if (!m.uuid) m.uuid = JsonParse::asText(json, "school_year_uuid");
    if (!m.uuid) m.uuid = JsonParse::asText(json, "schoolYearUuid");
    if (!m.uuid) {
        const std::optional<QString> id = JsonParse::asText(json, "id");
        // "id" is usually a number, so it counts only in UUID form; otherwise an id of 12 would
        // become the uuid "12".
        if (JsonParse::isUuid(id)) m.uuid = id;
    }
    if (!m.uuid) m.uuid = scanUuid(json);
    // Needs the final uuid, so it must follow the whole search above.
    m.id = RecordIdentity::idFromJson(json, m.uuid);
    m.title = JsonFields::strictText(json, "title").value_or(QString());
    m.startDate = readDate(json, "start_date", m.startDateAbsent);
    m.endDate = readDate(json, "end_date", m.endDateAbsent);
    m.createdAt = JsonParse::asText(json, "created_at");
    m.updatedAt = JsonParse::asText(json, "updated_at");
    return m;
}

JsonObject SchoolYearModel::toJson() const {
    JsonObject o;
    o["id"] = id;
    o["uuid"] = JsonFields::text(uuid);
    o["title"] = JsonFields::text(title);
    // Only the day is written, so a time of day that was read does not survive a round trip.
    o["start_date"] = startDateAbsent ? Json() : JsonFields::text(datePart(startDate));
    o["end_date"] = endDateAbsent ? Json() : JsonFields::text(datePart(endDate));
    o["created_at"] = JsonFields::text(createdAt);
    o["updated_at"] = JsonFields::text(updatedAt);
    return o;
}

QString SchoolYearModel::routeId() const { return uuid ? *uuid : QString::number(id); }

QString SchoolYearModel::apiRouteId() const { return JsonParse::isUuid(uuid) ? *uuid : QString(); }

// From 1 to 11 September, 6 September gives 5 / 10, so 50. The bounds are tested first, which
// keeps the division to days inside the year.
double SchoolYearModel::progressPercentage(const QDate& today) const {
    const QDate start = CalendarDate::of(startDate);
    const QDate end = CalendarDate::of(endDate);
    if (today < start) return 0.0;
    if (today >= end) return 100.0;
    const qint64 elapsed = start.daysTo(today);
    const qint64 total = start.daysTo(end);
    if (total <= 0) return 100.0;
    return std::clamp(double(elapsed) / double(total) * 100.0, 0.0, 100.0);
}

std::optional<QString> SchoolYearModel::resolveApiRouteId(const std::optional<SchoolYearModel>& schoolYear,
                                                          const std::optional<SchoolYearModel>& currentSchoolYear,
                                                          const std::optional<QString>& schoolYearRef) {
    // A year without a usable uuid doesn't end the search; it falls through to the reference, then
    // to the current year.
    if (schoolYear)
        if (auto u = ApiId::normalizeUuidOnly(schoolYear->uuid)) return u;
    if (JsonParse::isUuid(schoolYearRef)) return schoolYearRef;
    if (currentSchoolYear)
        if (auto u = ApiId::normalizeUuidOnly(currentSchoolYear->uuid)) return u;
    return std::nullopt;
}
