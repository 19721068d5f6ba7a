#include "features/academic/data/models/school_year_model.h"

#include "core/utils/api_id.h"
#include "core/utils/json_fields.h"
#include "core/utils/json_parse.h"

#include <boost/json.hpp>

#include <QRegularExpression>

#include <stdexcept>

namespace {

std::optional<QString> scanUuid(const JsonObject& json) {
    for (const auto& entry : json) {
        const QString key = QString::fromUtf8(entry.key().data(), qsizetype(entry.key().size())).toLower();
        if (!key.contains(QLatin1String("uuid")) && !key.contains(QLatin1String("school_year"))) continue;
        const std::optional<QString> text = JsonParse::asText(entry.value());
        if (text && !text->isEmpty() && JsonParse::isUuid(*text)) return text;
    }
    return std::nullopt;
}

QDateTime readDate(const JsonObject& json, std::string_view key) {
    const std::optional<QString> text = JsonFields::strictText(json, key);
    if (!text) return QDateTime::currentDateTime();
    if (auto parsed = SchoolYearModel::parseIsoDateTime(*text)) return *parsed;
    const QString message = QStringLiteral("Date invalide pour « %1 » : %2")
                                .arg(QString::fromUtf8(key.data(), qsizetype(key.size())), *text);
    throw std::invalid_argument(message.toStdString());
}

QString datePart(const QDateTime& value) { return value.toString(Qt::ISODate).section(u'T', 0, 0); }

}  // namespace

std::optional<QDateTime> SchoolYearModel::parseIsoDateTime(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?)?\s*(Z|[+-]\d{2}(?::?\d{2})?)?\s*$)"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch()) return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid()) return std::nullopt;
    int ms = 0;
    if (!m.captured(7).isEmpty()) ms = m.captured(7).left(3).leftJustified(3, u'0').toInt();
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), ms);
    if (!time.isValid()) return std::nullopt;
    const QString zone = m.captured(8);
    if (zone.isEmpty()) return QDateTime(date, time);
    if (zone == QLatin1String("Z")) return QDateTime(date, time, Qt::UTC);
    QString digits = zone.mid(1);
    digits.remove(u':');
    const int hours = digits.left(2).toInt();
    const int minutes = digits.size() > 2 ? digits.mid(2, 2).toInt() : 0;
    if (hours > 23 || minutes > 59) return std::nullopt;
    const int sign = zone.startsWith(u'-') ? -1 : 1;
    return QDateTime(date, time, Qt::OffsetFromUTC, sign * (hours * 3600 + minutes * 60));
}

SchoolYearModel SchoolYearModel::fromJson(const Json& json) { return fromJson(JsonParse::asObjectMap(json)); }

SchoolYearModel SchoolYearModel::fromJson(const JsonObject& json) {
    SchoolYearModel m;
    m.uuid = JsonParse::uuid(json);
    if (!m.uuid) m.uuid = JsonParse::asText(json, "school_year_uuid");
    if (!m.uuid) m.uuid = JsonParse::asText(json, "schoolYearUuid");
    if (!m.uuid) {
        const std::optional<QString> id = JsonParse::asText(json, "id");
        if (JsonParse::isUuid(id)) m.uuid = id;
    }
    if (!m.uuid) m.uuid = scanUuid(json);
    if (auto id = JsonParse::asInt(JsonParse::field(json, "id")))
        m.id = *id;
    else if (m.uuid && !m.uuid->isEmpty())
        m.id = JsonParse::derivedId(*m.uuid);
    m.title = JsonFields::strictText(json, "title").value_or(QString());
    m.startDate = readDate(json, "start_date");
    m.endDate = readDate(json, "end_date");
    m.createdAt = JsonParse::asText(json, "created_at");
    m.updatedAt = JsonParse::asText(json, "updated_at");
    return m;
}

JsonObject SchoolYearModel::toJson() const {
    JsonObject o;
    o["id"] = id;
    o["uuid"] = JsonFields::text(uuid);
    o["title"] = JsonFields::text(title);
    o["start_date"] = JsonFields::text(datePart(startDate));
    o["end_date"] = JsonFields::text(datePart(endDate));
    o["created_at"] = JsonFields::text(createdAt);
    o["updated_at"] = JsonFields::text(updatedAt);
    return o;
}

QString SchoolYearModel::routeId() const { return uuid ? *uuid : QString::number(id); }

std::optional<QString> SchoolYearModel::resolveApiRouteId(const std::optional<SchoolYearModel>& schoolYear,
                                                          const std::optional<SchoolYearModel>& currentSchoolYear,
                                                          const std::optional<QString>& schoolYearRef) {
    if (schoolYear)
        if (auto u = ApiId::normalizeUuidOnly(schoolYear->uuid)) return u;
    if (JsonParse::isUuid(schoolYearRef)) return schoolYearRef;
    if (currentSchoolYear)
        if (auto u = ApiId::normalizeUuidOnly(currentSchoolYear->uuid)) return u;
    return std::nullopt;
}
