/*
 * Maps a sub-domain to and from JSON, with its parent domain nested inside when the server sends
 * it. One field table serves reading, writing and equality, so the three stay in step when a field
 * is added there.
 */
#include "features/academic/data/models/study_sub_domain_model.h"

#include "core/utils/json_parse.h"
#include "core/utils/record_fields.h"
#include "core/utils/record_identity.h"

#include <boost/json.hpp>

namespace {

using S = StudySubDomainModel;
namespace F = RecordFields;
// "name" is used only when "title" is absent. The parent's reference and the nested parent are
// separate entries, so studyDomainId can be set while studyDomain is empty.
constexpr F::Field<S> kFields[] = {
    F::identity<&S::id, &S::uuid>(),
    F::relation<&S::studyDomainId, &S::studyDomainRef>("study_domain_id"),
    F::text<&S::title>("title", F::None, "name"),
    F::text<&S::abbreviation>("abbreviation"),
    F::integer<&S::order>("order"),
    F::record<&S::studyDomain>("study_domain"),
};

}  // namespace

StudySubDomainModel StudySubDomainModel::fromJson(const Json& json) {
    return fromJson(JsonParse::asObjectMap(json));
}

StudySubDomainModel StudySubDomainModel::fromJson(const JsonObject& json) {
    StudySubDomainModel m;
    F::read<S>(m, json, kFields);
    return m;
}

JsonObject StudySubDomainModel::toJson() const { return F::write<S>(*this, kFields); }

QString StudySubDomainModel::routeId() const { return RecordIdentity{id, uuid}.routeId(); }

std::optional<QString> StudySubDomainModel::apiUuid() const { return RecordIdentity{id, uuid}.apiUuid(); }

QString StudySubDomainModel::apiRouteId() const { return RecordIdentity{id, uuid}.apiRouteId(); }

bool StudySubDomainModel::operator==(const StudySubDomainModel& other) const {
    // Compares the nested domain too, so the same sub-domain read with and without its parent is
    // not equal.
    return F::equal<S>(*this, other, kFields);
}
