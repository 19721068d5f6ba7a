#include "features/academic/data/models/period_model.h"

#include "features/academic/data/models/academic_record_fields.h"
#include "features/academic/data/models/term_model.h"

#include "core/utils/record_identity.h"

#include <boost/json.hpp>

namespace {

using P = PeriodModel;
namespace F = RecordFields;
namespace A = AcademicFields;

const F::Field<P> kFields[] = {
    F::identity<&P::id, &P::uuid>(),
    F::text<&P::title>("title", F::None, "name"),
    F::text<&P::abbreviation>("abbreviation", F::None, "code"),
    F::text<&P::startDate>("start_date"),
    F::text<&P::endDate>("end_date"),
    F::integer<&P::evaluationsCount>("evaluations_count", F::Strict),
    A::optionalRelation<&P::degreeId, &P::degreeRef>("degree_id"),
    A::optionalRelation<&P::termId, &P::termRef>("term_id"),
    F::text<&P::createdAt>("created_at"),
    F::text<&P::updatedAt>("updated_at"),
    F::text<&P::deletedAt>("deleted_at"),
    A::boxed<&P::term>("term"),
    F::record<&P::degree>("degree", F::Strict | F::ReadOnly),
    A::strictList<&P::maxPeriods>("max_periods"),
    F::integer<&P::maxPeriodsCount>("max_periods_count", F::Strict),
};

}  // namespace

PeriodModel PeriodModel::fromJson(const JsonObject& json) {
    PeriodModel m;
    F::read<P>(m, json, kFields);
    return m;
}

PeriodModel PeriodModel::fromJson(const Json& json) { return fromJson(JsonParse::asObjectMap(json)); }

JsonObject PeriodModel::toJson() const { return F::write<P>(*this, kFields); }

QString PeriodModel::routeId() const { return RecordIdentity{id, uuid}.routeId(); }

std::optional<QString> PeriodModel::apiUuid() const { return RecordIdentity{id, uuid}.apiUuid(); }

QString PeriodModel::apiRouteId() const { return RecordIdentity{id, uuid}.apiRouteId(); }

bool PeriodModel::operator==(const PeriodModel& other) const { return F::equal<P>(*this, other, kFields); }
