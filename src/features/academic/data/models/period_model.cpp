/*
 * Gives a period its own two fields and builds the shared term-slot members, declared in a base
 * template, for it.
 */
#include "features/academic/data/models/period_model.h"

#include "features/academic/data/models/term_slot_fields.h"

template <>
AcademicFields::Table<PeriodModel> TermSlotFields::ownFields<PeriodModel>() {
    using P = PeriodModel;
    static const F::Field<P> kFields[] = {
        A::strictList<&P::maxPeriods>("max_periods"),
        F::integer<&P::maxPeriodsCount>("max_periods_count", F::Strict),
    };
    return kFields;
}

// Must stay below the ownFields specialization, which the instantiated members use.
template struct TermSlotModel<PeriodModel>;

PeriodModel PeriodModel::fromJson(const Json& json) { return fromJson(JsonParse::asObjectMap(json)); }
