// A student's enrolment history, read from the answer's data.
#pragma once

#include "core/utils/json.h"
#include "features/students/data/models/registration_model.h"

#include <QList>

#include <optional>

struct StudentSchoolingResponseModel {
    std::optional<SchoolYearModel> schoolYear;  // the current school year
    QList<RegistrationModel> registrations;

    static StudentSchoolingResponseModel fromJson(const JsonObject& data);

    // The first registration, or none.
    std::optional<RegistrationModel> fallbackCurrentRegistration() const;
    // Both school years known and their ids (derived from their route ids) equal.
    bool isCurrentYear(const RegistrationModel& registration) const;
};
