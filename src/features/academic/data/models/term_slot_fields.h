// The shared table of a period and an exam, and the members of TermSlotModel built on it. Each
// kind's .cpp gives its own fields (`ownFields<Self>()`) and instantiates the model once.
#pragma once

#include "features/academic/data/models/academic_record_fields.h"
#include "features/academic/data/models/term_model.h"
#include "features/academic/data/models/term_slot_model.h"

namespace TermSlotFields {

namespace F = RecordFields;
namespace A = AcademicFields;

// The kind's maximum points, written after the shared keys.
template <class Self>
A::Table<Self> ownFields();

template <class Self>
A::Table<TermSlotModel<Self>> sharedFields() {
    using S = TermSlotModel<Self>;
    static const F::Field<S> kFields[] = {
        F::identity<&S::id, &S::uuid>(),
        F::text<&S::title>("title", F::None, "name"),
        F::text<&S::abbreviation>("abbreviation", F::None, "code"),
        F::text<&S::startDate>("start_date"),
        F::text<&S::endDate>("end_date"),
        F::integer<&S::evaluationsCount>("evaluations_count", F::Strict),
        A::optionalRelation<&S::degreeId, &S::degreeRef>("degree_id"),
        A::optionalRelation<&S::termId, &S::termRef>("term_id"),
        F::text<&S::createdAt>("created_at"),
        F::text<&S::updatedAt>("updated_at"),
        F::text<&S::deletedAt>("deleted_at"),
        A::boxed<&S::term>("term"),
        F::record<&S::degree>("degree", F::Strict | F::ReadOnly),
    };
    return kFields;
}

}  // namespace TermSlotFields

template <class Self>
Self TermSlotModel<Self>::fromJson(const JsonObject& json) {
    Self m;
    AcademicFields::readTables(m, json, TermSlotFields::sharedFields<Self>(), TermSlotFields::ownFields<Self>());
    return m;
}

template <class Self>
JsonObject TermSlotModel<Self>::toJson() const {
    const Self& self = static_cast<const Self&>(*this);
    return AcademicFields::writeTables(self, TermSlotFields::sharedFields<Self>(), TermSlotFields::ownFields<Self>());
}

template <class Self>
bool TermSlotModel<Self>::equalsRecord(const Self& other) const {
    const Self& self = static_cast<const Self&>(*this);
    return AcademicFields::equalTables(self, other, TermSlotFields::sharedFields<Self>(),
                                       TermSlotFields::ownFields<Self>());
}
