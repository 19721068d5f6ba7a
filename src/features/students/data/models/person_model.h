// A student's person record: names and gender.
#pragma once

#include "core/utils/json.h"

#include <QString>

#include <optional>

struct PersonModel {
    qint64 id = 0;
    QString lastName;
    std::optional<QString> middleName;  // the post-name
    QString firstName;
    std::optional<QString> gender;  // "male" or "female" as the app writes it
    QString fullName;

    // Throws std::invalid_argument when a name is present and not text.
    static PersonModel fromJson(const JsonObject& json);
    JsonObject toJson() const;

    bool operator==(const PersonModel&) const = default;
};
