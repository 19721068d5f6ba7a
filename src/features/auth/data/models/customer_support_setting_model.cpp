#include "features/auth/data/models/customer_support_setting_model.h"

#include "core/utils/json_parse.h"

#include <boost/json.hpp>

namespace {
void putText(JsonObject& json, const char* key, const std::optional<QString>& value) {
    if (value)
        json[key] = value->toStdString();
    else
        json[key] = nullptr;
}
}  // namespace

CustomerSupportSettingModel CustomerSupportSettingModel::fromJson(const JsonObject& json) {
    CustomerSupportSettingModel settings;
    settings.whatsapp = JsonParse::asText(json, "whatsapp");
    settings.phone = JsonParse::asText(json, "phone");
    settings.email = JsonParse::asText(json, "email");
    // Only the JSON boolean true switches the assistant on; 1 or "1" do not.
    const Json& available = JsonParse::field(json, "ai_available");
    settings.aiAvailable = available.is_bool() && available.get_bool();
    settings.aiMessage = JsonParse::asText(json, "ai_message");
    settings.updatedAt = JsonParse::asText(json, "updated_at");
    return settings;
}

JsonObject CustomerSupportSettingModel::toJson() const {
    JsonObject json;
    putText(json, "whatsapp", whatsapp);
    putText(json, "phone", phone);
    putText(json, "email", email);
    json["ai_available"] = aiAvailable;
    putText(json, "ai_message", aiMessage);
    return json;
}
