/*
 * Reads and writes a regime through one field table. Each kFields entry ties a JSON key to a
 * member, and none is strict. A member left out of the table would keep its default after fromJson
 * and be missing from toJson.
 */
#include "features/academic/data/models/regime_model.h"

#include "core/utils/json_parse.h"
#include "core/utils/record_fields.h"

#include <boost/json.hpp>

namespace {

using R = RegimeModel;
namespace F = RecordFields;
constexpr F::Field<R> kFields[] = {
    F::identity<&R::id, &R::uuid>(),
    F::text<&R::title>("title"),
    F::text<&R::description>("description"),
    F::text<&R::status>("status"),  // "active" when absent
    F::integer<&R::schoolsCount>("schools_count"),
    F::integer<&R::chiefsCount>("chiefs_count"),
    F::text<&R::createdAt>("created_at"),
    F::text<&R::updatedAt>("updated_at"),
};

}  // namespace

RegimeModel RegimeModel::fromJson(const Json& json) { return fromJson(JsonParse::asObjectMap(json)); }

RegimeModel RegimeModel::fromJson(const JsonObject& json) {
    RegimeModel m;
    F::read<R>(m, json, kFields);
    return m;
}

JsonObject RegimeModel::toJson() const { return F::write<R>(*this, kFields); }

// The uuid is returned as held, with no check of its form; with none, an id of 12 gives "12".
QString RegimeModel::routeId() const { return uuid ? *uuid : QString::number(id); }
