// The shared table of the maximum points of a period and of an exam, and the members of
// MaxPointsModel built on it. Each kind's .cpp gives its own fields (`own<Self>()`) and
// instantiates the model once.
#pragma once

#include "features/academic/data/models/academic_record_fields.h"
#include "features/academic/data/models/max_points_model.h"

#include "core/utils/json_parse.h"

#include <string_view>

namespace MaxPointsFields {

namespace F = RecordFields;
namespace A = AcademicFields;

// What a kind adds: the key of its own UUID ("max_period_uuid"), the relation to its target
// (written after "course_id") and its nested target and evaluations (written last).
template <class Self>
struct Own {
    std::string_view uuidKey;
    A::Table<Self> relation;
    A::Table<Self> nested;
};

template <class Self>
const Own<Self>& own();

template <class Self>
void readIds(const JsonObject& json, qint64& id, std::optional<QString>& uuid) {
    A::maxPointsIds(json, own<Self>().uuidKey, id, uuid);
}

// The shared keys before the kind's relation, then those after it.
template <class Self>
A::Table<MaxPointsModel<Self>> head() {
    using M = MaxPointsModel<Self>;
    static const F::Field<M> kFields[] = {
        F::identity<&M::id, &M::uuid, &readIds<Self>>(),
        F::integer<&M::max>("max"),
        F::relation<&M::schoolYearId, &M::schoolYearRef>("school_year_id", F::NumericId),
        F::relation<&M::courseId, &M::courseRef>("course_id"),
    };
    return kFields;
}

template <class Self>
A::Table<MaxPointsModel<Self>> tail() {
    using M = MaxPointsModel<Self>;
    static const F::Field<M> kFields[] = {
        F::text<&M::createdAt>("created_at"),       F::text<&M::updatedAt>("updated_at"),
        F::text<&M::deletedAt>("deleted_at"),       F::record<&M::schoolYear>("school_year", F::Strict),
        F::record<&M::course>("course", F::Strict),
    };
    return kFields;
}

}  // namespace MaxPointsFields

template <class Self>
Self MaxPointsModel<Self>::fromJson(const JsonObject& json) {
    namespace P = MaxPointsFields;
    Self m;
    AcademicFields::readTables(m, json, P::head<Self>(), P::own<Self>().relation, P::tail<Self>(),
                               P::own<Self>().nested);
    m.degreeSchoolId = JsonParse::asText(json, "degree_school_id");
    return m;
}

template <class Self>
JsonObject MaxPointsModel<Self>::toJson() const {
    namespace P = MaxPointsFields;
    const Self& self = static_cast<const Self&>(*this);
    return AcademicFields::writeTables(self, P::head<Self>(), P::own<Self>().relation, P::tail<Self>(),
                                       P::own<Self>().nested);
}

template <class Self>
bool MaxPointsModel<Self>::equalsRecord(const Self& other) const {
    namespace P = MaxPointsFields;
    const Self& self = static_cast<const Self&>(*this);
    return AcademicFields::equalTables(self, other, P::head<Self>(), P::own<Self>().relation, P::tail<Self>(),
                                       P::own<Self>().nested);
}
