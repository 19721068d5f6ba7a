/*
 * Converts one slot between JSON and a pair of text ids; an id that cannot be read as text becomes
 * an empty string, which toJson writes back rather than leaving its key out.
 */
#include "features/timetable_rules/data/models/teacher_availability_slot_model.h"

#include "core/utils/json_parse.h"

TeacherAvailabilitySlotModel TeacherAvailabilitySlotModel::fromJson(const JsonObject& json) {
    TeacherAvailabilitySlotModel slot;
    slot.studyDayId = JsonParse::asText(json, "study_day_id").value_or(QString());
    slot.studyHourId = JsonParse::asText(json, "study_hour_id").value_or(QString());
    return slot;
}

JsonObject TeacherAvailabilitySlotModel::toJson() const {
    return JsonObject{{"study_day_id", JsonValue::fromQString(studyDayId)},
                      {"study_hour_id", JsonValue::fromQString(studyHourId)}};
}
