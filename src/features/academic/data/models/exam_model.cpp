#include "features/academic/data/models/exam_model.h"

#include "features/academic/data/models/academic_record_fields.h"
#include "features/academic/data/models/term_model.h"

#include "core/utils/record_identity.h"

#include <boost/json.hpp>

namespace {

using E = ExamModel;
namespace F = RecordFields;
namespace A = AcademicFields;

const F::Field<E> kFields[] = {
    F::identity<&E::id, &E::uuid>(),
    F::text<&E::title>("title", F::None, "name"),
    F::text<&E::abbreviation>("abbreviation", F::None, "code"),
    F::text<&E::startDate>("start_date"),
    F::text<&E::endDate>("end_date"),
    F::integer<&E::evaluationsCount>("evaluations_count", F::Strict),
    A::optionalRelation<&E::degreeId, &E::degreeRef>("degree_id"),
    A::optionalRelation<&E::termId, &E::termRef>("term_id"),
    F::text<&E::createdAt>("created_at"),
    F::text<&E::updatedAt>("updated_at"),
    F::text<&E::deletedAt>("deleted_at"),
    A::boxed<&E::term>("term"),
    F::record<&E::degree>("degree", F::Strict | F::ReadOnly),
    A::strictList<&E::maxExams>("max_exams"),
    F::integer<&E::maxExamsCount>("max_exams_count", F::Strict),
};

}  // namespace

ExamModel ExamModel::fromJson(const JsonObject& json) {
    ExamModel m;
    F::read<E>(m, json, kFields);
    return m;
}

JsonObject ExamModel::toJson() const { return F::write<E>(*this, kFields); }

QString ExamModel::routeId() const { return RecordIdentity{id, uuid}.routeId(); }

std::optional<QString> ExamModel::apiUuid() const { return RecordIdentity{id, uuid}.apiUuid(); }

QString ExamModel::apiRouteId() const { return RecordIdentity{id, uuid}.apiRouteId(); }

bool ExamModel::operator==(const ExamModel& other) const { return F::equal<E>(*this, other, kFields); }
