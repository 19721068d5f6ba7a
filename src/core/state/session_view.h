// The session as the app's core sees it. The session holder belongs to the sign-in feature; the
// first screen, which lives in core, reads only this much of it.
#pragma once

#include <QString>

class StateHolder;

class SessionView {
public:
    enum class Kind {
        initial,
        loading,
        unauthenticated,
        authenticated,
        emailVerificationRequired,
        registrationPending,
        error,
    };

    virtual ~SessionView() = default;

    // The holder whose changed() announces every new state (an equal state is never announced).
    virtual StateHolder* sessionHolder() = 0;
    virtual Kind sessionKind() const = 0;
    // The signed-in user's id in the current state, empty when the state carries no user.
    virtual QString sessionUserId() const = 0;
    // The school's registration status text in the current state, empty when it carries none.
    virtual QString sessionRegistrationStatus() const = 0;
    // Starts the check of the saved session.
    virtual void checkSession() = 0;
};
