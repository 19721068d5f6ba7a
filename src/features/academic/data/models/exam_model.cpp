#include "features/academic/data/models/exam_model.h"

#include "features/academic/data/models/term_slot_fields.h"

template <>
AcademicFields::Table<ExamModel> TermSlotFields::ownFields<ExamModel>() {
    using E = ExamModel;
    static const F::Field<E> kFields[] = {
        A::strictList<&E::maxExams>("max_exams"),
        F::integer<&E::maxExamsCount>("max_exams_count", F::Strict),
    };
    return kFields;
}

template struct TermSlotModel<ExamModel>;
