#include "features/academic/data/datasources/regimes_remote_datasource.h"

#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/utils/json_parse.h"

QCoro::Task<QList<RegimeModel>> RegimesRemoteDataSource::getActiveRegimes() const {
    const ApiResponse response = co_await m_client.get(ApiEndpoints::activeRegimes());
    const JsonArray* rows =
        &ApiEnvelope::dataOrThrow(response.data, QStringLiteral("Erreur lors de la récupération des régimes actifs"),
                                  ApiEnvelope::Need::List)
             .get_array();
    QList<RegimeModel> regimes;
    regimes.reserve(qsizetype(rows->size()));
    // An item that is not an object fails the whole read (RegimeModel::fromJson throws).
    for (const Json& row : *rows) regimes.append(RegimeModel::fromJson(row));
    co_return regimes;
}
