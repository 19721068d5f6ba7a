// The app-wide session holder: restores the saved session at start (cached user first, then the
// server's answer), signs in by e-mail or matricule, signs up an administrator with a school,
// decides after every sign-in whether the user may enter or must verify the e-mail or wait for
// the school's approval, and signs out. Each event starts its own handler at once; handlers may
// interleave and publish their states in order.
#pragma once

#include "core/state/cubit.h"
#include "core/state/session_view.h"
#include "features/auth/domain/repositories/auth_repository.h"
#include "features/auth/domain/usecases/sign_in_with_email_use_case.h"
#include "features/auth/domain/usecases/sign_in_with_matricule_use_case.h"
#include "features/auth/domain/usecases/sign_up_with_email_use_case.h"
#include "features/auth/presentation/state/auth_event.h"
#include "features/auth/presentation/state/auth_state.h"

#include <memory>

class AuthBloc : public Bloc<AuthEvent, AuthState>, public SessionView {
    Q_OBJECT
public:
    AuthBloc(std::shared_ptr<AuthRepository> repository, std::shared_ptr<SignInWithEmailUseCase> signInWithEmail,
             std::shared_ptr<SignUpWithEmailUseCase> signUpWithEmail,
             std::shared_ptr<SignInWithMatriculeUseCase> signInWithMatricule, QObject* parent = nullptr);

    // SessionView
    StateHolder* sessionHolder() override { return this; }
    Kind sessionKind() const override;
    QString sessionUserId() const override;
    QString sessionRegistrationStatus() const override;
    void checkSession() override { add(CheckAuthStatusEvent{}); }

    // The user carried by the current state, if any.
    const UserModel* currentUser() const;

protected:
    void onEvent(AuthEvent event) override;

private:
    QCoro::Task<> onCheckAuthStatus();
    QCoro::Task<> onSignInWithEmail(SignInWithEmailEvent event);
    QCoro::Task<> onSignInWithMatricule(SignInWithMatriculeEvent event);
    QCoro::Task<> onSignUpWithEmail(SignUpWithEmailEvent event);
    QCoro::Task<> onSignOut();
    QCoro::Task<> onRefreshRegistrationStatus();
    QCoro::Task<> onUserRefreshed(UserRefreshedEvent event);

    // The decision after any sign-in: enter, verify the e-mail, or wait for the school's approval.
    QCoro::Task<> emitAuthenticated(UserModel user);
    // The same decision on a registration status already asked: the status needs only the token,
    // so it travels beside the profile instead of after it. `signOuts` is the count when it started.
    QCoro::Task<> decide(UserModel user, QCoro::Task<SchoolRegistrationStatus> status, quint64 signOuts);
    // The end of a sign-in or sign-up: its failure, or the user as /me gives it (else as signed in)
    // and the session opened for it.
    QCoro::Task<> openSession(SignInResult result, QString meLogPrefix);
    // After a sign-in: the server's current profile when it answers, else the login's user;
    // nothing when the server refused the new token (the session is then gone).
    QCoro::Task<std::optional<UserModel>> currentUserOr(UserModel fallback, QString logPrefix);
    void emitError(QString message, QMap<QString, QString> fieldErrors = {});

    std::shared_ptr<AuthRepository> m_repository;
    std::shared_ptr<SignInWithEmailUseCase> m_signInWithEmail;
    std::shared_ptr<SignUpWithEmailUseCase> m_signUpWithEmail;
    std::shared_ptr<SignInWithMatriculeUseCase> m_signInWithMatricule;
    qint64 m_lastErrorTimestamp = 0;
    // Counts sign-outs: a user read that was in flight when one began must not sign them back in.
    quint64 m_signOuts = 0;
};
