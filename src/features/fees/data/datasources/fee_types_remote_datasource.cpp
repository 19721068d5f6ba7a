/*
 * Lists, creates, renames and deletes fee types through the API. The writes go through tracedCall,
 * which traces them and converts errors, while the paged list awaits the client itself, without
 * trace or conversion. Create and update share readFeeType, so both need a record in the answer.
 */
#include "features/fees/data/datasources/fee_types_remote_datasource.h"

#include "features/fees/data/datasources/fee_api_support.h"

#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/utils/api_id.h"
#include "core/utils/pagination_helper.h"
#include "core/utils/uuid_helper.h"

#include <boost/json.hpp>

using FeeApiSupport::text;
using FeeApiSupport::tracedCall;

namespace {

FeeTypeModel readFeeType(const Json& answer, const QString& fallback) {
    return FeeTypeModel::fromJson(ApiEnvelope::dataOrThrow(answer, fallback, ApiEnvelope::Need::Present));
}

}  // namespace

QCoro::Task<PaginatedResult<FeeTypeModel>> FeeTypesRemoteDataSource::getFeeTypesPaginated(
    std::optional<QString> degreeSchoolId, int page, int perPage, std::optional<QString> schoolYearId,
    std::optional<QString> search) const {
    // This method is itself a coroutine: its by-value parameters live in its frame, but `this`
    // does not. Copying the client first means no member is touched after the wait, when the data
    // source may be gone.
    const ApiClient client = m_client;
    ApiQuery extra;
    // A filter that was not given is left out of the query instead of being sent empty.
    if (degreeSchoolId) extra.add(QStringLiteral("degree_school_id"), ApiId::normalize(*degreeSchoolId));
    if (schoolYearId) extra.add(QStringLiteral("school_year_id"), ApiId::normalize(*schoolYearId));
    const ApiQuery query =
        PaginationHelper::paginatedQuery(page, perPage, search, QStringLiteral("degreeSchool,schoolYear"), extra);
    const QString url = ApiEndpoints::feeTypes();
    const ApiResponse response = co_await client.get(url, query);
    // Refers to `response`, which stays in the frame until the rows are parsed.
    const Json& data = ApiEnvelope::dataOrThrow(response.data, kListError);
    co_return PaginationHelper::parseList<FeeTypeModel>(
        data, [](const JsonObject& row) { return FeeTypeModel::fromJson(row); });
}

QCoro::Task<FeeTypeModel> FeeTypesRemoteDataSource::createFeeType(QString degreeSchoolId, QString schoolYearId,
                                                                  QString title, std::optional<QString> uuid) const {
    // The ids go in as received; normalizePayload runs over the whole body just before it is sent.
    JsonObject body;
    body["uuid"] = text(UuidHelper::forApiCreate(uuid));
    body["title"] = text(title);
    body["degree_school_id"] = text(degreeSchoolId);
    body["school_year_id"] = text(schoolYearId);
    const ApiQuery query{{QStringLiteral("with"), QStringLiteral("degreeSchool,schoolYear")}};
    return tracedCall(m_client, QStringLiteral("Create FeeType"),
                      {ApiVerb::Post, ApiEndpoints::feeTypes(), Json(ApiId::normalizePayload(body)), query},
                      [](const Json& answer) { return readFeeType(answer, kCreateError); });
}

JsonObject FeeTypesRemoteDataSource::feeTypeBody(const QString& title) {
    JsonObject body;
    body["title"] = text(title);
    return body;
}

QCoro::Task<FeeTypeModel> FeeTypesRemoteDataSource::updateFeeType(QString id, QString title) const {
    // Both update forms meet in the overload below, so a title alone and a form's partial body are
    // sent and read alike.
    return updateFeeType(std::move(id), feeTypeBody(title));
}

QCoro::Task<FeeTypeModel> FeeTypesRemoteDataSource::updateFeeType(QString id, JsonObject body) const {
    const ApiQuery query{{QStringLiteral("with"), QStringLiteral("degree,schoolYear")}};
    return tracedCall(
        m_client, QStringLiteral("Update FeeType"),
        {ApiVerb::Put, ApiEndpoints::updateFeeType(ApiId::normalize(id)), Json(ApiId::normalizePayload(body)), query},
        [](const Json& answer) { return readFeeType(answer, kUpdateError); });
}

// Uses the update address with the Delete verb. The reader returns nothing: dataOrThrow is called
// only for the exception it raises on a refusal.
QCoro::Task<> FeeTypesRemoteDataSource::deleteFeeType(QString id) const {
    return tracedCall(m_client, QStringLiteral("Delete FeeType"),
                      {ApiVerb::Delete, ApiEndpoints::updateFeeType(ApiId::normalize(id))},
                      [](const Json& answer) { ApiEnvelope::dataOrThrow(answer, kDeleteError); });
}
