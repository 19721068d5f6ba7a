/*
 * Reads and writes a degree's hours scale through a single field table, so both directions share
 * the same JSON keys.
 */
#include "features/timetable_rules/data/models/course_study_hours_config_model.h"

#include "core/utils/record_fields.h"

#include <boost/json.hpp>

namespace {

using C = CourseStudyHoursConfigModel;
namespace F = RecordFields;
// A scale without an id or uuid is written with neither key, rather than with nulls in their
// place.
constexpr F::Field<C> kFields[] = {
    F::integer<&C::id>("id", F::OmitWhenNull),
    F::uuid<&C::uuid>("uuid", F::OmitWhenNull),
    F::relation<&C::degreeId, &C::degreeRef>("degree_id", F::NumericId),
    F::decimal<&C::hoursPerMaxTen>("hours_per_max_ten"),
    F::boolean<&C::confirmed>("confirmed"),
};

}  // namespace

CourseStudyHoursConfigModel CourseStudyHoursConfigModel::fromJson(const JsonObject& json) {
    CourseStudyHoursConfigModel m;
    F::read<C>(m, json, kFields);
    return m;
}

JsonObject CourseStudyHoursConfigModel::toJson() const { return F::write<C>(*this, kFields); }
