// The session's states. Users compare as the same user (id, e-mail, phone, name, provider); a
// registration status only as the very same record; an error also by its time stamp, so two
// failures with the same text are two states.
#pragma once

#include "features/auth/data/models/school_registration_status_model.h"
#include "features/auth/data/models/user_model.h"

#include <QMap>
#include <QString>

#include <variant>

struct AuthInitial {
    bool operator==(const AuthInitial&) const = default;
};
struct AuthLoading {
    bool operator==(const AuthLoading&) const = default;
};
struct AuthUnauthenticated {
    // Why the user is signed out, when it was not their own doing (the server ended the session);
    // the sign-in page shows it. Empty for a plain sign-out or no session at all.
    QString notice;
    bool operator==(const AuthUnauthenticated&) const = default;
};
struct AuthAuthenticated {
    UserModel user;
    bool operator==(const AuthAuthenticated& o) const { return user == o.user; }
};
struct AuthEmailVerificationRequired {
    UserModel user;
    SchoolRegistrationStatus status;
    bool operator==(const AuthEmailVerificationRequired& o) const { return user == o.user && status == o.status; }
};
struct AuthSchoolRegistrationPending {
    UserModel user;
    SchoolRegistrationStatus status;
    bool operator==(const AuthSchoolRegistrationPending& o) const { return user == o.user && status == o.status; }
};
struct AuthError {
    QString message;
    QMap<QString, QString> fieldErrors;
    qint64 timestamp = 0;  // microseconds since the epoch at the failure
    bool operator==(const AuthError&) const = default;
};

using AuthState = std::variant<AuthInitial, AuthLoading, AuthUnauthenticated, AuthAuthenticated,
                               AuthEmailVerificationRequired, AuthSchoolRegistrationPending, AuthError>;
