/*
 * Reads, writes and compares scores from a single field table. Each of the three operations builds
 * the table and passes it to RecordFields, so a new field needs a row there rather than code in
 * three places. The evaluation key is a parameter because period and exam scores differ in that
 * name.
 */
#include "features/evaluations/data/models/evaluation_score_record.h"

#include "core/utils/json_parse.h"
#include "features/evaluations/data/models/evaluation_json.h"
#include "core/utils/record_fields.h"

#include <array>

namespace {

using R = EvaluationScoreRecord;
namespace F = RecordFields;
using EvaluationJson::ModelIdIo;
using EvaluationJson::NumberIo;
using EvaluationJson::strictObject;

// The wire form puts the scores between the id and the uuid.
std::array<F::Field<R>, 16> fields(std::string_view evaluationKey) {
    // Reading takes id and uuid together in the identity row, while writing uses two separate rows
    // so that the scores can stand between them. A record without "score_obtained" but with
    // "score": "12.5" reads as 12.5. Keep the array size equal to the number of rows: a size too
    // large still compiles and leaves blank entries.
    return {{
        F::identity<&R::id, &R::uuid, &EvaluationJson::recordIds>(F::ReadOnly),
        F::integer<&R::id>("id", F::WriteOnly),
        F::scalar<&R::scoreObtained, NumberIo, NumberIo>("score_obtained", F::None, "score"),
        F::scalar<&R::maxScore, NumberIo, NumberIo>("max_score", F::None, {}),
        F::text<&R::uuid>("uuid", F::WriteOnly),
        F::relation<&R::evaluationId, &R::evaluationRef>(evaluationKey),
        F::relation<&R::studentId, &R::studentRef>("student_id"),
        F::scalar<&R::classRoomId, ModelIdIo, ModelIdIo>("class_room_id", F::None, {}),
        F::scalar<&R::courseId, ModelIdIo, ModelIdIo>("course_id", F::None, {}),
        F::scalar<&R::schoolYearId, ModelIdIo, ModelIdIo>("school_year_id", F::None, {}),
        F::text<&R::createdAt>("created_at"),
        F::text<&R::updatedAt>("updated_at"),
        F::text<&R::deletedAt>("deleted_at"),
        F::record<&R::student, &strictObject>("student"),
        F::record<&R::classRoom, &strictObject>("class_room"),
        F::record<&R::course, &strictObject>("course"),
    }};
}

}  // namespace

void EvaluationScoreRecord::read(EvaluationScoreRecord& out, const JsonObject& json, std::string_view evaluationKey) {
    const auto table = fields(evaluationKey);
    F::read<R>(out, json, table);
}

JsonObject EvaluationScoreRecord::write(std::string_view evaluationKey) const {
    const auto table = fields(evaluationKey);
    return F::write<R>(*this, table);
}

bool EvaluationScoreRecord::operator==(const EvaluationScoreRecord& other) const {
    // Both sides are compared through the same table, so the period or exam key is not needed
    // here.
    const auto table = fields("evaluation_id");
    return F::equal<R>(*this, other, table);
}

QString EvaluationScoreRecord::routeId() const { return uuid ? *uuid : QString::number(id); }

std::optional<QString> EvaluationScoreRecord::apiUuid() const {
    if (JsonParse::isUuid(uuid)) return uuid;
    return std::nullopt;
}

// A uuid that fails the test still comes back through routeId: uuid "abc" with id 7 gives "abc",
// and id 7 without a uuid gives "7".
QString EvaluationScoreRecord::apiRouteId() const { return apiUuid().value_or(routeId()); }
