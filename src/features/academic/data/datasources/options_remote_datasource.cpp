#include "features/academic/data/datasources/options_remote_datasource.h"

#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/network/api_exception.h"
#include "core/utils/api_id.h"
#include "core/utils/json_parse.h"

#include <boost/json.hpp>

#include <stdexcept>

namespace {

const QString kFailure = QStringLiteral("Erreur lors de la récupération des options");

QList<OptionModel> readList(const Json& data) {
    const JsonArray* items = data.if_array();
    if (!items) throw std::invalid_argument("la liste des options n'est pas une liste");
    QList<OptionModel> options;
    for (const Json& item : *items) options.append(OptionModel::fromJson(JsonParse::asObjectMap(item)));
    return options;
}

}  // namespace

QCoro::Task<QList<OptionModel>> OptionsRemoteDataSource::getOptionsByDegree(
    QString degreeId, std::optional<QString> withRelations) const {
    ApiQuery query;
    if (withRelations) query.add(QStringLiteral("with"), *withRelations);
    const ApiResponse response =
        co_await m_client.get(ApiEndpoints::optionsByDegree(ApiId::normalize(degreeId)), std::move(query));
    co_return readList(ApiEnvelope::dataOrThrow(response.data, kFailure));
}

QCoro::Task<QList<OptionModel>> OptionsRemoteDataSource::getOptions(std::optional<QString> search,
                                                                    std::optional<QString> withRelations) const {
    ApiQuery query;
    if (withRelations) query.add(QStringLiteral("with"), *withRelations);
    if (search && !search->isEmpty()) query.add(QStringLiteral("search"), *search);
    const ApiResponse response = co_await m_client.get(ApiEndpoints::options(), std::move(query));
    const Json& data = ApiEnvelope::dataOrThrow(response.data, kFailure);
    if (const JsonObject* page = data.if_object()) {
        if (!page->contains("data")) throw ApiException(QStringLiteral("Format de réponse inattendu"));
        co_return readList(JsonParse::field(*page, "data"));
    }
    if (!data.is_array()) throw ApiException(QStringLiteral("Format de réponse inattendu"));
    co_return readList(data);
}
