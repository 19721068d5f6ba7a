#include "features/academic/data/models/max_period_model.h"

#include "features/academic/data/models/academic_record_fields.h"
#include "features/academic/data/models/term_model.h"

#include "core/utils/json_parse.h"
#include "core/utils/record_identity.h"

#include <boost/json.hpp>

namespace {

using M = MaxPeriodModel;
namespace F = RecordFields;
namespace A = AcademicFields;

void readIds(const JsonObject& json, qint64& id, std::optional<QString>& uuid) {
    A::maxPointsIds(json, "max_period_uuid", id, uuid);
}

const F::Field<M> kFields[] = {
    F::identity<&M::id, &M::uuid, &readIds>(),
    F::integer<&M::max>("max"),
    F::relation<&M::schoolYearId, &M::schoolYearRef>("school_year_id", F::NumericId),
    F::relation<&M::courseId, &M::courseRef>("course_id"),
    F::relation<&M::periodId, &M::periodRef>("period_id", F::NumericId),
    F::text<&M::createdAt>("created_at"),
    F::text<&M::updatedAt>("updated_at"),
    F::text<&M::deletedAt>("deleted_at"),
    F::record<&M::schoolYear>("school_year", F::Strict),
    F::record<&M::course>("course", F::Strict),
    A::targetOrStub<&M::period>("period"),
    A::strictList<&M::periodEvaluations>("period_evaluations"),
    F::integer<&M::periodEvaluationsCount>("period_evaluations_count", F::Strict),
};

}  // namespace

MaxPeriodModel MaxPeriodModel::fromJson(const JsonObject& json) {
    MaxPeriodModel m;
    F::read<M>(m, json, kFields);
    m.degreeSchoolId = JsonParse::asText(json, "degree_school_id");
    return m;
}

JsonObject MaxPeriodModel::toJson() const { return F::write<M>(*this, kFields); }

QString MaxPeriodModel::routeId() const { return RecordIdentity{id, uuid}.routeId(); }

std::optional<QString> MaxPeriodModel::apiUuid() const { return RecordIdentity{id, uuid}.apiUuid(); }

bool MaxPeriodModel::referencesPeriod(const PeriodModel& target) const {
    return A::references(periodId, periodRef, period, target);
}

bool MaxPeriodModel::operator==(const MaxPeriodModel& other) const { return F::equal<M>(*this, other, kFields); }
