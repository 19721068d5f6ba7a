// The sign-up invitation under the sign-in form: "Pas encore de compte?" and the bold text
// button "S'inscrire", centred. It enters from below over 600 ms after 800 ms.
#pragma once

#include <QWidget>

#include <functional>

class CustomButton;

class SignInFooter : public QWidget {
    Q_OBJECT
public:
    explicit SignInFooter(std::function<void()> onSignUp, QWidget* parent = nullptr);

    CustomButton* signUpButton() const { return m_signUp; }

private:
    CustomButton* m_signUp;
};
