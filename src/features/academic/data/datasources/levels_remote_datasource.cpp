#include "features/academic/data/datasources/levels_remote_datasource.h"

#include "features/academic/data/datasources/academic_replies.h"

#include "core/network/api_endpoints.h"
#include "core/utils/api_id.h"
#include "core/utils/pagination_helper.h"
#include "core/utils/static_text.h"
#include "core/utils/uuid_helper.h"

#include <boost/json.hpp>

namespace {

constexpr StaticText kReadFailure = u"Erreur lors de la récupération des niveaux";
constexpr StaticText kCreateFailure = u"Erreur lors de la création du niveau";
constexpr StaticText kUpdateFailure = u"Erreur lors de la mise à jour du niveau";
constexpr StaticText kDeleteFailure = u"Erreur lors de la suppression du niveau";
constexpr StaticText kSyncFailure = u"Erreur lors de la mise à jour des options du niveau";

}  // namespace

QCoro::Task<QString> LevelsRemoteDataSource::resolveDegreeRouteId(QString degreeId,
                                                                  std::optional<DegreeLink> degreeSchool) {
    if (auto uuid = ApiId::normalizeUuidOnly(std::optional<QString>(degreeId))) co_return *uuid;
    if (auto uuid = DegreeApiId::fromDegreeSchool(degreeSchool)) co_return *uuid;
    const std::optional<RecordIdentity> noDegree;
    const std::optional<DegreeLink> noLevel;
    const std::optional<DegreeLink> noOption;
    const QString resolved = co_await DegreeApiId::resolve(noDegree, degreeSchool, noLevel, noOption);
    co_return resolved;
}

QCoro::Task<QList<LevelModel>> LevelsRemoteDataSource::getLevels(std::optional<QString> search,
                                                                 std::optional<QString> withRelations) const {
    const ApiClient client = m_client;
    ApiQuery query = AcademicReplies::relationsQuery(withRelations);
    if (search && !search->isEmpty()) query.add(QStringLiteral("search"), *search);
    const QString url = ApiEndpoints::levels();
    const ApiResponse response = co_await client.get(url, std::move(query));
    co_return PaginationHelper::parseRecords<LevelModel>(ApiEnvelope::dataOrThrow(response.data, kReadFailure));
}

QCoro::Task<QList<LevelModel>> LevelsRemoteDataSource::getLevelsByDegree(
    QString degreeId, std::optional<QString> withRelations) const {
    const ApiClient client = m_client;
    const std::optional<DegreeLink> noDegreeSchool;
    const QString degreeUuid = co_await resolveDegreeRouteId(degreeId, noDegreeSchool);
    const QString url = ApiEndpoints::levelsByDegree(degreeUuid);
    ApiQuery query = AcademicReplies::relationsQuery(withRelations);
    const ApiResponse response = co_await client.get(url, std::move(query));
    co_return AcademicReplies::listOf<LevelModel>(
        ApiEnvelope::dataOrThrow(response.data, kReadFailure, ApiEnvelope::Need::List));
}

QCoro::Task<PaginatedResult<LevelModel>> LevelsRemoteDataSource::getLevelsByDegreePaginated(
    QString degreeId, std::optional<DegreeLink> degreeSchool, int page, int perPage,
    std::optional<QString> search) const {
    const ApiClient client = m_client;
    const QString degreeUuid = co_await resolveDegreeRouteId(degreeId, degreeSchool);
    const QString url = ApiEndpoints::levelsByDegree(degreeUuid);
    const std::optional<QString> relations = QStringLiteral("degree");
    ApiQuery query = PaginationHelper::paginatedQuery(page, perPage, search, relations);
    const ApiResponse response = co_await client.get(url, std::move(query));
    const Json& data = ApiEnvelope::dataOrThrow(response.data, kReadFailure);
    co_return PaginationHelper::parseList<LevelModel>(data,
                                                      [](const JsonObject& row) { return LevelModel::fromJson(row); });
}

QCoro::Task<LevelModel> LevelsRemoteDataSource::createLevel(QString title, std::optional<QString> abbreviation,
                                                            qint64 order, QString degreeId,
                                                            std::optional<QString> clientUuid) const {
    JsonObject body;
    body["uuid"] = JsonValue::fromQString(UuidHelper::forApiCreate(clientUuid));
    body["title"] = JsonValue::fromQString(title);
    if (abbreviation && !abbreviation->isEmpty()) body["abbreviation"] = JsonValue::fromQString(*abbreviation);
    body["order"] = order;
    body["degree_id"] = JsonValue::fromQString(degreeId);
    return AcademicReplies::postRecord<LevelModel>(m_client, ApiEndpoints::levels(), ApiId::normalizePayload(body),
                                                   kCreateFailure);
}

JsonObject LevelsRemoteDataSource::levelBody(const QString& title, const std::optional<QString>& abbreviation,
                                             qint64 order, const QString& degreeId, const std::optional<QString>& uuid) {
    JsonObject body;
    body["title"] = JsonValue::fromQString(title);
    if (abbreviation) body["abbreviation"] = JsonValue::fromQString(*abbreviation);
    body["order"] = order;
    body["degree_id"] = JsonValue::fromQString(degreeId);
    if (uuid && !uuid->isEmpty()) body["uuid"] = JsonValue::fromQString(*uuid);
    return body;
}

QCoro::Task<LevelModel> LevelsRemoteDataSource::updateLevel(QString levelId, QString title,
                                                            std::optional<QString> abbreviation, qint64 order,
                                                            QString degreeId, std::optional<QString> uuid) const {
    return updateLevel(std::move(levelId), levelBody(title, abbreviation, order, degreeId, uuid));
}

QCoro::Task<LevelModel> LevelsRemoteDataSource::updateLevel(QString levelId, JsonObject body) const {
    return AcademicReplies::putRecord<LevelModel>(m_client, ApiEndpoints::updateLevel(ApiId::normalize(levelId)),
                                                  ApiId::normalizePayload(body), kUpdateFailure);
}

QCoro::Task<> LevelsRemoteDataSource::deleteLevel(QString levelId) const {
    return AcademicReplies::deleteAt(m_client, ApiEndpoints::updateLevel(ApiId::normalize(levelId)), kDeleteFailure);
}

JsonObject LevelsRemoteDataSource::levelOptionsBody(const QStringList& optionIds) {
    JsonArray ids;
    for (const QString& id : optionIds) ids.push_back(JsonValue::fromQString(ApiId::normalize(id)));
    JsonObject body;
    body["option_ids"] = std::move(ids);
    return body;
}

QCoro::Task<LevelModel> LevelsRemoteDataSource::syncLevelOptions(QString levelId, QStringList optionIds) const {
    return syncLevelOptionsBody(std::move(levelId), levelOptionsBody(optionIds));
}

QCoro::Task<LevelModel> LevelsRemoteDataSource::syncLevelOptionsBody(QString levelId, JsonObject body) const {
    return AcademicReplies::putRecord<LevelModel>(m_client, ApiEndpoints::syncLevelOptions(ApiId::normalize(levelId)),
                                                  body, kSyncFailure);
}
