// One address that receives the registration alert e-mails (a new school, a director's reminder).
#pragma once

#include "core/utils/json.h"

#include <QString>

#include <optional>

struct RegistrationAlertEmailModel {
    QString id;  // the record's UUID, used in its paths
    QString email;
    std::optional<QString> name;
    bool isActive = false;

    // Tolerant: every value read as text; "is_active" true for the boolean true, the number 1 or "1".
    static RegistrationAlertEmailModel fromJson(const JsonObject& json);
    bool operator==(const RegistrationAlertEmailModel&) const = default;
};
