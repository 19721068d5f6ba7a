/*
 * Builds the requests for study domains and reads their answers. The list and detail reads are
 * coroutines that await the client and unwrap the answer themselves, while the writes assemble a
 * JSON body and return the task made by AcademicReplies. The bodies share one helper for title,
 * abbreviation and order, and one converter for the assignments; they differ in when an empty list
 * is sent, left out or replaced by nulls. Create and update bodies pass through
 * ApiId::normalizePayload just before sending.
 */
#include "features/academic/data/datasources/study_domains_remote_datasource.h"

#include "features/academic/data/datasources/academic_replies.h"

#include "core/network/api_endpoints.h"
#include "core/utils/api_id.h"
#include "core/utils/static_text.h"
#include "core/utils/uuid_helper.h"

#include <boost/json.hpp>

namespace {

constexpr StaticText kCreateFailure = u"Erreur lors de la création du domaine";

// Writes the three fields common to both creates and the update into a body the caller owns. The
// creates put "uuid" in before calling it, the update adds its own afterwards, so "uuid" comes
// first in one case and last in the other.
void head(JsonObject& body, const QString& title, const QString& abbreviation, qint64 order) {
    body["title"] = JsonValue::fromQString(title);
    body["abbreviation"] = JsonValue::fromQString(abbreviation);
    body["order"] = order;
}

}  // namespace

// Keeps the input order and drops no duplicates; an empty list gives []. Each item is normalized
// here, so callers of this static method get finished ids without a later pass over the whole
// body. A level id of 3 and an option id of " 7 " leave as "3" and "7".
JsonArray StudyDomainsRemoteDataSource::assignmentsJson(const QList<StudyDomainAssignmentInput>& assignments) {
    JsonArray out;
    for (const StudyDomainAssignmentInput& a : assignments) {
        JsonObject item;
        item["level_id"] = a.levelId;
        item["option_id"] = a.optionId;
        out.push_back(ApiId::normalizePayload(item));
    }
    return out;
}

// Also used by the bulk create of StudySubDomainsRemoteDataSource, so a change of keys here
// affects both requests. Texts are not trimmed here, and "order" comes from the input rather than
// the list position: items with orders 5 and 2 stay in that sequence and keep those values.
JsonArray StudyDomainsRemoteDataSource::subDomainsJson(const QList<StudySubDomainInput>& subDomains) {
    JsonArray out;
    for (const StudySubDomainInput& s : subDomains) {
        JsonObject item;
        item["title"] = JsonValue::fromQString(s.title);
        item["abbreviation"] = JsonValue::fromQString(s.abbreviation);
        item["order"] = s.order;
        out.push_back(std::move(item));
    }
    return out;
}

QCoro::Task<QList<StudyDomainModel>> StudyDomainsRemoteDataSource::getStudyDomainsByLevelAndOption(
    QString levelId, QString optionId, std::optional<QString> withRelations) const {
    // Copied before the first suspension, so the rest of the coroutine does not depend on this
    // object still existing.
    const ApiClient client = m_client;
    ApiQuery query = AcademicReplies::relationsQuery(withRelations);
    const QString url =
        ApiEndpoints::studyDomainsByLevelAndOption(ApiId::normalize(levelId), ApiId::normalize(optionId));
    const ApiResponse response = co_await client.get(url, std::move(query));
    co_return AcademicReplies::listOf<StudyDomainModel>(ApiEnvelope::dataOrThrow(
        response.data, QStringLiteral("Erreur lors de la récupération des domaines d'étude")));
}

QCoro::Task<StudyDomainModel> StudyDomainsRemoteDataSource::getStudyDomainDetail(QString id) const {
    const ApiClient client = m_client;
    ApiQuery query;
    // The dotted names ask for the level and option of each assignment, besides the level and
    // option of the domain itself.
    query.add(QStringLiteral("with"), QStringLiteral("degree,level,option,assignments,assignments.level,assignments.option"));
    const QString url = ApiEndpoints::studyDomainDetail(ApiId::normalize(id));
    const ApiResponse response = co_await client.get(url, std::move(query));
    co_return AcademicReplies::recordOf<StudyDomainModel>(ApiEnvelope::dataOrThrow(
        response.data, QStringLiteral("Erreur lors de la récupération du domaine d'étude")));
}

QCoro::Task<StudyDomainModel> StudyDomainsRemoteDataSource::createStudyDomain(
    QString title, QString abbreviation, qint64 order, QList<StudyDomainAssignmentInput> assignments,
    std::optional<QString> clientUuid) const {
    JsonObject body;
    body["uuid"] = JsonValue::fromQString(UuidHelper::forApiCreate(clientUuid));
    head(body, title, abbreviation, order);
    // The two shapes exclude each other: with one assignment the body has "assignments" and no
    // top-level ids; with none it has both ids as explicit JSON nulls and no "assignments" key.
    if (!assignments.isEmpty()) {
        body["assignments"] = assignmentsJson(assignments);
    } else {
        body["level_id"] = nullptr;
        body["option_id"] = nullptr;
    }
    return AcademicReplies::postRecord<StudyDomainModel>(m_client, ApiEndpoints::studyDomains(),
                                                         ApiId::normalizePayload(body), kCreateFailure);
}

QCoro::Task<StudyDomainModel> StudyDomainsRemoteDataSource::createStudyDomainWithSubDomains(
    QString title, QString abbreviation, qint64 order, QList<StudyDomainAssignmentInput> assignments,
    QList<StudySubDomainInput> subDomains, std::optional<QString> clientUuid) const {
    JsonObject body;
    body["uuid"] = JsonValue::fromQString(UuidHelper::forApiCreate(clientUuid));
    head(body, title, abbreviation, order);
    // Unlike createStudyDomain, an empty list is still sent, as [], and no null ids are added.
    // Only "sub_domains" is left out when empty.
    body["assignments"] = assignmentsJson(assignments);
    if (!subDomains.isEmpty()) body["sub_domains"] = subDomainsJson(subDomains);
    return AcademicReplies::postRecord<StudyDomainModel>(m_client, ApiEndpoints::studyDomainsWithSubDomains(),
                                                         ApiId::normalizePayload(body), kCreateFailure);
}

JsonObject StudyDomainsRemoteDataSource::updateBody(const QString& title, const QString& abbreviation, qint64 order,
                                                    const QList<StudyDomainAssignmentInput>& assignments,
                                                    const std::optional<QString>& uuid) {
    JsonObject body;
    head(body, title, abbreviation, order);
    body["assignments"] = assignmentsJson(assignments);
    // A missing uuid and an empty one are treated alike: the key is left out, and no new uuid is
    // made for an update.
    if (uuid && !uuid->isEmpty()) body["uuid"] = JsonValue::fromQString(*uuid);
    return body;
}

QCoro::Task<StudyDomainModel> StudyDomainsRemoteDataSource::updateStudyDomain(
    QString id, QString title, QString abbreviation, qint64 order, QList<StudyDomainAssignmentInput> assignments,
    std::optional<QString> uuid) const {
    return updateStudyDomain(std::move(id), updateBody(title, abbreviation, order, assignments, uuid));
}

QCoro::Task<StudyDomainModel> StudyDomainsRemoteDataSource::updateStudyDomain(QString id, JsonObject body) const {
    // Normalizing here covers bodies that callers build themselves as well as those from
    // updateBody, whose assignments have already been through it once.
    return AcademicReplies::putRecord<StudyDomainModel>(m_client, ApiEndpoints::studyDomainDetail(ApiId::normalize(id)),
                                                        ApiId::normalizePayload(body),
                                                        QStringLiteral("Erreur lors de la mise à jour du domaine"));
}

QCoro::Task<> StudyDomainsRemoteDataSource::deleteStudyDomain(QString id) const {
    return AcademicReplies::deleteAt(m_client, ApiEndpoints::studyDomainDetail(ApiId::normalize(id)),
                                     QStringLiteral("Erreur lors de la suppression du domaine"));
}
