// The administrator's fields of the sign-up wizard: "Nom complet", "Email", "Mot de passe" and
// "Confirmer le mot de passe". Each shows the server message of its API field ("name", "email",
// "password", "password_confirmation") in place of its own check and reports the field name
// when the user edits it.
//
// Children: "signUpNameField", "signUpEmailField", "signUpPasswordField",
// "signUpPasswordConfirmationField".
#pragma once

#include <QMap>
#include <QString>
#include <QWidget>

class CustomTextField;

class SignUpFormFields : public QWidget {
    Q_OBJECT
public:
    explicit SignUpFormFields(QWidget* parent = nullptr);

    QString name() const;
    QString email() const;
    QString password() const;

    void setFieldErrors(const QMap<QString, QString>& errors);
    void setBusy(bool busy);
    bool validate();

    CustomTextField* nameField() const { return m_name; }
    CustomTextField* emailField() const { return m_email; }
    CustomTextField* passwordField() const { return m_password; }
    CustomTextField* confirmationField() const { return m_confirmation; }

signals:
    void fieldEdited(const QString& apiField);

private:
    CustomTextField* m_name;
    CustomTextField* m_email;
    CustomTextField* m_password;
    CustomTextField* m_confirmation;
};
