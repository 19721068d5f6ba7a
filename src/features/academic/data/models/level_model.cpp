#include "features/academic/data/models/level_model.h"

#include "core/utils/json_parse.h"
#include "core/utils/record_fields.h"
#include "core/utils/record_identity.h"

#include <boost/json.hpp>

namespace {

using L = LevelModel;
namespace F = RecordFields;
constexpr F::Field<L> kFields[] = {
    F::identity<&L::id, &L::uuid>(),
    F::text<&L::title>("title", F::Strict),
    F::text<&L::abbreviation>("abbreviation", F::None, "abreviation"),
    F::integer<&L::order>("order"),
    F::relation<&L::degreeId, &L::degreeRef>("degree_id"),
    F::text<&L::createdAt>("created_at"),
    F::text<&L::updatedAt>("updated_at"),
    F::text<&L::deletedAt>("deleted_at"),
    F::record<&L::degree>("degree", F::Strict),
    F::list<&L::courses>("courses"),
    F::integer<&L::coursesCount>("courses_count"),
    F::list<&L::optionIds>("option_ids"),
    F::list<&L::options>("options"),
};

}  // namespace

LevelModel LevelModel::fromJson(const Json& json) { return fromJson(JsonParse::asObjectMap(json)); }

LevelModel LevelModel::fromJson(const JsonObject& json) {
    LevelModel m;
    F::read<L>(m, json, kFields);
    return m;
}

JsonObject LevelModel::toJson() const { return F::write<L>(*this, kFields); }

QString LevelModel::routeId() const { return RecordIdentity{id, uuid}.routeId(); }

std::optional<QString> LevelModel::apiUuid() const { return RecordIdentity{id, uuid}.apiUuid(); }

QString LevelModel::apiRouteId() const { return RecordIdentity{id, uuid}.apiRouteId(); }
