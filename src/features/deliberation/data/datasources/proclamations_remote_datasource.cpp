/*
 * Sends the list, check and proclaim requests through an ApiClient and turns each answer into
 * plain JSON objects or an exception. The check and the proclamation share one body builder, so
 * both describe their target in the same way. Each request is a coroutine that takes its arguments
 * by value, because it may outlive the caller's own strings. Nothing is kept between calls apart
 * from the client.
 */
#include "features/deliberation/data/datasources/proclamations_remote_datasource.h"

#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/network/api_exception.h"
#include "core/utils/json_parse.h"
#include "core/utils/json_records.h"

// The optional ids are left out when absent instead of being sent as null. An id that is present
// but empty is still sent, as only the presence of the optional is tested.
JsonObject ProclamationsRemoteDataSource::deliberationBody(const QString& classRoomId,
                                                           const std::optional<QString>& examId,
                                                           const std::optional<QString>& periodId,
                                                           const QString& schoolYearId, const QString& targetType) {
    JsonObject body;
    body["class_room_id"] = JsonValue::fromQString(classRoomId);
    body["school_year_id"] = JsonValue::fromQString(schoolYearId);
    body["target_type"] = JsonValue::fromQString(targetType);
    if (periodId) body["period_id"] = JsonValue::fromQString(*periodId);
    if (examId) body["exam_id"] = JsonValue::fromQString(*examId);
    return body;
}

QCoro::Task<QList<JsonObject>> ProclamationsRemoteDataSource::listProclamations(std::optional<QString> classRoomId,
                                                                               QString degreeSchoolId,
                                                                               std::optional<bool> currentOnly,
                                                                               QString schoolYearId) const {
    // The copy lives in the coroutine's own frame, so the request does not read `this` again once
    // it has been suspended.
    const ApiClient client = m_client;
    ApiQuery query;
    query.add(QStringLiteral("degree_school_id"), degreeSchoolId);
    if (classRoomId) query.add(QStringLiteral("class_room_id"), *classRoomId);
    query.add(QStringLiteral("school_year_id"), schoolYearId);
    // An absent value and false both leave the filter out, so passing false asks for every
    // snapshot and not for the outdated ones.
    if (currentOnly == true) query.add(QStringLiteral("is_current"), true);
    const QString url = ApiEndpoints::proclamations();
    const ApiResponse response = co_await client.get(url, std::move(query));
    co_return JsonRecords::lenientList<JsonObject>(ApiEnvelope::dataOrThrow(response.data, kListError));
}

QCoro::Task<JsonObject> ProclamationsRemoteDataSource::checkDeliberation(QString classRoomId,
                                                                         std::optional<QString> examId,
                                                                         std::optional<QString> periodId,
                                                                         QString schoolYearId,
                                                                         QString targetType) const {
    const ApiClient client = m_client;
    const Json body = deliberationBody(classRoomId, examId, periodId, schoolYearId, targetType);
    const QString url = ApiEndpoints::proclamationCheckDeliberation();
    const ApiResponse response = co_await client.post(url, body);
    const Json& data = ApiEnvelope::dataOrThrow(response.data, kCheckError);
    // A successful answer without an object gives an empty one. ClassCheckResult then reads it as
    // a class that is not ready, with zero counts.
    co_return data.is_object() ? data.get_object() : JsonObject();
}

QCoro::Task<JsonObject> ProclamationsRemoteDataSource::proclaim(QString classRoomId, std::optional<QString> examId,
                                                                std::optional<QString> periodId,
                                                                QString schoolYearId, QString targetType) const {
    const ApiClient client = m_client;
    const Json body = deliberationBody(classRoomId, examId, periodId, schoolYearId, targetType);
    const QString url = ApiEndpoints::proclamationProclaim();
    const ApiResponse response = co_await client.post(url, body);
    // Refusals are handled before the data is read so that anomalies can have their own fallback
    // text. With a non-empty "errors.anomalies" and no server message, the caller gets
    // kAnomaliesError; with an empty or missing list the code goes on to the general refusal,
    // which is given kProclaimError.
    if (!ApiEnvelope::isSuccess(response.data)) {
        // A refusal that lists anomalies names them, even when the server gave no message.
        if (const JsonObject* answer = JsonParse::asObjectMapOrNull(response.data))
            if (const JsonObject* errors = JsonParse::asObjectMapOrNull(JsonParse::field(*answer, "errors")))
                if (const JsonArray* anomalies = JsonParse::asListOrNull(JsonParse::field(*errors, "anomalies"));
                    anomalies && !anomalies->empty())
                    throw ApiException(ApiEnvelope::message(response.data, kAnomaliesError));
        throw ApiEnvelope::refusal(response.data, kProclaimError);
    }
    // Unlike the check, a proclamation must answer with an object, which is why the next line can
    // take it without testing its type.
    const Json& data = ApiEnvelope::dataOrThrow(response.data, kProclaimError, ApiEnvelope::Need::Object);
    co_return data.get_object();
}
