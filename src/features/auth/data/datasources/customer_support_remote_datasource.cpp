#include "features/auth/data/datasources/customer_support_remote_datasource.h"

#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/utils/json_parse.h"

QCoro::Task<CustomerSupportSettingModel> CustomerSupportRemoteDataSource::getSettings() const {
    const ApiResponse response = co_await m_client.get(ApiEndpoints::customerSupport());
    const JsonObject* data = JsonParse::asObjectMapOrNull(ApiEnvelope::data(response.data));
    if (!ApiEnvelope::isSuccess(response.data) || !data)
        throw ApiEnvelope::refusal(response.data, QStringLiteral("Impossible de charger le service client"));
    co_return CustomerSupportSettingModel::fromJson(*data);
}
