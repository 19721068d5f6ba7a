#include "features/academic/data/datasources/periods_remote_datasource.h"

#include "features/academic/data/datasources/academic_replies.h"

#include "core/network/api_endpoints.h"
#include "core/utils/api_id.h"
#include "core/utils/static_text.h"
#include "core/utils/uuid_helper.h"

#include <boost/json.hpp>

namespace {

constexpr StaticText kReadFailure = u"Erreur lors de la récupération des périodes";

// The keys after "uuid", in the order the server documents; `create` leaves an empty
// abbreviation out, an update sends it so that "" clears it.
void fill(JsonObject& body, const PeriodInput& input, bool create) {
    body["title"] = JsonValue::fromQString(input.title);
    if (input.abbreviation && (!create || !input.abbreviation->isEmpty()))
        body["abbreviation"] = JsonValue::fromQString(*input.abbreviation);
    body["start_date"] = JsonValue::fromQString(input.startDate);
    body["end_date"] = JsonValue::fromQString(input.endDate);
    if (input.evaluationsCount) body["evaluations_count"] = *input.evaluationsCount;
    body["degree_id"] = JsonValue::fromQString(input.degreeId);
    body["term_id"] = JsonValue::fromQString(input.termId);
}

}  // namespace

QCoro::Task<QList<PeriodModel>> PeriodsRemoteDataSource::getPeriods() const {
    const ApiClient client = m_client;
    ApiQuery query;
    query.add(QStringLiteral("with"), QStringLiteral("degree,term"));
    const QString url = ApiEndpoints::periods();
    const ApiResponse response = co_await client.get(url, std::move(query));
    co_return AcademicReplies::strictListOf<PeriodModel>(ApiEnvelope::dataOrThrow(response.data, kReadFailure));
}

QCoro::Task<QList<PeriodModel>> PeriodsRemoteDataSource::getPeriodsByDegree(QString degreeId,
                                                                            QString relations) const {
    const ApiClient client = m_client;
    ApiQuery query;
    query.add(QStringLiteral("with"), relations);
    const QString url = ApiEndpoints::periodsByDegree(ApiId::normalize(degreeId));
    const ApiResponse response = co_await client.get(url, std::move(query));
    co_return AcademicReplies::listOf<PeriodModel>(ApiEnvelope::dataOrThrow(response.data, kReadFailure));
}

QCoro::Task<QList<PeriodModel>> PeriodsRemoteDataSource::getPeriodsByTerm(QString termId) const {
    const ApiClient client = m_client;
    const QString url = ApiEndpoints::periodsByTerm(ApiId::normalize(termId));
    const ApiResponse response = co_await client.get(url);
    co_return AcademicReplies::listOf<PeriodModel>(ApiEnvelope::dataOrThrow(response.data, kReadFailure));
}

QCoro::Task<PeriodModel> PeriodsRemoteDataSource::createPeriod(PeriodInput input,
                                                               std::optional<QString> clientUuid) const {
    JsonObject body;
    body["uuid"] = JsonValue::fromQString(UuidHelper::forApiCreate(clientUuid));
    fill(body, input, true);
    return AcademicReplies::postRecord<PeriodModel>(m_client, ApiEndpoints::periods(), ApiId::normalizePayload(body),
                                                    QStringLiteral("Erreur lors de la création de la période"));
}

JsonObject PeriodsRemoteDataSource::updateBody(PeriodInput input) {
    input.degreeId = ApiId::normalize(input.degreeId);
    input.termId = ApiId::normalize(input.termId);
    JsonObject body;
    fill(body, input, false);
    return body;
}

QCoro::Task<PeriodModel> PeriodsRemoteDataSource::updatePeriod(QString periodId, PeriodInput input) const {
    return updatePeriod(std::move(periodId), updateBody(std::move(input)));
}

QCoro::Task<PeriodModel> PeriodsRemoteDataSource::updatePeriod(QString periodId, JsonObject body) const {
    return AcademicReplies::putRecord<PeriodModel>(m_client, ApiEndpoints::updatePeriod(ApiId::normalize(periodId)),
                                                   ApiId::normalizePayload(body),
                                                   QStringLiteral("Erreur lors de la mise à jour de la période"));
}

QCoro::Task<> PeriodsRemoteDataSource::deletePeriod(QString periodId) const {
    return AcademicReplies::deleteAt(m_client, ApiEndpoints::updatePeriod(ApiId::normalize(periodId)),
                                     QStringLiteral("Erreur lors de la suppression de la période"));
}
