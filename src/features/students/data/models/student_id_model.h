// A student's matricule record.
#pragma once

#include "core/utils/json.h"

#include <QString>

struct StudentIDModel {
    qint64 id = 0;
    QString registrationNumber;

    // Throws std::invalid_argument when "registration_number" is present and not text.
    static StudentIDModel fromJson(const JsonObject& json);
    JsonObject toJson() const;

    bool operator==(const StudentIDModel&) const = default;
};
