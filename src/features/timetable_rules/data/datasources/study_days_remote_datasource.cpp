/*
 * Exchanges study days with the server: the catalogue is read whole or by page and its entries are
 * created, updated and deleted, while the days chosen for one degree school are read and saved. A
 * request builds its URL and body, awaits the client, lets ApiEnvelope::dataOrThrow turn a refusal
 * into an exception, and parses what is left into a model. The overloads that take plain values
 * only build a JSON body and pass it to the overload that sends it. The client is the only member,
 * and no call here depends on an earlier one.
 */
#include "features/timetable_rules/data/datasources/study_days_remote_datasource.h"

#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/network/api_exception.h"
#include "core/utils/api_id.h"
#include "core/utils/json_parse.h"
#include "core/utils/pagination_helper.h"
#include "core/utils/uuid_helper.h"

#include <boost/json.hpp>

// Asks for the catalogue without paging parameters and keeps the server's order.
QCoro::Task<QList<StudyDayModel>> StudyDaysRemoteDataSource::getStudyDays() const {
    const ApiResponse response = co_await m_client.get(ApiEndpoints::studyDays());
    // The pointer looks into response, so response has to stay in scope until the models are
    // built.
    const Json* list =
        &ApiEnvelope::dataOrThrow(response.data, QStringLiteral("Erreur lors de la récupération des jours d'étude"));
    // One level is unwrapped: [a, b] stays as it is and {"data": [a, b]} becomes [a, b]. Whatever
    // is still not a list is rejected just below, whereas an empty list is a valid, empty
    // catalogue.
    if (const JsonObject* page = list->if_object()) list = &JsonParse::field(*page, "data");
    const JsonArray* items = list->if_array();
    if (!items) throw ApiException(QStringLiteral("Format de réponse inattendu"));
    QList<StudyDayModel> days;
    for (const Json& item : *items) days.append(StudyDayModel::fromJson(item));
    co_return days;
}

QCoro::Task<DegreeSchoolStudyDaysSelection> StudyDaysRemoteDataSource::getDegreeSchoolStudyDays(
    QString degreeSchoolId) const {
    const ApiResponse response =
        co_await m_client.get(ApiEndpoints::studyDaysByDegreeSchool(ApiId::normalize(degreeSchoolId)));
    // Need::Present makes an answer without data a failure, because the selection is built from
    // it.
    const Json& data = ApiEnvelope::dataOrThrow(
        response.data, QStringLiteral("Erreur lors de la récupération des jours d'étude de la section"),
        ApiEnvelope::Need::Present);
    co_return DegreeSchoolStudyDaysSelection::fromJson(data);
}

// Keeps the caller's order and any duplicates. With no ids the key is still written, holding an
// empty list, so clearing the selection is an explicit request.
JsonObject StudyDaysRemoteDataSource::selectionBody(const QStringList& studyDayIds) {
    JsonArray ids;
    for (const QString& id : studyDayIds) ids.emplace_back(JsonValue::fromQString(id));
    JsonObject body;
    body["study_day_ids"] = std::move(ids);
    return body;
}

// Not a coroutine: it returns the task of the JSON overload, which owns its by-value arguments, so
// nothing refers back to this call's parameters after it returns.
QCoro::Task<DegreeSchoolStudyDaysSelection> StudyDaysRemoteDataSource::saveDegreeSchoolStudyDays(
    QString degreeSchoolId, QStringList studyDayIds) const {
    return saveDegreeSchoolStudyDays(std::move(degreeSchoolId), selectionBody(studyDayIds));
}

// The parameters are by value because the coroutine outlives the call that starts it; references
// could dangle while the request is pending.
QCoro::Task<DegreeSchoolStudyDaysSelection> StudyDaysRemoteDataSource::saveDegreeSchoolStudyDays(QString degreeSchoolId,
                                                                                                JsonObject body) const {
    const ApiResponse response = co_await m_client.put(
        ApiEndpoints::studyDaysByDegreeSchool(ApiId::normalize(degreeSchoolId)), Json(std::move(body)));
    const Json& data = ApiEnvelope::dataOrThrow(
        response.data, QStringLiteral("Impossible d'enregistrer les jours d'étude de la section"),
        ApiEnvelope::Need::Present);
    co_return DegreeSchoolStudyDaysSelection::fromJson(data);
}

// Uses the same URL as getStudyDays; the query alone turns the answer into a page.
QCoro::Task<PaginatedResult<StudyDayModel>> StudyDaysRemoteDataSource::getStudyDaysPaginated(
    int page, int perPage, std::optional<QString> search) const {
    const ApiQuery query = PaginationHelper::paginatedQuery(page, perPage, search);
    const QString url = ApiEndpoints::studyDays();
    const ApiResponse response = co_await m_client.get(url, query);
    const Json& data =
        ApiEnvelope::dataOrThrow(response.data, QStringLiteral("Erreur lors de la récupération des jours d'étude"));
    co_return PaginationHelper::parseList<StudyDayModel>(data,
                                                         [](const JsonObject& row) { return StudyDayModel::fromJson(row); });
}

QCoro::Task<StudyDayModel> StudyDaysRemoteDataSource::createStudyDay(QString title, QString abbreviation, int order,
                                                                     std::optional<QString> uuid) const {
    JsonObject body;
    // Creation is the only request here that writes a uuid; updates name their record in the URL.
    body["uuid"] = JsonValue::fromQString(UuidHelper::forApiCreate(uuid));
    body["title"] = JsonValue::fromQString(title);
    body["abbreviation"] = JsonValue::fromQString(abbreviation);
    body["order"] = order;
    const QString url = ApiEndpoints::studyDays();
    std::optional<Json> payload(Json(std::move(body)));
    const ApiResponse response = co_await m_client.post(url, std::move(payload));
    const Json& data = ApiEnvelope::dataOrThrow(response.data, QStringLiteral("Impossible de créer le jour d'étude"),
                                                ApiEnvelope::Need::Present, ApiEnvelope::Refusal::FallbackOnly);
    co_return StudyDayModel::fromJson(data);
}

// Writes all three editable fields and no id, since updateStudyDay takes the id apart from the
// body.
JsonObject StudyDaysRemoteDataSource::studyDayBody(const QString& title, const QString& abbreviation, int order) {
    JsonObject body;
    body["title"] = JsonValue::fromQString(title);
    body["abbreviation"] = JsonValue::fromQString(abbreviation);
    body["order"] = order;
    return body;
}

QCoro::Task<StudyDayModel> StudyDaysRemoteDataSource::updateStudyDay(QString id, QString title, QString abbreviation,
                                                                     int order) const {
    return updateStudyDay(std::move(id), studyDayBody(title, abbreviation, order));
}

QCoro::Task<StudyDayModel> StudyDaysRemoteDataSource::updateStudyDay(QString id, JsonObject body) const {
    // The body is normalised as a whole, and the id separately, because it travels in the URL.
    const Json payload = ApiId::normalizePayload(body);
    const QString url = ApiEndpoints::updateStudyDay(ApiId::normalize(id));
    const ApiResponse response = co_await m_client.put(url, payload);
    const Json& data =
        ApiEnvelope::dataOrThrow(response.data, QStringLiteral("Impossible de mettre à jour le jour d'étude"),
                                 ApiEnvelope::Need::Present, ApiEnvelope::Refusal::FallbackOnly);
    co_return StudyDayModel::fromJson(data);
}

// Deletion addresses the same URL as an update; only the HTTP verb differs.
QCoro::Task<> StudyDaysRemoteDataSource::deleteStudyDay(QString id) const {
    const QString url = ApiEndpoints::updateStudyDay(ApiId::normalize(id));
    const ApiResponse response = co_await m_client.del(url);
    // Called for its exception alone: the returned data is dropped, and Need::Any asks for no
    // particular content in a successful answer.
    ApiEnvelope::dataOrThrow(response.data, QStringLiteral("Impossible de supprimer le jour d'étude"),
                             ApiEnvelope::Need::Any, ApiEnvelope::Refusal::FallbackOnly);
}
