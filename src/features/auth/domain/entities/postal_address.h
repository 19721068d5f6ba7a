// A street address as the forms give it: the city's id, the commune and avenue, and the house
// number and coordinates when known.
#pragma once

#include <QString>

#include <optional>

struct PostalAddress {
    QString cityId;
    QString commune;
    QString avenue;
    std::optional<QString> number;
    std::optional<double> latitude;
    std::optional<double> longitude;
    std::optional<double> altitude;

    bool operator==(const PostalAddress&) const = default;
};
