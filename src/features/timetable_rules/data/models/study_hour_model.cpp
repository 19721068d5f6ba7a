/*
 * Reads and writes the hours of the study-day grid through a field table, and orders them by start
 * time. The table accepts alternative key spellings on reading but writes one fixed set. The slot
 * kind is the exception: the table only writes it, and fromJson reads it afterwards.
 */
#include "features/timetable_rules/data/models/study_hour_model.h"

#include "features/timetable_rules/data/models/study_day_model.h"

#include "core/utils/json_parse.h"
#include "core/utils/record_fields.h"
#include "core/utils/time_format.h"

#include <boost/json.hpp>

#include <stdexcept>

namespace {

using H = StudyHourModel;
namespace F = RecordFields;
constexpr F::Field<H> kFields[] = {
    F::identity<&H::id, &H::uuid, &studyRecordIds>(),
    F::text<&H::title>("title"),
    // Read under either spelling, the right one first; the server takes back only its own.
    F::text<&H::abbreviation>("abbreviation", F::ReadOnly, "abreviation"),
    F::text<&H::abbreviation>("abreviation", F::WriteOnly),
    F::text<&H::startTime>("start_datetime", F::None, "start_time"),
    F::text<&H::endTime>("end_datetime", F::None, "end_time"),
    F::integer<&H::placementPriority>("placement_priority"),
    F::text<&H::slotKind>("slot_kind", F::WriteOnly),  // read by fromJson: anything but "break" is a lesson
    F::relation<&H::degreeSchoolNumericId, &H::degreeSchoolId>("degree_school_id"),
    F::text<&H::createdAt>("created_at"),
    F::text<&H::updatedAt>("updated_at"),
    F::record<&H::degreeSchool>("degree_school"),
};

}  // namespace

// Passing the unwrapped object selects the JsonObject overload, so this one only checks the shape
// and does not call itself.
StudyHourModel StudyHourModel::fromJson(const Json& json) {
    const JsonObject* object = json.if_object();
    if (!object) throw std::invalid_argument("Heure d'étude illisible : objet JSON attendu");
    return fromJson(*object);
}

StudyHourModel StudyHourModel::fromJson(const JsonObject& json) {
    StudyHourModel hour;
    F::read<H>(hour, json, kFields);
    const Json& kind = JsonParse::field(json, "slot_kind");
    // Only the exact string "break" changes the kind. Null, another type or a different spelling
    // such as "Break" leaves the member's default in place.
    if (kind.is_string() && kind.get_string() == "break") hour.slotKind = QStringLiteral("break");
    return hour;
}

JsonObject StudyHourModel::toJson() const { return F::write<H>(*this, kFields); }

QString StudyHourModel::apiRouteId() const { return uuid ? *uuid : QString::number(id); }

// A missing start time is compared as an empty text. The strict "< 0" makes hours with equal
// starts compare false both ways, which a sort predicate needs.
bool StudyHourModel::compareByStartTime(const StudyHourModel& a, const StudyHourModel& b) {
    return TimeFormat::compare(a.startTime.value_or(QString()), b.startTime.value_or(QString())) < 0;
}
