// One (study day, study hour) slot in which a teacher can be given lessons. Ids stay in the form
// the server sent (UUID or numeric id); matching them to days and hours is the reader's business.
#pragma once

#include "core/utils/json.h"

#include <QString>

struct TeacherAvailabilitySlotModel {
    QString studyDayId;
    QString studyHourId;

    static TeacherAvailabilitySlotModel fromJson(const JsonObject& json);
    // Exactly "study_day_id" and "study_hour_id", as they are.
    JsonObject toJson() const;
    bool operator==(const TeacherAvailabilitySlotModel&) const = default;
};
