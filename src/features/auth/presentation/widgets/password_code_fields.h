// The second step of the two password pages: the code received by e-mail (digits only, at most
// 6), the new password and its confirmation, each password with its own eye button. Enter moves
// from the code to the password to the confirmation; Enter in the confirmation asks for the form
// to be sent.
#pragma once

#include <QWidget>

#include <functional>

class BusyButtonRing;
class CustomButton;
class CustomTextField;

class PasswordCodeFields : public QWidget {
    Q_OBJECT
public:
    explicit PasswordCodeFields(QWidget* parent = nullptr);

    CustomTextField* codeField() const { return m_code; }
    CustomTextField* newPasswordField() const { return m_newPassword; }
    CustomTextField* confirmationField() const { return m_confirmation; }

    // The code trimmed; the passwords exactly as typed.
    QString code() const;
    QString newPassword() const;
    QString confirmation() const;

    // Checks the three fields and shows their messages; true when all are valid.
    bool validate();

signals:
    void submitRequested();

private:
    CustomTextField* m_code;
    CustomTextField* m_newPassword;
    CustomTextField* m_confirmation;
};

// The whole second step: the fields, the page's own action button (with its busy ring) and
// "Renvoyer le code" under it. Enter in the confirmation runs the action unless it already runs.
class PasswordCodeStage : public QWidget {
    Q_OBJECT
public:
    PasswordCodeStage(const QString& actionText, const QString& actionName, std::function<void()> onSubmit,
                      std::function<void()> onResend, QWidget* parent = nullptr);

    PasswordCodeFields* fields() const { return m_fields; }
    void setSubmitting(bool submitting);
    void setSending(bool sending);

private:
    PasswordCodeFields* m_fields;
    CustomButton* m_action;
    BusyButtonRing* m_actionRing;
    CustomButton* m_resend;
    bool m_submitting = false;
};
