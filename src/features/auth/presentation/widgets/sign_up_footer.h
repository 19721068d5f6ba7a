// The foot of the wizard's first step: "Vous avez déjà un compte?" and "Se connecter", which runs
// the given action (the page closes itself, back to sign-in).
#pragma once

#include "core/utils/qt_fwd.h"

#include <QWidget>

#include <functional>

class SignUpFooter : public QWidget {
    Q_OBJECT
public:
    explicit SignUpFooter(std::function<void()> onSignIn, QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateDirection(int width);
    QWidget* m_question = nullptr;
    QWidget* m_signIn = nullptr;
    QBoxLayout* m_layout = nullptr;
};
