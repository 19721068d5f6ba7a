/*
 * Converts country, province and city records between JSON and their models. The fields common to
 * the three are read by readShared() and written by writeHead() and writeDates(), and each model
 * adds its own keys around them. Ids may arrive as numbers, digits or UUIDs, so the parsers here
 * reduce them to a number while the models keep the text beside it. Provinces and cities also read
 * the records nested in them.
 */
#include "features/auth/data/models/city_model.h"

#include "core/network/api_exception.h"
#include "core/utils/json_fields.h"
#include "core/utils/json_parse.h"
#include "core/utils/json_records.h"

#include <boost/json.hpp>

#include <cmath>

namespace {

std::optional<QString> text(const JsonObject& json, std::string_view key) { return JsonParse::asText(json, key); }

// The whole text has to be a base-10 number that fits 64 bits; "12a" and an empty text give none.
std::optional<qint64> decimalInteger(const QString& text) {
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// The same text gives the same number on every run (never a per-process seeded hash).
qint64 stableHash(const QString& text) { return JsonParse::derivedId(text); }

// Always ends in a number: 12 and "12" give 12, any other non-empty text gives its derived id, and
// a missing value gives the id derived from the fallback UUID, or 0 without one.
qint64 parseStableId(const Json& value, const std::optional<QString>& fallbackUuid) {
    if (value.is_int64()) return value.get_int64();
    if (value.is_uint64()) return qint64(value.get_uint64());
    if (value.is_double()) return JsonParse::asInt(value).value_or(0);
    const QString t = JsonParse::asText(value).value_or(QString()).trimmed();
    if (!t.isEmpty()) {
        if (const auto n = decimalInteger(t)) return *n;
        return stableHash(t);
    }
    if (fallbackUuid && !fallbackUuid->isEmpty()) return stableHash(*fallbackUuid);
    return 0;
}

// Unlike parseStableId() this never derives a number: "42" gives 42, but a UUID gives none, and
// the caller has to keep the text itself.
std::optional<qint64> parseNullableId(const Json& value) {
    if (value.is_null()) return std::nullopt;
    if (value.is_number()) return JsonParse::asInt(value);
    const QString t = JsonParse::asText(value).value_or(QString()).trimmed();
    if (t.isEmpty()) return std::nullopt;
    return decimalInteger(t);
}

// Absent and null mean the count is unknown, which is not an error. A count sent as text, even
// "26", throws; `record` names the kind of record in that message.
std::optional<qint64> count(const JsonObject& json, std::string_view key, const char* record) {
    const Json& v = JsonParse::field(json, key);
    if (v.is_null()) return std::nullopt;
    if (!v.is_number())
        throw ApiException(QStringLiteral("%1 illisible : « %2 » n'est pas un nombre.")
                               .arg(QString::fromUtf8(record), QString::fromUtf8(key.data(), qsizetype(key.size()))));
    return JsonParse::asInt(v);
}

}  // namespace

void PlaceRecordFields::readShared(const JsonObject& json) {
    uuid = text(json, "uuid");
    // The uuid must already be read, because it stands in for a missing "id".
    id = parseStableId(JsonParse::field(json, "id"), uuid);
    title = text(json, "title").value_or(QString());
    code = text(json, "code").value_or(QString());
    createdAt = text(json, "created_at");
    updatedAt = text(json, "updated_at");
}

// Apart from writeDates() so that each model can place its own keys between the two; the JSON
// object keeps the order in which keys are added.
void PlaceRecordFields::writeHead(JsonObject& out) const {
    out["id"] = id;
    out["uuid"] = JsonFields::text(uuid);
    out["title"] = JsonValue::fromQString(title);
    out["code"] = JsonValue::fromQString(code);
}

void PlaceRecordFields::writeDates(JsonObject& out) const {
    out["created_at"] = JsonFields::text(createdAt);
    out["updated_at"] = JsonFields::text(updatedAt);
}

// Only a missing uuid brings in the number.
QString PlaceRecordFields::routeId() const { return uuid ? *uuid : QString::number(id); }

CountryModel CountryModel::fromJson(const JsonObject& json) {
    CountryModel c;
    c.readShared(json);
    c.capital = text(json, "capital");
    c.provincesCount = count(json, "provinces_count", "Pays");
    return c;
}

JsonObject CountryModel::toJson() const {
    JsonObject out;
    writeHead(out);
    out["capital"] = JsonFields::text(capital);
    writeDates(out);
    out["provinces_count"] = JsonFields::integer(provincesCount);
    return out;
}

ProvinceModel ProvinceModel::fromJson(const JsonObject& json) {
    ProvinceModel p;
    p.readShared(json);
    p.headquarters = text(json, "headquarters");
    // The same key is read twice: as a number, absent when it holds a UUID, and as text, which
    // keeps the UUID.
    p.countryNumber = parseNullableId(JsonParse::field(json, "country_id"));
    p.countryId = text(json, "country_id");
    p.country = JsonRecords::lenientRecord<CountryModel>(json, "country");
    p.citiesCount = count(json, "cities_count", "Province");
    return p;
}

JsonObject ProvinceModel::toJson() const {
    JsonObject out;
    writeHead(out);
    out["headquarters"] = JsonFields::text(headquarters);
    // The text goes first because it is the only form that can carry a UUID; the number serves
    // when there is no text, and is null if absent too.
    out["country_id"] = countryId ? Json(JsonValue::fromQString(*countryId)) : JsonFields::integer(countryNumber);
    out["country"] = country ? Json(country->toJson()) : Json();
    out["cities_count"] = JsonFields::integer(citiesCount);
    writeDates(out);
    return out;
}

CityModel CityModel::fromJson(const JsonObject& json) {
    CityModel c;
    c.readShared(json);
    // Both nested records are read before the numbers below, which need their uuids as fallbacks.
    c.province = JsonRecords::lenientRecord<ProvinceModel>(json, "province");
    c.country = JsonRecords::lenientRecord<CountryModel>(json, "country");
    // With no "province_id" but a nested province that has a uuid, the number is derived from that
    // uuid. It equals the nested province's own id when that record came without an "id".
    c.provinceNumber =
        parseStableId(JsonParse::field(json, "province_id"), c.province ? c.province->uuid : std::nullopt);
    c.provinceId = text(json, "province_id");
    c.countryNumber = parseStableId(JsonParse::field(json, "country_id"), c.country ? c.country->uuid : std::nullopt);
    c.countryId = text(json, "country_id");
    return c;
}

JsonObject CityModel::toJson() const {
    JsonObject out;
    writeHead(out);
    out["province_id"] = JsonFields::refOr(provinceId, provinceNumber);
    out["country_id"] = JsonFields::refOr(countryId, countryNumber);
    out["province"] = province ? Json(province->toJson()) : Json();
    out["country"] = country ? Json(country->toJson()) : Json();
    writeDates(out);
    return out;
}

QString CityModel::apiRouteId() const {
    if (uuid && JsonParse::isUuid(*uuid)) return *uuid;
    return routeId();
}
