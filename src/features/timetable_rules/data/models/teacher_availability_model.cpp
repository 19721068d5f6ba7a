/*
 * Turns one availability answer into ids that can be asked for by day. Both queries rescan
 * slotList on each call, so their results follow slot order and hold no duplicates: slots (A,1),
 * (A,2), (B,1) give days A, B and, for A, hours 1, 2.
 */
#include "features/timetable_rules/data/models/teacher_availability_model.h"

#include "core/utils/json_parse.h"

TeacherAvailabilityModel TeacherAvailabilityModel::fromJson(const JsonObject& json) {
    TeacherAvailabilityModel model;
    model.userId = JsonParse::asText(json, "user_id").value_or(QString());
    const Json& configured = JsonParse::field(json, "configured");
    model.configured = configured.is_bool() && configured.as_bool();
    // A value that is not a list leaves slotList empty, and entries that are not objects are
    // skipped without failing the parse.
    if (const JsonArray* list = JsonParse::field(json, "slots").if_array())
        for (const Json& item : *list)
            if (const JsonObject* slot = item.if_object()) model.slotList << TeacherAvailabilitySlotModel::fromJson(*slot);
    return model;
}

QStringList TeacherAvailabilityModel::availableDayIds() const {
    QStringList out;
    for (const TeacherAvailabilitySlotModel& slot : slotList)
        if (!slot.studyDayId.isEmpty() && !out.contains(slot.studyDayId)) out << slot.studyDayId;
    return out;
}

QStringList TeacherAvailabilityModel::hourIdsForDay(const QString& studyDayId) const {
    QStringList out;
    for (const TeacherAvailabilitySlotModel& slot : slotList)
        if (slot.studyDayId == studyDayId && !slot.studyHourId.isEmpty() && !out.contains(slot.studyHourId))
            out << slot.studyHourId;
    return out;
}
