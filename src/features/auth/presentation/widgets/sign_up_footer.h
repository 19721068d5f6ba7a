// The foot of the wizard's first step: "Vous avez déjà un compte?" and "Se connecter", which runs
// the given action (the page closes itself, back to sign-in).
#pragma once

#include <QWidget>

#include <functional>

class SignUpFooter : public QWidget {
    Q_OBJECT
public:
    explicit SignUpFooter(std::function<void()> onSignIn, QWidget* parent = nullptr);
};
