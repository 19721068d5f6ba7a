// Where the registration of the user's school stands ("/register/status"): "pending" or
// "rejected" makes the user wait. Records have no value equality: the session states compare
// them by identity, so they travel as shared pointers.
#pragma once

#include "core/utils/json.h"

#include <QString>

#include <memory>
#include <optional>

struct SchoolRegistrationStatusModel {
    std::optional<QString> registrationStatus;
    bool canAccess = true;
    bool emailVerified = true;
    // The school record as the server sent it (read by the school records when they are used).
    std::optional<JsonObject> school;

    // Throws ApiException when "can_access" is present and not a boolean.
    static SchoolRegistrationStatusModel fromJson(const JsonObject& json);

    bool isPending() const { return registrationStatus == QLatin1String("pending"); }
    bool isRejected() const { return registrationStatus == QLatin1String("rejected"); }
    bool needsWaitingScreen() const { return isPending() || isRejected(); }
    bool needsEmailVerification() const { return needsWaitingScreen() && !emailVerified; }
};

using SchoolRegistrationStatus = std::shared_ptr<const SchoolRegistrationStatusModel>;
