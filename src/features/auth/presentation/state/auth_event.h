// What screens ask of the session holder.
#pragma once

#include "features/auth/data/models/user_model.h"
#include "features/auth/domain/entities/sign_up_data.h"

#include <QString>

#include <variant>

// Sent by checkSession. The stored token decides whether the server is asked at all.
struct CheckAuthStatusEvent {
    bool operator==(const CheckAuthStatusEvent&) const = default;
};
struct SignInWithEmailEvent {
    QString email;     // trimmed by the sender
    QString password;  // as typed; never logged
    bool operator==(const SignInWithEmailEvent&) const = default;
};
// Signs in with the matricule alone; no password travels with it.
struct SignInWithMatriculeEvent {
    QString matricule;
    bool operator==(const SignInWithMatriculeEvent&) const = default;
};
struct SignUpWithEmailEvent {
    SignUpData data;
    bool operator==(const SignUpWithEmailEvent&) const = default;
};
// Takes effect at once for reads in flight, since the handler raises the sign-out count before it
// waits.
struct SignOutEvent {
    bool operator==(const SignOutEvent&) const = default;
};
// Reads both the profile and the registration status again; repeating it with an unchanged pending
// registration publishes no new pending state.
struct RefreshRegistrationStatusEvent {
    bool operator==(const RefreshRegistrationStatusEvent&) const = default;
};
// Carries a profile the sender already has.
struct UserRefreshedEvent {
    UserModel user;
    bool operator==(const UserRefreshedEvent& o) const { return user == o.user; }
};

using AuthEvent = std::variant<CheckAuthStatusEvent, SignInWithEmailEvent, SignInWithMatriculeEvent,
                               SignUpWithEmailEvent, SignOutEvent, RefreshRegistrationStatusEvent, UserRefreshedEvent>;
