/*
 * Exchanges study hours, the titled time slots of a degree school, with the server: it lists them
 * for one school or by page, and creates, updates and deletes them. Answers pass through
 * ApiEnvelope::dataOrThrow before any model is built, so a refusal ends the coroutine with an
 * exception. The field-by-field update builds its body with studyHourBody and delegates to the
 * JSON overload, whereas creation builds a body of its own because it also needs a uuid and a
 * degree school. Nothing but the client is kept between calls.
 */
#include "features/timetable_rules/data/datasources/study_hours_remote_datasource.h"

#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/network/api_exception.h"
#include "core/utils/api_id.h"
#include "core/utils/json_parse.h"
#include "core/utils/pagination_helper.h"
#include "core/utils/uuid_helper.h"

#include <boost/json.hpp>

QCoro::Task<QList<StudyHourModel>> StudyHoursRemoteDataSource::getStudyHoursByDegreeSchool(
    QString degreeSchoolId) const {
    const ApiResponse response =
        co_await m_client.get(ApiEndpoints::studyHoursByDegreeSchool(ApiId::normalize(degreeSchoolId)));
    // Need::List has to stay: get_array does not throw on another type, so the check must come
    // first. The pointer refers to data inside response, which therefore has to outlive the loop.
    const JsonArray* items =
        &ApiEnvelope::dataOrThrow(response.data, QStringLiteral("Erreur lors de la récupération des heures d'étude"),
                                  ApiEnvelope::Need::List, ApiEnvelope::Refusal::FallbackOnly)
             .get_array();
    QList<StudyHourModel> hours;
    for (const Json& item : *items) hours.append(StudyHourModel::fromJson(item));
    co_return hours;
}

// Sends a complete new slot and returns the record as the server answers it, not as it was sent.
QCoro::Task<StudyHourModel> StudyHoursRemoteDataSource::createStudyHour(QString title, QString startTime,
                                                                        QString endTime, QString degreeSchoolId,
                                                                        std::optional<QString> abbreviation,
                                                                        QString slotKind,
                                                                        std::optional<QString> uuid) const {
    JsonObject body;
    body["uuid"] = JsonValue::fromQString(UuidHelper::forApiCreate(uuid));
    body["title"] = JsonValue::fromQString(title);
    body["start_datetime"] = JsonValue::fromQString(startTime);
    body["end_datetime"] = JsonValue::fromQString(endTime);
    body["degree_school_id"] = JsonValue::fromQString(degreeSchoolId);
    // Only the exact text "break" gives a break. Any other value, such as "Break" or an empty
    // string, is sent as "instruction".
    body["slot_kind"] = slotKind == QLatin1String("break") ? "break" : "instruction";
    // Without an abbreviation the key is left out, but an empty one that is given is sent. The key
    // has a single "b" here, unlike the "abbreviation" key of study days.
    if (abbreviation) body["abreviation"] = JsonValue::fromQString(*abbreviation);
    // The degree school id was put in as received; this pass over the whole body stands in for the
    // separate ApiId::normalize used on ids in URLs and queries.
    std::optional<Json> payload(Json(ApiId::normalizePayload(body)));
    const ApiResponse response = co_await m_client.post(ApiEndpoints::studyHours(), std::move(payload));
    const Json& data = ApiEnvelope::dataOrThrow(response.data, QStringLiteral("Impossible de créer l'heure d'étude"),
                                                ApiEnvelope::Need::Present, ApiEnvelope::Refusal::FallbackOnly);
    co_return StudyHourModel::fromJson(data);
}

// Without a degree school the request carries no school filter.
QCoro::Task<PaginatedResult<StudyHourModel>> StudyHoursRemoteDataSource::getStudyHoursPaginated(
    std::optional<QString> degreeSchoolId, int page, int perPage, std::optional<QString> search) const {
    ApiQuery query;
    query.add(QStringLiteral("per_page"), perPage);
    query.add(QStringLiteral("page"), page);
    query.add(QStringLiteral("paginate"), QStringLiteral("true"));
    // The search text is not trimmed: an empty string is dropped, but a single space is still
    // sent.
    if (search && !search->isEmpty()) query.add(QStringLiteral("search"), *search);
    if (degreeSchoolId) query.add(QStringLiteral("degree_school_id"), ApiId::normalize(*degreeSchoolId));
    const QString url = ApiEndpoints::studyHours();
    const ApiResponse response = co_await m_client.get(url, query);
    const QString fallback = QStringLiteral("Erreur lors de la récupération des heures d'étude");
    // The message is kept in a variable because two failures use it: a refusal by the server and
    // an answer of the wrong shape.
    const Json& data = ApiEnvelope::dataOrThrow(response.data, fallback);
    // Null when the answer is a bare list. The test below then passes on is_array alone; for an
    // object, its "data" must be a list, so {"data": []} is an empty page and {} throws.
    const JsonObject* paged = data.if_object();
    // Any other shape is a refusal, like an answer without success.
    if (!data.is_array() && !(paged && JsonParse::field(*paged, "data").is_array())) throw ApiException(fallback);
    co_return PaginationHelper::parseList<StudyHourModel>(data,
                                                          [](const JsonObject& row) { return StudyHourModel::fromJson(row); });
}

// Builds the body of an update, with the same "slot_kind" rule and the same optional abbreviation
// as createStudyHour; a change to either rule has to be made in both places. Leaving the
// abbreviation out sends no key, which is different from sending an empty text.
JsonObject StudyHoursRemoteDataSource::studyHourBody(const QString& title, const QString& startTime,
                                                    const QString& endTime, const QString& slotKind,
                                                    const std::optional<QString>& abbreviation) {
    JsonObject body;
    body["title"] = JsonValue::fromQString(title);
    if (abbreviation) body["abreviation"] = JsonValue::fromQString(*abbreviation);
    body["start_datetime"] = JsonValue::fromQString(startTime);
    body["end_datetime"] = JsonValue::fromQString(endTime);
    body["slot_kind"] = slotKind == QLatin1String("break") ? "break" : "instruction";
    return body;
}

// Returns the task of the overload below without awaiting it; the id is moved and the body is a
// temporary, and both end up in that coroutine's own parameters.
QCoro::Task<StudyHourModel> StudyHoursRemoteDataSource::updateStudyHour(QString id, QString title, QString startTime,
                                                                        QString endTime, QString slotKind,
                                                                        std::optional<QString> abbreviation) const {
    return updateStudyHour(std::move(id), studyHourBody(title, startTime, endTime, slotKind, abbreviation));
}

// Sends just the keys found in the body, so a partial body stays partial; nothing is filled in
// here.
QCoro::Task<StudyHourModel> StudyHoursRemoteDataSource::updateStudyHour(QString id, JsonObject body) const {
    // Kept as a local so that the payload lives until the awaited request has finished.
    const Json payload = ApiId::normalizePayload(body);
    const QString url = ApiEndpoints::updateStudyHour(ApiId::normalize(id));
    const ApiResponse response = co_await m_client.put(url, payload);
    const Json& data =
        ApiEnvelope::dataOrThrow(response.data, QStringLiteral("Impossible de mettre à jour l'heure d'étude"),
                                 ApiEnvelope::Need::Present, ApiEnvelope::Refusal::FallbackOnly);
    co_return StudyHourModel::fromJson(data);
}

QCoro::Task<> StudyHoursRemoteDataSource::deleteStudyHour(QString id) const {
    const QString url = ApiEndpoints::updateStudyHour(ApiId::normalize(id));
    const ApiResponse response = co_await m_client.del(url);
    // The result is ignored on purpose: the call is there to throw on a refusal, and no data is
    // needed from a successful deletion.
    ApiEnvelope::dataOrThrow(response.data, QStringLiteral("Impossible de supprimer l'heure d'étude"),
                             ApiEnvelope::Need::Any, ApiEnvelope::Refusal::FallbackOnly);
}
