// Where a newly registered administrator types the 6-digit code sent to the account's e-mail
// address ("Valider mon e-mail"), or asks for a new one ("Renvoyer le code").
//
// A confirmed code makes the session be checked again. Inside the first screen that check moves
// the user on by itself; a page opened in place of the sign-up or sign-in route follows the new
// session state itself (pending registration, home, or sign-in), so no one is left on it. The
// app-bar "Se déconnecter" ends the session from here (a wrong address would otherwise strand the
// user, the session surviving restarts).
//
// Children: "verificationCodeField", "verifyEmailButton", "resendCodeButton",
// "verificationSignOutButton", "verificationExplanation".
#pragma once

#include "features/auth/data/datasources/auth_remote_datasource.h"
#include "features/auth/data/models/user_model.h"

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QWidget>

#include <optional>

class AuthBloc;
class BusyButtonRing;
class CustomButton;
class CustomTextField;

class RegistrationEmailVerificationPage : public QWidget {
    Q_OBJECT
public:
    explicit RegistrationEmailVerificationPage(UserModel user, QWidget* parent = nullptr);
    ~RegistrationEmailVerificationPage() override;

    // The address as shown: "aw•••@ecole.cd" for "awa@ecole.cd"; short or odd addresses whole;
    // "votre e-mail" without one.
    static QString emailLabel(const std::optional<QString>& email);

    bool isConfirming() const { return m_confirming; }
    bool isResending() const { return m_resending; }

private:
    QCoro::Task<> confirm();
    QCoro::Task<> resend();
    void signOut();
    void onAuthStateChanged();
    void refresh();

    UserModel m_user;
    AuthRemoteDataSource m_authSource;
    QPointer<AuthBloc> m_bloc;
    bool m_confirming = false;
    bool m_resending = false;
    // After a confirmation (or a sign-out) on a page of its own: the next session state moves on.
    bool m_followSession = false;

    CustomTextField* m_code = nullptr;
    CustomButton* m_confirm = nullptr;
    CustomButton* m_resend = nullptr;
    BusyButtonRing* m_confirmRing = nullptr;
    BusyButtonRing* m_resendRing = nullptr;
};
