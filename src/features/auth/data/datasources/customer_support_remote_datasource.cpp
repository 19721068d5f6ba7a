#include "features/auth/data/datasources/customer_support_remote_datasource.h"

#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/utils/json_parse.h"

QCoro::Task<CustomerSupportSettingModel> CustomerSupportRemoteDataSource::getSettings() const {
    const ApiResponse response = co_await m_client.get(ApiEndpoints::customerSupport());
    const Json& data = ApiEnvelope::dataOrThrow(
        response.data, QStringLiteral("Impossible de charger le service client"), ApiEnvelope::Need::Object);
    co_return CustomerSupportSettingModel::fromJson(data.get_object());
}
