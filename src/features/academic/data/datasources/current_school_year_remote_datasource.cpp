#include "features/academic/data/datasources/current_school_year_remote_datasource.h"

#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/network/api_exception.h"

QCoro::Task<SchoolYearModel> CurrentSchoolYearRemoteDataSource::getCurrentSchoolYear() const {
    const ApiResponse response = co_await m_client.get(ApiEndpoints::currentSchoolYear());
    const Json& data =
        ApiEnvelope::dataOrThrow(response.data, kError, ApiEnvelope::Need::Present, ApiEnvelope::Refusal::FallbackOnly);
    co_return SchoolYearModel::fromJson(data);
}
