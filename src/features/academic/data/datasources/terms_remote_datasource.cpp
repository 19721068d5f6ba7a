/*
 * Carries out the term requests: reads await the client in a coroutine and parse the unwrapped
 * answer, writes build a body and return the task made by AcademicReplies. Both reads share one
 * failure text but parse differently, the full list with strictListOf and the degree's list with
 * listOf. Dates are plain text throughout and are not checked or reformatted on the way out.
 */
#include "features/academic/data/datasources/terms_remote_datasource.h"

#include "features/academic/data/datasources/academic_replies.h"

#include "core/network/api_endpoints.h"
#include "core/utils/api_id.h"
#include "core/utils/static_text.h"
#include "core/utils/uuid_helper.h"

#include <boost/json.hpp>

namespace {

constexpr StaticText kReadFailure = u"Erreur lors de la récupération des trimestres";

}  // namespace

QCoro::Task<QList<TermModel>> TermsRemoteDataSource::getTerms(std::optional<QString> withRelations) const {
    // The coroutine keeps its own client, so it does not touch this object after the request
    // suspends.
    const ApiClient client = m_client;
    ApiQuery query = AcademicReplies::relationsQuery(withRelations);
    const QString url = ApiEndpoints::terms();
    const ApiResponse response = co_await client.get(url, std::move(query));
    co_return AcademicReplies::strictListOf<TermModel>(ApiEnvelope::dataOrThrow(response.data, kReadFailure));
}

QCoro::Task<QList<TermModel>> TermsRemoteDataSource::getTermsByDegree(QString degreeId,
                                                                      std::optional<QString> withRelations) const {
    const ApiClient client = m_client;
    ApiQuery query = AcademicReplies::relationsQuery(withRelations);
    // The degree id is normalized before it becomes part of the path.
    const QString url = ApiEndpoints::termsByDegree(ApiId::normalize(degreeId));
    const ApiResponse response = co_await client.get(url, std::move(query));
    co_return AcademicReplies::listOf<TermModel>(ApiEnvelope::dataOrThrow(response.data, kReadFailure));
}

// The first four parameters are all QString, so the compiler cannot notice swapped arguments; the
// degree comes first and the title last.
QCoro::Task<TermModel> TermsRemoteDataSource::createTerm(QString degreeId, QString startDate, QString endDate,
                                                         QString title, std::optional<QString> clientUuid) const {
    JsonObject body;
    body["uuid"] = JsonValue::fromQString(UuidHelper::forApiCreate(clientUuid));
    body["title"] = JsonValue::fromQString(title);
    body["start_date"] = JsonValue::fromQString(startDate);
    body["end_date"] = JsonValue::fromQString(endDate);
    // Put in raw, because normalizePayload treats the whole body just before sending.
    body["degree_id"] = JsonValue::fromQString(degreeId);
    return AcademicReplies::postRecord<TermModel>(m_client, ApiEndpoints::terms(), ApiId::normalizePayload(body),
                                                  QStringLiteral("Erreur lors de la création du trimestre"));
}

// Normalizes the degree id itself, so the static result is ready to use even when it does not go
// through updateTerm. An absent or empty uuid leaves the key out.
JsonObject TermsRemoteDataSource::termBody(const QString& degreeId, const QString& startDate, const QString& endDate,
                                           const QString& title, const std::optional<QString>& uuid) {
    JsonObject body;
    body["title"] = JsonValue::fromQString(title);
    body["start_date"] = JsonValue::fromQString(startDate);
    body["end_date"] = JsonValue::fromQString(endDate);
    body["degree_id"] = JsonValue::fromQString(ApiId::normalize(degreeId));
    if (uuid && !uuid->isEmpty()) body["uuid"] = JsonValue::fromQString(*uuid);
    return body;
}

// Here termId is the fourth parameter, after the dates, while the overload taking a body has it
// first. All the editable fields are sent, changed or not.
QCoro::Task<TermModel> TermsRemoteDataSource::updateTerm(QString degreeId, QString startDate, QString endDate,
                                                         QString termId, QString title,
                                                         std::optional<QString> uuid) const {
    return updateTerm(std::move(termId), termBody(degreeId, startDate, endDate, title, uuid));
}

QCoro::Task<TermModel> TermsRemoteDataSource::updateTerm(QString termId, JsonObject body) const {
    // A second normalization for bodies from termBody, but the only one for a partial body built
    // by a caller.
    return AcademicReplies::putRecord<TermModel>(m_client, ApiEndpoints::updateTerm(ApiId::normalize(termId)),
                                                 ApiId::normalizePayload(body),
                                                 QStringLiteral("Erreur lors de la mise à jour du trimestre"));
}

// Shares its path with updateTerm. The task carries no value, so a refusal can reach the caller
// only as an exception when it is awaited.
QCoro::Task<> TermsRemoteDataSource::deleteTerm(QString termId) const {
    return AcademicReplies::deleteAt(m_client, ApiEndpoints::updateTerm(ApiId::normalize(termId)),
                                     QStringLiteral("Erreur lors de la suppression du trimestre"));
}
