/*
 * Converts a student's address between a JSON object and its record. Reading is uneven in
 * strictness: the commune and avenue go through a strict text reader, while a coordinate that
 * cannot be read just becomes none. Writing uses the same keys as reading, and the two lists must
 * change together.
 */
#include "features/students/data/models/student_address_model.h"

#include "core/utils/json_fields.h"
#include "core/utils/json_parse.h"
#include "features/students/data/models/student_json.h"

namespace {
std::optional<double> decimal(const JsonObject& json, std::string_view key) {
    const Json& value = JsonParse::field(json, key);
    if (value.is_null()) return std::nullopt;
    if (value.is_number()) return value.to_number<double>();
    const std::optional<QString> text = JsonParse::asText(value);
    if (!text) return std::nullopt;
    bool ok = false;
    const double d = text->trimmed().toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}
}  // namespace

StudentAddressModel StudentAddressModel::fromJson(const JsonObject& json) {
    StudentAddressModel a;
    a.id = JsonParse::modelId(JsonParse::field(json, "id"));
    a.commune = StudentJson::strictText(json, "commune").value_or(QString());
    a.avenue = StudentJson::strictText(json, "avenue").value_or(QString());
    a.number = StudentJson::text(json, "number");
    a.cityId = JsonParse::modelId(JsonParse::field(json, "city_id"));
    a.provinceId = JsonParse::modelId(JsonParse::field(json, "province_id"));
    a.countryId = JsonParse::modelId(JsonParse::field(json, "country_id"));
    // The keys "lat" and "long" differ from the member names, and toJson writes the same short
    // ones.
    a.latitude = decimal(json, "lat");
    a.longitude = decimal(json, "long");
    a.altitude = decimal(json, "altitude");
    return a;
}

JsonObject StudentAddressModel::toJson() const {
    JsonObject out;
    out["id"] = id;
    out["commune"] = JsonValue::fromQString(commune);
    out["avenue"] = JsonValue::fromQString(avenue);
    out["number"] = JsonFields::text(number);
    out["city_id"] = cityId;
    out["province_id"] = provinceId;
    out["country_id"] = countryId;
    out["lat"] = JsonFields::decimal(latitude);
    out["long"] = JsonFields::decimal(longitude);
    out["altitude"] = JsonFields::decimal(altitude);
    return out;
}
