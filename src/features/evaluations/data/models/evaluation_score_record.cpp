#include "features/evaluations/data/models/evaluation_score_record.h"

#include "core/utils/json_parse.h"
#include "features/evaluations/data/models/evaluation_json.h"

void EvaluationScoreRecord::read(EvaluationScoreRecord& out, const JsonObject& json, std::string_view evaluationKey) {
    using namespace EvaluationJson;
    out.uuid = JsonParse::uuid(json);
    out.id = recordId(json, out.uuid);
    std::optional<double> score = strictNumber(json, "score_obtained");
    if (!score) score = strictNumber(json, "score");
    out.scoreObtained = score.value_or(0.0);
    out.maxScore = strictNumber(json, "max_score").value_or(0.0);
    out.evaluationId = JsonParse::modelId(JsonParse::field(json, evaluationKey));
    out.evaluationRef = text(json, evaluationKey);
    out.studentId = JsonParse::modelId(JsonParse::field(json, "student_id"));
    out.studentRef = text(json, "student_id");
    out.classRoomId = JsonParse::modelId(JsonParse::field(json, "class_room_id"));
    out.courseId = JsonParse::modelId(JsonParse::field(json, "course_id"));
    out.schoolYearId = JsonParse::modelId(JsonParse::field(json, "school_year_id"));
    out.createdAt = text(json, "created_at");
    out.updatedAt = text(json, "updated_at");
    out.deletedAt = text(json, "deleted_at");
    if (const JsonObject* student = strictObject(json, "student")) out.student = StudentModel::fromJson(*student);
    if (const JsonObject* classRoom = strictObject(json, "class_room")) out.classRoom = *classRoom;
    if (const JsonObject* course = strictObject(json, "course")) out.course = *course;
}

JsonObject EvaluationScoreRecord::write(std::string_view evaluationKey) const {
    using namespace EvaluationJson;
    JsonObject out;
    out["id"] = id;
    out["score_obtained"] = scoreObtained;
    out["max_score"] = maxScore;
    out["uuid"] = orNull(uuid);
    out[evaluationKey] = refOrId(evaluationRef, evaluationId);
    out["student_id"] = refOrId(studentRef, studentId);
    out["class_room_id"] = classRoomId;
    out["course_id"] = courseId;
    out["school_year_id"] = schoolYearId;
    out["created_at"] = orNull(createdAt);
    out["updated_at"] = orNull(updatedAt);
    out["deleted_at"] = orNull(deletedAt);
    out["student"] = student ? Json(student->toJson()) : Json(nullptr);
    out["class_room"] = classRoom ? Json(*classRoom) : Json(nullptr);
    out["course"] = course ? Json(*course) : Json(nullptr);
    return out;
}

QString EvaluationScoreRecord::routeId() const { return uuid ? *uuid : QString::number(id); }

std::optional<QString> EvaluationScoreRecord::apiUuid() const {
    if (JsonParse::isUuid(uuid)) return uuid;
    return std::nullopt;
}

QString EvaluationScoreRecord::apiRouteId() const { return apiUuid().value_or(routeId()); }
