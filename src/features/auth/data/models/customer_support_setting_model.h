// How the platform's customer support can be reached ("/customer-support").
#pragma once

#include "core/utils/json.h"

#include <QString>

#include <optional>

struct CustomerSupportSettingModel {
    std::optional<QString> whatsapp;
    std::optional<QString> phone;
    std::optional<QString> email;
    bool aiAvailable = false;
    std::optional<QString> aiMessage;
    std::optional<QString> updatedAt;

    // Texts are read tolerantly (any value as text, null as none); "ai_available" is true only for
    // the JSON boolean true.
    static CustomerSupportSettingModel fromJson(const JsonObject& json);
    // "whatsapp", "phone", "email", "ai_available", "ai_message" in this order (no "updated_at").
    JsonObject toJson() const;
};
