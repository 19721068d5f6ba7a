// The session's access to the server and to the stored session. No operation throws: sign-in,
// sign-up and sign-out give a failure or a value, the lookups give a value or nothing.
#pragma once

#include "features/auth/data/models/school_registration_status_model.h"
#include "features/auth/data/models/user_model.h"
#include "features/auth/domain/entities/sign_up_data.h"

#include <qcoro/qcorotask.h>

#include <QMap>
#include <QString>

#include <optional>
#include <variant>

// A refused sign-in or sign-up: the text to show and the server's first message per field (422).
struct AuthFailure {
    QString message;
    QMap<QString, QString> fieldErrors;
    bool operator==(const AuthFailure&) const = default;
};

// The failure or the signed-in user.
using SignInResult = std::variant<AuthFailure, UserModel>;
using SignUpResult = std::variant<AuthFailure, UserModel>;
// The failure text, or nothing when the sign-out went through.
using SignOutResult = std::optional<QString>;

class AuthRepository {
public:
    virtual ~AuthRepository() = default;

    virtual QCoro::Task<SignInResult> signInWithEmail(QString email, QString password) = 0;
    virtual QCoro::Task<SignInResult> signInWithMatricule(QString matricule) = 0;
    virtual QCoro::Task<SignUpResult> signUpWithEmail(SignUpData data) = 0;
    // The user as the server knows them now, the cached user when it cannot be reached; nothing
    // without a session.
    virtual QCoro::Task<std::optional<UserModel>> getCurrentUser() = 0;
    virtual QCoro::Task<SchoolRegistrationStatus> getRegistrationStatus() = 0;
    virtual QCoro::Task<SignOutResult> signOut() = 0;
};
