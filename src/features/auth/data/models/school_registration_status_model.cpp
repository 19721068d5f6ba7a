/*
 * Reads the registration status with two degrees of strictness: a malformed "can_access" is
 * refused, while "email_verified" is interpreted from its text.
 */
#include "features/auth/data/models/school_registration_status_model.h"

#include "core/network/api_exception.h"
#include "core/utils/json_parse.h"

SchoolRegistrationStatusModel SchoolRegistrationStatusModel::fromJson(const JsonObject& json) {
    SchoolRegistrationStatusModel status;
    status.registrationStatus = JsonParse::asText(json, "registration_status");
    const Json& canAccess = JsonParse::field(json, "can_access");
    // A missing or null value keeps the default, true.
    if (canAccess.is_bool())
        status.canAccess = canAccess.get_bool();
    else if (!canAccess.is_null())
        throw ApiException(QStringLiteral("Statut d'inscription illisible : « can_access » doit être vrai ou faux."));
    const Json& verified = JsonParse::field(json, "email_verified");
    if (verified.is_bool()) {
        status.emailVerified = verified.get_bool();
    } else if (const auto text = JsonParse::asText(verified)) {
        // The match is exact: 1 and "true" verify, while 0, "True" and "yes" do not. Null keeps
        // the default, true.
        status.emailVerified = *text == QLatin1String("true") || *text == QLatin1String("1");
    }
    if (const auto* school = JsonParse::asObjectMapOrNull(JsonParse::field(json, "school"))) status.school = *school;
    return status;
}
