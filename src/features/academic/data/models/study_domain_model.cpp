/*
 * Reads, writes and compares study domains and the class assignments nested in them, using one
 * field table for each of the two types. The domain's table drives fromJson, toJson and equality,
 * so a member missing from it would be ignored by all three. Assignments have no toJson of their
 * own: the domain writes them with their table.
 */
#include "features/academic/data/models/study_domain_model.h"

#include "core/utils/json_parse.h"
#include "core/utils/record_fields.h"
#include "core/utils/record_identity.h"

#include <boost/json.hpp>

namespace {

namespace F = RecordFields;

using A = StudyDomainAssignmentModel;
// None of these is strict, so a "level" or "option" that is not an object is left out. One that is
// an object is still read by its own model, whose strict fields can throw.
constexpr F::Field<A> kAssignmentFields[] = {
    F::relation<&A::levelId, &A::levelRef>("level_id"),
    F::relation<&A::optionId, &A::optionRef>("option_id"),
    F::record<&A::level>("level"),
    F::record<&A::option>("option"),
};

using D = StudyDomainModel;

// Items that are not objects are skipped; written as objects of exactly the four assignment keys.
const F::Field<D> kAssignments{"assignments",
                               {},
                               F::None,
                               [](D& r, const JsonObject& json, const F::Field<D>&) {
                                   // if_array gives null for a missing key or any other kind of
                                   // value, which leaves the list empty rather than failing.
                                   const JsonArray* items = JsonParse::field(json, "assignments").if_array();
                                   if (!items) return;
                                   // Items are appended, so the record must start with an empty
                                   // list, as the fresh one in fromJson does. With [{…}, 5, null]
                                   // only the first item is kept.
                                   for (const Json& item : *items)
                                       if (const JsonObject* o = item.if_object())
                                           r.assignments.append(StudyDomainAssignmentModel::fromJson(*o));
                               },
                               [](const D& r, JsonObject& out, const F::Field<D>&) {
                                   JsonArray list;
                                   list.reserve(std::size_t(r.assignments.size()));
                                   // The order of the list is kept, and an empty list is written
                                   // as [] rather than null.
                                   for (const A& a : r.assignments) list.push_back(F::write<A>(a, kAssignmentFields));
                                   out["assignments"] = std::move(list);
                               },
                               [](const D& a, const D& b) { return a.assignments == b.assignments; }};

// Here kAssignments is used by value, so it has to be defined above this table. For "degree_id",
// F::NumericId is set; "level_id" and "option_id" go without it, so their numeric ids can be
// derived from a UUID.
const F::Field<D> kFields[] = {
    F::identity<&D::id, &D::uuid>(),
    F::text<&D::title>("title"),
    F::text<&D::abbreviation>("abbreviation"),
    F::integer<&D::order>("order"),
    F::relation<&D::degreeId, &D::degreeRef>("degree_id", F::NumericId),
    F::relation<&D::levelId, &D::levelRef>("level_id"),
    F::relation<&D::optionId, &D::optionRef>("option_id"),
    F::text<&D::createdAt>("created_at"),
    F::text<&D::updatedAt>("updated_at"),
    F::text<&D::deletedAt>("deleted_at"),
    F::record<&D::degree>("degree"),
    F::record<&D::level>("level"),
    F::record<&D::option>("option"),
    F::integer<&D::coursesCount>("courses_count"),
    kAssignments,
};

}  // namespace

StudyDomainAssignmentModel StudyDomainAssignmentModel::fromJson(const Json& json) {
    // Throws for a value that is not an object, unlike the list reader above, which skips such
    // items before calling the other overload.
    return fromJson(JsonParse::asObjectMap(json));
}

StudyDomainAssignmentModel StudyDomainAssignmentModel::fromJson(const JsonObject& json) {
    StudyDomainAssignmentModel m;
    F::read<A>(m, json, kAssignmentFields);
    return m;
}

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

// Goes through the table, where the assignments entry supplies its own comparison; the order of
// assignments therefore matters.
bool StudyDomainModel::operator==(const StudyDomainModel& other) const { return F::equal<D>(*this, other, kFields); }
