// The signed-in user's password change, confirmed by a code sent by e-mail: first the user asks
// for the code, then types it with the new password twice. The page shows the address the code
// went to, masked. A successful change closes the page with the result true; the session stays.
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/auth/data/datasources/auth_remote_datasource.h"

#include <QWidget>

#include <optional>

class BusyButtonRing;
class CustomButton;
class PasswordCodeFields;
class PasswordCodeStage;
class PasswordPageFrame;

class ChangePasswordPage : public QWidget {
    Q_OBJECT
public:
    explicit ChangePasswordPage(std::optional<QString> email, QWidget* parent = nullptr);
    ~ChangePasswordPage() override;

    // "am•••@ecole.cd" for "amani@ecole.cd", "••@ecole.cd" for "am@ecole.cd"; an absent or empty
    // address, or one without "@", is given back unchanged.
    static std::optional<QString> maskEmail(const std::optional<QString>& email);

    std::optional<QString> maskedEmail() const { return m_maskedEmail; }
    bool isCodeSent() const { return m_codeSent; }

private:
    QCoro::Task<> sendCode();
    QCoro::Task<> submit();
    void refresh();
    // The masked address, or nothing when there is none to show.
    std::optional<QString> shownAddress() const;

    AuthRemoteDataSource m_auth;
    std::optional<QString> m_maskedEmail;
    PasswordPageFrame* m_frame;
    QLabel* m_explanation;
    CustomButton* m_sendCode;
    BusyButtonRing* m_sendCodeRing;
    PasswordCodeStage* m_secondStage;
    PasswordCodeFields* m_codeFields;
    bool m_codeSent = false;
    bool m_sending = false;
    bool m_submitting = false;
};
