// A teacher's weekly availability in one degree school, as the server keeps it. Not configured
// means nobody has set it yet: the slots then say nothing (the teacher counts as available
// everywhere); a configured availability with no slot is available nowhere.
#pragma once

#include "features/timetable_rules/data/models/teacher_availability_slot_model.h"

#include "core/utils/json.h"

#include <QList>
#include <QString>
#include <QStringList>

struct TeacherAvailabilityModel {
    QString userId;
    bool configured = false;  // only the JSON boolean true
    // "slots" on the wire (the name is taken by Qt's keyword).
    QList<TeacherAvailabilitySlotModel> slotList;

    static TeacherAvailabilityModel fromJson(const JsonObject& json);

    // The day ids of the slots, empty ones left out, in first-seen order.
    QStringList availableDayIds() const;
    // The hour ids of the slots of that day (exact text match), empty ones left out, first-seen order.
    QStringList hourIdsForDay(const QString& studyDayId) const;
};
