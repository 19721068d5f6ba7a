#include "features/auth/data/models/city_model.h"

#include "core/utils/json_fields.h"
#include "core/utils/json_parse.h"

#include <boost/json.hpp>

namespace {

// A related or own id that may come as a number, a numeric text or any other text (a UUID):
// other texts give their derived id, so the same text always gives the same number.
qint64 stableId(const Json& value, const std::optional<QString>& fallbackUuid) {
    if (value.is_number()) return JsonParse::asInt(value).value_or(0);
    const QString text = JsonParse::asText(value).value_or(QString()).trimmed();
    if (!text.isEmpty()) {
        bool ok = false;
        const qint64 n = text.toLongLong(&ok);
        return ok ? n : JsonParse::derivedId(text);
    }
    if (fallbackUuid && !fallbackUuid->trimmed().isEmpty()) return JsonParse::derivedId(*fallbackUuid);
    return 0;
}

std::optional<qint64> nullableId(const Json& value) {
    if (value.is_null()) return std::nullopt;
    if (value.is_number()) return JsonParse::asInt(value);
    const QString text = JsonParse::asText(value).value_or(QString()).trimmed();
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

std::optional<QString> nestedUuid(const JsonObject* nested) {
    if (!nested) return std::nullopt;
    return JsonParse::asText(*nested, "uuid");
}

Json idText(const std::optional<QString>& text, const std::optional<qint64>& number) {
    if (text) return JsonFields::text(text);
    return JsonFields::integer(number);
}

}  // namespace

CountryModel CountryModel::fromJson(const Json& json) { return fromJson(JsonParse::asObjectMap(json)); }

CountryModel CountryModel::fromJson(const JsonObject& json) {
    CountryModel m;
    m.uuid = JsonParse::asText(json, "uuid");
    m.id = stableId(JsonParse::field(json, "id"), m.uuid);
    m.title = JsonParse::asText(json, "title").value_or(QString());
    m.code = JsonParse::asText(json, "code").value_or(QString());
    m.capital = JsonParse::asText(json, "capital");
    m.createdAt = JsonParse::asText(json, "created_at");
    m.updatedAt = JsonParse::asText(json, "updated_at");
    m.provincesCount = JsonFields::strictCount(json, "provinces_count");
    return m;
}

JsonObject CountryModel::toJson() const {
    JsonObject o;
    o["id"] = id;
    o["uuid"] = JsonFields::text(uuid);
    o["title"] = JsonFields::text(title);
    o["code"] = JsonFields::text(code);
    o["capital"] = JsonFields::text(capital);
    o["created_at"] = JsonFields::text(createdAt);
    o["updated_at"] = JsonFields::text(updatedAt);
    o["provinces_count"] = JsonFields::integer(provincesCount);
    return o;
}

QString CountryModel::routeId() const { return uuid ? *uuid : QString::number(id); }

ProvinceModel ProvinceModel::fromJson(const Json& json) { return fromJson(JsonParse::asObjectMap(json)); }

ProvinceModel ProvinceModel::fromJson(const JsonObject& json) {
    ProvinceModel m;
    m.uuid = JsonParse::asText(json, "uuid");
    m.id = stableId(JsonParse::field(json, "id"), m.uuid);
    m.title = JsonParse::asText(json, "title").value_or(QString());
    m.code = JsonParse::asText(json, "code").value_or(QString());
    m.headquarters = JsonParse::asText(json, "headquarters");
    m.countryNumber = nullableId(JsonParse::field(json, "country_id"));
    m.countryId = JsonParse::asText(json, "country_id");
    if (const JsonObject* c = JsonParse::field(json, "country").if_object()) m.country = CountryModel::fromJson(*c);
    m.citiesCount = JsonFields::strictCount(json, "cities_count");
    m.createdAt = JsonParse::asText(json, "created_at");
    m.updatedAt = JsonParse::asText(json, "updated_at");
    return m;
}

JsonObject ProvinceModel::toJson() const {
    JsonObject o;
    o["id"] = id;
    o["uuid"] = JsonFields::text(uuid);
    o["title"] = JsonFields::text(title);
    o["code"] = JsonFields::text(code);
    o["headquarters"] = JsonFields::text(headquarters);
    o["country_id"] = idText(countryId, countryNumber);
    o["country"] = country ? Json(country->toJson()) : Json();
    o["cities_count"] = JsonFields::integer(citiesCount);
    o["created_at"] = JsonFields::text(createdAt);
    o["updated_at"] = JsonFields::text(updatedAt);
    return o;
}

QString ProvinceModel::routeId() const { return uuid ? *uuid : QString::number(id); }

CityModel CityModel::fromJson(const Json& json) { return fromJson(JsonParse::asObjectMap(json)); }

CityModel CityModel::fromJson(const JsonObject& json) {
    CityModel m;
    m.uuid = JsonParse::asText(json, "uuid");
    m.id = stableId(JsonParse::field(json, "id"), m.uuid);
    m.title = JsonParse::asText(json, "title").value_or(QString());
    m.code = JsonParse::asText(json, "code").value_or(QString());
    const JsonObject* province = JsonParse::field(json, "province").if_object();
    const JsonObject* country = JsonParse::field(json, "country").if_object();
    m.provinceNumber = stableId(JsonParse::field(json, "province_id"), nestedUuid(province));
    m.provinceId = JsonParse::asText(json, "province_id");
    m.countryNumber = stableId(JsonParse::field(json, "country_id"), nestedUuid(country));
    m.countryId = JsonParse::asText(json, "country_id");
    if (province) m.province = ProvinceModel::fromJson(*province);
    if (country) m.country = CountryModel::fromJson(*country);
    m.createdAt = JsonParse::asText(json, "created_at");
    m.updatedAt = JsonParse::asText(json, "updated_at");
    return m;
}

JsonObject CityModel::toJson() const {
    JsonObject o;
    o["id"] = id;
    o["uuid"] = JsonFields::text(uuid);
    o["title"] = JsonFields::text(title);
    o["code"] = JsonFields::text(code);
    o["province_id"] = idText(provinceId, provinceNumber);
    o["country_id"] = idText(countryId, countryNumber);
    o["province"] = province ? Json(province->toJson()) : Json();
    o["country"] = country ? Json(country->toJson()) : Json();
    o["created_at"] = JsonFields::text(createdAt);
    o["updated_at"] = JsonFields::text(updatedAt);
    return o;
}

QString CityModel::routeId() const { return uuid ? *uuid : QString::number(id); }

QString CityModel::apiRouteId() const { return JsonParse::isUuid(uuid) ? *uuid : routeId(); }
