/*
 * Fills one record from a JSON object, without refusing any missing text.
 */
#include "features/communication/data/models/registration_alert_email_model.h"

#include "core/utils/json_parse.h"

#include <boost/json.hpp>

RegistrationAlertEmailModel RegistrationAlertEmailModel::fromJson(const JsonObject& json) {
    RegistrationAlertEmailModel m;
    m.id = JsonParse::asText(json, "uuid").value_or(QString());
    m.email = JsonParse::asText(json, "email").value_or(QString());
    m.name = JsonParse::asText(json, "name");
    const Json& active = JsonParse::field(json, "is_active");
    // The is_bool test must come first, since as_bool needs a boolean. An empty optional compares
    // unequal to "1", so a value without text gives false.
    m.isActive = (active.is_bool() && active.as_bool()) || JsonParse::asText(active) == QStringLiteral("1");
    return m;
}
