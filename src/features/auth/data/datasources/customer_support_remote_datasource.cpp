/*
 * Reads and stores the support contacts at one endpoint, with GET to read and PUT to store. Both
 * calls pass the answer through the envelope check and parse the object it yields into the
 * settings model. The update that takes separate values only builds a body and hands it to the
 * overload that sends it, so both forms of update share one request and one error text.
 */
#include "features/auth/data/datasources/customer_support_remote_datasource.h"

#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/utils/json_parse.h"

#include <boost/json.hpp>

QCoro::Task<CustomerSupportSettingModel> CustomerSupportRemoteDataSource::getSettings() const {
    const ApiResponse response = co_await m_client.get(ApiEndpoints::customerSupport());
    // get_object() below does not check the kind of value, so the envelope has to be asked for an
    // object here.
    const Json& data = ApiEnvelope::dataOrThrow(
        response.data, QStringLiteral("Impossible de charger le service client"), ApiEnvelope::Need::Object);
    co_return CustomerSupportSettingModel::fromJson(data.get_object());
}

// An empty contact keeps its key in the body.
JsonObject CustomerSupportRemoteDataSource::settingsBody(const QString& whatsapp, const QString& phone,
                                                         const QString& email, bool aiAvailable,
                                                         const QString& aiMessage) {
    JsonObject body;
    body["whatsapp"] = JsonValue::fromQString(whatsapp);
    body["phone"] = JsonValue::fromQString(phone);
    body["email"] = JsonValue::fromQString(email);
    body["ai_available"] = aiAvailable;
    body["ai_message"] = JsonValue::fromQString(aiMessage);
    return body;
}

QCoro::Task<CustomerSupportSettingModel> CustomerSupportRemoteDataSource::updateSettings(QString whatsapp,
                                                                                         QString phone, QString email,
                                                                                         bool aiAvailable,
                                                                                         QString aiMessage) const {
    // A plain call, not a coroutine: the returned task owns the finished body and needs none of
    // these parameters.
    return updateSettings(settingsBody(whatsapp, phone, email, aiAvailable, aiMessage));
}

QCoro::Task<CustomerSupportSettingModel> CustomerSupportRemoteDataSource::updateSettings(JsonObject body) const {
    const Json payload(std::move(body));
    const ApiResponse response = co_await m_client.put(ApiEndpoints::customerSupport(), payload);
    const Json& data = ApiEnvelope::dataOrThrow(
        response.data, QStringLiteral("Impossible de mettre à jour le service client"), ApiEnvelope::Need::Object);
    co_return CustomerSupportSettingModel::fromJson(data.get_object());
}
