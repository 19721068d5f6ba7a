/*
 * Reads, creates, changes and deletes exams over REST. The three reads differ in route and
 * requested relations and share readExams for unpacking; creation and the draft form of updateExam
 * share examBody for the payload. Each reference is normalised before it goes into a URL, and
 * failures reach the caller as exceptions, with no retry or stored state here.
 */
#include "features/evaluations/data/datasources/exams_remote_datasource.h"

#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/network/api_exception.h"
#include "core/utils/api_id.h"
#include "core/utils/json_fields.h"
#include "core/utils/json_parse.h"
#include "core/utils/json_records.h"
#include "core/utils/static_text.h"
#include "core/utils/uuid_helper.h"

#include <boost/json.hpp>

namespace {

constexpr StaticText kListFailure = u"Erreur lors de la récupération des examens";

// The flag does not loosen the parsing. It picks how data that is not a list is reported: an
// ApiException with a fixed text for getExams, JsonFields::throwTypeError for the degree and term
// reads.
QList<ExamModel> readExams(const Json& answer, bool strictList) {
    const Json& data = ApiEnvelope::dataOrThrow(answer, kListFailure);
    if (!data.is_array()) {
        if (strictList) throw ApiException(QStringLiteral("Format de réponse inattendu"));
        JsonFields::throwTypeError("data", "liste", data);
    }
    return JsonRecords::strictList<ExamModel>(data, "data");
}

}  // namespace

JsonObject ExamsRemoteDataSource::examBody(const ExamDraft& draft, bool withUuid) {
    JsonObject body;
    // An empty uuid counts as none. Updates pass withUuid as false, so a uuid in the draft is then
    // left out of the body.
    if (withUuid)
        body["uuid"] = JsonValue::fromQString(draft.uuid && !draft.uuid->isEmpty() ? *draft.uuid : UuidHelper::v4());
    if (draft.title) body["title"] = JsonValue::fromQString(*draft.title);
    if (draft.abbreviation) body["abbreviation"] = JsonValue::fromQString(*draft.abbreviation);
    body["start_date"] = JsonFields::text(draft.startDate);
    body["end_date"] = JsonFields::text(draft.endDate);
    if (draft.evaluationsCount) body["evaluations_count"] = *draft.evaluationsCount;
    // Unlike the title, abbreviation and count, whose keys are left out when absent, both
    // references are always written. A draft with only a title still sends "degree_id": null and
    // "term_id": null, so a partial change belongs in the JsonObject overload of updateExam.
    body["degree_id"] = draft.degreeId ? Json(JsonValue::fromQString(ApiId::normalize(*draft.degreeId))) : Json();
    body["term_id"] = draft.termId ? Json(JsonValue::fromQString(ApiId::normalize(*draft.termId))) : Json();
    return ApiId::normalizePayload(body);
}

QCoro::Task<QList<ExamModel>> ExamsRemoteDataSource::getExams() const {
    ApiQuery query;
    query.add(QStringLiteral("with"), QStringLiteral("degree,term"));
    const ApiResponse response = co_await m_api.get(ApiEndpoints::exams(), query);
    co_return readExams(response.data, true);
}

QCoro::Task<QList<ExamModel>> ExamsRemoteDataSource::getExamsByDegree(QString degreeId, QString withRelations) const {
    ApiQuery query;
    query.add(QStringLiteral("with"), withRelations);
    const QString url = ApiEndpoints::examsByDegree(ApiId::normalize(degreeId));
    const ApiResponse response = co_await m_api.get(url, query);
    co_return readExams(response.data, false);
}

QCoro::Task<QList<ExamModel>> ExamsRemoteDataSource::getExamsByTerm(QString termId) const {
    const QString url = ApiEndpoints::examsByTerm(ApiId::normalize(termId));
    const ApiResponse response = co_await m_api.get(url);
    co_return readExams(response.data, false);
}

QCoro::Task<ExamModel> ExamsRemoteDataSource::createExam(ExamDraft draft) const {
    const Json body(examBody(draft, true));
    const ApiResponse response = co_await m_api.post(ApiEndpoints::exams(), body);
    const Json& data = ApiEnvelope::dataOrThrow(response.data, QStringLiteral("Erreur lors de la création de l'examen"));
    co_return ExamModel::fromJson(JsonParse::asObjectMap(data));
}

// Not a coroutine itself: the body is built from the draft during the call, and the task returned
// is the other overload's, which owns its arguments.
QCoro::Task<ExamModel> ExamsRemoteDataSource::updateExam(QString examId, ExamDraft draft) const {
    return updateExam(std::move(examId), examBody(draft, false));
}

QCoro::Task<ExamModel> ExamsRemoteDataSource::updateExam(QString examId, JsonObject fields) const {
    // The fields go out as given. normalizePayload runs in examBody, not here, so a caller using
    // this overload directly supplies ids already in the form to be sent.
    const Json body(std::move(fields));
    const QString url = ApiEndpoints::updateExam(ApiId::normalize(examId));
    const ApiResponse response = co_await m_api.put(url, body);
    const Json& data =
        ApiEnvelope::dataOrThrow(response.data, QStringLiteral("Erreur lors de la mise à jour de l'examen"));
    co_return ExamModel::fromJson(JsonParse::asObjectMap(data));
}

// Uses the same item route as updateExam, with DELETE. The task completes normally only if
// isSuccess holds for the answer; otherwise the refusal built from that answer is thrown.
QCoro::Task<> ExamsRemoteDataSource::deleteExam(QString examId) const {
    const QString url = ApiEndpoints::updateExam(ApiId::normalize(examId));
    const ApiResponse response = co_await m_api.del(url);
    if (!ApiEnvelope::isSuccess(response.data))
        throw ApiEnvelope::refusal(response.data, QStringLiteral("Erreur lors de la suppression de l'examen"));
}
