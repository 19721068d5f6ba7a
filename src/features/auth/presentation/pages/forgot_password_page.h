// A new password without being signed in, in two stages on one page: the account's e-mail, to
// which the server sends a 6-digit code; then the code and the new password twice. A successful
// reset closes the page with the result true, back to the sign-in page. The e-mail field starts
// with what was typed on the sign-in page and is locked once a code was sent.
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/auth/data/datasources/auth_remote_datasource.h"

#include <QWidget>

class BusyButtonRing;
class CustomButton;
class CustomTextField;
class PasswordCodeFields;
class PasswordCodeStage;
class PasswordPageFrame;

class ForgotPasswordPage : public QWidget {
    Q_OBJECT
public:
    explicit ForgotPasswordPage(QString initialEmail, QWidget* parent = nullptr);
    ~ForgotPasswordPage() override;

    bool isCodeSent() const { return m_codeSent; }
    bool isSendingCode() const { return m_sendingCode; }
    bool isSubmitting() const { return m_submitting; }

private:
    QCoro::Task<> sendCode();
    QCoro::Task<> submit();
    void refresh();

    AuthRemoteDataSource m_auth;
    PasswordPageFrame* m_frame;
    QLabel* m_instructions;
    CustomTextField* m_email;
    CustomButton* m_sendCode;
    BusyButtonRing* m_sendCodeRing;
    PasswordCodeStage* m_secondStage;
    PasswordCodeFields* m_codeFields;
    bool m_codeSent = false;
    bool m_sendingCode = false;
    bool m_submitting = false;
};
