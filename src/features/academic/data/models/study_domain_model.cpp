#include "features/academic/data/models/study_domain_model.h"

#include "core/utils/json_parse.h"
#include "core/utils/record_fields.h"
#include "core/utils/record_identity.h"

#include <boost/json.hpp>

namespace {

using D = StudyDomainModel;
namespace F = RecordFields;
constexpr F::Field<D> kFields[] = {
    F::identity<&D::id, &D::uuid>(),
    F::text<&D::title>("title", F::Strict),
    F::text<&D::abbreviation>("abbreviation"),
    F::integer<&D::order>("order"),
};

}  // namespace

StudyDomainModel StudyDomainModel::fromJson(const Json& json) { return fromJson(JsonParse::asObjectMap(json)); }

StudyDomainModel StudyDomainModel::fromJson(const JsonObject& json) {
    StudyDomainModel m;
    F::read<D>(m, json, kFields);
    return m;
}

JsonObject StudyDomainModel::toJson() const { return F::write<D>(*this, kFields); }

QString StudyDomainModel::routeId() const { return RecordIdentity{id, uuid}.routeId(); }

std::optional<QString> StudyDomainModel::apiUuid() const { return RecordIdentity{id, uuid}.apiUuid(); }

QString StudyDomainModel::apiRouteId() const { return RecordIdentity{id, uuid}.apiRouteId(); }
