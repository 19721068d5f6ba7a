// Where a school stands: country, province and city, read from tolerant server JSON and written
// back in the same key set by the records that embed them.
#pragma once

#include "core/utils/json.h"

#include <QString>

#include <memory>
#include <optional>

// What a country, a province and a city share. Every record has a numeric id that is never none:
// the "id" when it reads as an integer, else a stable number derived from its text or, without
// one, from the "uuid" (0 when neither exists).
struct PlaceRecordFields {
    qint64 id = 0;
    std::optional<QString> uuid;
    QString title;
    QString code;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    // The uuid, else the numeric id in decimal.
    QString routeId() const;

protected:
    void readShared(const JsonObject& json);
    // "id", "uuid", "title" and "code", which lead the record's JSON.
    void writeHead(JsonObject& out) const;
    // "created_at" and "updated_at".
    void writeDates(JsonObject& out) const;
};

struct CountryModel : PlaceRecordFields {
    std::optional<QString> capital;
    std::optional<qint64> provincesCount;

    // Throws ApiException when "provinces_count" is present and not a number.
    static CountryModel fromJson(const JsonObject& json);
    JsonObject toJson() const;
};

struct ProvinceModel : PlaceRecordFields {
    std::optional<QString> headquarters;
    std::optional<qint64> countryNumber;  // "country_id" when it reads as an integer
    std::optional<QString> countryId;     // "country_id" as received (a number's text, or a uuid)
    std::optional<CountryModel> country;
    std::optional<qint64> citiesCount;

    // Throws ApiException when "cities_count" (or a nested count) is present and not a number.
    static ProvinceModel fromJson(const JsonObject& json);
    JsonObject toJson() const;
};

struct CityModel : PlaceRecordFields {
    qint64 provinceNumber = 0;
    std::optional<QString> provinceId;
    qint64 countryNumber = 0;
    std::optional<QString> countryId;
    std::optional<ProvinceModel> province;
    std::optional<CountryModel> country;

    static CityModel fromJson(const JsonObject& json);
    JsonObject toJson() const;

    // The uuid when it is a valid UUID, else routeId(): what identifies a city in "city_id".
    QString apiRouteId() const;
};
