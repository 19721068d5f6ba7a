// Where a school stands: country, province and city, read from the server's JSON (the city list,
// or nested in school and degree-school addresses) and written back in the same keys.
#pragma once

#include "core/utils/json.h"

#include <QString>

#include <optional>

struct CountryModel {
    qint64 id = 0;
    std::optional<QString> uuid;
    QString title;
    QString code;
    std::optional<QString> capital;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    std::optional<qint64> provincesCount;

    // Throws std::invalid_argument for a value that is not an object or a count that is no number.
    static CountryModel fromJson(const Json& json);
    static CountryModel fromJson(const JsonObject& json);
    JsonObject toJson() const;
    QString routeId() const;

    bool operator==(const CountryModel&) const = default;
};

struct ProvinceModel {
    qint64 id = 0;
    std::optional<QString> uuid;
    QString title;
    QString code;
    std::optional<QString> headquarters;
    std::optional<qint64> countryNumber;  // "country_id" when it is numeric
    std::optional<QString> countryId;     // "country_id" as received (a number or a UUID)
    std::optional<CountryModel> country;
    std::optional<qint64> citiesCount;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    static ProvinceModel fromJson(const Json& json);
    static ProvinceModel fromJson(const JsonObject& json);
    JsonObject toJson() const;
    QString routeId() const;

    bool operator==(const ProvinceModel&) const = default;
};

struct CityModel {
    qint64 id = 0;
    std::optional<QString> uuid;
    QString title;
    QString code;
    qint64 provinceNumber = 0;
    std::optional<QString> provinceId;  // "province_id" as received
    qint64 countryNumber = 0;
    std::optional<QString> countryId;  // "country_id" as received
    std::optional<ProvinceModel> province;
    std::optional<CountryModel> country;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    static CityModel fromJson(const Json& json);
    static CityModel fromJson(const JsonObject& json);
    JsonObject toJson() const;
    // The uuid when present, else the numeric id.
    QString routeId() const;
    // The uuid when it is a valid UUID, else routeId: the value drop-downs and "city_id" carry.
    QString apiRouteId() const;

    bool operator==(const CityModel&) const = default;
};
