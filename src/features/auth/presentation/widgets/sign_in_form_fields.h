// The two fields of the e-mail sign-in and the forgotten-password link: "Email" (checked by
// Validators::email) and the masked "Mot de passe" (Validators::password), then, aligned right,
// "Mot de passe oublié?". Everything is disabled while the sign-in runs. The three rows enter
// from below after 400, 500 and 600 ms.
#pragma once

#include <QWidget>

#include <functional>

class CustomButton;
class CustomTextField;

class SignInFormFields : public QWidget {
    Q_OBJECT
public:
    explicit SignInFormFields(std::function<void()> onForgotPassword, QWidget* parent = nullptr);

    CustomTextField* emailField() const { return m_email; }
    CustomTextField* passwordField() const { return m_password; }
    CustomButton* forgotPasswordButton() const { return m_forgot; }

    void setLoading(bool loading);
    // Checks both fields and shows their messages; true when both are valid.
    bool validate();

private:
    CustomTextField* m_email;
    CustomTextField* m_password;
    CustomButton* m_forgot;
};
