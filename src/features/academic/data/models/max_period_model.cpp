#include "features/academic/data/models/max_period_model.h"

#include "features/academic/data/models/max_points_fields.h"
#include "features/academic/data/models/term_model.h"

template <>
const MaxPointsFields::Own<MaxPeriodModel>& MaxPointsFields::own<MaxPeriodModel>() {
    using M = MaxPeriodModel;
    static const F::Field<M> kRelation[] = {F::relation<&M::periodId, &M::periodRef>("period_id", F::NumericId)};
    static const F::Field<M> kNested[] = {
        A::targetOrStub<&M::period>("period"),
        A::strictList<&M::periodEvaluations>("period_evaluations"),
        F::integer<&M::periodEvaluationsCount>("period_evaluations_count", F::Strict),
    };
    static const Own<M> kOwn{"max_period_uuid", kRelation, kNested};
    return kOwn;
}

template struct MaxPointsModel<MaxPeriodModel>;

bool MaxPeriodModel::referencesPeriod(const PeriodModel& target) const {
    return AcademicFields::references(periodId, periodRef, period, target);
}
