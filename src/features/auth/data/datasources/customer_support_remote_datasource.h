// The platform's customer-support contacts ("/customer-support").
#pragma once

#include "core/network/api_client.h"
#include "core/utils/json.h"
#include "features/auth/data/models/customer_support_setting_model.h"

#include <qcoro/qcorotask.h>

class CustomerSupportRemoteDataSource {
public:
    explicit CustomerSupportRemoteDataSource(ApiClient client = {}) : m_client(std::move(client)) {}

    // The client's failures reach the caller unchanged; an answer without "success" true or
    // without a "data" object fails with its message, else "Impossible de charger le service client".
    QCoro::Task<CustomerSupportSettingModel> getSettings() const;
    // PUT "whatsapp", "phone", "email" (possibly empty), "ai_available", "ai_message"; the stored
    // settings back. A refusal fails with its message, else "Impossible de mettre à jour le service client".
    QCoro::Task<CustomerSupportSettingModel> updateSettings(QString whatsapp, QString phone, QString email,
                                                            bool aiAvailable, QString aiMessage) const;
    // The same with the body to send (a form sends only the fields the person changed).
    QCoro::Task<CustomerSupportSettingModel> updateSettings(JsonObject body) const;
    static JsonObject settingsBody(const QString& whatsapp, const QString& phone, const QString& email, bool aiAvailable,
                                   const QString& aiMessage);

private:
    ApiClient m_client;
};
