/*
 * Converts an address between JSON and the model, and picks the reference by which its city is
 * named in requests. Each place can arrive as a nested record, as an id, or as both, so reading
 * fills a numeric id and a text reference from whichever is there. Writing puts the references
 * back under the same id keys, next to the nested records.
 */
#include "features/auth/data/models/address_model.h"

#include "core/utils/json_fields.h"
#include "core/utils/json_parse.h"

#include <boost/json.hpp>

namespace {

// A relation's numeric id: a number's integer part, an integer text, a UUID's derived id;
// anything else (or nothing) the fallback.
qint64 relationId(const Json& value, qint64 fallback) {
    if (value.is_number()) return JsonParse::asInt(value).value_or(fallback);
    const QString text = JsonParse::asText(value).value_or(QString()).trimmed();
    if (text.isEmpty()) return fallback;
    bool ok = false;
    // Digits are tried before the UUID test. A run of digits too long for 64 bits fails here and,
    // being no UUID, ends as the fallback.
    const qint64 n = text.toLongLong(&ok);
    if (ok) return n;
    if (JsonParse::isUuid(text)) return JsonParse::derivedId(text);
    return fallback;
}

// Serves the province and the country; the city has its own apiRouteId().
template <typename Record>
QString routeIdOf(const Record& r) {
    return r.uuid ? *r.uuid : QString::number(r.id);
}

}  // namespace

AddressModel AddressModel::fromJson(const Json& json) { return fromJson(JsonParse::asObjectMap(json)); }

AddressModel AddressModel::fromJson(const JsonObject& json) {
    AddressModel m;
    m.id = JsonParse::asIntOr(JsonParse::field(json, "id"), 0);
    m.commune = JsonParse::asText(json, "commune").value_or(QString());
    m.avenue = JsonParse::asText(json, "avenue").value_or(QString());
    // The first key that yields a text wins: with no "number" but "numero" holding "12B", the
    // house number is "12B".
    for (const char* key : {"number", "street_number", "house_number", "numero", "no"}) {
        if (auto n = JsonFields::trimmedText(json, key)) {
            m.number = n;
            break;
        }
    }
    m.lat = JsonFields::strictDecimal(json, "lat");
    m.longitude = JsonFields::strictDecimal(json, "long");
    m.altitude = JsonFields::strictDecimal(json, "altitude");

    // The nested records must be read before the ids and references below, which fall back on
    // them. A value that is not an object leaves the record absent.
    if (const JsonObject* c = JsonParse::field(json, "city").if_object()) m.city = CityModel::fromJson(*c);
    if (const JsonObject* p = JsonParse::field(json, "province").if_object()) m.province = ProvinceModel::fromJson(*p);
    if (const JsonObject* c = JsonParse::field(json, "country").if_object()) m.country = CountryModel::fromJson(*c);

    // Without a usable "city_id", a nested city with id 7 gives 7; with no nested city either, the
    // id is 0.
    m.cityId = relationId(JsonParse::field(json, "city_id"), m.city ? m.city->id : 0);
    const std::optional<QString> cityText = JsonFields::trimmedText(json, "city_id");
    // A nested city is the better reference unless "city_id" already is its UUID.
    m.cityRef = (m.city && !JsonParse::isUuid(cityText)) ? std::optional<QString>(m.city->apiRouteId()) : cityText;

    m.provinceId = relationId(JsonParse::field(json, "province_id"), m.province ? m.province->id : 0);
    // The other way round from the city: the address's own text comes first, and the nested record
    // only fills a gap. The country follows the same rule.
    m.provinceRef = JsonFields::trimmedText(json, "province_id");
    if (!m.provinceRef && m.province) m.provinceRef = routeIdOf(*m.province);

    m.countryId = relationId(JsonParse::field(json, "country_id"), m.country ? m.country->id : 0);
    m.countryRef = JsonFields::trimmedText(json, "country_id");
    if (!m.countryRef && m.country) m.countryRef = routeIdOf(*m.country);
    return m;
}

JsonObject AddressModel::toJson() const {
    JsonObject o;
    o["id"] = id;
    o["commune"] = JsonFields::text(commune);
    o["avenue"] = JsonFields::text(avenue);
    // Written as "number", whichever of the accepted keys it was read from.
    o["number"] = JsonFields::text(number);
    o["lat"] = JsonFields::decimal(lat);
    o["long"] = JsonFields::decimal(longitude);
    o["altitude"] = JsonFields::decimal(altitude);
    o["city_id"] = JsonFields::refOr(cityRef, cityId);
    o["province_id"] = JsonFields::refOr(provinceRef, provinceId);
    o["country_id"] = JsonFields::refOr(countryRef, countryId);
    o["city"] = city ? Json(city->toJson()) : Json();
    o["province"] = province ? Json(province->toJson()) : Json();
    o["country"] = country ? Json(country->toJson()) : Json();
    return o;
}

std::optional<QString> AddressModel::resolvedCityRef() const {
    if (city) return city->apiRouteId();
    if (cityRef && !cityRef->isEmpty()) return cityRef;
    // Zero is the model's value for an unknown city, so it must not become the reference "0".
    if (cityId >= 1) return QString::number(cityId);
    return std::nullopt;
}
