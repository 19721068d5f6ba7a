#include "features/academic/data/models/max_exam_model.h"

#include "features/academic/data/models/max_points_fields.h"
#include "features/academic/data/models/term_model.h"

template <>
const MaxPointsFields::Own<MaxExamModel>& MaxPointsFields::own<MaxExamModel>() {
    using M = MaxExamModel;
    static const F::Field<M> kRelation[] = {F::relation<&M::examId, &M::examRef>("exam_id", F::NumericId)};
    static const F::Field<M> kNested[] = {
        A::targetOrStub<&M::exam>("exam"),
        A::strictList<&M::examEvaluations>("exam_evaluations"),
        F::integer<&M::examEvaluationsCount>("exam_evaluations_count", F::Strict),
    };
    static const Own<M> kOwn{"max_exam_uuid", kRelation, kNested};
    return kOwn;
}

template struct MaxPointsModel<MaxExamModel>;

bool MaxExamModel::referencesExam(const ExamModel& target) const {
    return AcademicFields::references(examId, examRef, exam, target);
}
