#include "features/academic/data/datasources/regimes_remote_datasource.h"

#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/utils/json_parse.h"
#include "core/utils/uuid_helper.h"

#include "features/academic/data/datasources/academic_replies.h"

#include <boost/json.hpp>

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

QCoro::Task<QList<RegimeModel>> RegimesRemoteDataSource::getRegimes() const {
    const ApiClient client = m_client;
    ApiQuery query;
    query.add(QStringLiteral("with_counts"), QStringLiteral("true"));
    const QString url = ApiEndpoints::regimes();
    const ApiResponse response = co_await client.get(url, std::move(query));
    co_return AcademicReplies::listOf<RegimeModel>(ApiEnvelope::dataOrThrow(
        response.data, QStringLiteral("Erreur lors de la récupération des régimes"), ApiEnvelope::Need::List));
}

QCoro::Task<RegimeModel> RegimesRemoteDataSource::createRegime(QString title, QString description, QString status,
                                                               std::optional<QString> clientUuid) const {
    JsonObject body;
    body["uuid"] = JsonValue::fromQString(UuidHelper::forApiCreate(clientUuid));
    body["title"] = JsonValue::fromQString(title);
    if (!description.isEmpty()) body["description"] = JsonValue::fromQString(description);
    body["status"] = JsonValue::fromQString(status);
    return AcademicReplies::postRecord<RegimeModel>(m_client, ApiEndpoints::regimes(), std::move(body),
                                                    QStringLiteral("Erreur lors de la création du régime"),
                                                    ApiEnvelope::Need::Present);
}

JsonObject RegimesRemoteDataSource::updateBody(const QString& title, const QString& description, const QString& status) {
    JsonObject body;
    body["title"] = JsonValue::fromQString(title);
    body["description"] = JsonValue::fromQString(description);
    body["status"] = JsonValue::fromQString(status);
    return body;
}

QCoro::Task<RegimeModel> RegimesRemoteDataSource::updateRegime(QString id, QString title, QString description,
                                                               QString status) const {
    return updateRegime(std::move(id), updateBody(title, description, status));
}

QCoro::Task<RegimeModel> RegimesRemoteDataSource::updateRegime(QString id, JsonObject body) const {
    return AcademicReplies::putRecord<RegimeModel>(m_client, ApiEndpoints::updateRegime(id), std::move(body),
                                                   QStringLiteral("Erreur lors de la mise à jour du régime"),
                                                   ApiEnvelope::Need::Present);
}

QCoro::Task<> RegimesRemoteDataSource::deleteRegime(QString id) const {
    return AcademicReplies::deleteAt(m_client, ApiEndpoints::updateRegime(id),
                                     QStringLiteral("Erreur lors de la suppression du régime"));
}

QCoro::Task<> RegimesRemoteDataSource::createRegimeChief(QString regimeId, QString name, QString email,
                                                         QString password, QString passwordConfirmation,
                                                         std::optional<QString> phone,
                                                         std::optional<QString> clientUuid) const {
    const ApiClient client = m_client;
    JsonObject body;
    body["uuid"] = JsonValue::fromQString(UuidHelper::forApiCreate(clientUuid));
    body["name"] = JsonValue::fromQString(name);
    body["email"] = JsonValue::fromQString(email);
    body["password"] = JsonValue::fromQString(password);
    body["password_confirmation"] = JsonValue::fromQString(passwordConfirmation);
    if (phone && !phone->isEmpty()) body["phone"] = JsonValue::fromQString(*phone);
    const std::optional<Json> payload = Json(std::move(body));
    const QString url = ApiEndpoints::createRegimeChief(regimeId);
    const ApiResponse response = co_await client.post(url, payload);
    ApiEnvelope::dataOrThrow(response.data, QStringLiteral("Erreur lors de la création du chef de régime"));
}
