// Where a school stands: country, province and city, read from tolerant server JSON and written
// back in the same key set by the records that embed them.
#pragma once

#include "core/utils/json.h"

#include <QString>

#include <memory>
#include <optional>

// Every record has a numeric id that is never none: the "id" when it reads as an integer, else a
// stable number derived from its text or, without one, from the "uuid" (0 when neither exists).
struct CountryModel {
    qint64 id = 0;
    std::optional<QString> uuid;
    QString title;
    QString code;
    std::optional<QString> capital;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    std::optional<qint64> provincesCount;

    // Throws ApiException when "provinces_count" is present and not a number.
    static CountryModel fromJson(const JsonObject& json);
    JsonObject toJson() const;

    // The uuid, else the numeric id in decimal.
    QString routeId() const;
};

struct ProvinceModel {
    qint64 id = 0;
    std::optional<QString> uuid;
    QString title;
    QString code;
    std::optional<QString> headquarters;
    std::optional<qint64> countryNumber;  // "country_id" when it reads as an integer
    std::optional<QString> countryId;     // "country_id" as received (a number's text, or a uuid)
    std::optional<CountryModel> country;
    std::optional<qint64> citiesCount;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    // Throws ApiException when "cities_count" (or a nested count) is present and not a number.
    static ProvinceModel fromJson(const JsonObject& json);
    JsonObject toJson() const;

    // The uuid, else the numeric id in decimal.
    QString routeId() const;
};

struct CityModel {
    qint64 id = 0;
    std::optional<QString> uuid;
    QString title;
    QString code;
    qint64 provinceNumber = 0;
    std::optional<QString> provinceId;
    qint64 countryNumber = 0;
    std::optional<QString> countryId;
    std::optional<ProvinceModel> province;
    std::optional<CountryModel> country;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    static CityModel fromJson(const JsonObject& json);
    JsonObject toJson() const;

    // The uuid, else the numeric id in decimal.
    QString routeId() const;
    // The uuid when it is a valid UUID, else routeId(): what identifies a city in "city_id".
    QString apiRouteId() const;
};
