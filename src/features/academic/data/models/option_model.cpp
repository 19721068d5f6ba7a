/*
 * Moves an option record between the server's JSON and an OptionModel through one field table.
 * Both directions go through kFields, so a new member needs its entry there to be read and
 * written. Equality is the header's defaulted one and compares the members directly. The id
 * helpers rebuild a RecordIdentity from id and uuid on each call.
 */
#include "features/academic/data/models/option_model.h"

#include "core/utils/json_parse.h"
#include "core/utils/record_fields.h"
#include "core/utils/record_identity.h"

#include <boost/json.hpp>

namespace {

using O = OptionModel;
namespace F = RecordFields;
// A "degree_id" holding a UUID leaves degreeId at 0 and survives only in degreeIdText, whereas 7
// fills both. The misspelled "abreviation" is a fallback key.
constexpr F::Field<O> kFields[] = {
    F::identity<&O::id, &O::uuid>(),
    F::text<&O::title>("title", F::Strict),
    F::text<&O::abbreviation>("abbreviation", F::None, "abreviation"),
    F::relation<&O::degreeId, &O::degreeIdText>("degree_id", F::NumericId),
    F::integer<&O::sectionId>("section_id"),
    F::text<&O::createdAt>("created_at"),
    F::text<&O::updatedAt>("updated_at"),
    F::text<&O::deletedAt>("deleted_at"),
    F::record<&O::degree>("degree", F::Strict),
    F::record<&O::section>("section", F::Strict),
};

}  // namespace

OptionModel OptionModel::fromJson(const Json& json) { return fromJson(JsonParse::asObjectMap(json)); }

OptionModel OptionModel::fromJson(const JsonObject& json) {
    OptionModel m;
    F::read<O>(m, json, kFields);
    return m;
}

JsonObject OptionModel::toJson() const { return F::write<O>(*this, kFields); }

QString OptionModel::routeId() const { return RecordIdentity{id, uuid}.routeId(); }

std::optional<QString> OptionModel::apiUuid() const { return RecordIdentity{id, uuid}.apiUuid(); }

QString OptionModel::apiRouteId() const { return RecordIdentity{id, uuid}.apiRouteId(); }
