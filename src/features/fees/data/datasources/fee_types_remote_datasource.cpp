#include "features/fees/data/datasources/fee_types_remote_datasource.h"

#include "features/fees/data/datasources/fee_api_support.h"

#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/utils/api_id.h"
#include "core/utils/pagination_helper.h"
#include "core/utils/uuid_helper.h"

#include <boost/json.hpp>

using FeeApiSupport::text;
using FeeApiSupport::trace;

QCoro::Task<PaginatedResult<FeeTypeModel>> FeeTypesRemoteDataSource::getFeeTypesPaginated(
    std::optional<QString> degreeSchoolId, int page, int perPage, std::optional<QString> schoolYearId,
    std::optional<QString> search) const {
    const ApiClient client = m_client;
    ApiQuery extra;
    if (degreeSchoolId) extra.add(QStringLiteral("degree_school_id"), ApiId::normalize(*degreeSchoolId));
    if (schoolYearId) extra.add(QStringLiteral("school_year_id"), ApiId::normalize(*schoolYearId));
    const ApiQuery query =
        PaginationHelper::paginatedQuery(page, perPage, search, QStringLiteral("degreeSchool,schoolYear"), extra);
    const QString url = ApiEndpoints::feeTypes();
    const ApiResponse response = co_await client.get(url, query);
    const Json& data = ApiEnvelope::dataOrThrow(response.data, kListError);
    co_return PaginationHelper::parseList<FeeTypeModel>(data,
                                                        [](const JsonObject& row) { return FeeTypeModel::fromJson(row); });
}

QCoro::Task<FeeTypeModel> FeeTypesRemoteDataSource::createFeeType(QString degreeSchoolId, QString schoolYearId,
                                                                  QString title, std::optional<QString> uuid) const {
    const ApiClient client = m_client;
    JsonObject body;
    body["uuid"] = text(UuidHelper::forApiCreate(uuid));
    body["title"] = text(title);
    body["degree_school_id"] = text(degreeSchoolId);
    body["school_year_id"] = text(schoolYearId);
    const Json payload(ApiId::normalizePayload(body));
    const QString url = ApiEndpoints::feeTypes();
    const ApiQuery query{{QStringLiteral("with"), QStringLiteral("degreeSchool,schoolYear")}};
    try {
        trace("Create FeeType API Request:", url);
        trace("Data:", payload);
        const ApiResponse response = co_await client.post(url, payload, query);
        trace("Create FeeType API Response:", response.data);
        co_return FeeTypeModel::fromJson(ApiEnvelope::dataOrThrow(response.data, kCreateError, ApiEnvelope::Need::Present));
    } catch (...) {
        FeeApiSupport::rethrowAsApiException();
    }
}

QCoro::Task<FeeTypeModel> FeeTypesRemoteDataSource::updateFeeType(QString id, QString title) const {
    const ApiClient client = m_client;
    JsonObject body;
    body["title"] = text(title);
    const Json payload(ApiId::normalizePayload(body));
    const QString url = ApiEndpoints::updateFeeType(ApiId::normalize(id));
    const ApiQuery query{{QStringLiteral("with"), QStringLiteral("degree,schoolYear")}};
    try {
        trace("Update FeeType API Request:", url);
        trace("Data:", payload);
        const ApiResponse response = co_await client.put(url, payload, query);
        trace("Update FeeType API Response:", response.data);
        co_return FeeTypeModel::fromJson(ApiEnvelope::dataOrThrow(response.data, kUpdateError, ApiEnvelope::Need::Present));
    } catch (...) {
        FeeApiSupport::rethrowAsApiException();
    }
}

QCoro::Task<> FeeTypesRemoteDataSource::deleteFeeType(QString id) const {
    const ApiClient client = m_client;
    const QString url = ApiEndpoints::updateFeeType(ApiId::normalize(id));
    try {
        trace("Delete FeeType API Request:", url);
        const ApiResponse response = co_await client.del(url);
        trace("Delete FeeType API Response:", response.data);
        ApiEnvelope::dataOrThrow(response.data, kDeleteError);
    } catch (...) {
        FeeApiSupport::rethrowAsApiException();
    }
}
