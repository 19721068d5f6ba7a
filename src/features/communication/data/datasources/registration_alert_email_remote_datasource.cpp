/*
 * Lists, adds, switches on or off and removes the addresses for registration alerts. Every answer
 * goes through dataOrFail, which turns a refusal into a std::runtime_error; calls that return a
 * record add recordOf, which insists on an object. Listing is lenient about what it finds, while
 * reading a single record is strict.
 */
#include "features/communication/data/datasources/registration_alert_email_remote_datasource.h"

#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/utils/json_parse.h"

#include <boost/json.hpp>

#include <stdexcept>

namespace {

// The refusal as a plain error with the server's words, as the settings page shows it.
const Json& dataOrFail(const Json& answer, const QString& fallback, bool needsData) {
    const Json& data = ApiEnvelope::data(answer);
    // `needsData` makes an accepted answer with null data a failure too. Listing and removal pass
    // false, since they can do without data; creation and update need the record back.
    if (!ApiEnvelope::isSuccess(answer) || (needsData && data.is_null()))
        throw std::runtime_error(ApiEnvelope::message(answer, fallback).toStdString());
    return data;
}

RegistrationAlertEmailModel recordOf(const Json& answer, const QString& fallback) {
    const Json& data = dataOrFail(answer, fallback, true);
    // The answer was accepted but holds no record, so the call's own text is thrown and not the
    // server's message, which may announce a success.
    if (!data.is_object()) throw std::runtime_error(fallback.toStdString());
    return RegistrationAlertEmailModel::fromJson(data.get_object());
}

}  // namespace

QCoro::Task<QList<RegistrationAlertEmailModel>> RegistrationAlertEmailRemoteDataSource::list() const {
    const ApiResponse response = co_await m_client.get(ApiEndpoints::registrationAlertEmails());
    const Json& data = dataOrFail(response.data, QStringLiteral("Erreur de chargement"), false);
    QList<RegistrationAlertEmailModel> out;
    // Data of {"items": [{..}, 5]} gives one record; null data or a missing "items" gives an empty
    // list without an error.
    if (const JsonObject* object = data.if_object())
        if (const JsonArray* items = JsonParse::field(*object, "items").if_array())
            for (const Json& item : *items)
                if (const JsonObject* record = item.if_object()) out << RegistrationAlertEmailModel::fromJson(*record);
    co_return out;
}

QCoro::Task<RegistrationAlertEmailModel> RegistrationAlertEmailRemoteDataSource::create(
    QString email, std::optional<QString> name) const {
    JsonObject body;
    body["email"] = JsonValue::fromQString(email);
    if (name && !name->isEmpty()) body["name"] = JsonValue::fromQString(*name);
    body["is_active"] = true;
    // The payload is a named local so that it lives in the coroutine until the request has
    // finished.
    const Json payload(std::move(body));
    const ApiResponse response = co_await m_client.post(ApiEndpoints::registrationAlertEmails(), payload);
    co_return recordOf(response.data, QStringLiteral("Erreur de création"));
}

QCoro::Task<RegistrationAlertEmailModel> RegistrationAlertEmailRemoteDataSource::setActive(bool active,
                                                                                           QString id) const {
    JsonObject body;
    // Only the flag is sent; the address and name are not part of the request.
    body["is_active"] = active;
    const Json payload(std::move(body));
    const ApiResponse response = co_await m_client.put(ApiEndpoints::registrationAlertEmail(id), payload);
    co_return recordOf(response.data, QStringLiteral("Erreur de mise à jour"));
}

QCoro::Task<> RegistrationAlertEmailRemoteDataSource::remove(QString id) const {
    const ApiResponse response = co_await m_client.del(ApiEndpoints::registrationAlertEmail(id));
    // Checks for a refusal only; the returned data is ignored.
    dataOrFail(response.data, QStringLiteral("Erreur de suppression"), false);
}
