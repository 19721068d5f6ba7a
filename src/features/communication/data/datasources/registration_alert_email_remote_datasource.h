// The addresses that receive the registration alert e-mails ("/registration-alert-emails"). A
// refused answer throws std::runtime_error with the server's message (else the call's French
// text); the client's own failures arrive unchanged as ApiException.
#pragma once

#include "features/communication/data/models/registration_alert_email_model.h"

#include "core/network/api_client.h"

#include <qcoro/qcorotask.h>

#include <QList>

#include <optional>

class RegistrationAlertEmailRemoteDataSource {
public:
    explicit RegistrationAlertEmailRemoteDataSource(ApiClient client = {}) : m_client(std::move(client)) {}

    // The objects of "data"."items" in order; other items skipped; no list gives an empty list.
    QCoro::Task<QList<RegistrationAlertEmailModel>> list() const;
    // "name" only when given and not empty; "is_active" always true.
    QCoro::Task<RegistrationAlertEmailModel> create(QString email, std::optional<QString> name) const;
    QCoro::Task<RegistrationAlertEmailModel> setActive(bool active, QString id) const;
    QCoro::Task<> remove(QString id) const;

private:
    ApiClient m_client;
};
