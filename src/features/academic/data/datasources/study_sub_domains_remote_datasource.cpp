/*
 * Sends the requests for sub-domains and turns the answers into models. Single create, update and
 * delete hand their work to AcademicReplies, while the class list and the bulk create are
 * coroutines that walk the answer's array themselves and skip items that are not objects. The list
 * does its own checks with fixed messages; the bulk create relies on ApiEnvelope::dataOrThrow.
 * Bulk items are built by StudyDomainsRemoteDataSource, so both classes send sub-domains in the
 * same form.
 */
#include "features/academic/data/datasources/study_sub_domains_remote_datasource.h"

#include "features/academic/data/datasources/academic_replies.h"

#include "core/network/api_endpoints.h"
#include "core/utils/api_id.h"
#include "core/utils/static_text.h"
#include "core/utils/uuid_helper.h"

#include <boost/json.hpp>

namespace {

constexpr StaticText kCreateFailure = u"Erreur lors de la création";

}  // namespace

QCoro::Task<QList<StudySubDomainModel>> StudySubDomainsRemoteDataSource::getByLevelAndOption(
    QString levelId, QString optionId, std::optional<QString> withRelations) const {
    const ApiClient client = m_client;
    ApiQuery query = AcademicReplies::relationsQuery(withRelations);
    const QString url =
        ApiEndpoints::studySubDomainsByLevelAndOption(ApiId::normalize(levelId), ApiId::normalize(optionId));
    const ApiResponse response = co_await client.get(url, std::move(query));
    const JsonObject* answer = JsonParse::asObjectMapOrNull(response.data);
    // The null test must come first, as answer is dereferenced just below. The message is fixed,
    // so one sent by the server in a refusal is not shown.
    if (!answer || !ApiEnvelope::isSuccess(response.data)) throw ApiException(QStringLiteral("Réponse inattendue"));
    const JsonArray* items = JsonParse::asListOrNull(JsonParse::field(*answer, "data"));
    if (!items) throw ApiException(AcademicReplies::kUnexpectedFormat);
    QList<StudySubDomainModel> out;
    // An array holding one object, a null and a 4 gives a list of one model; an empty array gives
    // an empty list, not an error.
    for (const Json& item : *items)
        if (const JsonObject* o = JsonParse::asObjectMapOrNull(item)) out.append(StudySubDomainModel::fromJson(*o));
    co_return out;
}

QCoro::Task<StudySubDomainModel> StudySubDomainsRemoteDataSource::createStudySubDomain(
    Json studyDomainId, QString title, QString abbreviation, qint64 order, std::optional<QString> clientUuid) const {
    JsonObject body;
    body["uuid"] = JsonValue::fromQString(UuidHelper::forApiCreate(clientUuid));
    // A Json value, so the id may come as a number or as text; normalizePayload handles it with
    // the rest of the body.
    body["study_domain_id"] = studyDomainId;
    body["title"] = JsonValue::fromQString(title);
    body["abbreviation"] = JsonValue::fromQString(abbreviation);
    body["order"] = order;
    return AcademicReplies::postRecord<StudySubDomainModel>(m_client, ApiEndpoints::studySubDomains(),
                                                            ApiId::normalizePayload(body), kCreateFailure);
}

// Sends no uuid, and an empty input still goes out as an empty "sub_domains" array.
QCoro::Task<QList<StudySubDomainModel>> StudySubDomainsRemoteDataSource::createStudySubDomainsBulk(
    Json studyDomainId, QList<StudySubDomainInput> subDomains) const {
    const ApiClient client = m_client;
    JsonObject body;
    body["study_domain_id"] = studyDomainId;
    body["sub_domains"] = StudyDomainsRemoteDataSource::subDomainsJson(subDomains);
    // Parentheses matter: with braces, a boost::json value can become an array holding the object.
    const std::optional<Json> payload = Json(ApiId::normalizePayload(body));
    const QString url = ApiEndpoints::studySubDomainsBulk();
    const ApiResponse response = co_await client.post(url, payload);
    // Need::List has to stay, because get_array() does not itself check that the value is an
    // array. The reference points into response, which must outlive the loop.
    const JsonArray& items =
        ApiEnvelope::dataOrThrow(response.data, kCreateFailure, ApiEnvelope::Need::List).get_array();
    QList<StudySubDomainModel> out;
    // Skipped items make the result shorter than the array, so do not pair results with inputs by
    // index.
    for (const Json& item : items)
        if (const JsonObject* o = item.if_object()) out.append(StudySubDomainModel::fromJson(*o));
    co_return out;
}

// Leaves out "order", so an edit of the texts does not send a position.
JsonObject StudySubDomainsRemoteDataSource::updateBody(const QString& title, const QString& abbreviation) {
    JsonObject body;
    body["title"] = JsonValue::fromQString(title);
    body["abbreviation"] = JsonValue::fromQString(abbreviation);
    return body;
}

QCoro::Task<StudySubDomainModel> StudySubDomainsRemoteDataSource::updateStudySubDomain(QString id, QString title,
                                                                                       QString abbreviation) const {
    return updateStudySubDomain(std::move(id), updateBody(title, abbreviation));
}

QCoro::Task<StudySubDomainModel> StudySubDomainsRemoteDataSource::updateStudySubDomain(QString id, JsonObject body) const {
    // The body is sent as it stands. Nothing normalizes ids here, unlike in createStudySubDomain,
    // so any a caller adds leave in the form given.
    return AcademicReplies::putRecord<StudySubDomainModel>(
        m_client, ApiEndpoints::studySubDomainDetail(ApiId::normalize(id)), std::move(body),
        QStringLiteral("Erreur lors de la mise à jour"));
}

QCoro::Task<> StudySubDomainsRemoteDataSource::deleteStudySubDomain(QString id) const {
    return AcademicReplies::deleteAt(m_client, ApiEndpoints::studySubDomainDetail(ApiId::normalize(id)),
                                     QStringLiteral("Erreur lors de la suppression du sous-domaine"));
}
