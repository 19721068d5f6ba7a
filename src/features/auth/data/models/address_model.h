// The postal address of a school or a degree school, with the numeric ids and the references
// (UUIDs when known) of its city, province and country.
#pragma once

#include "features/auth/data/models/city_model.h"

#include "core/utils/json.h"

#include <QString>

#include <optional>

struct AddressModel {
    qint64 id = 0;
    QString commune;
    QString avenue;
    std::optional<QString> number;
    std::optional<double> lat;
    std::optional<double> longitude;  // JSON "long"
    std::optional<double> altitude;
    qint64 cityId = 0;
    std::optional<QString> cityRef;
    qint64 provinceId = 0;
    std::optional<QString> provinceRef;
    qint64 countryId = 0;
    std::optional<QString> countryRef;
    std::optional<CityModel> city;
    std::optional<ProvinceModel> province;
    std::optional<CountryModel> country;

    // Throws std::invalid_argument for a value that is not an object, or coordinates that are no
    // decimal number.
    static AddressModel fromJson(const Json& json);
    static AddressModel fromJson(const JsonObject& json);
    JsonObject toJson() const;

    // The city's reference for forms and requests: the nested city's apiRouteId, else cityRef,
    // else a positive cityId; none when nothing names the city.
    std::optional<QString> resolvedCityRef() const;
};
