// The second step of the two password pages: the code received by e-mail (digits only, at most
// 6), the new password and its confirmation, each password with its own eye button. Enter moves
// from the code to the password to the confirmation; Enter in the confirmation asks for the form
// to be sent.
#pragma once

#include <QWidget>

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
