#include "features/academic/data/models/level_model.h"

#include "core/utils/json_parse.h"
#include "core/utils/json_records.h"
#include "core/utils/record_fields.h"
#include "core/utils/record_identity.h"

#include "features/academic/data/models/academic_record_fields.h"

#include <boost/json.hpp>

namespace {

using L = LevelModel;
namespace F = RecordFields;
// "courses" when it is a list; every item must be an object and stays as sent.
const F::Field<L> kCourses{"courses",
                           {},
                           F::None,
                           [](L& r, const JsonObject& json, const F::Field<L>&) {
                               const Json& items = JsonParse::field(json, "courses");
                               if (items.is_array()) r.courses = JsonRecords::strictList<JsonObject>(items, "courses");
                           },
                           [](const L& r, JsonObject& out, const F::Field<L>&) {
                               if (!r.courses) {
                                   out["courses"] = nullptr;
                                   return;
                               }
                               JsonArray list;
                               for (const JsonObject& c : *r.courses) list.push_back(c);
                               out["courses"] = std::move(list);
                           },
                           nullptr};  // compared by what it writes

// "option_ids": every item as text, untrimmed; empty texts dropped; not a list gives none.
const F::Field<L> kOptionIds{"option_ids",
                             {},
                             F::None,
                             [](L& r, const JsonObject& json, const F::Field<L>&) {
                                 const JsonArray* items = JsonParse::field(json, "option_ids").if_array();
                                 if (!items) return;
                                 for (const Json& item : *items)
                                     if (auto t = JsonParse::asText(item); t && !t->isEmpty()) r.optionIds.append(*t);
                             },
                             [](const L& r, JsonObject& out, const F::Field<L>&) {
                                 JsonArray list;
                                 for (const QString& id : r.optionIds) list.push_back(F::detail::textJson(id));
                                 out["option_ids"] = std::move(list);
                             },
                             [](const L& a, const L& b) { return a.optionIds == b.optionIds; }};

const F::Field<L> kFields[] = {
    F::identity<&L::id, &L::uuid>(),
    F::text<&L::title>("title", F::Strict),
    F::text<&L::abbreviation>("abbreviation", F::None, "abreviation"),
    F::integer<&L::order>("order"),
    F::relation<&L::degreeId, &L::degreeRef>("degree_id", F::NumericId),
    F::text<&L::createdAt>("created_at"),
    F::text<&L::updatedAt>("updated_at"),
    F::text<&L::deletedAt>("deleted_at"),
    F::record<&L::degree>("degree", F::Strict),
    kCourses,
    F::integer<&L::coursesCount>("courses_count"),
    kOptionIds,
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

int LevelModel::compareByOrder(const LevelModel& a, const LevelModel& b) {
    const qint64 x = a.order.value_or(0);
    const qint64 y = b.order.value_or(0);
    if (x != y) return x < y ? -1 : 1;
    return QString::compare(a.title, b.title, Qt::CaseSensitive);
}

LevelModel LevelModel::copyWith(std::optional<DegreeModel> otherDegree) const {
    LevelModel copy = *this;
    copy.degree = std::move(otherDegree);
    return copy;
}

bool LevelModel::operator==(const LevelModel& other) const { return F::equal<L>(*this, other, kFields); }
