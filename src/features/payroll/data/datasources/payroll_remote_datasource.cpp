#include "features/payroll/data/datasources/payroll_remote_datasource.h"

#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/network/api_exception.h"
#include "core/utils/api_id.h"

namespace {

const QString kLoadFallback = QStringLiteral("Erreur chargement paie");

}  // namespace

QList<JsonObject> PayrollRemoteDataSource::unwrapList(const Json& body, const QString& fallback) {
    const Json& data = ApiEnvelope::dataOrThrow(body, fallback, ApiEnvelope::Need::List);
    QList<JsonObject> out;
    for (const Json& row : data.as_array())
        if (const JsonObject* map = row.if_object()) out << *map;
    return out;
}

JsonObject PayrollRemoteDataSource::unwrapMap(const Json& body, const QString& fallback) {
    return ApiEnvelope::dataOrThrow(body, fallback, ApiEnvelope::Need::Object).as_object();
}

QCoro::Task<QList<JsonObject>> PayrollRemoteDataSource::list(QString path, QString degreeSchoolId) const {
    const ApiClient client = m_client;
    ApiQuery query;
    query.add(QStringLiteral("degree_school_id"), ApiId::normalize(degreeSchoolId));
    const ApiResponse response = co_await client.get(path, query);
    co_return unwrapList(response.data, kLoadFallback);
}

QCoro::Task<JsonObject> PayrollRemoteDataSource::bootstrap(QString degreeSchoolId) const {
    const ApiClient client = m_client;
    const QString url = ApiEndpoints::payrollBootstrap(ApiId::normalize(degreeSchoolId));
    const ApiResponse response = co_await client.post(url);
    co_return unwrapMap(response.data, QStringLiteral("Erreur bootstrap paie"));
}

QCoro::Task<QList<JsonObject>> PayrollRemoteDataSource::getGrades(QString degreeSchoolId) const {
    const QString path = ApiEndpoints::payrollGrades();
    co_return co_await list(path, degreeSchoolId);
}

QCoro::Task<QList<JsonObject>> PayrollRemoteDataSource::getFunctions(QString degreeSchoolId) const {
    const QString path = ApiEndpoints::payrollFunctions();
    co_return co_await list(path, degreeSchoolId);
}

QCoro::Task<QList<JsonObject>> PayrollRemoteDataSource::getStaffCategories(QString degreeSchoolId) const {
    const QString path = ApiEndpoints::payrollStaffCategories();
    co_return co_await list(path, degreeSchoolId);
}

QCoro::Task<JsonObject> PayrollRemoteDataSource::syncProfile(JsonObject fields, QString degreeSchoolId,
                                                             QString userId) const {
    const ApiClient client = m_client;
    JsonObject body;
    body["user_id"] = JsonValue::fromQString(ApiId::normalize(userId));
    body["degree_school_id"] = JsonValue::fromQString(ApiId::normalize(degreeSchoolId));
    for (const auto& entry : fields) body[entry.key()] = entry.value();
    const Json payload = body;
    const ApiResponse response = co_await client.post(ApiEndpoints::payrollProfilesSync(), payload);
    co_return unwrapMap(response.data, QStringLiteral("Erreur profil paie"));
}
