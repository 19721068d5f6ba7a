#include "features/academic/data/models/max_exam_model.h"

#include "features/academic/data/models/academic_record_fields.h"
#include "features/academic/data/models/term_model.h"

#include "core/utils/json_parse.h"
#include "core/utils/record_identity.h"

#include <boost/json.hpp>

namespace {

using M = MaxExamModel;
namespace F = RecordFields;
namespace A = AcademicFields;

void readIds(const JsonObject& json, qint64& id, std::optional<QString>& uuid) {
    A::maxPointsIds(json, "max_exam_uuid", id, uuid);
}

const F::Field<M> kFields[] = {
    F::identity<&M::id, &M::uuid, &readIds>(),
    F::integer<&M::max>("max"),
    F::relation<&M::schoolYearId, &M::schoolYearRef>("school_year_id", F::NumericId),
    F::relation<&M::courseId, &M::courseRef>("course_id"),
    F::relation<&M::examId, &M::examRef>("exam_id", F::NumericId),
    F::text<&M::createdAt>("created_at"),
    F::text<&M::updatedAt>("updated_at"),
    F::text<&M::deletedAt>("deleted_at"),
    F::record<&M::schoolYear>("school_year", F::Strict),
    F::record<&M::course>("course", F::Strict),
    A::targetOrStub<&M::exam>("exam"),
    A::strictList<&M::examEvaluations>("exam_evaluations"),
    F::integer<&M::examEvaluationsCount>("exam_evaluations_count", F::Strict),
};

}  // namespace

MaxExamModel MaxExamModel::fromJson(const JsonObject& json) {
    MaxExamModel m;
    F::read<M>(m, json, kFields);
    m.degreeSchoolId = JsonParse::asText(json, "degree_school_id");
    return m;
}

JsonObject MaxExamModel::toJson() const { return F::write<M>(*this, kFields); }

QString MaxExamModel::routeId() const { return RecordIdentity{id, uuid}.routeId(); }

std::optional<QString> MaxExamModel::apiUuid() const { return RecordIdentity{id, uuid}.apiUuid(); }

bool MaxExamModel::referencesExam(const ExamModel& target) const {
    return A::references(examId, examRef, exam, target);
}

bool MaxExamModel::operator==(const MaxExamModel& other) const { return F::equal<M>(*this, other, kFields); }
