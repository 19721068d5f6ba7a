// REST calls of the session: sign-in by e-mail or matricule, administrator sign-up, sign-out, the
// current user and their assignments, the school's registration status, the e-mail code, cities.
//
// Failures of the HTTP exchange reach the caller as the client's ApiException unchanged; the
// ApiExceptions thrown here carry the French text of each call. A sign-in stores the session
// (token in the credential store, user JSON in the preferences) only once the whole answer has
// been read; passwords are never logged nor kept beyond the request.
#pragma once

#include "core/network/api_client.h"
#include "features/auth/data/models/auth_response_model.h"
#include "features/auth/data/models/city_model.h"
#include "features/auth/data/models/school_registration_status_model.h"
#include "features/auth/data/models/user_model.h"
#include "features/auth/domain/entities/sign_up_data.h"

#include <QList>

#include <optional>

class AuthRemoteDataSource {
public:
    explicit AuthRemoteDataSource(ApiClient client = ApiClient()) : m_client(client) {}

    QCoro::Task<AuthDataModel> login(QString email, QString password);
    QCoro::Task<AuthDataModel> loginWithMatricule(QString matricule);
    // POST "/register" ("register" is a keyword).
    QCoro::Task<AuthDataModel> register_(SignUpData data);
    // Ends the stored session in every case; a 401 answer counts as done.
    QCoro::Task<> logout();
    QCoro::Task<UserModel> getCurrentUser(std::optional<QString> withRelations = std::nullopt);
    QCoro::Task<QList<JsonObject>> getMyDegreeAssignments();
    QCoro::Task<SchoolRegistrationStatusModel> getRegistrationStatus();
    QCoro::Task<> sendRegistrationEmailCode();
    // The user when the server sent one back, nothing when it only accepted the code.
    QCoro::Task<std::optional<UserModel>> confirmRegistrationEmail(QString code);
    QCoro::Task<QList<CityModel>> getCities();

    // Password reset and change. Every value is sent as given (callers trim what they mean to);
    // a method succeeds only when the answer's "success" is exactly true, else it fails with the
    // server's "message" or its own French text.
    // The text to show once the code is on its way.
    QCoro::Task<QString> forgotPassword(QString email);
    QCoro::Task<> resetPassword(QString email, QString code, QString password, QString passwordConfirmation);
    // The answer's "data" object (it may name the address the code went to), else an empty one.
    QCoro::Task<JsonObject> sendChangePasswordCode();
    QCoro::Task<> changePasswordWithOtp(QString newPassword, QString newPasswordConfirmation, QString code);

    // The client's label sent with every sign-in.
    static inline const QString kDeviceName = QStringLiteral("Veltra SCHOOL Desktop");

private:
    enum class SessionCall { login, matricule, registration };
    QCoro::Task<> storeSession(AuthDataModel auth, SessionCall call);

    ApiClient m_client;
};
