#include "features/academic/data/datasources/options_remote_datasource.h"

#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/network/api_exception.h"
#include "core/utils/api_id.h"
#include "core/utils/json_parse.h"

#include "features/academic/data/datasources/academic_replies.h"

#include "core/utils/static_text.h"
#include "core/utils/uuid_helper.h"

#include <boost/json.hpp>

#include <stdexcept>

namespace {

constexpr StaticText kFailure = u"Erreur lors de la récupération des options";
constexpr const char* kNotAList = "la liste des options n'est pas une liste";

}  // namespace

QCoro::Task<QList<OptionModel>> OptionsRemoteDataSource::getOptionsByDegree(
    QString degreeId, std::optional<QString> withRelations) const {
    ApiQuery query = AcademicReplies::relationsQuery(withRelations);
    const ApiResponse response =
        co_await m_client.get(ApiEndpoints::optionsByDegree(ApiId::normalize(degreeId)), std::move(query));
    co_return AcademicReplies::listOf<OptionModel>(ApiEnvelope::dataOrThrow(response.data, kFailure), kNotAList);
}

QCoro::Task<QList<OptionModel>> OptionsRemoteDataSource::getOptions(std::optional<QString> search,
                                                                    std::optional<QString> withRelations) const {
    ApiQuery query = AcademicReplies::relationsQuery(withRelations);
    if (search && !search->isEmpty()) query.add(QStringLiteral("search"), *search);
    const ApiResponse response = co_await m_client.get(ApiEndpoints::options(), std::move(query));
    const Json& data = ApiEnvelope::dataOrThrow(response.data, kFailure);
    if (const JsonObject* page = data.if_object()) {
        if (!page->contains("data")) throw ApiException(QStringLiteral("Format de réponse inattendu"));
        co_return AcademicReplies::listOf<OptionModel>(JsonParse::field(*page, "data"), kNotAList);
    }
    if (!data.is_array()) throw ApiException(QStringLiteral("Format de réponse inattendu"));
    co_return AcademicReplies::listOf<OptionModel>(data, kNotAList);
}

QCoro::Task<OptionModel> OptionsRemoteDataSource::createOption(QString title, std::optional<QString> abbreviation,
                                                               Json degreeId, std::optional<Json> sectionId,
                                                               std::optional<QString> clientUuid) const {
    JsonObject body;
    body["uuid"] = JsonValue::fromQString(UuidHelper::forApiCreate(clientUuid));
    body["title"] = JsonValue::fromQString(title);
    body["degree_id"] = degreeId;
    if (abbreviation && !abbreviation->isEmpty()) body["abbreviation"] = JsonValue::fromQString(*abbreviation);
    if (sectionId) body["section_id"] = *sectionId;
    return AcademicReplies::postRecord<OptionModel>(m_client, ApiEndpoints::options(), ApiId::normalizePayload(body),
                                                    QStringLiteral("Erreur lors de la création de l'option"),
                                                    ApiEnvelope::Need::Present);
}

JsonObject OptionsRemoteDataSource::optionBody(const QString& title, const std::optional<QString>& abbreviation,
                                               const Json& degreeId, const std::optional<Json>& sectionId,
                                               const std::optional<QString>& uuid) {
    JsonObject body;
    body["title"] = JsonValue::fromQString(title);
    if (abbreviation) body["abbreviation"] = JsonValue::fromQString(*abbreviation);
    body["degree_id"] = JsonValue::fromQString(ApiId::normalize(degreeId));
    if (uuid && !uuid->isEmpty()) body["uuid"] = JsonValue::fromQString(*uuid);
    if (sectionId) body["section_id"] = JsonValue::fromQString(ApiId::normalize(*sectionId));
    return body;
}

QCoro::Task<OptionModel> OptionsRemoteDataSource::updateOption(Json id, QString title,
                                                               std::optional<QString> abbreviation, Json degreeId,
                                                               std::optional<Json> sectionId,
                                                               std::optional<QString> uuid) const {
    return updateOption(std::move(id), optionBody(title, abbreviation, degreeId, sectionId, uuid));
}

QCoro::Task<OptionModel> OptionsRemoteDataSource::updateOption(Json id, JsonObject body) const {
    return AcademicReplies::putRecord<OptionModel>(
        m_client, ApiEndpoints::updateOption(ApiId::normalize(id)), ApiId::normalizePayload(body),
        QStringLiteral("Erreur lors de la mise à jour de l'option"), ApiEnvelope::Need::Present);
}

QCoro::Task<> OptionsRemoteDataSource::deleteOption(Json id) const {
    return AcademicReplies::deleteAt(m_client, ApiEndpoints::updateOption(ApiId::normalize(id)),
                                     QStringLiteral("Erreur lors de la suppression de l'option"));
}
