// A student's own address (the school's address record has another shape).
#pragma once

#include "core/utils/json.h"

#include <QString>

#include <optional>

struct StudentAddressModel {
    qint64 id = 0;
    QString commune;
    QString avenue;
    std::optional<QString> number;
    qint64 cityId = 0;
    qint64 provinceId = 0;
    qint64 countryId = 0;
    std::optional<double> latitude;
    std::optional<double> longitude;
    std::optional<double> altitude;

    // Throws std::invalid_argument when "commune" or "avenue" is present and not text.
    static StudentAddressModel fromJson(const JsonObject& json);
    JsonObject toJson() const;

    bool operator==(const StudentAddressModel&) const = default;
};
