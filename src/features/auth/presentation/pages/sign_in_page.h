// The e-mail and password sign-in. The page never talks to the server: it sends
// SignInWithEmailEvent to the app-wide AuthBloc and follows the states it publishes. It is busy
// exactly while the session holder is loading. When the session opens (home, e-mail verification
// or pending school registration) it hands the user to UserCubit and replaces its own route by
// the next page, given the DegreeCubit it sees itself.
//
// From it the user opens the matricule sign-in, the sign-up (not while the app works against a
// school's own server) and the forgotten-password page. A refused sign-in shows the server's
// message in a red snack bar, and, when the server names the faulty field (422), under that
// field until the user edits it.
#pragma once

#include "core/utils/qt_fwd.h"

#include <QPointer>
#include <QWidget>

class AuthBloc;
class AuthPageFrame;
class CustomButton;
class SignInFooter;
class SignInFormFields;
class SignInHeader;
struct AuthError;
class UserModel;

class SignInPage : public QWidget {
    Q_OBJECT
public:
    explicit SignInPage(QWidget* parent = nullptr);
    ~SignInPage() override;

    bool isBusy() const;
    SignInFormFields* formFields() const { return m_fields; }

private:
    void onAuthStateChanged();
    void refresh();
    void applyError(const AuthError& error);
    void leaveFor(QWidget* next, const UserModel& user);
    bool isSchoolLocalMode() const;

    void signInWithPassword();
    void navigateToMatricule();
    void navigateToSignUp();
    void navigateToForgotPassword();
    void showError(const QString& message);

    QPointer<AuthBloc> m_bloc;
    AuthPageFrame* m_frame;
    SignInHeader* m_header;
    void showNotice();

    QLabel* m_notice = nullptr;
    SignInFormFields* m_fields;
    QStackedLayout* m_submitSlot;
    CustomButton* m_submit;
    QWidget* m_loading;
    CustomButton* m_matricule;
    SignInFooter* m_footer;
    // A sign-in sent from this page is running: its field errors belong to these fields.
    bool m_awaitingOwnSignIn = false;
};
