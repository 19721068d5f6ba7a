// The owner of a school, as the school record embeds it.
#pragma once

#include "core/utils/json.h"

#include <QString>

struct OwnerModel {
    qint64 id = 0;
    QString name;
    QString email;

    // Throws std::invalid_argument for a value that is not an object.
    static OwnerModel fromJson(const Json& json);
    static OwnerModel fromJson(const JsonObject& json);
    JsonObject toJson() const;

    bool operator==(const OwnerModel&) const = default;
};
